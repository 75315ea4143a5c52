#pragma once
// The extended arithmetic under Voltira's number rules, and the float unit
// that goes with it. The calculation is written once against this face; one
// of two arithmetics stands behind it, chosen when the library is built:
//   x87   (X87Extended.h)   the x87 unit itself, on x86 with GCC, Clang or MinGW;
//   soft  (SoftExtended.h)  the same bits and flags from integer arithmetic,
//                           on any processor with any C++17 compiler.
// VOLTIRA_EXTENDED_SOFT set to 1 picks the software one.
//
// What an arithmetic provides, in its own namespace:
//   class Extended, a value of the 80-bit extended format, with
//     Extended(float)                  exact widening (denormal flag for a denormal single)
//     fromParts(significand, exponent) constexpr, exact; for table constants
//     fromInteger(uint64), fromBits(ExtendedBits), bits()
//     + - * /                          rounded under the unit's precision and rounding
//     toSingle()                       rounded to a single as the unit stores one
//     storeSingle(target, value)       the same, stored straight into a float
//     roundToInteger()                 to an integer in the unit's rounding direction
//     toUnsignedInteger()              of an integral value in [0, 2^64)
//     -x, absolute()                   the sign alone, no flags
//     isGreater, isGreaterEqual, isLess, isLessEqual, isEqual, isUnordered
//                                      quiet comparisons: false with a NaN
//     isNaN, isInfinite, isZero        as the C library tests them, by quiet
//                                      comparisons (x unordered with x, |x|
//                                      above the largest finite value, x equal
//                                      to 0) with those comparisons' flags; an
//                                      encoding the unit refuses is a NaN
//     signBit                          the sign bit, no flags
//   unitReset(control), unitLoadControl(control), unitClearFlags(), unitFlags()
//     the control word (every fault masked: see FloatMode.h) and the six
//     status flags, which each operation raises exactly as the x87 unit does;
//   unitFlagsAfter(values)
//     the flags, read only after every write to `values` before the call, and
//     before any later read of them.

#if VOLTIRA_EXTENDED_SOFT
#include "calc/SoftExtended.h"
namespace extended_arithmetic = soft;
#else
#include "calc/X87Extended.h"
namespace extended_arithmetic = x87;
#endif

using Extended = extended_arithmetic::Extended;
