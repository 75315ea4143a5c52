// Result texts against exact decimal rounding: for every single below 10^18
// the text must show the exact value of the single rounded at its N-th
// significant digit (N = min(E + decimals, 7)), halves away from zero.

#include "Answers.h"
#include "RandomCases.h"
#include "ResultTextOracle.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"
#include "calc/ResultText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using oracle::bitsOf;
using oracle::singleOf;

constexpr std::uint64_t kSeed = 0x526573756C745478ull;  // fixed: every run checks the same singles
// Each of these singles is checked with 0 and with 2 decimals, so the seeded test makes two
// million comparisons.
constexpr int kRandomSingles = 1000000;
constexpr int kMismatchesShown = 10;

// Nine significant digits are enough to tell any two different singles apart, so the decimal in a
// message identifies the value as surely as its bits do.
std::string describeValue(std::uint32_t bits) {
    char text[64];
    std::snprintf(text, sizeof text, "0x%08X (%.9g)", static_cast<unsigned>(bits), static_cast<double>(singleOf(bits)));
    return text;
}

// The expected texts are written with a full stop, which appears in them only as the decimal mark,
// so replacing each one is enough. Texts such as "1E7" or "INF" pass through unchanged.
std::string replaceMark(std::string text, char mark) {
    for (char& c : text) {
        if (c == '.') {
            c = mark;
        }
    }
    return text;
}

class ResultTextOracle : public ::testing::Test {
protected:
    void SetUp() override { resetFloatUnit(); }

    // Compares the library, the exact oracle and the fast oracle on one value;
    // returns false on a difference, reporting the first few.
    bool check(std::uint32_t bits, int decimals, char mark) {
        // The precision 7 must equal kResultPrecision, which the two oracles have built in. With
        // another value here the texts would differ from the oracles without either side being
        // wrong.
        const std::string library = formatResultText(singleOf(bits), 7, decimals, mark);
        const std::string fromSingle = formatSingleResultText(singleOf(bits), 7, decimals, mark);
        const std::string exact = oracle::exactResultText(bits, decimals, mark);
        char fast[32];
        // format() writes no terminator, so the string is built from the buffer and the returned
        // length. The call runs while the constructor's arguments are evaluated, so the buffer is
        // filled before it is read.
        const std::string fastText(fast, fastOracle_.format(bits, decimals, mark, fast));
        // Both library functions and the fast oracle are each held against the exact text, so a
        // failure shows which of them departs from it.
        if (library == exact && fromSingle == exact && fastText == exact) {
            return true;
        }
        // The counter keeps rising after the tenth report. The tests compare it with zero at their
        // end, so the log stays short and the total is still known.
        if (++mismatches_ <= kMismatchesShown) {
            ADD_FAILURE() << "value " << describeValue(bits) << ", " << decimals << " decimals, mark '" << mark
                          << "'\n  exact rounding: \"" << exact << "\"\n  library:        \"" << library
                          << "\"\n  from the single: \"" << fromSingle << "\"\n  fast oracle:    \"" << fastText
                          << "\"";
        }
        return false;
    }

    // GoogleTest builds a new fixture object for each test, so the count starts at zero each time.
    int mismatches_ = 0;
    oracle::FastResultText fastOracle_;
};

struct WorkedExample {
    // Used only in the trace message; the single in `value` is what gets formatted. The two can
    // differ: 0.015f lies just below 0.015 and gives "0.01", while 0.025f lies just above 0.025
    // and gives "0.03".
    const char* decimal;  // the result as written before rounding to a single
    float value;
    const char* noDecimals;
    const char* twoDecimals;
};

