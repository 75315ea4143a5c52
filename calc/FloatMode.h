#pragma once
// The floating-point mode under which Voltira computes.
//
// Modes are x87 control words. Their precision and rounding fields go to the
// extended arithmetic (the x87 unit itself, or the software one that gives
// its bits; see Extended.h) as they stand. Their fault bits (a clear mask bit
// means "this fault raises an error") are kept by this layer: the arithmetic
// itself runs with every fault masked, and the calculation tests the status
// flags after each step, turning a raised flag whose fault is enabled into
// EInvalidOp, EZeroDivide or EOverflow. The result is the same as a hardware
// trap at that step, without signal handling.
//
// The unit after an error: every function of calc/ that throws an error of
// the Exception family (readEntry, parseEntryText, calculateRegulator,
// raiseEnabledFloatFaults; calculate returns it) first puts back the mode it
// was called under and clears the fault flag it raised; the register stack
// is empty between statements. Called under programFloatMode with no fault
// pending, it leaves the same, so a caller may catch the error and compute
// on without resetFloatUnit(). The reset is for the start, and for the
// application's guard, which sees errors from anywhere.
//   readEntry("1e39", '.') throws EOverflow -> programFloatMode, no fault flag pending
//   readEntry("2e4932", '.') throws EConvertError -> the same (the overflow
//   that the parser met under conversionFloatMode is cleared)

#include "calc/ExtendedFormat.h"

#include <cstdint>

// Extended precision, round to nearest even; invalid operation, division by
// zero and overflow raise errors; denormal operand, underflow, inexact silent.
inline constexpr FloatControlWord programFloatMode = 0x1332;
// The same precision and rounding with all six faults silent.
inline constexpr FloatControlWord conversionFloatMode = 0x133F;

// Empties the unit (no pending flags, empty register stack) and loads
// programFloatMode. Run at start-up, and by the application's guard after an
// error of any origin has left a command.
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

// The fault whose error raiseEnabledFloatFaults(flags) would raise, as its
// flag: kFaultInvalid (also for a register-stack fault), kFaultZeroDivide or
// kFaultOverflow; 0 when the current mode enables none of those in `flags`.
// Changes nothing.
//   under programFloatMode: kFaultOverflow | kFaultInexact -> kFaultOverflow;
//   kFaultZeroDivide | kFaultInvalid -> kFaultInvalid;   kFaultInexact -> 0
std::uint16_t enabledFloatFault(std::uint16_t flags);

// The message of that fault's error: kFaultInvalid -> "Invalid floating point
// operation", kFaultZeroDivide -> "Floating point division by zero",
// kFaultOverflow -> "Floating point overflow"; "" for anything else.
const char* floatFaultMessage(std::uint16_t fault);
