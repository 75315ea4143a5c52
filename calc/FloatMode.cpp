#include "calc/FloatMode.h"

#include "calc/Exceptions.h"
#include "calc/Extended.h"

namespace {

// Which faults raise errors under the current mode. The unit itself always
// runs with every fault masked; see FloatMode.h.
thread_local FloatControlWord currentMode = programFloatMode;

FloatControlWord unitWord(FloatControlWord mode) { return static_cast<FloatControlWord>(mode | kAllFaultMasks); }

}  // namespace

void resetFloatUnit() {
    extended_arithmetic::unitReset(unitWord(programFloatMode));
    currentMode = programFloatMode;
}

void loadFloatMode(FloatControlWord mode) {
    // The unit's own word differs between modes only in precision or
    // rounding; switching between modes that differ only in their faults
    // costs nothing on the unit.
    if (unitWord(mode) != unitWord(currentMode)) extended_arithmetic::unitLoadControl(unitWord(mode));
    currentMode = mode;
}

FloatControlWord currentFloatMode() { return currentMode; }

void clearFloatFlags() { extended_arithmetic::unitClearFlags(); }

std::uint16_t floatFlags() { return extended_arithmetic::unitFlags(); }

std::uint16_t enabledFloatFault(std::uint16_t flags) {
    const auto enabled = static_cast<std::uint16_t>(flags & ~currentMode & kAllFaultMasks);
    // A register-stack fault is reported as an invalid operation.
    const bool invalid = (flags & kFaultStack) != 0 && (currentMode & kFaultInvalid) == 0;
    if (invalid || (enabled & kFaultInvalid) != 0) return kFaultInvalid;
    if ((enabled & kFaultZeroDivide) != 0) return kFaultZeroDivide;
    if ((enabled & kFaultOverflow) != 0) return kFaultOverflow;
    return 0;
}

const char* floatFaultMessage(std::uint16_t fault) {
    switch (fault) {
    case kFaultInvalid: return kInvalidOpMessage;
    case kFaultZeroDivide: return kZeroDivideMessage;
    case kFaultOverflow: return kOverflowMessage;
    default: return "";
    }
}

void raiseEnabledFloatFaults(std::uint16_t flags) {
    const std::uint16_t fault = enabledFloatFault(flags);
    if (fault == 0) return;
    clearFloatFlags();
    if (fault == kFaultInvalid) throw EInvalidOp();
    if (fault == kFaultZeroDivide) throw EZeroDivide();
    throw EOverflow();
}
