#include "Regulator.h"

#include "FloatMode.h"

#include <cmath>
#include <cstdint>

namespace {

// The percent factor: the single nearest to 0.01, slightly below it.
constexpr float kPercent = 0.01f;
// Milliamperes to amperes in the resistance formula.
constexpr float kMilli = 1000.0f;

// Every value of one design as a single, in one place in memory. Each step
// writes its single here and then reads the unit's flags with this block as
// an in-out operand, so the compiler can neither start a later step before a
// check nor move a step's arithmetic after it: a fault is reported by the step
// that raised it, as a trap would.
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

long double x(float value) { return static_cast<long double>(value); }

// Rounds an extended value to a single as the unit stores one.
void storeSingle(float& target, long double value) {
    asm volatile("fsts %0" : "=m"(target) : "t"(value));
}

// Raises the error of a fault that the step just finished has left.
void endStep(Design& design) {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=a"(status), "+m"(design));
    if ((status & kErrorFaultFlags) != 0)
        raiseEnabledFloatFaults(static_cast<std::uint16_t>(status & 0x7F));
}

bool rangesValid(const RegulatorInputs& in) {
    // std::isgreater and friends are false for a NaN and raise no flag.
    return std::isgreater(in.inputDeviationLower, 0.0f) && std::isgreater(in.inputDeviationUpper, 0.0f) &&
           std::isgreater(in.outputVoltage, 0.0f) && std::isgreater(in.loadCurrentMax, 0.0f) &&
           std::isgreaterequal(in.loadCurrentMin, 0.0f) && std::isgreaterequal(in.zenerCurrentMin, 0.0f) &&
           std::isgreater(in.zenerCurrentMax, 0.0f) && std::isgreater(in.zenerDynamicResistance, 0.0f);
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
    storeSingle(s.d, (1.0L - x(s.a)) * (x(in.zenerCurrentMax) + x(in.loadCurrentMin)) -
                         (1.0L + x(s.b)) * (x(in.zenerCurrentMin) + x(in.loadCurrentMax)));
    endStep(s);
    if (!std::isgreater(s.d, 0.0f)) return {CalculationOutcome::DiodeUnsuitable, {}};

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
    storeSingle(s.ur, (1.0L + x(s.b)) * x(s.inputVoltage) - x(in.outputVoltage));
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
