/*
 * Feeds typed texts to readEntry and parseEntryText and checks the number or the error each one
 * yields. A table of rows covers readEntry; each row runs once per decimal mark it lists, and
 * results are compared as bit patterns, because a float comparison would take -0 and 0 as equal.
 * Further tests look at the extended value before it is narrowed to a single, and at the powers of
 * ten behind the conversion. The float unit's mode is shared by the whole process, so a test that
 * loads another mode resets the unit before it ends.
 */
#include "TestSupport.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kNegativeZero = 0x80000000u;
constexpr std::uint32_t kLargestSingle = 0x7F7FFFFFu;
constexpr std::uint32_t kSmallestDenormal = 0x00000001u;
// Compared whole, class name and message, whereas an "EConvertError" row has its message built
// from the row's own text.
constexpr const char* kOverflow = "EOverflow: Floating point overflow";
// The test walks this string one character at a time, so such a row runs twice and its result must
// not depend on the mark.
constexpr const char* kAnyMark = ".,";

struct EntryCase {
    std::string text;
    const char* marks;   // each mark the row holds for
    std::uint32_t bits;  // expected single when `error` is empty
    std::string error;   // "EConvertError" (message checked below) or kOverflow
};

// Quotes the text exactly as typed, blanks and control characters included.
std::string convertError(const std::string& text) {
    return "EConvertError: '" + text + "' is not a valid floating point value";
}

// The rows fix several limits. Between the single range and the extended range (1e39, 1e4931) the
// error is an overflow, but past the largest extended, about 1.19e4932, it is a conversion error.
// Half the smallest denormal is about 7.006e-46, so 8e-46 rounds up to it and 7e-46 drops to zero.
// A 1 with 5000 zeros and e-4999 is refused although it equals 10. A lone mark reads as zero, and
// an exponent letter without digits counts as exponent zero.
const std::vector<EntryCase> kEntryCases = {
    {"12", kAnyMark, 0x41400000, ""},
    {" 12 ", kAnyMark, 0x41400000, ""},
    {"+7", kAnyMark, 0x40E00000, ""},
    {" -3 ", kAnyMark, 0xC0400000, ""},
    {"1.5", ".", 0x3FC00000, ""},
    {"1,5", ",", 0x3FC00000, ""},
    {"1,5", ".", 0, "EConvertError"},
    {"1.5", ",", 0, "EConvertError"},
    {"5.", ".", 0x40A00000, ""},
    {".5", ".", 0x3F000000, ""},
    {".", ".", 0x00000000, ""},
    {",", ",", 0x00000000, ""},
    {"-0", kAnyMark, kNegativeZero, ""},
    {"-.0", ".", kNegativeZero, ""},
    {"1e3", kAnyMark, 0x447A0000, ""},
    {"1E3", kAnyMark, 0x447A0000, ""},
    {"1e+3", kAnyMark, 0x447A0000, ""},
    {"1e0003", kAnyMark, 0x447A0000, ""},
    {"1e0007", kAnyMark, 0x4B189680, ""},
    {"12.5e1", ".", 0x42FA0000, ""},
    {"2.5E-3", ".", 0x3B23D70A, ""},
    {"0.1", ".", 0x3DCCCCCD, ""},
    {"0,1", ",", 0x3DCCCCCD, ""},
    {"16777217", kAnyMark, 0x4B800000, ""},
    {"1e", kAnyMark, 0x3F800000, ""},
    {"1e-", kAnyMark, 0x3F800000, ""},
    {"", kAnyMark, 0, "EConvertError"},
    {"   ", kAnyMark, 0, "EConvertError"},
    {"abc", kAnyMark, 0, "EConvertError"},
    {"12abc", kAnyMark, 0, "EConvertError"},
    {"e5", kAnyMark, 0, "EConvertError"},
    {"0x10", kAnyMark, 0, "EConvertError"},
    {"INF", kAnyMark, 0, "EConvertError"},
    {"NAN", kAnyMark, 0, "EConvertError"},
    {"+-7", ".", 0, "EConvertError"},
    {"- 7", ".", 0, "EConvertError"},
    {"1 000", ".", 0, "EConvertError"},
    {"1 e5", ".", 0, "EConvertError"},
    {"1e 5", ".", 0, "EConvertError"},
    {"1e+-5", ".", 0, "EConvertError"},
    {"1.2.3", ".", 0, "EConvertError"},
    {"1,000.5", ".", 0, "EConvertError"},
    {"\t5", kAnyMark, 0, "EConvertError"},
    {"5\n", kAnyMark, 0, "EConvertError"},
    {"3.4028235e38", ".", kLargestSingle, ""},
    {"3.4028236e38", ".", 0, kOverflow},
    {"-3.4028236e38", ".", 0, kOverflow},
    {"1e39", ".", 0, kOverflow},
    {"1e4931", ".", 0, kOverflow},
    {"1e0500", kAnyMark, 0, kOverflow},
    {"2e4932", kAnyMark, 0, "EConvertError"},
    {"1e4999", kAnyMark, 0, "EConvertError"},
    {"1e5000", kAnyMark, 0, "EConvertError"},
    {"1e-40", kAnyMark, 0x000116C2, ""},
    {"1e-45", kAnyMark, kSmallestDenormal, ""},
    {"8e-46", kAnyMark, kSmallestDenormal, ""},
    {"7e-46", kAnyMark, 0x00000000, ""},
    {"1e-46", kAnyMark, 0x00000000, ""},
    {"1e-4999", kAnyMark, 0x00000000, ""},
    {"-1e-4999", kAnyMark, kNegativeZero, ""},
    {"1" + std::string(5000, '0') + "e-4999", kAnyMark, 0, "EConvertError"},
    {"0." + std::string(5000, '0') + "1", ".", 0x00000000, ""},
    {"0.000000000000000000000000000000000000000000000001e48", ".", 0x3F800000, ""},
    {"'%s%n%%'", kAnyMark, 0, "EConvertError"},
};

