#include "FloatMode.h"

#include "Exceptions.h"

namespace {

// Which faults raise errors under the current mode. The unit itself always
// runs with every fault masked; see FloatMode.h.
thread_local FloatControlWord currentMode = programFloatMode;

constexpr std::uint16_t kAllFaultMasks = 0x3F;

void loadUnitControlWord(FloatControlWord mode) {
    const std::uint16_t word = static_cast<std::uint16_t>(mode | kAllFaultMasks);
    asm volatile("fldcw %0" : : "m"(word) : "memory");
}

}  // namespace

void resetFloatUnit() {
    asm volatile("fninit" : : : "memory");
    loadUnitControlWord(programFloatMode);
    currentMode = programFloatMode;
}

void loadFloatMode(FloatControlWord mode) {
    // The unit's own word differs between modes only in precision or
    // rounding; switching between modes that differ only in their faults
    // costs nothing on the unit.
    if ((mode | kAllFaultMasks) != (currentMode | kAllFaultMasks)) loadUnitControlWord(mode);
    currentMode = mode;
}

FloatControlWord currentFloatMode() { return currentMode; }

void clearFloatFlags() { asm volatile("fnclex" : : : "memory"); }

std::uint16_t floatFlags() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=am"(status) : : "memory");
    return static_cast<std::uint16_t>(status & 0x7F);
}

void raiseEnabledFloatFaults(std::uint16_t flags) {
    const auto enabled = static_cast<std::uint16_t>(flags & ~currentMode & kAllFaultMasks);
    // A register-stack fault is reported as an invalid operation.
    const bool invalid = (flags & kFaultStack) != 0 && (currentMode & kFaultInvalid) == 0;
    if ((enabled & kErrorFaultFlags) == 0 && !invalid) return;
    clearFloatFlags();
    if (invalid || (enabled & kFaultInvalid) != 0) throw EInvalidOp();
    if ((enabled & kFaultZeroDivide) != 0) throw EZeroDivide();
    throw EOverflow();
}
