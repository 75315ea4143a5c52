#pragma once
// The extended arithmetic of the x87 unit itself: the value is a long double
// (the 80-bit format with GCC, Clang and MinGW on x86), every operation is one
// instruction of the unit, and the unit's own status word holds the flags.
// See Extended.h for what the operations promise.

#include "calc/ExtendedFormat.h"

#if !((defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)))
#error "The x87 arithmetic needs an x86 target and GCC, Clang or MinGW; build with VOLTIRA_EXTENDED=soft"
#endif

#include <cfloat>
#include <cstdint>
#include <cstring>

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "long double must be the x87 80-bit extended format");

namespace x87 {

class Extended {
public:
    constexpr Extended() : value_(0.0L) {}
    // Widens a single exactly, as the unit loads one (FLD m32).
    Extended(float single) : value_(single) {}  // implicit, as the language widens a float
    Extended(double) = delete;
    Extended(long double) = delete;
    Extended(int) = delete;

    // significand * 2^exponent, exactly; for constants that the format holds.
    static constexpr Extended fromParts(std::uint64_t significand, int exponent) {
        long double power = 1.0L;
        long double factor = exponent >= 0 ? 2.0L : 0.5L;
        for (unsigned n = exponent >= 0 ? static_cast<unsigned>(exponent) : static_cast<unsigned>(-exponent); n != 0;
             n >>= 1) {
            if ((n & 1) != 0) power *= factor;
            factor *= factor;
        }
        return Extended(static_cast<long double>(significand) * power, 0);
    }
    // An integer, exactly, whatever the precision in force: below 2^63 by
    // FILD, which rounds nothing; from 2^63 the integer is already the
    // significand of the exponent 63.
    static Extended fromInteger(std::uint64_t value) {
        if ((value >> 63) != 0) return fromBits({value, kExtendedBias + 63});
        return Extended(static_cast<long double>(static_cast<std::int64_t>(value)), 0);
    }
    static Extended fromBits(ExtendedBits bits) {
        long double value = 0.0L;
        std::memcpy(&value, &bits.significand, sizeof bits.significand);
        std::memcpy(reinterpret_cast<char*>(&value) + 8, &bits.signExponent, sizeof bits.signExponent);
        return Extended(value, 0);
    }
    ExtendedBits bits() const {
        ExtendedBits bits{};
        std::memcpy(&bits.significand, &value_, sizeof bits.significand);
        std::memcpy(&bits.signExponent, reinterpret_cast<const char*>(&value_) + 8, sizeof bits.signExponent);
        return bits;
    }

    // Rounds to a single as the unit stores one (FST m32).
    float toSingle() const {
        float single;
        asm volatile("fsts %0" : "=m"(single) : "t"(value_));
        return single;
    }
    // The same, stored straight into `target`.
    friend void storeSingle(float& target, Extended value) {
        asm volatile("fsts %0" : "=m"(target) : "t"(value.value_));
    }
    // The nearest integer in the current rounding direction (FRNDINT).
    Extended roundToInteger() const {
        long double value = value_;
        asm("frndint" : "+t"(value));
        return Extended(value, 0);
    }
    // The value of an integral, non-negative value below 2^64.
    std::uint64_t toUnsignedInteger() const { return static_cast<std::uint64_t>(value_); }

    Extended operator-() const { return Extended(-value_, 0); }                 // FCHS
    Extended absolute() const { return Extended(__builtin_fabsl(value_), 0); }  // FABS

    friend Extended operator+(Extended a, Extended b) { return Extended(a.value_ + b.value_, 0); }
    friend Extended operator-(Extended a, Extended b) { return Extended(a.value_ - b.value_, 0); }
    friend Extended operator*(Extended a, Extended b) { return Extended(a.value_ * b.value_, 0); }
    friend Extended operator/(Extended a, Extended b) { return Extended(a.value_ / b.value_, 0); }

    // Quiet comparisons (FUCOMI): false whenever a NaN takes part.
    friend bool isGreater(Extended a, Extended b) { return __builtin_isgreater(a.value_, b.value_); }
    friend bool isGreaterEqual(Extended a, Extended b) { return __builtin_isgreaterequal(a.value_, b.value_); }
    friend bool isLess(Extended a, Extended b) { return __builtin_isless(a.value_, b.value_); }
    friend bool isLessEqual(Extended a, Extended b) { return __builtin_islessequal(a.value_, b.value_); }
    friend bool isEqual(Extended a, Extended b) { return a.value_ == b.value_; }
    friend bool isUnordered(Extended a, Extended b) { return __builtin_isunordered(a.value_, b.value_); }

    // What the value is. As in the C library: by quiet comparisons, whose
    // flags they raise (denormal for a denormal value, invalid for a
    // signalling NaN or an encoding the unit refuses, which counts as a NaN).
    bool isNaN() const { return __builtin_isunordered(value_, value_); }
    bool isInfinite() const { return __builtin_isgreater(__builtin_fabsl(value_), kLargest); }
    bool isZero() const { return value_ == 0.0L; }
    // The sign bit (FXAM), raising no flag.
    bool signBit() const {
        std::uint16_t status;
        asm("fxam\n\tfnstsw %0" : "=a"(status) : "t"(value_));
        return (status & kSignFlag) != 0;
    }

private:
    constexpr Extended(long double value, int) : value_(value) {}

    static constexpr std::uint16_t kSignFlag = 0x0200;  // C1 after FXAM
    static constexpr long double kLargest = LDBL_MAX;

    long double value_;
};

// The unit: it always runs with every fault masked (see FloatMode.h).
inline void unitReset(FloatControlWord control) {
    asm volatile("fninit" : : : "memory");
    asm volatile("fldcw %0" : : "m"(control) : "memory");
}
inline void unitLoadControl(FloatControlWord control) { asm volatile("fldcw %0" : : "m"(control) : "memory"); }
inline void unitClearFlags() { asm volatile("fnclex" : : : "memory"); }
// The status flags, read after everything before this call has been done.
inline std::uint16_t unitFlags() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=am"(status) : : "memory");
    return static_cast<std::uint16_t>(status & 0x7F);
}

// The status flags once everything written to `values` is in place; no later
// read of `values` can be done before this. A calculation that checks the
// flags after each step, and reads each step's operands from `values`, thus
// sees each fault at the step that raised it.
template <class T>
std::uint16_t unitFlagsAfter(T& values) {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=am"(status), "+m"(values) : : "memory");
    return static_cast<std::uint16_t>(status & 0x7F);
}

}  // namespace x87
