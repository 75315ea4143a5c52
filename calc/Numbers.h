#pragma once
// How an entry text becomes a number.

#include "DecimalMark.h"
#include "Extended.h"

#include <string>
#include <string_view>

// Powers of ten as the extended values nearest to them (10^0 .. 10^27 exact).
// Derived exactly from the integers 10^n rounded to a 64-bit significand, ties
// to even; the test suite re-derives every entry with MPFR.
extern const Extended powersOfTenLow[32];   // 10^k,       k = 0 .. 31
extern const Extended powersOfTenMid[16];   // 10^(32k),   k = 1 .. 15 (index 0 unused, 1)
extern const Extended powersOfTenHigh[10];  // 10^(512k),  k = 1 .. 9  (index 0 unused, 1)

// The extended value of an entry text, under the grammar
//   blanks* [+|-] digits* [mark digits*] [(E|e) [+|-] digits*] blanks*
// with at least one digit or the mark in the mantissa and blanks being spaces
// only. Accumulates every digit in extended precision, then scales by the
// tables above. Throws EConvertError ("'<text>' is not a valid floating point
// value") when the text does not match or the value leaves the extended range.
//   "12.5e1" -> 125;   " -3 " -> -3;   "." -> 0;   "1e" -> 1
//   "1,5" with mark '.' -> EConvertError;   "2e4932" -> EConvertError
Extended parseEntryText(std::string_view text);

// parseEntryText, then rounding to the nearest single under programFloatMode.
// Throws EConvertError, or EOverflow when the value is beyond the single range.
//   "0.1" -> 0x3DCCCCCD;   "16777217" -> 16777216;   "1e-46" -> 0
//   "1e39" -> EOverflow;   "-0" -> negative zero
float readEntry(std::string_view text);

// What tryReadEntry found wrong with an entry.
enum class EntryProblem { None, NotANumber, Overflow };

// readEntry for callers that answer a mistyped entry instead of raising it
// (the batch): the single in `value` and None, or what readEntry would
// throw: NotANumber for its EConvertError (whose message is
// entryErrorMessage(text)), Overflow for its EOverflow. The same bits and
// the same unit state afterwards as readEntry.
//   "5.6" -> None, 0x40B33333;   "abc" -> NotANumber;   "1e39" -> Overflow
EntryProblem tryReadEntry(std::string_view text, float& value);

// The message of the EConvertError that an entry text which is not a number raises.
//   "abc" -> "'abc' is not a valid floating point value"
std::string entryErrorMessage(std::string_view text);
