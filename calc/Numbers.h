#pragma once
// How an entry text becomes a number.

#include "calc/Extended.h"

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr Extended kTen = Extended::fromParts(10, 0);

// Powers of ten as the extended values nearest to them (10^0 .. 10^27 exact).
// Derived exactly from the integers 10^n rounded to a 64-bit significand, ties
// to even; the test suite re-derives every entry with MPFR.
extern const Extended powersOfTenLow[32];   // 10^k,       k = 0 .. 31
extern const Extended powersOfTenMid[16];   // 10^(32k),   k = 1 .. 15 (index 0 unused, 1)
extern const Extended powersOfTenHigh[10];  // 10^(512k),  k = 1 .. 9  (index 0 unused, 1)

// The largest n that the tables cover is kPowerOfTenLimit - 1 (= 9 x 512 + 15 x 32 + 31).
inline constexpr std::size_t kPowerOfTenLimit = 5120;

// value x 10^n and value / 10^n for n < kPowerOfTenLimit, by the table factors
// for n mod 32, (n / 32) mod 16 and n / 512 in that order, each step rounded
// to extended in the current mode; a factor of 1 is skipped. Exact while the
// result is exact: up to 10^27 the factor itself is exact and the first step
// is the only one.
//   (1.5, 2) -> 150;   (1, 27) -> 10^27 exactly;   (3, 40) -> 3 x 10^8 x 10^32, two roundings
//   divide: (150, 2) -> 1.5;   (1, 1) -> the extended nearest 0.1
inline Extended multiplyByPowerOfTen(Extended value, std::size_t n) {
    value = value * powersOfTenLow[n % 32];
    if ((n / 32) % 16 != 0) value = value * powersOfTenMid[(n / 32) % 16];
    if (n / 512 != 0) value = value * powersOfTenHigh[n / 512];
    return value;
}
inline Extended divideByPowerOfTen(Extended value, std::size_t n) {
    value = value / powersOfTenLow[n % 32];
    if ((n / 32) % 16 != 0) value = value / powersOfTenMid[(n / 32) % 16];
    if (n / 512 != 0) value = value / powersOfTenHigh[n / 512];
    return value;
}

// The extended value of an entry text, under the grammar
//   blanks* [+|-] digits* [decimalMark digits*] [(E|e) [+|-] digits*] blanks*
// with at least one digit or the mark in the mantissa and blanks being spaces
// only. Accumulates every digit in extended precision, then scales by the
// tables above. Throws EConvertError ("'<text>' is not a valid floating point
// value") when the text does not match or the value leaves the extended range.
//   ("12.5e1", '.') -> 125;   (" -3 ", '.') -> -3;   (".", '.') -> 0;   ("1e", '.') -> 1
//   ("1,5", ',') -> 1.5;   ("1,5", '.') -> EConvertError;   ("2e4932", '.') -> EConvertError
Extended parseEntryText(std::string_view text, char decimalMark);

// parseEntryText, then rounding to the nearest single under programFloatMode.
// Throws EConvertError, or EOverflow when the value is beyond the single range.
//   ("0.1", '.') -> 0x3DCCCCCD;   ("0,1", ',') -> 0x3DCCCCCD;   ("16777217", '.') -> 16777216
//   ("1e-46", '.') -> 0;   ("1e39", '.') -> EOverflow;   ("-0", '.') -> negative zero
float readEntry(std::string_view text, char decimalMark);

// What tryReadEntry found wrong with an entry.
enum class EntryProblem { None, NotANumber, Overflow };

// readEntry for callers that answer a mistyped entry instead of raising it
// (the batch): the single in `value` and None, or what readEntry would
// throw: NotANumber for its EConvertError (whose message is
// entryErrorMessage(text)), Overflow for its EOverflow. The same bits and
// the same unit state afterwards as readEntry.
//   ("5.6", '.') -> None, 0x40B33333;   ("abc", '.') -> NotANumber;   ("1e39", '.') -> Overflow
EntryProblem tryReadEntry(std::string_view text, char decimalMark, float& value);

// The message of the EConvertError that an entry text which is not a number raises.
//   "abc" -> "'abc' is not a valid floating point value"
std::string entryErrorMessage(std::string_view text);
