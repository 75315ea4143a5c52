#pragma once
// The 80-bit extended arithmetic of the x87 unit, done with integers only: no
// floating-point type takes part, so it gives the same bits on every
// processor. Each operation takes the control word in force (its precision
// and rounding fields are honoured; its masks are not consulted: every fault
// gets the unit's masked response) and ORs the status flags it raises into
// `flags`, as the unit does:
//   invalid     an operand that is a signalling NaN or no valid extended
//               encoding (unnormal, pseudo-infinity, pseudo-NaN); 0 x inf,
//               inf - inf, 0 / 0, inf / inf. The result is the operand NaN
//               made quiet, or the default NaN {0xC000000000000000, 0xFFFF}.
//   denormal    an operand is denormal (or pseudo-denormal) and the result is
//               computed from it; not when the other operand is a NaN and not
//               for a division by zero.
//   zero-divide a finite non-zero value divided by zero.
//   overflow    the rounded result exceeds the format; the result is infinity
//               or the largest finite value, as the rounding direction says.
//   underflow   the result is tiny (below the smallest normal after rounding
//               to the precision with an unbounded exponent) and inexact.
//   inexact     the result is not exact (always with overflow).
// Where both operands are NaNs the one with the larger significand is the
// result, the positive one when the significands are equal.
//   add({1.0}, {2.0}) -> {3.0}, no flags;   divide({1.0}, {3.0}) -> 0x3FFD:AAAAAAAAAAAAAAAB, inexact
//   divide({1.0}, {+0}) -> +infinity, zero-divide;   subtract(+inf, +inf) -> default NaN, invalid

#include "ExtendedFormat.h"

#include <cstdint>

namespace soft80 {

using StatusFlags = std::uint16_t;

ExtendedBits add(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags);
ExtendedBits subtract(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags);
ExtendedBits multiply(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags);
ExtendedBits divide(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags);

// The nearest integer in the rounding direction of `control` (its precision
// plays no part), as the unit's FRNDINT.
ExtendedBits roundToInteger(ExtendedBits a, FloatControlWord control, StatusFlags& flags);

// Rounds to a 32-bit single in the rounding direction of `control`, as the
// unit stores one (FST to memory). Returns the single's bits. A denormal
// operand raises no denormal flag here.
//   {1/3} -> 0x3EAAAAAB, inexact;   the largest extended -> 0x7F800000, overflow and inexact
std::uint32_t toSingle(ExtendedBits a, FloatControlWord control, StatusFlags& flags);

// The exact extended value of a single given by its bits, as the unit loads
// one: a denormal single raises the denormal flag, a signalling NaN invalid.
ExtendedBits fromSingle(std::uint32_t single, StatusFlags& flags);

// The exact extended value of an integer; never raises a flag.
ExtendedBits fromInteger(std::uint64_t value);

enum class Ordering { Less, Equal, Greater, Unordered };

// A quiet comparison (FUCOM): a NaN gives Unordered, raising invalid only
// for a signalling NaN or an invalid encoding; a denormal operand raises the
// denormal flag unless the other operand is a NaN. -0 equals +0.
Ordering compare(ExtendedBits a, ExtendedBits b, StatusFlags& flags);

// The value of an integral, non-negative extended value below 2^64 (such as
// a result of roundToInteger); anything else gives an unspecified number.
std::uint64_t toUnsignedInteger(ExtendedBits a);

// The sign flipped or cleared; the rest as it is; no flags, whatever the value.
constexpr ExtendedBits negate(ExtendedBits a) {
    return {a.significand, static_cast<std::uint16_t>(a.signExponent ^ kExtendedSignBit)};
}
constexpr ExtendedBits absolute(ExtendedBits a) {
    return {a.significand, static_cast<std::uint16_t>(a.signExponent & kExtendedExponentMask)};
}

}  // namespace soft80
