#pragma once
// The Zener-diode shunt regulator: R1 in series from the unregulated input,
// the diode VD1 across the load. Voltages in volts, currents in milliamperes,
// deviations in percent, resistances in ohms, power in watts.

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
