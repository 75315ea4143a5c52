#include "calc/SoftArithmetic.h"

#include "calc/WideInteger.h"

namespace soft80 {

namespace {

using wide::UInt128;

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr int kMaxBiased = kExtendedExponentMask;  // infinities and NaNs
constexpr ExtendedBits kDefaultNaN{0xC000000000000000u, 0xFFFF};

// What an operand is, after one look at its bits.
enum class Kind : std::uint8_t { Zero, Finite, Infinity, QuietNaN, SignalingNaN, Unsupported };

// A finite operand is significand * 2^(exponent - 63) with the significand's
// top bit set, whatever its encoding (denormals are normalized here).
struct Operand {
    Kind kind;
    bool negative;
    bool denormal;
    std::int32_t exponent;
    std::uint64_t significand;
};

Operand unpack(ExtendedBits x) {
    const int biased = x.signExponent & kExtendedExponentMask;
    const bool negative = (x.signExponent & kExtendedSignBit) != 0;
    const std::uint64_t significand = x.significand;
    if (biased == kMaxBiased) {
        // Without the integer bit: pseudo-infinity or pseudo-NaN, which the unit refuses.
        if ((significand & kIntegerBit) == 0) return {Kind::Unsupported, negative, false, 0, 0};
        if ((significand << 1) == 0) return {Kind::Infinity, negative, false, 0, significand};
        return {(significand & kQuietBit) != 0 ? Kind::QuietNaN : Kind::SignalingNaN, negative, false, 0, significand};
    }
    if (biased == 0) {
        if (significand == 0) return {Kind::Zero, negative, false, 0, 0};
        // Denormal, or pseudo-denormal with the integer bit set: both scale as exponent 1.
        const int shift = wide::countLeadingZeros(significand);
        return {Kind::Finite, negative, true, 1 - kExtendedBias - shift, significand << shift};
    }
    // A normal exponent without the integer bit is an unnormal, also refused.
    if ((significand & kIntegerBit) == 0) return {Kind::Unsupported, negative, false, 0, 0};
    return {Kind::Finite, negative, false, biased - kExtendedBias, significand};
}

constexpr bool isNaN(const Operand& x) { return x.kind == Kind::QuietNaN || x.kind == Kind::SignalingNaN; }

constexpr ExtendedBits pack(bool negative, int biased, std::uint64_t significand) {
    return {significand, static_cast<std::uint16_t>((negative ? kExtendedSignBit : 0) | biased)};
}

constexpr ExtendedBits zero(bool negative) { return pack(negative, 0, 0); }
constexpr ExtendedBits infinity(bool negative) { return pack(negative, kMaxBiased, kIntegerBit); }

ExtendedBits quiet(ExtendedBits nan) { return {nan.significand | kQuietBit, nan.signExponent}; }

// The result of an operation with a NaN, an invalid encoding or a signalling
// NaN among its operands, or nothing (kind Zero) when there is none of them.
// `second` may be null for operations of one operand.
bool specialOperands(ExtendedBits a, const Operand& ua, const ExtendedBits* b, const Operand* ub, StatusFlags& flags,
                     ExtendedBits& result) {
    const bool bUnsupported = ub != nullptr && ub->kind == Kind::Unsupported;
    if (ua.kind == Kind::Unsupported || bUnsupported) {
        flags |= kFaultInvalid;
        result = kDefaultNaN;
        return true;
    }
    const bool aNaN = isNaN(ua);
    const bool bNaN = ub != nullptr && isNaN(*ub);
    if (!aNaN && !bNaN) return false;
    if (ua.kind == Kind::SignalingNaN || (ub != nullptr && ub->kind == Kind::SignalingNaN)) flags |= kFaultInvalid;
    if (aNaN && bNaN) {
        // The larger significand; on a tie, the positive one.
        if (a.significand != b->significand) {
            result = quiet(a.significand > b->significand ? a : *b);
        } else {
            result = quiet(ua.negative ? *b : a);
        }
    } else {
        result = quiet(aNaN ? a : *b);
    }
    return true;
}

using wide::shiftRightJamming;

struct Rounded {
    std::uint64_t value;  // `high` rounded to a multiple of 2^drop
    bool carry;           // the rounding carried out of the 64 bits (value is then 0)
    bool inexact;
};

// Rounds high + low * 2^-64 to a multiple of 2^drop (0 <= drop < 64) in the
// given direction, for a value of the given sign.
Rounded roundSignificand(std::uint64_t high, std::uint64_t low, int drop, int rounding, bool negative) {
    std::uint64_t kept;
    bool half;
    bool below;  // anything under the half
    if (drop == 0) {
        kept = high;
        half = (low >> 63) != 0;
        below = (low << 1) != 0;
    } else {
        const std::uint64_t unit = std::uint64_t{1} << drop;
        kept = high & ~(unit - 1);
        half = ((high >> (drop - 1)) & 1) != 0;
        below = (high & ((unit >> 1) - 1)) != 0 || low != 0;
    }
    const bool inexact = half || below;
    bool up = false;
    switch (rounding) {
    case kRoundToNearest: up = half && (below || ((kept >> drop) & 1) != 0); break;
    case kRoundDown: up = negative && inexact; break;
    case kRoundUp: up = !negative && inexact; break;
    default: break;
    }
    if (!up) return {kept, false, inexact};
    const std::uint64_t next = kept + (std::uint64_t{1} << drop);
    return {next, next == 0, inexact};
}

// Whether a result too large for the format becomes infinity (or else the
// largest finite value) in the given direction, for a value of the given sign.
bool overflowsToInfinity(int rounding, bool negative) {
    return rounding == kRoundToNearest || (rounding == kRoundUp && !negative) || (rounding == kRoundDown && negative);
}

// The largest finite magnitude that a precision can hold.
ExtendedBits largestFinite(bool negative, int precision) {
    const std::uint64_t significand =
        precision == 64 ? ~std::uint64_t{0} : ~((std::uint64_t{1} << (64 - precision)) - 1);
    return pack(negative, kMaxBiased - 1, significand);
}

// Rounds (high + low * 2^-64) * 2^(exponent - 63), high having its top bit
// set, to the precision and in the direction of `control`, with the unit's
// masked responses to overflow and underflow.
ExtendedBits roundAndPack(bool negative, std::int32_t exponent, std::uint64_t high, std::uint64_t low,
                          FloatControlWord control, StatusFlags& flags) {
    const int precision = precisionBits(control);
    const int rounding = roundingOf(control);
    const int drop = 64 - precision;
    std::int32_t biased = exponent + kExtendedBias;

    if (biased >= 1) {
        Rounded r = roundSignificand(high, low, drop, rounding, negative);
        if (r.carry) {
            r.value = kIntegerBit;
            ++biased;
        }
        if (biased >= kMaxBiased) {
            flags |= kFaultOverflow | kFaultInexact;
            return overflowsToInfinity(rounding, negative) ? infinity(negative) : largestFinite(negative, precision);
        }
        if (r.inexact) flags |= kFaultInexact;
        return pack(negative, biased, r.value);
    }

    // Below the smallest normal before rounding. It is tiny unless rounding
    // to the precision, with no lower bound on the exponent, reaches 2^-16382.
    bool tiny = true;
    if (biased == 0) tiny = !roundSignificand(high, low, drop, rounding, negative).carry;
    // Scale to the exponent of the smallest normal and round there, with the
    // same spacing of 2^drop units as the precision gives normal values there.
    const UInt128 scaled = shiftRightJamming({high, low}, 1 - biased);
    const Rounded r = roundSignificand(scaled.high, scaled.low, drop, rounding, negative);
    if (r.inexact) {
        flags |= kFaultInexact;
        if (tiny) flags |= kFaultUnderflow;
    }
    // Rounded up into the smallest normal, or still denormal (or zero).
    return pack(negative, (r.value & kIntegerBit) != 0 ? 1 : 0, r.value);
}

ExtendedBits addOrSubtract(ExtendedBits a, ExtendedBits b, bool subtraction, FloatControlWord control,
                           StatusFlags& flags) {
    const Operand ua = unpack(a);
    Operand ub = unpack(b);
    ExtendedBits special;
    if (specialOperands(a, ua, &b, &ub, flags, special)) return special;
    if (subtraction) ub.negative = !ub.negative;

    if (ua.kind == Kind::Infinity || ub.kind == Kind::Infinity) {
        if (ua.kind == Kind::Infinity && ub.kind == Kind::Infinity) {
            if (ua.negative == ub.negative) return infinity(ua.negative);
            flags |= kFaultInvalid;
            return kDefaultNaN;
        }
        if (ua.denormal || ub.denormal) flags |= kFaultDenormal;
        return infinity(ua.kind == Kind::Infinity ? ua.negative : ub.negative);
    }
    if (ua.denormal || ub.denormal) flags |= kFaultDenormal;

    const bool roundsDown = roundingOf(control) == kRoundDown;
    if (ua.kind == Kind::Zero && ub.kind == Kind::Zero) {
        // Equal signs keep theirs; opposite signs give +0, or -0 rounding down.
        return zero(ua.negative == ub.negative ? ua.negative : roundsDown);
    }
    if (ub.kind == Kind::Zero) return roundAndPack(ua.negative, ua.exponent, ua.significand, 0, control, flags);
    if (ua.kind == Kind::Zero) return roundAndPack(ub.negative, ub.exponent, ub.significand, 0, control, flags);

    // The larger magnitude first.
    const Operand* big = &ua;
    const Operand* small = &ub;
    if (ub.exponent > ua.exponent || (ub.exponent == ua.exponent && ub.significand > ua.significand)) {
        big = &ub;
        small = &ua;
    }
    std::int32_t exponent = big->exponent;
    const UInt128 large{big->significand, 0};
    const UInt128 aligned = shiftRightJamming({small->significand, 0}, big->exponent - small->exponent);

    if (big->negative == small->negative) {
        UInt128 sum = wide::add(large, aligned);
        if (sum < large) {  // carried past 2^128
            sum = shiftRightJamming(sum, 1);
            sum.high |= kIntegerBit;
            ++exponent;
        }
        return roundAndPack(big->negative, exponent, sum.high, sum.low, control, flags);
    }

    UInt128 difference = wide::subtract(large, aligned);
    if (difference.high == 0 && difference.low == 0) return zero(roundsDown);
    const int shift = 128 - wide::bitLength(difference);
    difference = wide::shiftLeft(difference, shift);
    return roundAndPack(big->negative, exponent - shift, difference.high, difference.low, control, flags);
}

}  // namespace

namespace general {

ExtendedBits add(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags) {
    return addOrSubtract(a, b, false, control, flags);
}

ExtendedBits subtract(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags) {
    return addOrSubtract(a, b, true, control, flags);
}

ExtendedBits multiply(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags) {
    const Operand ua = unpack(a);
    const Operand ub = unpack(b);
    ExtendedBits special;
    if (specialOperands(a, ua, &b, &ub, flags, special)) return special;
    const bool negative = ua.negative != ub.negative;

    if (ua.kind == Kind::Infinity || ub.kind == Kind::Infinity) {
        if (ua.kind == Kind::Zero || ub.kind == Kind::Zero) {
            flags |= kFaultInvalid;
            return kDefaultNaN;
        }
        if (ua.denormal || ub.denormal) flags |= kFaultDenormal;
        return infinity(negative);
    }
    if (ua.denormal || ub.denormal) flags |= kFaultDenormal;
    if (ua.kind == Kind::Zero || ub.kind == Kind::Zero) return zero(negative);

    // The product of two 64-bit significands lies in [2^126, 2^128).
    UInt128 product = wide::multiply(ua.significand, ub.significand);
    std::int32_t exponent = ua.exponent + ub.exponent + 1;
    if ((product.high & kIntegerBit) == 0) {
        product = wide::shiftLeft(product, 1);
        --exponent;
    }
    return roundAndPack(negative, exponent, product.high, product.low, control, flags);
}

ExtendedBits divide(ExtendedBits a, ExtendedBits b, FloatControlWord control, StatusFlags& flags) {
    const Operand ua = unpack(a);
    const Operand ub = unpack(b);
    ExtendedBits special;
    if (specialOperands(a, ua, &b, &ub, flags, special)) return special;
    const bool negative = ua.negative != ub.negative;

    if (ua.kind == Kind::Infinity) {
        if (ub.kind == Kind::Infinity) {
            flags |= kFaultInvalid;
            return kDefaultNaN;
        }
        if (ub.denormal) flags |= kFaultDenormal;
        return infinity(negative);
    }
    if (ub.kind == Kind::Infinity) {
        if (ua.denormal) flags |= kFaultDenormal;
        return zero(negative);
    }
    if (ub.kind == Kind::Zero) {
        if (ua.kind == Kind::Zero) {
            flags |= kFaultInvalid;
            return kDefaultNaN;
        }
        flags |= kFaultZeroDivide;
        return infinity(negative);
    }
    if (ua.denormal || ub.denormal) flags |= kFaultDenormal;
    if (ua.kind == Kind::Zero) return zero(negative);

    // A 64-bit quotient with its top bit set: the dividend's significand is
    // placed 63 or 64 bits up, whichever keeps the quotient below 2^64.
    std::int32_t exponent = ua.exponent - ub.exponent;
    std::uint64_t high;
    std::uint64_t low;
    if (ua.significand >= ub.significand) {
        high = ua.significand >> 1;
        low = ua.significand << 63;
    } else {
        high = ua.significand;
        low = 0;
        --exponent;
    }
    std::uint64_t remainder = 0;
    const std::uint64_t quotient = wide::divide(high, low, ub.significand, remainder);
    // What the remainder is worth below the quotient's last bit: nothing,
    // under a half, a half, or over a half.
    std::uint64_t below = 0;
    if (remainder != 0) {
        const std::uint64_t rest = ub.significand - remainder;
        below = remainder < rest ? 1 : remainder == rest ? kIntegerBit : kIntegerBit | 1;
    }
    return roundAndPack(negative, exponent, quotient, below, control, flags);
}

ExtendedBits roundToInteger(ExtendedBits a, FloatControlWord control, StatusFlags& flags) {
    const Operand ua = unpack(a);
    ExtendedBits special;
    if (specialOperands(a, ua, nullptr, nullptr, flags, special)) return special;
    if (ua.kind == Kind::Zero || ua.kind == Kind::Infinity) return a;
    if (ua.denormal) flags |= kFaultDenormal;
    if (ua.exponent >= 63) return a;  // no fraction bits

    // The value as a fixed-point number: the integer part in the high word,
    // the fraction in the low one (a fraction below 2^-64 kept as its lowest
    // bit), rounded at the point. The integer part is below 2^63, so rounding
    // it up carries nothing out.
    const UInt128 fixed = ua.exponent >= 0
                              ? UInt128{ua.significand >> (63 - ua.exponent), ua.significand << (ua.exponent + 1)}
                              : shiftRightJamming({0, ua.significand}, -1 - ua.exponent);
    const Rounded r = roundSignificand(fixed.high, fixed.low, 0, roundingOf(control), ua.negative);
    if (r.inexact) flags |= kFaultInexact;
    const std::uint64_t integer = r.value;
    if (integer == 0) return zero(ua.negative);
    const int shift = wide::countLeadingZeros(integer);
    return pack(ua.negative, kExtendedBias + 63 - shift, integer << shift);
}

std::uint32_t toSingle(ExtendedBits a, FloatControlWord control, StatusFlags& flags) {
    const Operand ua = unpack(a);
    const std::uint32_t sign = ua.negative ? 0x80000000u : 0u;
    switch (ua.kind) {
    case Kind::Unsupported: flags |= kFaultInvalid; return 0xFFC00000u;
    case Kind::SignalingNaN: flags |= kFaultInvalid; [[fallthrough]];
    case Kind::QuietNaN: return sign | 0x7FC00000u | static_cast<std::uint32_t>((ua.significand >> 40) & 0x7FFFFFu);
    case Kind::Infinity: return sign | 0x7F800000u;
    case Kind::Zero: return sign;
    case Kind::Finite: break;
    }

    constexpr int kDrop = 40;  // 64 - 24 significand bits
    const int rounding = roundingOf(control);
    std::int32_t biased = ua.exponent + 127;
    if (biased >= 1) {
        Rounded r = roundSignificand(ua.significand, 0, kDrop, rounding, ua.negative);
        if (r.carry) {
            r.value = kIntegerBit;
            ++biased;
        }
        if (biased >= 255) {
            flags |= kFaultOverflow | kFaultInexact;
            return sign | (overflowsToInfinity(rounding, ua.negative) ? 0x7F800000u : 0x7F7FFFFFu);
        }
        if (r.inexact) flags |= kFaultInexact;
        return sign | (static_cast<std::uint32_t>(biased) << 23) |
               static_cast<std::uint32_t>((r.value >> kDrop) & 0x7FFFFFu);
    }
    // Tiny before rounding; as for extended results, tininess is judged
    // after rounding to 24 bits with no lower bound on the exponent.
    bool tiny = true;
    if (biased == 0) tiny = !roundSignificand(ua.significand, 0, kDrop, rounding, ua.negative).carry;
    const UInt128 scaled = shiftRightJamming({ua.significand, 0}, 1 - biased);
    const Rounded r = roundSignificand(scaled.high, scaled.low, kDrop, rounding, ua.negative);
    if (r.inexact) {
        flags |= kFaultInexact;
        if (tiny) flags |= kFaultUnderflow;
    }
    // 2^23 here is the smallest normal single, whose bits read the same.
    return sign | static_cast<std::uint32_t>(r.value >> kDrop);
}

ExtendedBits fromSingle(std::uint32_t single, StatusFlags& flags) {
    const bool negative = (single >> 31) != 0;
    const int biased = static_cast<int>((single >> 23) & 0xFF);
    const std::uint64_t fraction = single & 0x7FFFFFu;
    if (biased == 255) {
        if (fraction == 0) return infinity(negative);
        if ((fraction & 0x400000u) == 0) flags |= kFaultInvalid;  // signalling
        return pack(negative, kMaxBiased, kIntegerBit | kQuietBit | (fraction << 40));
    }
    if (biased == 0) {
        if (fraction == 0) return zero(negative);
        flags |= kFaultDenormal;
        // fraction * 2^-149, normalized.
        const int shift = wide::countLeadingZeros(fraction);
        return pack(negative, kExtendedBias + (63 - shift) - 149, fraction << shift);
    }
    return pack(negative, biased - 127 + kExtendedBias, kIntegerBit | (fraction << 40));
}

Ordering compare(ExtendedBits a, ExtendedBits b, StatusFlags& flags) {
    const Operand ua = unpack(a);
    const Operand ub = unpack(b);
    if (ua.kind == Kind::Unsupported || ub.kind == Kind::Unsupported || ua.kind == Kind::SignalingNaN ||
        ub.kind == Kind::SignalingNaN) {
        flags |= kFaultInvalid;
        return Ordering::Unordered;
    }
    if (isNaN(ua) || isNaN(ub)) return Ordering::Unordered;
    if (ua.denormal || ub.denormal) flags |= kFaultDenormal;

    // Magnitudes as (class, exponent, significand), then the signs.
    auto rank = [](const Operand& x) { return x.kind == Kind::Zero ? 0 : x.kind == Kind::Finite ? 1 : 2; };
    const int rankA = rank(ua);
    const int rankB = rank(ub);
    if (rankA == 0 && rankB == 0) return Ordering::Equal;
    int magnitude;  // -1, 0, 1: |a| against |b|
    if (rankA != rankB) {
        magnitude = rankA < rankB ? -1 : 1;
    } else if (rankA == 2 || (ua.exponent == ub.exponent && ua.significand == ub.significand)) {
        magnitude = 0;
    } else if (ua.exponent != ub.exponent) {
        magnitude = ua.exponent < ub.exponent ? -1 : 1;
    } else {
        magnitude = ua.significand < ub.significand ? -1 : 1;
    }
    const bool negativeA = rankA != 0 && ua.negative;
    const bool negativeB = rankB != 0 && ub.negative;
    if (negativeA != negativeB) return negativeA ? Ordering::Less : Ordering::Greater;
    if (magnitude == 0) return Ordering::Equal;
    const bool aSmaller = (magnitude < 0) != negativeA;
    return aSmaller ? Ordering::Less : Ordering::Greater;
}

}  // namespace general

}  // namespace soft80