TEST_F(ResultTextOracle, WorkedExamplesWithBothDecimalMarks) {
    // Some rows show the seven-digit limit: 123456.78f is exactly 123456.78125, E = 6, so N =
    // min(6 + 2, 7) = 7 and the text is 123456.8 padded to "123456.80". Singles from 2^23 upwards
    // are whole numbers, so 9999999.5f is already 10000000 and takes the exponent form. A negative
    // value that rounds to zero loses its sign, as -0.004f does, but -0.5f with no decimals
    // becomes "-1".
    const WorkedExample rows[] = {
        {"0", 0.0f, "0", "0.00"},
        {"-0", -0.0f, "0", "0.00"},
        {"0.004", 0.004f, "0", "0.00"},
        {"0.0049999", 0.0049999f, "0", "0.00"},
        {"0.005", 0.005f, "0", "0.00"},
        {"0.006", 0.006f, "0", "0.01"},
        {"0.015", 0.015f, "0", "0.01"},
        {"0.025", 0.025f, "0", "0.03"},
        {"0.125", 0.125f, "0", "0.13"},
        {"0.135", 0.135f, "0", "0.14"},
        {"0.5", 0.5f, "1", "0.50"},
        {"2.5", 2.5f, "3", "2.50"},
        {"-0.5", -0.5f, "-1", "-0.50"},
        {"-0.004", -0.004f, "0", "0.00"},
        {"0.994", 0.994f, "1", "0.99"},
        {"0.995", 0.995f, "1", "1.00"},
        {"14.999999", 14.999999f, "15", "15.00"},
        {"15", 15.0f, "15", "15.00"},
        {"99.995", 99.995f, "100", "100.00"},
        {"2345.678", 2345.678f, "2346", "2345.68"},
        {"123456.78", 123456.78f, "123457", "123456.80"},
        {"999999.5", 999999.5f, "1000000", "999999.50"},
        {"999999.94", 999999.94f, "1000000", "999999.90"},
        {"1234567.8", 1234567.8f, "1234568", "1234568.00"},
        {"8388607.5", 8388607.5f, "8388608", "8388608.00"},
        {"9999999", 9999999.0f, "9999999", "9999999.00"},
        {"9999999.5", 9999999.5f, "1E7", "1E7"},
        {"12000000", 12000000.0f, "1.2E7", "1.2E7"},
        {"12345678", 12345678.0f, "1.234568E7", "1.234568E7"},
        {"-12345678", -12345678.0f, "-1.234568E7", "-1.234568E7"},
        {"10000000000", 10000000000.0f, "1E10", "1E10"},
        {"123456789012", 123456789012.0f, "1.234568E11", "1.234568E11"},
        {"largest single", FLT_MAX, "3.402823E38", "3.402823E38"},
        {"infinity", INFINITY, "INF", "INF"},
        {"negative infinity", -INFINITY, "-INF", "-INF"},
        {"NaN", NAN, "NAN", "NAN"},
        {"NaN with the sign bit set", -NAN, "NAN", "NAN"},
    };
    for (char mark : {'.', ','}) {
        for (const WorkedExample& row : rows) {
            const std::string expected[2] = {replaceMark(row.noDecimals, mark), replaceMark(row.twoDecimals, mark)};
            for (int i = 0; i < 2; ++i) {
                // Index 0 stands for no decimals and index 1 for two, matching the order in
                // `expected`.
                const int decimals = 2 * i;
                SCOPED_TRACE(std::string(row.decimal) + " = " + describeValue(bitsOf(row.value)) + ", " +
                             std::to_string(decimals) + " decimals, mark '" + mark + "'");
                EXPECT_EQ(formatResultText(row.value, 7, decimals, mark), expected[i]);
                // The oracle is valid only below 10^18, so FLT_MAX, the infinities and the NaNs
                // are compared with the written texts alone. Checking the oracle against the same
                // rows guards the other tests, which rely on it.
                if (std::isfinite(row.value) && std::fabs(row.value) < 1e18f) {
                    EXPECT_EQ(oracle::exactResultText(bitsOf(row.value), decimals, mark), expected[i])
                        << "the exact-rounding oracle disagrees with the worked example";
                }
            }
        }
    }
}

// The nearest single to a decimal text, for building test values.
std::uint32_t nearestSingle(const std::string& decimal) { return bitsOf(std::strtof(decimal.c_str(), nullptr)); }

// Adds the neighbours within `reach` steps of the bit pattern, staying on the
// same side of zero and below the largest single.
void addWithNeighbours(std::vector<std::uint32_t>& values, std::uint32_t bits, std::uint32_t reach) {
    // With the sign bit set aside, consecutive bit patterns are consecutive singles in order of
    // magnitude, so stepping the integer steps through the neighbours.
    const std::uint32_t sign = bits & 0x80000000u;
    const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
    // The subtraction is unsigned and would wrap for small magnitudes. With magnitude 1 and reach
    // 3 the range starts at 0.
    const std::uint32_t low = magnitude > reach ? magnitude - reach : 0;
    // 0x7F800000 is the pattern of infinity, so the loop ends at the largest finite single even
    // when the reach goes past it.
    for (std::uint32_t m = low; m <= magnitude + reach && m < 0x7F800000u; ++m) {
        values.push_back(sign | m);
    }
}

