// Numbers written as text the same way on every platform: worked cases with
// their exact decimal values in view, and the reading of option numbers.

#include "report/DoubleText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Checks number formatting and parsing by comparing whole strings and exact values. A table row
// holds a double, a form and a precision; write() turns the row into one formatter call, and the
// loop compares the result with the expected text. Separate tables cover the decimal mark,
// single-precision input and the reading of text back into a double. The bit helpers build inputs
// from their IEEE 754 patterns, so powers of two and subnormals enter the tables without depending
// on a decimal literal. The tests share no mutable state and can run in any order.
double fromBits(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Copying the bytes keeps the pattern intact, where a numeric conversion would turn 1 into 1.0f.
// Pattern 1 is the smallest subnormal single, 2^-149, and 0x00800000 the smallest normal one,
// 2^-126.
float fromBits32(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A failure message prints the form as its integer, so the order here fixes the meaning: 0 is
// Shortest, 1 Fixed, 2 Scientific and 3 General.
enum class Form { Shortest, Fixed, Scientific, General };

// What precision counts depends on the form: digits after the point for Fixed and Scientific,
// significant digits for General, where 0 acts as 1 (1.5 gives "2"). Shortest rows carry a 0 that
// write() never passes on.
struct TextCase {
    double value;
    Form form;
    int precision;
    const char* expected;
};

std::string write(const TextCase& c) {
    switch (c.form) {
    case Form::Shortest: return shortestText(c.value);
    case Form::Fixed: return fixedText(c.value, c.precision);
    case Form::Scientific: return scientificText(c.value, c.precision);
    case Form::General: return generalText(c.value, c.precision);
    }
    // Reached only by a form outside the enumerators. The empty string equals no expected text in
    // the table, so such a row would fail rather than pass unnoticed.
    return {};
}

// clang-format off
const TextCase kTextCases[] = {
    // Shortest: the fewest digits, the plain form unless the exponent is shorter.
    {0.1,                          Form::Shortest, 0, "0.1"},
    {-0.0,                         Form::Shortest, 0, "-0"},
    {0.0,                          Form::Shortest, 0, "0"},
    {1e22,                         Form::Shortest, 0, "1e+22"},
    {123456.0,                     Form::Shortest, 0, "123456"},
    {0.0001,                       Form::Shortest, 0, "1e-04"},   // one character shorter than "0.0001"
    {0.001,                        Form::Shortest, 0, "0.001"},   // "1e-03" is as long: the plain form wins the tie
    {1e-05,                        Form::Shortest, 0, "1e-05"},
    {1152921504606846976.0,        Form::Shortest, 0, "1152921504606846976"},  // 2^60: its own digits, not 1152921504606847000
    {5e-324,                       Form::Shortest, 0, "5e-324"},  // the smallest subnormal
    {1.7976931348623157e308,       Form::Shortest, 0, "1.7976931348623157e+308"},
    {2.2250738585072014e-308,      Form::Shortest, 0, "2.2250738585072014e-308"},
    {9007199254740993.0,           Form::Shortest, 0, "9007199254740992"},  // 2^53 + 1 is 2^53
    {1.0 / 3,                      Form::Shortest, 0, "0.3333333333333333"},
    {fromBits(0x4340000000000000), Form::Shortest, 0, "9007199254740992"},  // 2^53, a binade's start: lopsided interval
    {fromBits(0x0010000000000000), Form::Shortest, 0, "2.2250738585072014e-308"},
    {9.5367431640625e-07,          Form::Shortest, 0, "9.5367431640625e-07"},  // 2^-20, exact in 14 digits
    {std::numeric_limits<double>::infinity(),  Form::Shortest, 0, "inf"},
    {-std::numeric_limits<double>::infinity(), Form::Shortest, 0, "-inf"},
    {std::numeric_limits<double>::quiet_NaN(), Form::Shortest, 0, "nan"},
    // Fixed: ties of the exact value go to the even digit; below the last place rounds to zero with its sign.
    {2.675,                        Form::Fixed, 2, "2.67"},   // 2.67499999999999982236431605997495353221893310546875
    {0.125,                        Form::Fixed, 2, "0.12"},
    {0.375,                        Form::Fixed, 2, "0.38"},
    {0.5,                          Form::Fixed, 0, "0"},
    {1.5,                          Form::Fixed, 0, "2"},
    {2.5,                          Form::Fixed, 0, "2"},
    {0.0005,                       Form::Fixed, 3, "0.001"},  // 0.000500000000000000010408...: above the tie
    {-0.001,                       Form::Fixed, 2, "-0.00"},
    {9.995,                        Form::Fixed, 2, "9.99"},   // 9.9949999999999992184029906638897955417633056640625
    {99.996,                       Form::Fixed, 2, "100.00"},
    {1e20,                         Form::Fixed, 0, "100000000000000000000"},
    {1e23,                         Form::Fixed, 0, "99999999999999991611392"},
    {5e-324,                       Form::Fixed, 3, "0.000"},
    {123.456,                      Form::Fixed, 12, "123.456000000000"},
    // Scientific.
    {1234.5,                       Form::Scientific, 3, "1.234e+03"},
    {1235.5,                       Form::Scientific, 3, "1.236e+03"},
    {0.0,                          Form::Scientific, 2, "0.00e+00"},
    {1e-300,                       Form::Scientific, 0, "1e-300"},
    {9.9999,                       Form::Scientific, 2, "1.00e+01"},
    {-5e-324,                      Form::Scientific, 16, "-4.9406564584124654e-324"},
    // Half a unit below a power of ten (1e23 is 99999999999999991611392): the
    // first digit's place is 22, though the number rounds up to 10^23.
    {1e23,                         Form::Scientific, 3, "1.000e+23"},
    {1e23,                         Form::Scientific, 16, "9.9999999999999992e+22"},
    {1e23,                         Form::General, 6, "1e+23"},
    {1e23,                         Form::General, 17, "9.9999999999999992e+22"},
    // General: printf's %g.
    {0.0001,                       Form::General, 6, "0.0001"},
    {0.00001,                      Form::General, 6, "1e-05"},
    {123456789.0,                  Form::General, 6, "1.23457e+08"},
    {100.0,                        Form::General, 6, "100"},
    {999999.5,                     Form::General, 6, "1e+06"},
    {0.5,                          Form::General, 9, "0.5"},
    {0.0,                          Form::General, 6, "0"},
    {-0.0,                         Form::General, 9, "-0"},
    {static_cast<double>(0.1f),    Form::General, 9, "0.100000001"},
    {1.5,                          Form::General, 0, "2"},
};
// clang-format on

TEST(DoubleTextTest, WorkedCasesInEveryForm) {
    for (const TextCase& c : kTextCases) {
        // The bits go into the failure message because a stream's default six digits would show
        // neighbouring doubles, such as 2^53 and the one below it, as the same number.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &c.value, sizeof bits);
        // The left side is a std::string, so the comparison is by content and not by pointer.
        // std::hex stays set on a stream, hence std::dec before the form and the precision, which
        // would otherwise print in hexadecimal too.
        EXPECT_EQ(write(c), c.expected) << "value bits 0x" << std::hex << bits << std::dec << ", form "
                                        << static_cast<int>(c.form) << ", precision " << c.precision;
    }
}

// The mark appears only when digits follow it: 5.0 in scientific form with no decimals stays
// "5e+00", and 100 in general form stays "100". A digit serves as a mark as well: 1/3 with '0'
// gives "0", the mark "0" and then sixteen threes.
TEST(DoubleTextTest, TheMarkIsWrittenWhereThePointGoes) {
    struct MarkCase {
        std::string text;
        const char* expected;
    };
    // Both append calls write to the same string, which must keep its "x=" and gain nothing
    // between the numbers: "x=" becomes "x=0,25" and then "x=0,25-1,50".
    std::string appended = "x=";
    appendShortestText(appended, 0.25, ',');
    appendFixedText(appended, -1.5, 2, ',');
    // clang-format off
    const MarkCase cases[] = {
        {shortestText(2.5, ','),              "2,5"},
        {shortestText(1e-05, ','),            "1e-05"},
        {shortestText(0.1f, ','),             "0,1"},
        {shortestText(1.0 / 3, '0'),          "003333333333333333"},
        {fixedText(0.5, 1, ','),              "0,5"},
        {fixedText(2.0, 0, ','),              "2"},
        {scientificText(1234.5, 3, ','),      "1,234e+03"},
        {scientificText(5.0, 0, ','),         "5e+00"},
        {generalText(123456789.0, 6, ','),    "1,23457e+08"},
        {generalText(100.0, 6, ','),          "100"},
        {generalText(0.0001, 6, ','),         "0,0001"},
        {appended,                            "x=0,25-1,50"},
    };
    // clang-format on
    for (const MarkCase& c : cases) EXPECT_EQ(c.text, c.expected);
}

// The field is a float so that the call picks the digits that single out a value among singles.
// Widened to double first, 0.1f would need "0.10000000149011612" instead of "0.1". The smallest
// subnormal is about 1.4e-45, yet one digit is enough to identify it, so "1e-45" is expected.
TEST(DoubleTextTest, SinglesTakeTheirOwnShortestDigits) {
    struct SingleCase {
        float value;
        const char* expected;
    };
    // clang-format off
    const SingleCase cases[] = {
        {0.1f,                  "0.1"},
        {16777216.0f,           "16777216"},
        {3.4028235e38f,         "3.4028235e+38"},
        {fromBits32(1),         "1e-45"},
        {fromBits32(0x00800000),"1.1754944e-38"},
        {9.1f,                  "9.1"},
        {-1.0f / 3,             "-0.33333334"},
        {1e10f,                 "1e+10"},
        {17179869184.0f,        "17179869184"},  // 2^34: its own digits, not 17179870000
    };
    // clang-format on
    for (const SingleCase& c : cases) EXPECT_EQ(shortestText(c.value), c.expected) << "single " << c.expected;
}

// The whole text has to be a number: a leading plus, a space at either end, a bare exponent or a
// second point refuses it. Range counts too: 1e999 is too large and 1e-999 too small, so both are
// refused instead of becoming infinity or zero, while the subnormal 5e-324 is still accepted.
TEST(DoubleTextTest, OptionNumbersAreReadWholeOrRefused) {
    struct ReadCase {
        const char* text;
        bool accepted;
        double value;
    };
    // clang-format off
    const ReadCase cases[] = {
        {"12.5e1", true, 125},   {"-.5", true, -0.5}, {"5.", true, 5},     {"0", true, 0},
        {"1E+2", true, 100},     {"2e-3", true, 0.002}, {"0.1", true, 0.1}, {"5e-324", true, 5e-324},
        {"", false, 0},          {"-", false, 0},     {".", false, 0},     {"+1", false, 0},
        {" 1", false, 0},        {"1 ", false, 0},    {"1e", false, 0},    {"1e+", false, 0},
        {"0x1", false, 0},       {"inf", false, 0},   {"nan", false, 0},   {"1e999", false, 0},
        {"1e-999", false, 0},    {"1..2", false, 0},  {"--1", false, 0},   {"1,5", false, 0},
    };
    // clang-format on
    for (const ReadCase& c : cases) {
        const std::optional<double> read = readDoubleText(c.text);
        // ASSERT leaves the test at the first wrong verdict, so the dereference below never meets
        // an empty optional. Refused rows hold a value of 0 only to fill the column; it is not
        // compared.
        ASSERT_EQ(read.has_value(), c.accepted) << "'" << c.text << "'";
        if (c.accepted) {
            // Exact equality is intended: "0.1" must give the same double as the literal 0.1, not
            // one a last bit away.
            EXPECT_EQ(*read, c.value) << "'" << c.text << "'";
        }
    }
    // This case stands outside the table because -0.0 == 0.0 holds, so an equality check would
    // also pass if the sign were lost. Only signbit tells the two zeros apart.
    const std::optional<double> negativeZero = readDoubleText("-0");
    ASSERT_TRUE(negativeZero.has_value());
    EXPECT_TRUE(std::signbit(*negativeZero));
}

}  // namespace
