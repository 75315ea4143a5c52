#pragma once
// The floating-point mode of the x87 unit under which Voltira computes.
//
// Modes are real x87 control words. Their precision and rounding fields are
// loaded into the unit as they stand. Their fault bits (a clear mask bit means
// "this fault raises an error") are kept by this layer: the unit itself runs
// with every fault masked, and the calculation tests the status flags after
// each step, turning a raised flag whose fault is enabled into EInvalidOp,
// EZeroDivide or EOverflow. The result is the same as a hardware trap at that
// step, without signal handling.

#include <cfloat>
#include <cstdint>

#if !defined(__x86_64__) || !(defined(__GNUC__) || defined(__clang__))
#error "Voltira computes on the x87 unit: build it for x86-64 with GCC or Clang."
#endif
static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit extended format");

using FloatControlWord = std::uint16_t;

// Extended precision, round to nearest even; invalid operation, division by
// zero and overflow raise errors; denormal operand, underflow, inexact silent.
inline constexpr FloatControlWord programFloatMode = 0x1332;
// The same precision and rounding with all six faults silent.
inline constexpr FloatControlWord conversionFloatMode = 0x133F;

// x87 status and mask bits of the six faults.
inline constexpr std::uint16_t kFaultInvalid = 0x01;
inline constexpr std::uint16_t kFaultDenormal = 0x02;
inline constexpr std::uint16_t kFaultZeroDivide = 0x04;
inline constexpr std::uint16_t kFaultOverflow = 0x08;
inline constexpr std::uint16_t kFaultUnderflow = 0x10;
inline constexpr std::uint16_t kFaultInexact = 0x20;
inline constexpr std::uint16_t kFaultStack = 0x40;
// The flags that can become an error: a mode enables some of them.
inline constexpr std::uint16_t kErrorFaultFlags = kFaultInvalid | kFaultZeroDivide | kFaultOverflow | kFaultStack;

// Empties the unit (no pending flags, empty register stack) and loads
// programFloatMode. Run at start-up and after an error has left a command.
void resetFloatUnit();

// Makes `mode` the current mode: precision and rounding into the unit, the
// fault bits into this layer. Does not touch the status flags.
void loadFloatMode(FloatControlWord mode);

// The mode last loaded on this thread (programFloatMode until changed).
FloatControlWord currentFloatMode();

// Clears the unit's status flags.
void clearFloatFlags();

// The unit's status flags (the low seven bits of its status word).
std::uint16_t floatFlags();

// Raises the error for the faults in `flags` that the current mode enables,
// invalid operation first, then division by zero, then overflow; returns
// normally when none of them is enabled. Clears the flags before throwing.
void raiseEnabledFloatFaults(std::uint16_t flags);
