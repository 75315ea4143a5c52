#include "Regulator.h"

#include "Extended.h"
#include "FloatMode.h"
#include "Single.h"

#include <cstdint>

namespace {

// The percent factor: the single nearest to 0.01, slightly below it.
constexpr float kPercent = 0.01f;
// Milliamperes to amperes in the resistance formula.
constexpr float kMilli = 1000.0f;
constexpr Extended kOne = Extended::fromParts(1, 0);

// Every value of one design as a single. Each step stores its single here
// and then reads the unit's flags, and the next step reads its operands from
// here: a fault is reported by the step that raised it, as a trap would.
struct Design {
    RegulatorInputs in;
    float a, b;       // deviation fractions
    float d;          // design condition
    float f;          // current window, mA
    float inputVoltage;
    float m;          // (a + b) * Uinput * 1000
    float ballastResistance;
    float ur;         // voltage across R1 at the highest input
    float ballastPower;
    float stabilizationFactor;
};

Extended x(float value) { return Extended(value); }

// Raises the error of a fault that the step just finished has left.
void endStep(Design& design) {
    const std::uint16_t status = extended_arithmetic::unitFlagsAfter(design);
    if ((status & kErrorFaultFlags) != 0) raiseEnabledFloatFaults(status);
}

bool rangesValid(const RegulatorInputs& in) {
    // A comparison with a NaN fails, and raises no flag.
    return isAboveZeroSingle(in.inputDeviationLower) && isAboveZeroSingle(in.inputDeviationUpper) &&
           isAboveZeroSingle(in.outputVoltage) && isAboveZeroSingle(in.loadCurrentMax) &&
           isAtLeastZeroSingle(in.loadCurrentMin) && isAtLeastZeroSingle(in.zenerCurrentMin) &&
           isAboveZeroSingle(in.zenerCurrentMax) && isAboveZeroSingle(in.zenerDynamicResistance);
}

}  // namespace

RegulatorDesign calculateRegulator(const RegulatorInputs& inputs) {
    // Step 1: range checks.
    if (!rangesValid(inputs)) return {CalculationOutcome::InvalidInput, {}};

    Design s{};
    s.in = inputs;
    const RegulatorInputs& in = s.in;
    if ((floatFlags() & kErrorFaultFlags) != 0) clearFloatFlags();

    // Step 2: the deviations as fractions.
    storeSingle(s.a, x(kPercent) * x(in.inputDeviationLower));
    endStep(s);
    storeSingle(s.b, x(kPercent) * x(in.inputDeviationUpper));
    endStep(s);

    // Step 3: at the lowest input R1 must still feed the minimum Zener
    // current plus the maximum load; at the highest, no more than the maximum
    // Zener current plus the minimum load.
    storeSingle(s.d, (kOne - x(s.a)) * (x(in.zenerCurrentMax) + x(in.loadCurrentMin)) -
                         (kOne + x(s.b)) * (x(in.zenerCurrentMin) + x(in.loadCurrentMax)));
    endStep(s);
    if (!isAboveZeroSingle(s.d)) return {CalculationOutcome::DiodeUnsuitable, {}};

    // Step 4: the current window.
    storeSingle(s.f, x(in.zenerCurrentMax) + x(in.loadCurrentMin) - x(in.zenerCurrentMin) - x(in.loadCurrentMax));
    endStep(s);

    // Step 5: the nominal input voltage.
    storeSingle(s.inputVoltage, (x(in.outputVoltage) * x(s.f)) / x(s.d));
    endStep(s);

    // Step 6: the ballast resistor; 1000 turns milliamperes into ohms.
    storeSingle(s.m, ((x(s.a) + x(s.b)) * x(s.inputVoltage)) * x(kMilli));
    endStep(s);
    storeSingle(s.ballastResistance, x(s.m) / x(s.f));
    endStep(s);

    // Step 7: worst-case dissipation of R1, at the highest input.
    storeSingle(s.ur, (kOne + x(s.b)) * x(s.inputVoltage) - x(in.outputVoltage));
    endStep(s);
    storeSingle(s.ballastPower, (x(s.ur) * x(s.ur)) / x(s.ballastResistance));
    endStep(s);

    // Step 8: the stabilisation factor, numerator and denominator unrounded.
    storeSingle(s.stabilizationFactor, (x(s.ballastResistance) * x(in.outputVoltage)) /
                                           (x(in.zenerDynamicResistance) * x(s.inputVoltage)));
    endStep(s);

    return {CalculationOutcome::Computed,
            {s.stabilizationFactor, s.inputVoltage, s.ballastResistance, s.ballastPower}};
}

float entryValue(const RegulatorInputs& in, int entry) {
    switch (entry) {
        case 1: return in.outputVoltage;
        case 2: return in.loadCurrentMax;
        case 3: return in.loadCurrentMin;
        case 4: return in.inputDeviationLower;
        case 5: return in.inputDeviationUpper;
        case 6: return in.zenerCurrentMax;
        case 7: return in.zenerCurrentMin;
        default: return in.zenerDynamicResistance;
    }
}

int firstFailedRangeCheck(const RegulatorInputs& inputs) {
    for (const EntryRangeCheck& check : kEntryRangeChecks) {
        const float value = entryValue(inputs, check.entry);
        const bool passes = check.mayBeZero ? isAtLeastZeroSingle(value) : isAboveZeroSingle(value);
        if (!passes) return check.entry;
    }
    return 0;
}

float deviationFraction(float percent) {
    return static_cast<float>(double{kPercent} * double{percent});
}