TEST(ReadEntry, GivesTheSingleOrTheErrorOfEachText) {
    for (const EntryCase& row : kEntryCases) {
        for (const char* mark = row.marks; *mark != '\0'; ++mark) {
            // Cut to 60 characters so that the rows with 5000 zeros keep a readable failure
            // message.
            const std::string shown = "text \"" + row.text.substr(0, 60) + "\" with mark '" + *mark + "'";
            float result = 0;
            const std::string error = errorRaisedBy([&] { result = readEntry(row.text, *mark); });
            if (row.error.empty()) {
                EXPECT_EQ(error, "") << shown;
                EXPECT_EQ(hexBits(bitsOf(result)), hexBits(row.bits)) << shown;
            } else if (row.error == "EConvertError") {
                EXPECT_EQ(error, convertError(row.text)) << shown;
            } else {
                EXPECT_EQ(error, row.error) << shown;
            }
        }
    }
}

TEST(ReadEntry, QuotesTheWholeTextOfALongEntry) {
    // All 100001 characters must come back in the message, so any shortening on the way fails
    // here.
    const std::string text = std::string(100000, '9') + "x";
    EXPECT_EQ(errorRaisedBy([&] { readEntry(text, '.'); }), convertError(text));
}

TEST(ParseEntryText, KeepsTheExtendedValue) {
    // The extended value nearest to 0.1, not the single.
    EXPECT_EQ(hexBits(parseEntryText("0.1", '.')), "0x3FFB:CCCCCCCCCCCCCCCD");
    // Beyond a single's 24 bits, exact in 64.
    EXPECT_EQ(hexBits(parseEntryText("123456789012345678", '.')), hexBits(Extended::fromInteger(123456789012345678u)));
    // Far beyond the single range, still finite: about 2^16380.
    const ExtendedBits huge = parseEntryText("1e4931", '.').bits();
    // 0x7FFB is 32763; less the bias of 16383 that leaves the exponent 16380.
    EXPECT_EQ(huge.signExponent, 0x7FFB) << hexBits(parseEntryText("1e4931", '.'));
    // Below the smallest normal extended: a denormal, not zero.
    const ExtendedBits denormal = parseEntryText("1e-4940", '.').bits();
    EXPECT_EQ(denormal.signExponent, 0) << hexBits(parseEntryText("1e-4940", '.'));
    // A zero exponent field is shared by denormals and zero; only the significand tells them
    // apart.
    EXPECT_NE(denormal.significand, 0u);
}

// The texts cover a plain number, a refused text, one beyond the extended range and one that
// underflows, so the mode must be restored on the error path as well.
TEST(ParseEntryText, LeavesTheFloatModeAsItFoundIt) {
    resetFloatUnit();
    for (const char* text : {"12", "abc", "2e4932", "1e-4999"}) {
        errorRaisedBy([&] { parseEntryText(text, '.'); });
        EXPECT_EQ(currentFloatMode(), programFloatMode) << text;
        EXPECT_EQ(floatFlags() & (kFaultOverflow | kFaultInvalid), 0) << text;
    }
    // Starting from another mode shows that the caller's own mode comes back, not a fixed one.
    loadFloatMode(conversionFloatMode);
    parseEntryText("1", '.');
    EXPECT_EQ(currentFloatMode(), conversionFloatMode);
    resetFloatUnit();
}

// 1e39 is finite as an extended value and overflows only when narrowed; with the fault masked the
// result is plus infinity, 0x7F800000.
TEST(ReadEntry, OverflowIsSilentUnderAModeThatMasksIt) {
    loadFloatMode(conversionFloatMode);
    EXPECT_EQ(hexBits(bitsOf(readEntry("1e39", '.'))), hexBits(0x7F800000));
    resetFloatUnit();
}

TEST(PowersOfTen, ExactPowersAreExact) {
    // 10^k = 5^k * 2^k, and 5^27 still fits the 64-bit significand.
    std::uint64_t fives = 1;
    // For k = 3 this compares with 125 * 2^3 = 1000. 5^27 is about 7.45e18, while 5^28 would pass
    // 2^64, so 27 is the last power this check can build.
    for (int k = 0; k <= 27; ++k, fives *= 5)
        EXPECT_EQ(hexBits(powersOfTenLow[k]), hexBits(Extended::fromParts(fives, k))) << "10^" << k;
}

}  // namespace