TEST_F(ResultTextOracle, NamedBoundaries) {
    const std::uint32_t lastBelowLimit = fastOracle_.lastBelowLimit();
    std::vector<std::uint32_t> values;
    // Halves at every rounding position that 0 or 2 decimals and seven digits
    // reach: x.5, x.005, x.015, x.025, 0.125, 9999999.5, 12345675 ... and just beside them.
    oracle::SplitMix64 random(kSeed);
    const std::vector<long> leading = {0,   1,    2,    4,     5,      9,      12,      13,      99,     123,
                                       999, 2345, 9999, 99999, 123456, 999999, 1234567, 8388607, 9999999};
    // Each text is j.5 times a power of ten: j = 12 at position -2 gives 0.125, and j = 1234567 at
    // position 1 gives 12345675. The highest positions pass 10^18 for large j; the checking loop
    // drops those.
    for (int position = -4; position <= 12; ++position) {
        std::vector<long> integers = leading;
        // The generator runs on between positions, so each position gets its own draws beside the
        // fixed ones.
        for (int i = 0; i < 40; ++i) {
            integers.push_back(random.between(0, 9999999));
        }
        for (long j : integers) {
            addWithNeighbours(values, nearestSingle(std::to_string(j) + ".5e" + std::to_string(position)), 3);
        }
    }
    // Powers of ten and their neighbours.
    for (int k = -46; k <= 18; ++k) {
        addWithNeighbours(values, nearestSingle("1e" + std::to_string(k)), 3);
    }
    // Zero, denormals, the smallest normal, powers of two.
    addWithNeighbours(values, 0, 64);
    addWithNeighbours(values, 0x007FFFFFu, 3);
    addWithNeighbours(values, 0x00800000u, 3);
    for (int i = 0; i < 100; ++i) {
        values.push_back(static_cast<std::uint32_t>(random.between(1, 0x007FFFFF)));
    }
    for (std::uint32_t shift = 0; shift < 23; ++shift) {
        addWithNeighbours(values, 1u << shift, 2);  // 2^-149 .. 2^-127
    }
    // Shifting the exponent field into place with a zero fraction gives an exact power of two.
    // Field 0 is the pattern of zero, and 0xFF, which would be infinity, is left out.
    for (std::uint32_t field = 0; field < 0xFFu; ++field) {
        addWithNeighbours(values, field << 23, 2);  // 2^-126 .. 2^127
    }
    addWithNeighbours(values, lastBelowLimit, 3);

    int checked = 0;
    for (std::uint32_t magnitude : values) {
        magnitude &= 0x7FFFFFFFu;
        // The lists above are built without regard to the oracles' limit, so larger magnitudes are
        // skipped here, before either oracle sees them.
        if (magnitude > lastBelowLimit) {
            continue;
        }
        // The list holds magnitudes only. Each is checked in eight ways: both signs, 0 and 2
        // decimals, both marks.
        for (std::uint32_t sign : {0u, 0x80000000u}) {
            for (int decimals : {0, 2}) {
                for (char mark : {'.', ','}) {
                    check(sign | magnitude, decimals, mark);
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(mismatches_, 0) << "texts that differ from exact rounding, of " << checked;
}

TEST_F(ResultTextOracle, SeededSampleOfSinglesBelow1e18) {
    const std::uint32_t lastBelowLimit = fastOracle_.lastBelowLimit();
    // A different seed from the boundary test's, so the two do not draw the same sequence.
    oracle::SplitMix64 random(kSeed + 1);
    for (int i = 0; i < kRandomSingles; ++i) {
        std::uint32_t bits = 0;
        // Kinds 0 to 3 are non-negative, 4 and 5 negative, 6 to 8 near a rounding half, and 9 of
        // everyday size. The first two draw bit patterns, not values, so small exponents come up
        // as often as large ones.
        const std::uint64_t kind = random.below(10);
        if (kind < 4) {
            bits = static_cast<std::uint32_t>(random.between(0, lastBelowLimit));  // any non-negative
        } else if (kind < 6) {
            bits = 0x80000000u | static_cast<std::uint32_t>(random.between(0, lastBelowLimit));  // negative
        } else if (kind < 9) {
            // Near a half of the last digit shown: (j + 0.5) * 10^p, a few steps either way.
            const long digits = random.between(1, 7);
            // Drawing the digit count first gives short numbers a fair share: 3 digits limit j to
            // 999. A single draw up to 9999999 would give seven digits about nine times in ten.
            const long j = random.between(0, static_cast<long>(std::pow(10.0, static_cast<double>(digits))) - 1);
            const long position = random.between(-3, 11);
            bits = nearestSingle(std::to_string(j) + ".5e" + std::to_string(position));
            const auto step = static_cast<std::uint32_t>(random.between(0, 6));
            // Starting three patterns lower and adding 0 to 6 gives an offset of -3 to +3. The
            // guard keeps the unsigned subtraction from wrapping.
            bits = (bits >= 3 ? bits - 3 : 0) + step;
            if (random.chance(0.3)) {
                bits |= 0x80000000u;
            }
        } else {
            // The magnitudes results usually have: 1e-4 .. 1e8.
            bits = static_cast<std::uint32_t>(random.between(0x38D1B717, 0x4CBEBC20));
        }
        // Needed for the near-half kind: 9999999.5e11 is so close to 10^18 that a few steps
        // upwards pass the limit. The replacement is the positive limit, whatever the sign was.
        if ((bits & 0x7FFFFFFFu) > lastBelowLimit) {
            bits = lastBelowLimit;
        }
        // The marks alternate, so each single is checked with one mark but with both decimal
        // counts.
        const char mark = (i % 2 == 0) ? '.' : ',';
        check(bits, 0, mark);
        check(bits, 2, mark);
    }
    EXPECT_EQ(mismatches_, 0) << "texts that differ from exact rounding, of " << 2 * kRandomSingles;
}

}  // namespace
