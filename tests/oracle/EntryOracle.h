#pragma once
// An independent reading of entry texts: its own scanner of the entry grammar
// and its own powers of ten, with every step of the conversion carried out in
// emulated extended arithmetic.

#include "Answers.h"
#include "BinaryFloat.h"

#include <optional>
#include <string_view>
#include <vector>

namespace oracle {

// 10^exponent rounded once from the exact integer to the extended format.
// `exact` (optional) tells whether no rounding was needed.
Real extendedPowerOfTen(unsigned long exponent, bool* exact = nullptr);

struct PowerOfTenTables {
    std::vector<Real> low;   // 10^k,       k = 0 .. 31
    std::vector<Real> mid;   // 10^(32k),   k = 0 .. 15
    std::vector<Real> high;  // 10^(512k),  k = 0 .. 9
};
const PowerOfTenTables& oraclePowersOfTen();

// The extended value of `text` with `mark` as decimal separator, or nothing
// when the text is not accepted or its value leaves the extended range.
std::optional<Real> parseEntryOracle(std::string_view text, char mark);

// As parseEntryOracle, as an answer: Value with the extended bits, or the
// conversion error.
Answer parseAnswerOracle(std::string_view text, char mark);

// The single that an entry text gives, or the error that reading it raises.
struct EntryReading {
    Answer answer;
    Real single{kSingleFormat.precision};
};
EntryReading readEntryOracle(std::string_view text, char mark);

}  // namespace oracle
