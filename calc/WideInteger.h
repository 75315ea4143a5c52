#pragma once
// Integer helpers of the software extended arithmetic and of the decimal
// image: bit counts, and 64 x 64 -> 128-bit products and 128 / 64-bit
// quotients. Where the compiler has a 128-bit integer type (GCC and Clang on
// 64-bit targets) the work is handed to it; everywhere else plain 32-bit
// limb arithmetic gives the same results. Both versions are always compiled
// so that the tests can hold one against the other.

#include <cstdint>

namespace wide {

// An unsigned 128-bit number as two halves.
struct UInt128 {
    std::uint64_t high;
    std::uint64_t low;
};

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 NativeUInt128;

constexpr NativeUInt128 toNative(UInt128 value) { return (static_cast<NativeUInt128>(value.high) << 64) | value.low; }
constexpr UInt128 fromNative(NativeUInt128 value) {
    return {static_cast<std::uint64_t>(value >> 64), static_cast<std::uint64_t>(value)};
}
#endif

constexpr bool operator==(UInt128 a, UInt128 b) { return a.high == b.high && a.low == b.low; }
constexpr bool operator!=(UInt128 a, UInt128 b) { return !(a == b); }
constexpr bool operator<(UInt128 a, UInt128 b) {
#if defined(__SIZEOF_INT128__)
    return toNative(a) < toNative(b);
#else
    return a.high != b.high ? a.high < b.high : a.low < b.low;
#endif
}
constexpr bool operator>=(UInt128 a, UInt128 b) { return !(a < b); }

// The number of zero bits above the highest one bit; `value` must not be 0.
constexpr int countLeadingZeros(std::uint64_t value) {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_clzll(value);
#else
    int zeros = 0;
    for (int step = 32; step > 0; step /= 2) {
        if ((value >> (64 - step)) == 0) {
            zeros += step;
            value <<= step;
        }
    }
    return zeros;
#endif
}

// The number of zero bits below the lowest one bit; `value` must not be 0.
constexpr int countTrailingZeros(std::uint64_t value) {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctzll(value);
#else
    int zeros = 0;
    for (int step = 32; step > 0; step /= 2) {
        if ((value << (64 - step)) == 0) {
            zeros += step;
            value >>= step;
        }
    }
    return zeros;
#endif
}

// The number of bits needed to write `value`: 0 for 0.
constexpr int bitLength(UInt128 value) {
    if (value.high != 0) return 128 - countLeadingZeros(value.high);
    return value.low != 0 ? 64 - countLeadingZeros(value.low) : 0;
}

constexpr UInt128 shiftLeft(UInt128 value, int bits) {  // 0 <= bits < 128
#if defined(__SIZEOF_INT128__)
    return fromNative(toNative(value) << bits);
#else
    if (bits == 0) return value;
    if (bits >= 64) return {value.low << (bits - 64), 0};
    return {(value.high << bits) | (value.low >> (64 - bits)), value.low << bits};
#endif
}

constexpr UInt128 shiftRight(UInt128 value, int bits) {  // 0 <= bits < 128
#if defined(__SIZEOF_INT128__)
    return fromNative(toNative(value) >> bits);
#else
    if (bits == 0) return value;
    if (bits >= 64) return {0, value.high >> (bits - 64)};
    return {value.high >> bits, (value.low >> bits) | (value.high << (64 - bits))};
#endif
}

constexpr UInt128 add(UInt128 a, UInt128 b) {  // modulo 2^128
    const std::uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1u : 0u), low};
}

constexpr UInt128 subtract(UInt128 a, UInt128 b) {  // modulo 2^128
    return {a.high - b.high - (a.low < b.low ? 1u : 0u), a.low - b.low};
}

// value >> shift (shift >= 0), any bits shifted out ORed into the lowest
// bit, so that rounding still sees that something lay below.
constexpr UInt128 shiftRightJamming(UInt128 value, int shift) {
    if (shift <= 0) return value;
    if (shift >= 128) return {0, (value.high | value.low) != 0 ? 1u : 0u};
    if (shift >= 64) {
        const std::uint64_t lost = (shift == 64 ? 0 : value.high << (128 - shift)) | value.low;
        return {0, (value.high >> (shift - 64)) | (lost != 0 ? 1u : 0u)};
    }
    const std::uint64_t lost = value.low << (64 - shift);
    return {value.high >> shift, (value.low >> shift) | (value.high << (64 - shift)) | (lost != 0 ? 1u : 0u)};
}

// a * b from 32-bit limbs.
constexpr UInt128 multiplyPortable(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highHigh = aHigh * bHigh;
    const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
    return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32), (middle << 32) | (lowLow & 0xFFFFFFFFu)};
}

// floor((high * 2^64 + low) / divisor) and its remainder, for a divisor
// whose top bit is set and high < divisor (so the quotient fits 64 bits).
// Two steps of long division by 32-bit digits.
constexpr std::uint64_t dividePortable(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                       std::uint64_t& remainder) {
    const std::uint64_t divisorHigh = divisor >> 32;
    const std::uint64_t divisorLow = divisor & 0xFFFFFFFFu;
    std::uint64_t digits[2] = {0, 0};
    std::uint64_t rest = high;  // always < divisor
    for (int step = 0; step < 2; ++step) {
        const std::uint64_t next = step == 0 ? low >> 32 : low & 0xFFFFFFFFu;
        // Estimate the digit from the top 64 bits of rest:next, then correct
        // it: the estimate is at most two too large.
        std::uint64_t digit = rest / divisorHigh;
        std::uint64_t partial = rest - digit * divisorHigh;
        while (digit > 0xFFFFFFFFu || digit * divisorLow > ((partial << 32) | next)) {
            --digit;
            partial += divisorHigh;
            if (partial > 0xFFFFFFFFu) break;
        }
        // rest:next - digit * divisor, which is below divisor.
        rest = ((rest << 32) | next) - digit * divisor;
        digits[step] = digit;
    }
    remainder = rest;
    return (digits[0] << 32) | digits[1];
}

#if defined(__SIZEOF_INT128__)
constexpr UInt128 multiply(std::uint64_t a, std::uint64_t b) {
    const NativeUInt128 product = static_cast<NativeUInt128>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

// On x86-64 one DIV instruction: the compiler does not emit it for a 128-bit
// dividend, not knowing that the quotient fits 64 bits, and calls a library
// routine for any 128-bit divisor instead.
inline std::uint64_t divide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor, std::uint64_t& remainder) {
#if defined(__x86_64__)
    std::uint64_t quotient;
    __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor) : "cc");
    return quotient;
#else
    const NativeUInt128 dividend = (static_cast<NativeUInt128>(high) << 64) | low;
    const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
    remainder = low - quotient * divisor;
    return quotient;
#endif
}
#else
constexpr UInt128 multiply(std::uint64_t a, std::uint64_t b) { return multiplyPortable(a, b); }

inline std::uint64_t divide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor, std::uint64_t& remainder) {
    return dividePortable(high, low, divisor, remainder);
}
#endif

}  // namespace wide
