#pragma once
// The 80-bit extended format and the float unit's words, as both extended
// arithmetics (the x87 unit itself and the software one) see them.

#include <cstdint>

// One extended value as it lies in memory: a 64-bit significand with an
// explicit integer bit, then the sign and a 15-bit exponent biased by 16383.
//   1.0 -> {0x8000000000000000, 0x3FFF};   -2.5 -> {0xA000000000000000, 0xC000}
//   the smallest denormal -> {1, 0x0000};   +infinity -> {0x8000000000000000, 0x7FFF}
struct ExtendedBits {
    std::uint64_t significand;
    std::uint16_t signExponent;
};

constexpr bool operator==(ExtendedBits a, ExtendedBits b) {
    return a.significand == b.significand && a.signExponent == b.signExponent;
}
constexpr bool operator!=(ExtendedBits a, ExtendedBits b) { return !(a == b); }

inline constexpr int kExtendedBias = 16383;
inline constexpr std::uint16_t kExtendedExponentMask = 0x7FFF;
inline constexpr std::uint16_t kExtendedSignBit = 0x8000;

// The x87 control word: its low six bits mask the six faults, bits 8-9 hold
// the precision (00: 24-bit significand, 10: 53-bit, 11: 64-bit) and bits
// 10-11 the rounding (00: to nearest even, 01: down, 10: up, 11: toward zero).
using FloatControlWord = std::uint16_t;

inline constexpr std::uint16_t kPrecisionField = 0x0300;
inline constexpr std::uint16_t kRoundingField = 0x0C00;
inline constexpr int kRoundingShift = 10;
inline constexpr int kRoundToNearest = 0;
inline constexpr int kRoundDown = 1;
inline constexpr int kRoundUp = 2;
inline constexpr int kRoundTowardZero = 3;

// The status flags of the six faults (and the mask bits of the same faults
// in the control word), plus the register-stack fault of the x87.
inline constexpr std::uint16_t kFaultInvalid = 0x01;
inline constexpr std::uint16_t kFaultDenormal = 0x02;
inline constexpr std::uint16_t kFaultZeroDivide = 0x04;
inline constexpr std::uint16_t kFaultOverflow = 0x08;
inline constexpr std::uint16_t kFaultUnderflow = 0x10;
inline constexpr std::uint16_t kFaultInexact = 0x20;
inline constexpr std::uint16_t kFaultStack = 0x40;
inline constexpr std::uint16_t kAllFaultMasks = 0x3F;
// The flags that can become an error: a mode enables some of them.
inline constexpr std::uint16_t kErrorFaultFlags = kFaultInvalid | kFaultZeroDivide | kFaultOverflow | kFaultStack;

// The significand bits that a control word's precision keeps: 24, 53 or 64.
// The reserved setting 01 counts as 64.
constexpr int precisionBits(FloatControlWord control) {
    switch ((control & kPrecisionField) >> 8) {
    case 0: return 24;
    case 2: return 53;
    default: return 64;
    }
}

constexpr int roundingOf(FloatControlWord control) { return (control & kRoundingField) >> kRoundingShift; }
