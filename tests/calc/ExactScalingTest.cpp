// The integer steps that read entries and format results (ExactScaling.h,
// readEntry, formatSingleResultText) against the extended arithmetic's own
// steps on the same values: the same bits, the same texts.

#include "TestSupport.h"
#include "calc/ExactScaling.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"
#include "calc/ResultText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Loaded modes and fault flags outlive a test, so the unit is reset on both sides: before, against
// whatever ran earlier, and after, for the tests that follow.
class UnderProgramMode : public testing::Test {
protected:
    void SetUp() override { resetFloatUnit(); }
    void TearDown() override { resetFloatUnit(); }
};

// readEntry's single against the unit's: the text's extended value rounded
// to a single by the arithmetic itself.
void expectEntryAsUnit(const std::string& text, char mark = '.') {
    // Callers must first rule out texts that are refused or overflow a single, since readEntry
    // would raise on them before anything is compared.
    const float unit = parseEntryText(text, mark).toSingle();
    const float read = readEntry(text, mark);
    EXPECT_EQ(hexBits(bitsOf(read)), hexBits(bitsOf(unit))) << "entry '" << text << "' with mark '" << mark << "'";
}

// The name becomes part of the generated test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
struct EntryCase {
    const char* name;
    const char* text;
};

// GoogleTest finds this by argument lookup in the type's namespace; without it a failing row would
// print as raw bytes.
void PrintTo(const EntryCase& row, std::ostream* os) { *os << row.name << " '" << row.text << "'"; }

// Some rows sit on exact boundaries. 16777217 lies halfway between 16777216 and 16777218 and goes
// down to the even significand, while 16777219 lies halfway between 16777218 and 16777220 and goes
// up. 1844674407370955162e1 is 18446744073709551620, just 4 above 2^64. Nineteen digits always fit
// 64 bits; twenty may not.
const EntryCase kEntryCases[] = {
    {"Integer", "12"},
    {"OneDecimal", "5.6"},
    {"TenthIsInexact", "0.1"},
    {"ExponentWritten", "1e3"},
    {"Negative", "-3.3"},
    {"NegativeZero", "-0"},
    {"ZeroWithExponent", "0e25"},
    {"TieToEvenAtTheSingle", "16777217"},
    {"TieToOddGoesUp", "16777219"},
    {"NineteenDigits", "9999999999999999999"},
    {"NineteenDigitsAllFractional", ".1234567890123456789"},
    {"ProductBeyond64Bits", "1844674407370955162e1"},
    {"LargestExactPower", "1e27"},
    {"SmallestExactPower", "1e-27"},
    {"FirstPowerPastTheTable", "1e28"},
    {"NineteenDigitsDividedBy10To27", "9999999999999999999e-27"},
    {"NearTheLargestSingle", "3.4028234e38"},
    {"AboveTheLargestSingle", "3.4028236e38"},
    {"SmallestNormalSingle", "1.1754944e-38"},
    {"Denormal", "1e-40"},
    {"TwentyDigits", "12345678901234567890"},
};

// The parameter comes in through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class EntryAsUnit : public UnderProgramMode, public testing::WithParamInterface<EntryCase> {};

TEST_P(EntryAsUnit, SameSingle) {
    const std::string text = GetParam().text;
    const float unit = parseEntryText(text, '.').toSingle();
    // Where the unit's narrowing gives infinity, as for 3.4028236e38, readEntry raises instead, so
    // the error is checked and there is no single to compare.
    if (std::isinf(unit)) {
        EXPECT_EQ(errorRaisedBy([&] { readEntry(text, '.'); }), "EOverflow: Floating point overflow") << text;
        resetFloatUnit();
        return;
    }
    expectEntryAsUnit(text);
}

INSTANTIATE_TEST_SUITE_P(Rows, EntryAsUnit, testing::ValuesIn(kEntryCases),
                         [](const testing::TestParamInfo<EntryCase>& row) { return row.param.name; });

