#pragma once
// How a result becomes the text of its label: fixed-point with at most
// `precision` significant digits, exactly `decimals` decimals, halves rounded
// away from zero, the given decimal mark as separator, scientific form from
// ten million.

#include "calc/Extended.h"

#include <string>

// A value reduced to decimal: value = 0.d1d2d3... x 10^exponent.
struct DecimalImage {
    int exponent = 0;
    bool negative = false;
    char digits[20] = {};  // "0".."9", NUL-ended; no leading or trailing "0"; empty for zero
};

// The decimal image of `value` for `precision` significant digits (1 .. 18)
// and `decimals` decimals (0 .. 18). Special values are not imaged: callers
// handle infinities and NaN first.
DecimalImage makeDecimalImage(Extended value, int precision, int decimals);

// The text of one result, with `decimalMark` between the units and the
// decimals (and after the first digit of the scientific form). `precision`
// is clamped to 1 .. 18, `decimals` to 0 .. 18.
//   (0.125, 7, 2, '.') -> "0.13";   (123456.78f, 7, 2, '.') -> "123456.80"
//   (12345678, 7, 0, '.') -> "1.234568E7";   (-0.004f, 7, 2, '.') -> "0.00"
//   (2345.678f, 7, 2, ',') -> "2345,68"
std::string formatResultText(Extended value, int precision, int decimals, char decimalMark);

// formatResultText(Extended(value), precision, decimals, decimalMark), the
// same text, found from the single's bits in integers where that is exact
// (results between a billionth and 10^18 under programFloatMode, which is how
// the calculation's results are formatted); otherwise by formatResultText.
//   (8.999999f, 7, 0, '.') -> "9";   (0.28038466f, 7, 2, '.') -> "0.28";   (-0.0f, 7, 2, '.') -> "0.00"
std::string formatSingleResultText(float value, int precision, int decimals, char decimalMark);

// formatSingleResultText's text appended to `out`.
void appendSingleResultText(float value, int precision, int decimals, char decimalMark, std::string& out);
