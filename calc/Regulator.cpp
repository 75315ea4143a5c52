#include "calc/Regulator.h"

#include "calc/Extended.h"
#include "calc/FloatMode.h"
#include "calc/Single.h"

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
struct DesignValues {
    RegulatorInputs in;
    float lowerFraction;    // the lower input deviation as a fraction
    float upperFraction;    // the upper input deviation as a fraction
    float designCondition;  // current to spare at the worst corners, mA; > 0 for a suitable diode
    float currentWindow;    // the range of current the diode can absorb, mA
    float inputVoltage;
    float resistanceNumerator;  // (lowerFraction + upperFraction) * Uinput * 1000
    float ballastResistance;
    float ballastVoltage;  // voltage across R1 at the highest input
    float ballastPower;
    float stabilizationFactor;
};

// A single widened exactly; short, so that the formulas read as formulas.
Extended ext(float value) { return Extended(value); }

// The fault (its flag; see enabledFloatFault) that the step just finished has
// left, whose error ends the design; 0 for none.
std::uint16_t stepFault(DesignValues& values) {
    const std::uint16_t status = extended_arithmetic::unitFlagsAfter(values);
    return (status & kErrorFaultFlags) != 0 ? enabledFloatFault(status) : 0;
}

bool rangesValid(const RegulatorInputs& in) {
    // A comparison with a NaN fails, and raises no flag.
    return isAboveZeroSingle(in.inputDeviationLower) && isAboveZeroSingle(in.inputDeviationUpper) &&
           isAboveZeroSingle(in.outputVoltage) && isAboveZeroSingle(in.loadCurrentMax) &&
           isAtLeastZeroSingle(in.loadCurrentMin) && isAtLeastZeroSingle(in.zenerCurrentMin) &&
           isAboveZeroSingle(in.zenerCurrentMax) && isAboveZeroSingle(in.zenerDynamicResistance);
}

// The design into `design`; returns the fault of the first step that left
// one, with the unit's flags as that step left them, or 0.
std::uint16_t designSteps(const RegulatorInputs& inputs, RegulatorDesign& design) {
    // Step 1: range checks.
    if (!rangesValid(inputs)) {
        design = {CalculationOutcome::InvalidInput, {}};
        return 0;
    }

    DesignValues values{};
    values.in = inputs;
    const RegulatorInputs& in = values.in;
    if ((floatFlags() & kErrorFaultFlags) != 0) clearFloatFlags();

    // Step 2: the deviations as fractions.
    storeSingle(values.lowerFraction, ext(kPercent) * ext(in.inputDeviationLower));
    if (const std::uint16_t fault = stepFault(values)) return fault;
    storeSingle(values.upperFraction, ext(kPercent) * ext(in.inputDeviationUpper));
    if (const std::uint16_t fault = stepFault(values)) return fault;

    // Step 3: at the lowest input R1 must still feed the minimum Zener
    // current plus the maximum load; at the highest, no more than the maximum
    // Zener current plus the minimum load.
    storeSingle(values.designCondition,
                (kOne - ext(values.lowerFraction)) * (ext(in.zenerCurrentMax) + ext(in.loadCurrentMin)) -
                    (kOne + ext(values.upperFraction)) * (ext(in.zenerCurrentMin) + ext(in.loadCurrentMax)));
    if (const std::uint16_t fault = stepFault(values)) return fault;
    if (!isAboveZeroSingle(values.designCondition)) {
        design = {CalculationOutcome::DiodeUnsuitable, {}};
        return 0;
    }

    // Step 4: the current window.
    storeSingle(values.currentWindow,
                ext(in.zenerCurrentMax) + ext(in.loadCurrentMin) - ext(in.zenerCurrentMin) - ext(in.loadCurrentMax));
    if (const std::uint16_t fault = stepFault(values)) return fault;

    // Step 5: the nominal input voltage.
    storeSingle(values.inputVoltage, (ext(in.outputVoltage) * ext(values.currentWindow)) / ext(values.designCondition));
    if (const std::uint16_t fault = stepFault(values)) return fault;

    // Step 6: the ballast resistor; 1000 turns milliamperes into ohms.
    storeSingle(values.resistanceNumerator,
                ((ext(values.lowerFraction) + ext(values.upperFraction)) * ext(values.inputVoltage)) * ext(kMilli));
    if (const std::uint16_t fault = stepFault(values)) return fault;
    storeSingle(values.ballastResistance, ext(values.resistanceNumerator) / ext(values.currentWindow));
    if (const std::uint16_t fault = stepFault(values)) return fault;

    // Step 7: worst-case dissipation of R1, at the highest input.
    storeSingle(values.ballastVoltage,
                (kOne + ext(values.upperFraction)) * ext(values.inputVoltage) - ext(in.outputVoltage));
    if (const std::uint16_t fault = stepFault(values)) return fault;
    storeSingle(values.ballastPower,
                (ext(values.ballastVoltage) * ext(values.ballastVoltage)) / ext(values.ballastResistance));
    if (const std::uint16_t fault = stepFault(values)) return fault;

    // Step 8: the stabilisation factor, numerator and denominator unrounded.
    storeSingle(values.stabilizationFactor, (ext(values.ballastResistance) * ext(in.outputVoltage)) /
                                                (ext(in.zenerDynamicResistance) * ext(values.inputVoltage)));
    if (const std::uint16_t fault = stepFault(values)) return fault;

    design = {CalculationOutcome::Computed,
              {values.stabilizationFactor, values.inputVoltage, values.ballastResistance, values.ballastPower}};
    return 0;
}

}  // namespace

RegulatorDesign calculateRegulator(const RegulatorInputs& inputs) {
    RegulatorDesign design{};
    if (const std::uint16_t fault = designSteps(inputs, design)) raiseEnabledFloatFaults(fault);
    return design;
}

RegulatorAttempt tryCalculateRegulator(const RegulatorInputs& inputs) {
    RegulatorDesign design{};
    RegulatorAttempt attempt;
    attempt.fault = designSteps(inputs, design);
    if (attempt.fault == 0) {
        attempt.design = design;
    } else {
        // As calculateRegulator leaves the unit when it raises the error.
        clearFloatFlags();
    }
    return attempt;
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

float deviationFraction(float percent) { return static_cast<float>(double{kPercent} * double{percent}); }
