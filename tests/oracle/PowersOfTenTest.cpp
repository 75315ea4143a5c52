// The scaling tables of entry parsing, re-derived with MPFR: each entry must
// be the extended value nearest to its power of ten (ties to even), bit for
// bit, significand and exponent alike.

#include "BinaryFloat.h"
#include "EntryOracle.h"
#include "calc/Numbers.h"

#include <gtest/gtest.h>

namespace {

using oracle::extendedBits;
using oracle::hexBits;

struct TableCase {
    const char* name;
    const Extended* entries;
    const std::vector<oracle::Real>* expected;
    std::size_t first;
    std::size_t last;
    unsigned long step;  // entry k is 10^(step * k)
};

TEST(PowersOfTenTables, EveryEntryIsTheNearestExtendedValue) {
    const oracle::PowerOfTenTables& mpfr = oracle::oraclePowersOfTen();
    const TableCase tables[] = {
        {"powersOfTenLow", powersOfTenLow, &mpfr.low, 0, 31, 1},
        {"powersOfTenMid", powersOfTenMid, &mpfr.mid, 1, 15, 32},
        {"powersOfTenHigh", powersOfTenHigh, &mpfr.high, 1, 9, 512},
    };
    for (const TableCase& table : tables) {
        for (std::size_t k = table.first; k <= table.last; ++k) {
            const ::ExtendedBits bits = table.entries[k].bits();
            EXPECT_EQ(hexBits(oracle::ExtendedBits{bits.significand, bits.signExponent}),
                      hexBits(extendedBits((*table.expected)[k])))
                << table.name << "[" << k << "] should be 10^" << table.step * k << " rounded to extended";
        }
    }
}

}  // namespace
