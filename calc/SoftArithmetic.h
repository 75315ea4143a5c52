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
// add, subtract, multiply, divide: as the unit's FADD, FSUB, FMUL, FDIV.

#include "calc/ExtendedFormat.h"
#include "calc/WideInteger.h"

#include <cstdint>
#include <utility>

// Where the compiler allows it, the shortcuts go inline into every use: a
// call costs about as much as the shortcut itself.
#if defined(__GNUC__) || defined(__clang__)
#define VOLTIRA_SHORTCUT inline __attribute__((always_inline))
#else
#define VOLTIRA_SHORTCUT inline
#endif

namespace soft80 {

using StatusFlags = std::uint16_t;

enum class Ordering { Less, Equal, Greater, Unordered };

// Every case of each operation; the inline functions below take the common
// ones (normal operands and results, rounding to nearest with 64 bits) on a
// shorter road and hand the rest to these.
namespace general {
ExtendedBits add(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags);
ExtendedBits subtract(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags);
ExtendedBits multiply(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags);
ExtendedBits divide(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags);
ExtendedBits roundToInteger(ExtendedBits a, FloatControlWord control, StatusFlags& flags);
std::uint32_t toSingle(ExtendedBits a, FloatControlWord control, StatusFlags& flags);
ExtendedBits fromSingle(std::uint32_t single, StatusFlags& flags);
Ordering compare(ExtendedBits a, ExtendedBits b, StatusFlags& flags);
}  // namespace general

namespace shortcut {

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// A normal value: exponent 1 .. 0x7FFE with the integer bit set.
constexpr bool isNormal(ExtendedBits x) {
    return static_cast<unsigned>((x.signExponent & kExtendedExponentMask) - 1) < 0x7FFEu && (x.significand >> 63) != 0;
}

// Two normal values, tested with one branch.
constexpr bool areNormal(ExtendedBits a, ExtendedBits b) {
    const bool exponents = (static_cast<unsigned>((a.signExponent & kExtendedExponentMask) - 1) < 0x7FFEu) &
                           (static_cast<unsigned>((b.signExponent & kExtendedExponentMask) - 1) < 0x7FFEu);
    return exponents & (((a.significand & b.significand) >> 63) != 0);
}

// The program's own precision and rounding: 64 bits, to nearest.
constexpr bool nearest64(FloatControlWord control) {
    return (control & (kPrecisionField | kRoundingField)) == kPrecisionField;
}

// Rounds (high + low * 2^-64) * 2^(biased - 16383 - 63), high having its top
// bit set, to nearest with 64 bits; false, touching nothing, unless the
// result is a normal value. The shortcuts decide by arithmetic rather than by
// branches where the data decide: a mispredicted branch costs more than the
// arithmetic.
inline bool roundToNormal(bool negative, std::int32_t biased, std::uint64_t high, std::uint64_t low,
                          ExtendedBits& result, StatusFlags& flags) {
    const std::uint64_t up = (low >> 63) & (static_cast<std::uint64_t>((low << 1) != 0) | (high & 1));
    std::uint64_t significand = high + up;
    if (significand == 0) {  // rounded up to the next power of two
        significand = kIntegerBit;
        ++biased;
    }
    if (static_cast<unsigned>(biased - 1) >= 0x7FFEu) return false;
    flags = static_cast<StatusFlags>(flags | (low != 0 ? kFaultInexact : 0));
    result = {significand, static_cast<std::uint16_t>((negative ? kExtendedSignBit : 0) | biased)};
    return true;
}

VOLTIRA_SHORTCUT bool addOrSubtract(ExtendedBits a, ExtendedBits b, bool subtraction, ExtendedBits& result,
                                    StatusFlags& flags) {
    // The larger magnitude first.
    const bool negativeA = (a.signExponent & kExtendedSignBit) != 0;
    const bool negativeB = ((b.signExponent & kExtendedSignBit) != 0) != subtraction;
    const std::int32_t exponentA = a.signExponent & kExtendedExponentMask;
    const std::int32_t exponentB = b.signExponent & kExtendedExponentMask;
    const bool swap = (exponentB > exponentA) | ((exponentB == exponentA) & (b.significand > a.significand));
    const bool negative = swap ? negativeB : negativeA;
    const bool sameSigns = negativeA == negativeB;
    std::int32_t exponent = swap ? exponentB : exponentA;
    const std::int32_t distance = swap ? exponentB - exponentA : exponentA - exponentB;
    const std::uint64_t big = swap ? b.significand : a.significand;
    const std::uint64_t small = swap ? a.significand : b.significand;
    if (distance >= 66) {
        // The smaller one lies below a quarter of the larger one's last
        // place: the larger one is the rounded result.
        flags |= kFaultInexact;
        result = {big, static_cast<std::uint16_t>((negative ? kExtendedSignBit : 0) | exponent)};
        return true;
    }
    // The smaller one aligned: its bits in the larger one's 64, then below
    // them, anything further down kept as a set lowest bit.
    std::uint64_t alignedHigh;
    std::uint64_t alignedLow;
    if (distance < 64) {
        alignedHigh = small >> distance;
        alignedLow = (small << 1) << (63 - distance);
    } else {
        alignedHigh = 0;
        alignedLow = distance == 64 ? small : (small >> 1) | (small & 1);
    }
    if (sameSigns) {
        std::uint64_t high = big + alignedHigh;
        std::uint64_t low = alignedLow;
        const bool carry = high < big;  // past 2^64: one place down
        low = carry ? (low >> 1) | (high << 63) | (low & 1) : low;
        high = carry ? (high >> 1) | kIntegerBit : high;
        exponent += carry ? 1 : 0;
        return roundToNormal(negative, exponent, high, low, result, flags);
    }
    std::uint64_t low = 0 - alignedLow;
    std::uint64_t high = big - alignedHigh - (alignedLow != 0 ? 1u : 0u);
    if (high == 0) {
        if (low == 0) return false;  // an exact zero: its sign is for the general road
        // Only when the two were at most one place apart, so nothing was lost.
        const int shift = wide::countLeadingZeros(low);
        high = low << shift;
        low = 0;
        exponent -= 64 + shift;
    } else {
        const int shift = wide::countLeadingZeros(high);
        high = (high << shift) | ((low >> 1) >> (63 - shift));
        low <<= shift;
        exponent -= shift;
    }
    return roundToNormal(negative, exponent, high, low, result, flags);
}

}  // namespace shortcut

VOLTIRA_SHORTCUT ExtendedBits add(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags) {
    ExtendedBits result;
    if (shortcut::nearest64(control) && shortcut::areNormal(a, b) &&
        shortcut::addOrSubtract(a, b, false, result, flags))
        return result;
    return general::add(a, b, control, flags);
}

VOLTIRA_SHORTCUT ExtendedBits subtract(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags) {
    ExtendedBits result;
    if (shortcut::nearest64(control) && shortcut::areNormal(a, b) && shortcut::addOrSubtract(a, b, true, result, flags))
        return result;
    return general::subtract(a, b, control, flags);
}

VOLTIRA_SHORTCUT ExtendedBits multiply(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags) {
    if (shortcut::nearest64(control) && shortcut::areNormal(a, b)) {
        // The product of two 64-bit significands lies in [2^126, 2^128):
        // one place up when below 2^127.
#if defined(__SIZEOF_INT128__)
        // Kept in one 128-bit register pair: GCC spills the two-word form here.
        const wide::NativeUInt128 product = static_cast<wide::NativeUInt128>(a.significand) * b.significand;
        const unsigned shift = static_cast<unsigned>(1 - static_cast<std::uint64_t>(product >> 127));
        const wide::NativeUInt128 normalized = product << shift;
        const auto high = static_cast<std::uint64_t>(normalized >> 64);
        const auto low = static_cast<std::uint64_t>(normalized);
#else
        const wide::UInt128 product = wide::multiply(a.significand, b.significand);
        const unsigned shift = static_cast<unsigned>(1 - (product.high >> 63));
        const std::uint64_t high = (product.high << shift) | ((product.low >> 63) & shift);
        const std::uint64_t low = product.low << shift;
#endif
        const std::int32_t biased = (a.signExponent & kExtendedExponentMask) +
                                    (b.signExponent & kExtendedExponentMask) - kExtendedBias + 1 -
                                    static_cast<std::int32_t>(shift);
        ExtendedBits result;
        if (shortcut::roundToNormal(((a.signExponent ^ b.signExponent) & kExtendedSignBit) != 0, biased, high, low,
                                    result, flags))
            return result;
    }
    return general::multiply(a, b, control, flags);
}

VOLTIRA_SHORTCUT ExtendedBits divide(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags) {
    if (shortcut::nearest64(control) && shortcut::areNormal(a, b)) {
        // A 64-bit quotient with its top bit set: the dividend's significand
        // 63 places up, or 64 when it is the smaller; then what the
        // remainder is worth below the quotient's last bit: nothing, under a
        // half, a half, or more.
        const unsigned larger = a.significand >= b.significand ? 1u : 0u;
        const std::uint64_t high = a.significand >> larger;
        const std::uint64_t low = (a.significand << 63) & (0 - static_cast<std::uint64_t>(larger));
        const std::int32_t biased = (a.signExponent & kExtendedExponentMask) -
                                    (b.signExponent & kExtendedExponentMask) + kExtendedBias - 1 +
                                    static_cast<std::int32_t>(larger);
        std::uint64_t remainder = 0;
        const std::uint64_t quotient = wide::divide(high, low, b.significand, remainder);
        const std::uint64_t rest = b.significand - remainder;
        const std::uint64_t half = remainder >= rest && remainder != 0 ? 1u : 0u;
        const std::uint64_t under = remainder != 0 && remainder != rest ? 1u : 0u;
        const std::uint64_t below = (half << 63) | under;
        ExtendedBits result;
        if (shortcut::roundToNormal(((a.signExponent ^ b.signExponent) & kExtendedSignBit) != 0, biased, quotient,
                                    below, result, flags))
            return result;
    }
    return general::divide(a, b, control, flags);
}

// The nearest integer in the rounding direction of `control` (its precision
// plays no part), as the unit's FRNDINT.
inline ExtendedBits roundToInteger(ExtendedBits a, FloatControlWord control, StatusFlags& flags) {
    const std::int32_t exponent = (a.signExponent & kExtendedExponentMask) - kExtendedBias;
    if ((control & kRoundingField) == 0 && shortcut::isNormal(a) && exponent >= 0) {
        if (exponent >= 63) return a;  // no fraction bits
        const int fractionBits = 63 - exponent;
        std::uint64_t integer = a.significand >> fractionBits;
        const std::uint64_t fraction = a.significand << (64 - fractionBits);
        if (fraction == 0) return a;
        flags |= kFaultInexact;
        if ((fraction >> 63) != 0 && ((fraction << 1) != 0 || (integer & 1) != 0)) ++integer;  // at most 2^63
        const int shift = wide::countLeadingZeros(integer);
        return {integer << shift,
                static_cast<std::uint16_t>((a.signExponent & kExtendedSignBit) | (kExtendedBias + 63 - shift))};
    }
    return general::roundToInteger(a, control, flags);
}

// Rounds to a 32-bit single in the rounding direction of `control`, as the
// unit stores one (FST to memory). Returns the single's bits. A denormal
// operand raises no denormal flag here.
//   {1/3} -> 0x3EAAAAAB, inexact;   the largest extended -> 0x7F800000, overflow and inexact
VOLTIRA_SHORTCUT std::uint32_t toSingle(ExtendedBits a, FloatControlWord control, StatusFlags& flags) {
    const std::int32_t biased = (a.signExponent & kExtendedExponentMask) - kExtendedBias + 127;
    if ((control & kRoundingField) == 0 && shortcut::isNormal(a) && biased >= 1 && biased <= 254) {
        constexpr int kDrop = 40;  // 64 - 24 significand bits
        std::uint64_t kept = a.significand >> kDrop;
        const std::uint64_t rest = a.significand << (64 - kDrop);
        const std::uint32_t sign = (a.signExponent & kExtendedSignBit) != 0 ? 0x80000000u : 0u;
        kept += (rest >> 63) & (static_cast<std::uint64_t>((rest << 1) != 0) | (kept & 1));
        const std::uint64_t carried = kept >> 24;  // rounded up to the next power of two
        kept >>= carried;
        const std::uint32_t exponent = static_cast<std::uint32_t>(biased) + static_cast<std::uint32_t>(carried);
        if (exponent <= 254) {
            flags = static_cast<StatusFlags>(flags | (rest != 0 ? kFaultInexact : 0));
            return sign | (exponent << 23) | static_cast<std::uint32_t>(kept & 0x7FFFFFu);
        }
    }
    return general::toSingle(a, control, flags);
}

// The exact extended value of a single given by its bits, as the unit loads
// one: a denormal single raises the denormal flag, a signalling NaN invalid.
VOLTIRA_SHORTCUT ExtendedBits fromSingle(std::uint32_t single, StatusFlags& flags) {
    const std::uint32_t biased = (single >> 23) & 0xFFu;
    if (biased - 1u < 254u) {
        return {shortcut::kIntegerBit | (static_cast<std::uint64_t>(single & 0x7FFFFFu) << 40),
                static_cast<std::uint16_t>(((single >> 16) & kExtendedSignBit) | (biased - 127 + kExtendedBias))};
    }
    return general::fromSingle(single, flags);
}

// The exact extended value of an integer; never raises a flag.
constexpr ExtendedBits fromInteger(std::uint64_t value) {
    if (value == 0) return {0, 0};
    const int shift = wide::countLeadingZeros(value);
    return {value << shift, static_cast<std::uint16_t>(kExtendedBias + 63 - shift)};
}

// A quiet comparison (FUCOM): a NaN gives Unordered, raising invalid only
// for a signalling NaN or an invalid encoding; a denormal operand raises the
// denormal flag unless the other operand is a NaN. -0 equals +0.
inline Ordering compare(ExtendedBits a, ExtendedBits b, StatusFlags& flags) {
    if (shortcut::areNormal(a, b)) {
        const bool negative = (a.signExponent & kExtendedSignBit) != 0;
        if (negative != ((b.signExponent & kExtendedSignBit) != 0))
            return negative ? Ordering::Less : Ordering::Greater;
        const int exponentA = a.signExponent & kExtendedExponentMask;
        const int exponentB = b.signExponent & kExtendedExponentMask;
        if (exponentA == exponentB && a.significand == b.significand) return Ordering::Equal;
        const bool smaller = exponentA != exponentB ? exponentA < exponentB : a.significand < b.significand;
        return smaller != negative ? Ordering::Less : Ordering::Greater;
    }
    return general::compare(a, b, flags);
}

// The value of an integral, non-negative extended value below 2^64 (such as
// a result of roundToInteger); anything else gives an unspecified number.
constexpr std::uint64_t toUnsignedInteger(ExtendedBits a) {
    const int exponent = (a.signExponent & kExtendedExponentMask) - kExtendedBias;
    if (a.significand == 0 || exponent < 0 || exponent > 63) return 0;
    return a.significand >> (63 - exponent);
}

// The sign flipped or cleared; the rest as it is; no flags, whatever the value.
constexpr ExtendedBits negate(ExtendedBits a) {
    return {a.significand, static_cast<std::uint16_t>(a.signExponent ^ kExtendedSignBit)};
}
constexpr ExtendedBits absolute(ExtendedBits a) {
    return {a.significand, static_cast<std::uint16_t>(a.signExponent & kExtendedExponentMask)};
}

}  // namespace soft80
