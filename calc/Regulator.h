#pragma once
// The Zener-diode shunt regulator: R1 in series from the unregulated input,
// the diode VD1 across the load. Voltages in volts, currents in milliamperes,
// deviations in percent, resistances in ohms, power in watts.

#include <cstdint>
#include <optional>

struct RegulatorInputs {
    float outputVoltage;           // Un, E1
    float loadCurrentMax;          // E2
    float loadCurrentMin;          // E3
    float inputDeviationLower;     // E4
    float inputDeviationUpper;     // E5
    float zenerCurrentMax;         // E6
    float zenerCurrentMin;         // E7
    float zenerDynamicResistance;  // Rd, E8
};

struct RegulatorResults {
    float stabilizationFactor = 0;  // Kstab, L1
    float inputVoltage = 0;         // Uinput, L2
    float ballastResistance = 0;    // R1, L3
    float ballastPower = 0;         // L4
};

enum class CalculationOutcome { Computed, InvalidInput, DiodeUnsuitable };

struct RegulatorDesign {
    CalculationOutcome outcome;
    RegulatorResults results;  // all zero unless outcome is Computed
};

// Designs the regulator. Each formula is evaluated in extended precision from
// single operands and every named intermediate is rounded to a single, so the
// same inputs give the same bits everywhere. Runs under programFloatMode:
// throws EOverflow, EZeroDivide or EInvalidOp from the first faulting step.
//   9, 20, 5, 10, 10, 40, 5, 10  -> Computed, Kstab 8.999999, Uin 13.846154,
//                                   R1 138.46153, P 0.28038466
//   9, 20, 0, 10, 10, 20, 5, 10  -> DiodeUnsuitable, all results 0
//   0 in E4 (lower deviation)    -> InvalidInput, all results 0
RegulatorDesign calculateRegulator(const RegulatorInputs& inputs);

// calculateRegulator's answer without the exception: the design, or the
// fault whose error it would raise (kFaultInvalid, kFaultZeroDivide or
// kFaultOverflow of ExtendedFormat.h; floatFaultMessage gives the error's
// message), with the unit left as that error leaves it. For callers that try
// many designs or answer many lines, where raising and catching the error
// costs far more than the design.
//   9, 20, 5, 10, 10, 40, 5, 10     -> the design above, fault 0
//   3e38, 20, 5, 10, 10, 40, 5, 10  -> no design, fault kFaultOverflow
struct RegulatorAttempt {
    std::optional<RegulatorDesign> design;  // empty when a step faulted
    std::uint16_t fault = 0;
};
RegulatorAttempt tryCalculateRegulator(const RegulatorInputs& inputs);

// The range checks of calculateRegulator, in the order it makes them: the
// entry (1 .. 8 for E1 .. E8) and whether 0 passes ("at least 0") or not
// ("above 0"). The first entry whose value fails is the reason a design is
// InvalidInput.
//   {4, false}, {5, false}, {1, false}, {2, false}, {3, true}, {7, true}, {6, false}, {8, false}
struct EntryRangeCheck {
    int entry;
    bool mayBeZero;
};
inline constexpr EntryRangeCheck kEntryRangeChecks[8] = {
    {4, false}, {5, false}, {1, false}, {2, false}, {3, true}, {7, true}, {6, false}, {8, false},
};

// The value of entry 1 .. 8 (E1 .. E8) in `inputs`.
float entryValue(const RegulatorInputs& inputs, int entry);

// The first range check, in kEntryRangeChecks' order, that `inputs` fail; 0
// when all pass (the design then goes on to the design condition).
//   9, 20, 5, 0, 10, 40, 5, 10  -> 4;   9, 20, 5, 10, 10, 40, 5, -0 -> 8;   the example -> 0
int firstFailedRangeCheck(const RegulatorInputs& inputs);

// A deviation entry in percent as the calculation's fraction: the single
// 0.01f x percent, rounded once (the product of two singles is exact in a
// double, so rounding it to a single matches the extended step).
//   10 -> 0.099999994f;   5 -> 0.049999997f
float deviationFraction(float percent);