// Random mantissas of 1 to 19 digits with the mark anywhere and exponents
// around the table's exact range: every path of the integer steps (a
// product within 64 bits, beyond it, a quotient) and their refusals.
TEST_F(UnderProgramMode, RandomShortEntriesGiveTheUnitsSingle) {
    // A fixed seed, and plain remainders instead of library distributions, give the same texts on
    // every run and with every standard library.
    std::mt19937_64 random(20240611);
    for (int n = 0; n < 200000; ++n) {
        const int digits = 1 + static_cast<int>(random() % 19);
        std::string text;
        if (random() % 4 == 0) text += '-';
        // A position equal to the digit count is never reached in the loop below, so that draw
        // yields an integer without a mark; position 0 gives a leading mark.
        const int markAt = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        for (int i = 0; i < digits; ++i) {
            if (i == markAt) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        // Exponents run from -35 to 35. The cast comes before the subtraction, which would wrap
        // around in unsigned arithmetic.
        if (random() % 2 == 0) text += "e" + std::to_string(static_cast<int>(random() % 71) - 35);
        const float unit = parseEntryText(text, '.').toSingle();
        // Nineteen digits with e35 can reach about 1e54, far past a single; readEntry would raise
        // there, so the text is skipped and the unit reset before the next one.
        if (std::isinf(unit)) {
            resetFloatUnit();
            continue;
        }
        expectEntryAsUnit(text);
        // Stops at the first mismatch so that one defect does not print thousands of failures.
        if (HasFailure()) return;
    }
}

// Under any decimal mark, even one that is a blank, a sign, an exponent
// letter or a digit, a plain entry reads as the grammar reads it.
TEST_F(UnderProgramMode, PlainEntriesUnderAnyMarkGiveTheUnitsSingle) {
    const char* const texts[] = {"5,6",
                                 " 5,6 ",
                                 "+5,6",
                                 "-,5",
                                 "5,",
                                 ",5",
                                 "5,6,7",
                                 "5 6",
                                 "5  ",
                                 "  5 6  ",
                                 "5+6",
                                 "+5+6",
                                 "5e6",
                                 "5E6",
                                 "5e",
                                 "1,2e3",
                                 "12",
                                 "0,0000001",
                                 "-0",
                                 "5.6",
                                 "1234567890123456789",
                                 "12345678901234567890",
                                 "1,234567890123456789"};
    for (const char mark : {',', ' ', '+', 'e', '5', '.'}) {
        for (const char* text : texts) {
            // Both sides must agree on refusal, down to the message, before any value is compared;
            // a text may be valid under one mark and refused under another.
            const std::string unit = errorRaisedBy([&] { parseEntryText(text, mark); });
            const std::string read = errorRaisedBy([&] { readEntry(text, mark); });
            EXPECT_EQ(read, unit) << "entry '" << text << "' with mark '" << mark << "'";
            if (unit.empty() && read.empty()) expectEntryAsUnit(text, mark);
        }
    }
}

// Under a rounding other than to nearest the integer steps stand aside.
TEST_F(UnderProgramMode, OtherRoundingGivesTheUnitsSingle) {
    for (const int rounding : {kRoundDown, kRoundUp, kRoundTowardZero}) {
        // OR alone sets the rounding field because to nearest is coded as zero in the x87 control
        // word, which leaves those bits clear in the program's mode.
        loadFloatMode(static_cast<FloatControlWord>(programFloatMode | rounding << kRoundingShift));
        for (const char* text : {"0.1", "5.6", "-0.3", "16777217", "1e-27"}) expectEntryAsUnit(text);
    }
}

// scaleToIntegerExactly against the unit's multiplication by the table and
// rounding to an integer.
TEST_F(UnderProgramMode, ScaledIntegerAsTheUnit) {
    std::mt19937_64 random(7);
    int compared = 0;
    for (int n = 0; n < 300000; ++n) {
        const int k = static_cast<int>(random() % 28);
        // The top bit is forced on because a normal extended value stores its leading one
        // explicitly; without it the value would be an unnormal.
        const std::uint64_t significand = random() | std::uint64_t{1} << 63;
        // Magnitudes from about 10^-12 to 10^19 after scaling by 10^k.
        const int exponent = static_cast<int>(random() % 170) - 100 - k * 10 / 3;
        const ExtendedBits magnitude{significand, static_cast<std::uint16_t>(kExtendedBias + exponent)};
        const Extended unit = (Extended::fromBits(magnitude) * powersOfTenLow[k]).roundToInteger();
        std::uint64_t integer = 0;
        const bool exact = scaleToIntegerExactly(magnitude, k, integer);
        // Results of 2^63 or more must be declined, never returned cut short or wrapped.
        const bool fits = isLess(unit, Extended::fromParts(1, 63));
        if (!fits) {
            EXPECT_FALSE(exact) << hexBits(Extended::fromBits(magnitude)) << " x 10^" << k;
            continue;
        }
        if (!exact) continue;  // declined below one: the unit answers those
        ++compared;
        ASSERT_EQ(integer, unit.toUnsignedInteger()) << hexBits(Extended::fromBits(magnitude)) << " x 10^" << k;
    }
    // Guards against an empty success: a function that declined everything would pass the loop
    // above without one comparison.
    EXPECT_GT(compared, 60000);
}

// A significand of 2^63 with the bare bias as exponent is 1.0, and each refused call departs from
// that in one respect or asks for 10^28, one past the largest power the sweep uses. The accepted
// call gives 1.0 x 10^17.
TEST(ScaledInteger, DeclinesWhatItDoesNotCover) {
    std::uint64_t integer = 0;
    EXPECT_FALSE(scaleToIntegerExactly({std::uint64_t{1} << 63, kExtendedBias}, 28, integer)) << "10^28";
    EXPECT_FALSE(scaleToIntegerExactly({std::uint64_t{1} << 63, kExtendedBias | kExtendedSignBit}, 1, integer))
        << "negative";
    EXPECT_FALSE(scaleToIntegerExactly({0, 0}, 1, integer)) << "zero";
    EXPECT_FALSE(scaleToIntegerExactly({std::uint64_t{1} << 63, kExtendedExponentMask}, 1, integer)) << "infinity";
    EXPECT_FALSE(scaleToIntegerExactly({std::uint64_t{1} << 62, kExtendedBias}, 1, integer)) << "unnormal";
    EXPECT_TRUE(scaleToIntegerExactly({std::uint64_t{1} << 63, kExtendedBias}, 17, integer));
    EXPECT_EQ(integer, 100000000000000000u);
}

// formatSingleResultText against formatResultText on the widened single.
bool sameTextAsUnit(float value, int precision, int decimals) {
    // Widening a single to extended is exact, so a difference between the texts comes from the
    // formatting alone.
    const std::string unit = formatResultText(Extended(value), precision, decimals, '.');
    const std::string single = formatSingleResultText(value, precision, decimals, '.');
    if (single == unit) return true;
    // Not fatal in itself; the returned false lets a sweep stop at its first mismatch. Comparing
    // texts rather than numbers also lets NaN match NaN.
    ADD_FAILURE() << hexBits(bitsOf(value)) << " (" << value << "), precision " << precision << ", decimals "
                  << decimals << ": \"" << single << "\", the unit's \"" << unit << "\"";
    return false;
}

struct Layout {
    int precision;
    int decimals;
};
// The window's two layouts first; then those that the short road for results
// below ten million takes with fewer decimals shown above 10^5 (7, 1 and 8, 2)
// or all of them (9, 2), and those it leaves to the candidates.
constexpr Layout kLayouts[] = {{7, 0}, {7, 2}, {7, 1}, {8, 2}, {9, 2}, {1, 0}, {17, 17}, {3, 5}, {17, 0}};

TEST_F(UnderProgramMode, SpecialSinglesFormatAsTheUnit) {
    // Among these, 9999999 and 10000000 straddle the point where seven digits no longer hold the
    // integer part and the text turns to the 1E7 form; 0.125 is an exact half at two decimals.
    const float specials[] = {0.0f,
                              -0.0f,
                              std::numeric_limits<float>::denorm_min(),
                              -std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              0.125f,
                              0.005f,
                              8.999999f,
                              13.846154f,
                              138.46153f,
                              0.28038466f,
                              9999999.0f,
                              10000000.0f,
                              1e-9f,
                              1e18f,
                              999999.94f};
    for (const Layout layout : kLayouts) {
        for (const float value : specials) {
            if (!sameTextAsUnit(value, layout.precision, layout.decimals)) return;
        }
    }
}

// Every 4999th single bit pattern of both signs: all binades, denormals,
// the values past 10^18 and below a billionth that the integer steps
// leave to the unit.
TEST_F(UnderProgramMode, SweptSinglesFormatAsTheUnit) {
    for (const Layout layout : kLayouts) {
        // The bound is the pattern of infinity, so only finite values are visited, about 428,000
        // per layout before the sign is flipped. Each full binade of 2^23 patterns gets some 1678
        // samples, and the odd step keeps the low bits changing.
        for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += 4999) {
            float value;
            std::memcpy(&value, &bits, sizeof value);
            if (!sameTextAsUnit(value, layout.precision, layout.decimals)) return;
            if (!sameTextAsUnit(-value, layout.precision, layout.decimals)) return;
        }
    }
}

