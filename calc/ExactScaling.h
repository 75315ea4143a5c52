#pragma once
// Two steps of the number texts redone in integer arithmetic, for the values
// they meet most: an entry of a few digits, a result between a billionth and
// ten million. Each gives exactly the bits that the extended arithmetic gives
// for the same step (one rounding to a 64-bit significand, to nearest even,
// by an exact power of ten from powersOfTenLow, then a second rounding), or
// declines, and the caller then takes the arithmetic's own steps. The tests
// hold every answer against the arithmetic's.

#include "calc/ExtendedFormat.h"

#include <cstdint>

// The single that readEntry gives for the integer `mantissa` scaled by
// 10^scale: mantissa * 10^scale (or / 10^-scale) rounded to 64 bits, to
// nearest even, then to a single, to nearest even, with the sign. Declines
// (returns false) when |scale| > 27 or when the single would not be normal
// (an overflow, a denormal), which the arithmetic's own steps answer.
//   (56, -1, false) -> 0x40B33333 (5.6f);   (1, 3, false) -> 1000.0f
//   (0, 5, true) -> negative zero;          (1, 39, false) -> declined
bool roundEntryExactly(std::uint64_t mantissa, int scale, bool negative, float& single);

// The nearest integer, ties to even, to magnitude * 10^k rounded to 64 bits
// to nearest even: what Extended(magnitude) * powersOfTenLow[k] followed by
// roundToInteger() gives under programFloatMode. For a normal, positive
// magnitude and 0 <= k <= 27; declines when the result does not fit 63 bits.
//   ({0x8000000000000000, 0x3FFF} (1.0), 17) -> 100000000000000000
//   (0.28038466f, 18) -> 280384659767150879
bool scaleToIntegerExactly(ExtendedBits magnitude, int k, std::uint64_t& integer);
