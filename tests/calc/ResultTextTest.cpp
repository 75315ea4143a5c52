#include "TestSupport.h"
#include "calc/Numbers.h"
#include "calc/ResultText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct TextCase {
    float value;
    const char* noDecimals;
    const char* twoDecimals;
};

// Each value is the single nearest to the decimal written; the texts follow
// from the value the single really holds.
// clang-format off
const std::vector<TextCase> kTextCases = {
    {0.0f, "0", "0.00"},
    {-0.0f, "0", "0.00"},
    {0.004f, "0", "0.00"},
    {0.0049999f, "0", "0.00"},
    {0.005f, "0", "0.00"},           // holds 0.00499999989
    {0.006f, "0", "0.01"},
    {0.015f, "0", "0.01"},           // holds 0.0149999997
    {0.025f, "0", "0.03"},           // holds 0.0250000004
    {0.125f, "0", "0.13"},           // an exact half goes up
    {0.135f, "0", "0.14"},
    {0.5f, "1", "0.50"},
    {2.5f, "3", "2.50"},
    {-0.5f, "-1", "-0.50"},
    {-0.004f, "0", "0.00"},          // no minus sign on zeros
    {0.994f, "1", "0.99"},
    {0.995f, "1", "1.00"},
    {14.999999f, "15", "15.00"},
    {15.0f, "15", "15.00"},
    {99.995f, "100", "100.00"},
    {2345.678f, "2346", "2345.68"},
    {123456.78f, "123457", "123456.80"},  // seven significant digits at most
    {999999.5f, "1000000", "999999.50"},
    {999999.94f, "1000000", "999999.90"},
    {1234567.8f, "1234568", "1234568.00"},
    {8388607.5f, "8388608", "8388608.00"},
    {9999999.0f, "9999999", "9999999.00"},
    {9999999.5f, "1E7", "1E7"},      // holds 10000000
    {12000000.0f, "1.2E7", "1.2E7"},
    {12345678.0f, "1.234568E7", "1.234568E7"},
    {-12345678.0f, "-1.234568E7", "-1.234568E7"},
    {1e10f, "1E10", "1E10"},
    {123456789012.0f, "1.234568E11", "1.234568E11"},
    {std::numeric_limits<float>::max(), "3.402823E38", "3.402823E38"},
    {-std::numeric_limits<float>::max(), "-3.402823E38", "-3.402823E38"},
    {std::numeric_limits<float>::denorm_min(), "0", "0.00"},
    {0.0049999998f, "0", "0.00"},
    {9.5f, "10", "9.50"},
    {-9.995f, "-10", "-9.99"},       // holds -9.99499989
    {99999.995f, "100000", "99999.99"},  // holds 99999.9921875
    {99999.9961f, "100000", "100000.00"},
    {std::numeric_limits<float>::infinity(), "INF", "INF"},
    {-std::numeric_limits<float>::infinity(), "-INF", "-INF"},
    {std::numeric_limits<float>::quiet_NaN(), "NAN", "NAN"},
    {-std::numeric_limits<float>::quiet_NaN(), "NAN", "NAN"},
};
// clang-format on

TEST(FormatResultText, WritesEachValueWithZeroAndTwoDecimals) {
    for (const TextCase& row : kTextCases) {
        const std::string shown = hexBits(bitsOf(row.value));
        EXPECT_EQ(formatResultText(row.value, 7, 0, '.'), row.noDecimals) << shown;
        EXPECT_EQ(formatResultText(row.value, 7, 2, '.'), row.twoDecimals) << shown;
    }
}

TEST(FormatResultText, UsesTheDecimalMarkAndNoThousandsSeparator) {
    EXPECT_EQ(formatResultText(2345.678f, 7, 2, ','), "2345,68");
    EXPECT_EQ(formatResultText(12345678.0f, 7, 0, ','), "1,234568E7");
    EXPECT_EQ(formatResultText(1234567.8f, 7, 2, ','), "1234568,00");
    EXPECT_EQ(formatResultText(138.46153f, 7, 0, ','), "138");
}