// Around every power of ten a single can hold, where the decimal exponent
// changes and the candidates reach 10^18.
TEST_F(UnderProgramMode, SinglesAroundPowersOfTenFormatAsTheUnit) {
    for (int k = -45; k <= 38; ++k) {
        const float power = std::strtof(("1e" + std::to_string(k)).c_str(), nullptr);
        std::uint32_t bits = bitsOf(power);
        // Visits up to 64 neighbours on either side. Near the bottom the start is held at 1, since
        // the unsigned subtraction would wrap: 1e-45 rounds to pattern 1. Pattern 0 is left to the
        // special values.
        for (std::uint32_t near = bits > 64 ? bits - 64 : 1; near <= bits + 64 && near < 0x7F800000u; ++near) {
            float value;
            std::memcpy(&value, &near, sizeof value);
            for (const Layout layout : kLayouts) {
                if (!sameTextAsUnit(value, layout.precision, layout.decimals)) return;
            }
        }
    }
}

// Every single from just below 10^5 to just above 10^7 in steps that meet
// every binade's halves: where the short road changes how many decimals it
// keeps, and where it hands over to the scientific form.
TEST_F(UnderProgramMode, SinglesFromAHundredThousandToTenMillionFormatAsTheUnit) {
    for (const float edge : {100000.0f, 1000000.0f, 10000000.0f}) {
        const std::uint32_t bits = bitsOf(edge);
        for (std::uint32_t near = bits - 4096; near <= bits + 4096; ++near) {
            float value;
            std::memcpy(&value, &near, sizeof value);
            for (const Layout layout : kLayouts) {
                if (!sameTextAsUnit(value, layout.precision, layout.decimals)) return;
                if (!sameTextAsUnit(-value, layout.precision, layout.decimals)) return;
            }
        }
    }
}

TEST_F(UnderProgramMode, OtherModesFormatAsTheUnit) {
    // The precision field is cleared before the new width goes in, as OR alone could not lower it.
    // The expected text is whatever the unit gives in the loaded mode, which need not be the text
    // of the program's mode.
    const FloatControlWord modes[] = {
        static_cast<FloatControlWord>((programFloatMode & ~kPrecisionField) | 0x0200),  // 53 bits
        static_cast<FloatControlWord>((programFloatMode & ~kPrecisionField) | 0x0000),  // 24 bits
        static_cast<FloatControlWord>(programFloatMode | kRoundUp << kRoundingShift),
        static_cast<FloatControlWord>(programFloatMode | kRoundTowardZero << kRoundingShift),
    };
    for (const FloatControlWord mode : modes) {
        // Each load replaces the whole mode, so nothing carries over between rounds; the fixture
        // restores the program's mode at the end.
        loadFloatMode(mode);
        for (const float value : {0.28038466f, 138.46153f, 13.846154f, 0.995f, 2.5f, 1e-5f}) {
            EXPECT_TRUE(sameTextAsUnit(value, 7, 2));
            EXPECT_TRUE(sameTextAsUnit(value, 7, 0));
        }
    }
}

}  // namespace
