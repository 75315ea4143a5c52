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
    loadFloatMode(programFloatMode);
}

void loadFloatMode(FloatControlWord mode) {
    loadUnitControlWord(mode);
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
    const auto enabled = static_cast<std::uint16_t>(flags & ~currentMode);
    // A register-stack fault is reported as an invalid operation.
    const bool invalid = (flags & kFaultStack) != 0 && (currentMode & kFaultInvalid) == 0;
    if ((enabled & (kFaultInvalid | kFaultZeroDivide | kFaultOverflow)) == 0 && !invalid) return;
    clearFloatFlags();
    if (invalid || (enabled & kFaultInvalid) != 0) throw EInvalidOp();
    if ((enabled & kFaultZeroDivide) != 0) throw EZeroDivide();
    throw EOverflow();
}