struct PrecisionCase {
    const char* value;  // read as an extended value with '.' as the mark
    int precision;
    int decimals;
    const char* text;
};

TEST(FormatResultText, FollowsOtherPrecisionsAndDecimals) {
    const std::vector<PrecisionCase> rows = {
        {"3.14159265358979323846", 3, 4, "3.1400"},
        {"3.14159265358979323846", 18, 4, "3.1416"},
        {"0.000123456", 7, 6, "0.000123"},
        {"12.3456", 2, 1, "12.0"},
        {"98.7", 2, 0, "99"},
        {"123.456", 2, 1, "1.2E2"},  // more digits before the point than the precision
        {"995.0", 2, 0, "1E3"},
        {"0.5", 7, 0, "1"},
        {"0.05", 7, 0, "0"},  // below a tenth of the last place shown
        {"1e-13", 7, 13, "0.0000000000001"},
        {"1e-15", 7, 18, "0.000000000000001000"},
        {"1e100", 7, 2, "1E100"},
        {"-1.5e-300", 7, 2, "0.00"},
        {"0.000123456", 99, 99, "0.000123456000000000"},  // clamped to 18 and 18
        // All eighteen candidate digits kept: nothing is dropped, nothing rounds.
        {"123456789012345678", 18, 0, "123456789012345678"},
        {"0.5", 18, 18, "0.500000000000000000"},
    };
    for (const PrecisionCase& row : rows)
        EXPECT_EQ(formatResultText(parseEntryText(row.value, '.'), row.precision, row.decimals, '.'), row.text)
            << row.value << " P" << row.precision << " D" << row.decimals;
    // The largest extended value.
    EXPECT_EQ(formatResultText(Extended::fromBits({0xFFFFFFFFFFFFFFFFu, 0x7FFE}), 7, 0, '.'), "1.189731E4932");
}

// Values that are no number in the extended format show as NAN, whether a
// NaN or an encoding that the float unit refuses to compute with.
TEST(FormatResultText, ShowsNanForEveryEncodingThatIsNoNumber) {
    const ExtendedBits noNumbers[] = {
        {0xC000000000000000u, 0xFFFF},  // the default NaN
        {0xC000000000000001u, 0x7FFF},  // a quiet NaN
        {0x8000000000000001u, 0x7FFF},  // a signalling NaN
        {0x4000000000000000u, 0x7FFF},  // pseudo-NaN
        {0x0000000000000000u, 0x7FFF},  // pseudo-infinity
        {0x4000000000000000u, 0x3FFF},  // unnormal
        {0x0000000000000000u, 0x3FFF},  // unnormal zero
    };
    for (const ExtendedBits& bits : noNumbers)
        EXPECT_EQ(formatResultText(Extended::fromBits(bits), 7, 2, '.'), "NAN") << hexBits(Extended::fromBits(bits));
    EXPECT_EQ(formatResultText(Extended::fromBits({0x8000000000000000u, 0xFFFF}), 7, 2, '.'), "-INF");
}

TEST(MakeDecimalImage, KeepsNoLeadingOrTrailingZeros) {
    const DecimalImage image = makeDecimalImage(120.5f, 7, 0);
    EXPECT_STREQ(image.digits, "121");
    EXPECT_EQ(image.exponent, 3);
    EXPECT_FALSE(image.negative);
    const DecimalImage carried = makeDecimalImage(parseEntryText("-9.96", '.'), 7, 1);
    EXPECT_STREQ(carried.digits, "1");
    EXPECT_EQ(carried.exponent, 2);
    EXPECT_TRUE(carried.negative);
    const DecimalImage zero = makeDecimalImage(parseEntryText("-0.004", '.'), 7, 2);
    EXPECT_STREQ(zero.digits, "");
    EXPECT_FALSE(zero.negative);
}

}  // namespace
