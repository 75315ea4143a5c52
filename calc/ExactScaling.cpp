#include "calc/ExactScaling.h"

#include "calc/WideInteger.h"

#include <cstring>

namespace {

constexpr int kMaxExactPower = 27;  // 10^27 is the last power that powersOfTenLow holds exactly

// 5^k for k = 0 .. 27, each below 2^63.
struct PowersOfFive {
    std::uint64_t value[kMaxExactPower + 1];
    constexpr PowersOfFive() : value() {
        value[0] = 1;
        for (int k = 1; k <= kMaxExactPower; ++k) value[k] = value[k - 1] * 5;
    }
};
constexpr PowersOfFive kFives;

// Rounds `value` (bitLength >= 64) to its top 64 bits, to nearest even.
// Returns the 64-bit significand (top bit set) and adds to `exponent` the
// number of bits dropped.
std::uint64_t roundTo64Bits(wide::UInt128 value, int& exponent) {
    const int dropped = wide::bitLength(value) - 64;
    if (dropped == 0) return value.low;
    std::uint64_t significand = wide::shiftRight(value, dropped).low;
    // The dropped bits against half of the last kept bit.
    const wide::UInt128 rest = wide::subtract(value, wide::shiftLeft(wide::UInt128{0, significand}, dropped));
    const wide::UInt128 half = wide::shiftLeft(wide::UInt128{0, 1}, dropped - 1);
    exponent += dropped;
    if (half < rest || (rest == half && (significand & 1) != 0)) {
        ++significand;
        if (significand == 0) {  // carried out of the top bit
            significand = std::uint64_t{1} << 63;
            ++exponent;
        }
    }
    return significand;
}

// Rounds `value` to nearest even after its low `bits` bits (1 .. 63).
std::uint64_t roundOffBits(std::uint64_t value, int bits) {
    const std::uint64_t kept = value >> bits;
    const std::uint64_t rest = value & ((std::uint64_t{1} << bits) - 1);
    const std::uint64_t half = std::uint64_t{1} << (bits - 1);
    return rest > half || (rest == half && (kept & 1) != 0) ? kept + 1 : kept;
}

// floor((high * 2^64 + low) / divisor) and its remainder, for high < divisor.
// On x86-64 one DIV instruction, which the compiler does not emit for a
// 128-bit quotient because it cannot know that the quotient fits 64 bits.
std::uint64_t divideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor, std::uint64_t& remainder) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    std::uint64_t quotient;
    asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor) : "cc");
    return quotient;
#else
    return wide::divide(high, low, divisor, remainder);
#endif
}

}  // namespace

bool roundEntryExactly(std::uint64_t mantissa, int scale, bool negative, float& single) {
    const std::uint32_t sign = negative ? 0x80000000u : 0u;
    if (mantissa == 0) {
        std::memcpy(&single, &sign, sizeof single);
        return true;
    }
    if (scale > kMaxExactPower || scale < -kMaxExactPower) return false;
    if (scale == 0 && mantissa < (std::uint64_t{1} << 24)) {
        // A whole number that a single holds exactly: no rounding at all.
        const int top = 63 - wide::countLeadingZeros(mantissa);
        const std::uint32_t bits = sign | static_cast<std::uint32_t>(top + 127) << 23 |
                                   (static_cast<std::uint32_t>(mantissa << (23 - top)) & 0x7FFFFFu);
        std::memcpy(&single, &bits, sizeof single);
        return true;
    }

    // Step 1: the extended value significand * 2^exponent, rounded once.
    std::uint64_t significand = 0;
    int exponent = 0;
    if (scale >= 0) {
        // mantissa * 5^scale * 2^scale: the product holds at most 127 bits.
        const wide::UInt128 product = wide::multiply(mantissa, kFives.value[scale]);
        if (wide::bitLength(product) <= 64) {
            const int shift = 64 - wide::bitLength(product);
            significand = product.low << shift;
            exponent = scale - shift;
        } else {
            exponent = scale;
            significand = roundTo64Bits(product, exponent);
        }
    } else {
        // mantissa / (5^j * 2^j): both normalised to a set top bit, the
        // quotient taken to 64 bits with its remainder.
        const int j = -scale;
        const int mantissaShift = wide::countLeadingZeros(mantissa);
        const std::uint64_t numerator = mantissa << mantissaShift;
        const int divisorShift = wide::countLeadingZeros(kFives.value[j]);
        const std::uint64_t divisor = kFives.value[j] << divisorShift;
        // numerator * 2^extra / divisor lies in [2^63, 2^64).
        const int extra = numerator >= divisor ? 63 : 64;
        const std::uint64_t high = extra == 63 ? numerator >> 1 : numerator;
        const std::uint64_t low = extra == 63 ? numerator << 63 : 0;
        std::uint64_t remainder = 0;
        significand = divideWide(high, low, divisor, remainder);
        exponent = divisorShift - mantissaShift - j - extra;
        // Ties to even: the remainder against half the divisor.
        const std::uint64_t otherPart = divisor - remainder;
        if (remainder > otherPart || (remainder == otherPart && (significand & 1) != 0)) {
            ++significand;
            if (significand == 0) {
                significand = std::uint64_t{1} << 63;
                ++exponent;
            }
        }
    }

    // Step 2: to 24 bits, as the unit stores a single.
    std::uint64_t single24 = roundOffBits(significand, 40);
    exponent += 40;
    if (single24 == (std::uint64_t{1} << 24)) {
        single24 >>= 1;
        ++exponent;
    }
    const int topExponent = exponent + 23;  // of the leading bit
    if (topExponent < -126 || topExponent > 127) return false;
    const std::uint32_t bits =
        sign | static_cast<std::uint32_t>(topExponent + 127) << 23 | (static_cast<std::uint32_t>(single24) & 0x7FFFFFu);
    std::memcpy(&single, &bits, sizeof single);
    return true;
}

bool scaleToIntegerExactly(ExtendedBits magnitude, int k, std::uint64_t& integer) {
    const int biased = magnitude.signExponent & kExtendedExponentMask;
    if ((magnitude.signExponent & kExtendedSignBit) != 0 || biased == 0 || biased == kExtendedExponentMask ||
        (magnitude.significand >> 63) == 0 || k < 0 || k > kMaxExactPower) {
        return false;
    }
    // Step 1: magnitude * 10^k = significand * 5^k * 2^(exponent + k), rounded to 64 bits.
    int exponent = biased - kExtendedBias - 63 + k;
    const std::uint64_t significand = roundTo64Bits(wide::multiply(magnitude.significand, kFives.value[k]), exponent);

    // Step 2: to an integer, ties to even.
    if (exponent >= 0 || exponent < -63) return false;
    integer = roundOffBits(significand, -exponent);
    return (integer >> 63) == 0;
}
