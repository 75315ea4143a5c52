#pragma once
// The design sheet: what an engineer needs beyond the window's four numbers
// before building the regulator. Every figure comes from the circuit model of
// ZenerModel.h, in double, in the window's units: volts, milliamperes, ohms,
// watts; efficiency and tolerances as fractions.
//
// The window's four numbers stay those of its own formulas, which take the
// diode to hold Un whatever its current and so leave Rd's share out of the
// currents. The sheet takes the window's R1 and input range and shows what
// the circuit then does at each corner.

#include "analysis/HeatedCorners.h"
#include "analysis/StandardParts.h"
#include "analysis/Verdict.h"
#include "analysis/ZenerModel.h"
#include "calc/Regulator.h"

#include <optional>
#include <variant>

// What the output must be, V: every corner over the tolerances, the open
// load included unless the load is never unplugged, keeps min <= Vout <= max.
struct OutputLimits {
    double min;
    double max;
};

// What the engineer knows about the parts beyond the eight entries.
struct AnalysisOptions {
    // R1's tolerance as a fraction; none: 0 for the exact R1 (a computed
    // value, not a part), the series' own (seriesTolerance) for a standard part.
    std::optional<double> resistorTolerance;
    double zenerTolerance = 0;               // fraction of Uz
    std::optional<double> zenerTestCurrent;  // Izref, mA; none: the middle of the diode's range
    // Rd's lower end, ohm, E8 its upper (the datasheet's ZzT, a maximum):
    // the corners take Rd anywhere between; none: Rd is E8 exactly.
    // kRdFloor when the datasheet gives only the maximum.
    std::optional<double> rdMin;
    std::optional<OutputLimits> outputLimits;    // none: the verdict checks no output
    bool loadMayBeUnplugged = true;          // false: the open load is reported, never a failure
};

// Everything the corners depend on.
struct RegulatorCircuit {
    double inputVoltageMin;  // V
    double inputVoltageNominal;
    double inputVoltageMax;
    double ballastResistance;  // R1, ohm
    Tolerances tolerances;  // R1's, Uz's, and Rd's range (rdMin .. Rd)
    ZenerDiode diode;       // Uz = Un, Rd (the upper end of its range), Izref
    double loadSmallest;  // mA
    double loadLargest;
    double zenerCurrentMin;  // the diode's limits, mA
    double zenerCurrentMax;
    std::optional<OutputLimits> outputLimits;    // what the output must be; none: not given
    bool loadMayBeUnplugged = true;          // the open load is a corner the diode must survive
    std::optional<double> zenerPowerRating;  // W, the diode's own rating when given (--zener-power)
    // The diode's temperature (HeatedCorners.h): when given, every corner
    // has the diode at its own junction temperature over the ambient range
    // and TC's; none: Uz is the test temperature's at every corner.
    std::optional<DiodeTemperature> temperature;
};

// A corner of the design and the (TA, TC) corner of it where an extreme is.
struct HeatedCornerOf {
    Corner corner;
    TemperatureCorner at;
};

// What the temperature does to a design (RegulatorCircuit::temperature).
struct TemperatureAnalysis {
    // The five corners heated, in the order of Corner (the shorted output
    // aside).
    HeatedBoxedPoint points[5];
    HeatedCornerOf leastCurrent;  // the least diode current over the corners that count
    HeatedCornerOf mostCurrent;   // the most
    HeatedCornerOf hottest;       // the corner solved with the hottest junction
    double junctionHighest;       // C, no junction hotter over the box (HeatedBoxedPoint)
    std::optional<HeatedCornerOf> runaway;  // the first corner whose junction runs away
    // The output over the corners that count of the same design at Ttest
    // with no self-heating, V: against outputVoltageMin .. Max, how much of
    // the range the temperature adds.
    double outputAtTestMin;
    double outputAtTestMax;
    // The output at the lowest and at the highest ambient alone, heated, V:
    // how far the ambient moves it.
    double outputAtAmbientLowMin;
    double outputAtAmbientLowMax;
    double outputAtAmbientHighMin;
    double outputAtAmbientHighMax;
    // How far the self-heating moves an end of the output at one ambient, V:
    // the largest over both ends of the output and both ambients of the
    // heated end less the end with the junction at the ambient.
    double selfHeatingShift;
};

// The thresholds of a design that works on paper but not on a bench.
inline constexpr double kBenchResistorPowerLimit = 10;  // W dissipated in R1
inline constexpr double kBenchEfficiencyLimit = 0.01;   // output power over input power
inline constexpr double kBenchInputRatioLimit = 10;     // highest input over Un

// The circuit at its corners: the lowest and the highest input with the
// largest and the smallest load, and the load unplugged at the highest input,
// each over the box of R1's and Uz's tolerances and Rd's range (each extreme
// at the Rd end that gives it: Rd min for the least and the most current in
// a design whose corners straddle Izref). The regulation figures and Rd / R1
// take the diode's own Rd, the range's upper end. When the load is never
// unplugged (loadMayBeUnplugged false) the open load is still solved and
// shown (openLoad, openLoadAboveMaximumBy), but it counts in no worst case
// (zenerPowerMax, r1PowerMax) and in no failure of the verdict.
struct CircuitAnalysis {
    BoxedPoint lowInputLargestLoad;  // the least diode current of the design
    BoxedPoint lowInputSmallestLoad;
    BoxedPoint highInputLargestLoad;
    BoxedPoint highInputSmallestLoad;  // the most diode current with a load
    BoxedPoint openLoad;               // highest input, no load

    // Over the four loaded corners and the box.
    double zenerCurrentLowest;  // mA
    double zenerCurrentHighest;
    double belowMinimumBy;   // mA under the diode's minimum, 0 when not
    double aboveMaximumBy;   // mA over its maximum, 0 when not
    bool diodeOffAtACorner;  // the output is out of regulation somewhere
    bool loadNotDrivenAtACorner;
    double openLoadAboveMaximumBy;  // mA, 0 when not
    double outputVoltageMin;        // V
    double outputVoltageMax;

    // Vout * Iz at the worst corner over the box, the open load included
    // unless the load is never unplugged.
    double zenerPowerMax;  // W
    // With a rating given: none, and zenerPowerShare = zenerPowerMax / rating.
    std::optional<double> zenerPowerClass;
    std::optional<double> zenerPowerShare;
    // (Vin - Vout)^2 / R1 at the worst corner over the box, the open load
    // included unless the load is never unplugged.
    double r1PowerMax;  // W
    std::optional<double> r1PowerRating;
    // The largest voltage across R1 in normal use (highest input, lowest
    // output over the box), and the limit of the rating above (none when
    // there is no rating); r1VoltageTooHigh when it is beyond the limit.
    double r1VoltageMax;  // V
    std::optional<double> r1VoltageLimit;
    bool r1VoltageTooHigh;
    // The output shorted at the highest input: R1 (at the bottom of its
    // tolerance) across the whole supply, Vmax^2 / (R1 (1 - t)); the rating
    // that holds it with kResistorPowerMargin; whether r1PowerRating does.
    double shortedR1Power;  // W
    std::optional<double> shortedR1PowerRating;
    bool shortedCoveredByRating;

    // Output power over input power at the nominal input and the largest
    // load, nominal parts: Vout * IL / (Vin * I_R1); none when the load is not driven.
    std::optional<double> efficiency;

    // Works on paper, not on a bench.
    bool r1PowerTooHigh;    // above kBenchResistorPowerLimit
    bool efficiencyTooLow;  // below kBenchEfficiencyLimit
    bool inputTooHigh;      // highest input above kBenchInputRatioLimit x Un

    // Works or not, and why; the regulation figures.
    Verdict verdict;

    // With the circuit's temperature: the junctions at the corners.
    std::optional<TemperatureAnalysis> temperature;
};

// The corners of `circuit`.
//   the window's example (9 V, load 20/5 mA, input 12.46 .. 15.23 V, diode
//   5 .. 40 mA, Rd 10 ohm at 22.5 mA, R1 138.46 ohm, exact parts)
//     -> corners 6.179, 20.17, 24.83, 38.82 mA; open load 43.48 mA at 9.21 V,
//        its 0.4005 W the diode's worst case (class 1 W); R1 at most 0.2783 W
//        (a 1 W part, 350 V, across it at most 6.207 V); shorted 1.675 W;
//        verdict: does not work, the diode 3.484 mA above 40 mA with the load
//        unplugged; warning: the shorted output needs a 5 W part; load
//        regulation 0.1399 V, line 0.1865 V, efficiency 0.3633
//   the same with the load never unplugged -> works (the diode's worst case
//        0.3557 W at the highest input and the smallest load)
// With the circuit's temperature every corner is heated (solveHeatedBoxed);
// the verdict adds ThermalRunaway and names each failing corner's ambient;
// `temperature` holds the junctions at the worst corners and the output
// without the temperature. The regulation figures and the efficiency stay
// those of the nominal parts at Ttest; R1's dissipation takes the lowest
// heated Uz at the highest input. Without a temperature the figures are
// those of the box alone, as above.
//
// TemperatureDetail::CornersOnly leaves out the temperature block's
// comparisons (outputAtTest*, outputAtAmbient*, selfHeatingShift, left 0 V),
// which analyse the circuit five times more: for a table of candidates that
// shows none of them. Every other figure and the verdict are the same.
enum class TemperatureDetail { Full, CornersOnly };
CircuitAnalysis analyseCircuit(const RegulatorCircuit& circuit, TemperatureDetail detail = TemperatureDetail::Full);

// The nominal input voltages V for which a resistor `resistance` with
// tolerance `resistorTolerance` keeps the diode within its limits at every
// loaded corner, the input ranging from V (1 - lower) to V (1 + upper), at
// both ends of Rd's range:
//   low end:  Iz at (V (1 - lower), largest load, R1 top, Uz top)   >= Izmin
//   high end: Iz at (V (1 + upper), smallest load, R1 bottom, Uz bottom) <= Izmax
// both linear in V through linearZenerCurrent, solved in closed form.
struct InputWindow {
    bool possible;
    double lowest;  // V, when possible
    double highest;
};
InputWindow nominalInputWindow(const RegulatorCircuit& circuit, double resistance, double resistorTolerance,
                               double lowerFraction, double upperFraction);

// A standard resistor in place of the window's R1, at the same input range.
struct StandardResistorCheck {
    double resistance;  // ohm
    double tolerance;   // fraction
    CircuitAnalysis analysis;
    InputWindow nominalInputs;  // with this part, the deviations kept
};

struct ComputedSheet {
    RegulatorResults window;  // the window's four singles
    double outputVoltage;     // Un, V
    double deviationLower;    // a and b, as the design's singles hold them
    double deviationUpper;
    bool loadsSwapped;           // E3 above E2
    bool zenerTestCurrentGiven;  // Izref is the datasheet's, not the middle
    RegulatorCircuit circuit;
    CircuitAnalysis analysis;
    // Rd / R1: the window's R1 and Kstab assume it small (kRdShareNoted).
    double rdShare;
    StandardResistorCheck e24Below, e24Above, e96Below, e96Above;
};

// Rd / R1 above which the sheet says that the window's formulas assume it small.
inline constexpr double kRdShareNoted = 0.05;

// Why the design is InvalidInput: the first entry, in the calculation's order
// of checks, that is out of range.
struct InvalidEntrySheet {
    int entry;       // 1 .. 8 for E1 .. E8
    float value;     // as read, in the entry's unit
    bool mayBeZero;  // the check is "at least 0" rather than "above 0"
};

// Why the design is DiodeUnsuitable.
struct UnsuitableDiodeSheet {
    // The design condition (1 - a)(Izmax + ILmin) - (1 + b)(Izmin + ILmax),
    // mA; a design needs it above 0.
    double designCondition;
    // The smallest maximum Zener current (a single, as E6 would hold it) with
    // which the design computes, all other entries kept; none when no value
    // can (a lower deviation of 100 % or more, or a value beyond the range).
    std::optional<float> zenerCurrentMaxNeeded;
};

// Why the circuit model cannot describe the diode: its line
// Uz + Rd (Iz - Izref) reaches 0 V inside the current range, because
// Rd x Izref >= Uz (at the bottom of Uz's tolerance). The datasheet's test
// current, a smaller Izref, describes the same diode within the model.
struct ModelLimitSheet {
    double zenerVoltage;        // Uz at the bottom of its tolerance, V
    double dynamicResistance;   // Rd, ohm
    double referenceCurrent;    // Izref, mA
    bool referenceGiven;        // Izref is the test current given, not the middle of the range
    double largestReference;    // mA: an Izref below this keeps the line above 0 V, Uz / Rd x 1000
};

// The diode's line reaches 0 V (ModelLimitSheet): the knee of the diode at
// the bottom of Uz's tolerance is at or below 0 V. The knee Uz - Rd Izref
// is lowest at the top of Rd's range, the diode's own dynamicResistance, so
// the check is made there and a range below it changes nothing.
//   {9 V, 500 ohm, 22.5 mA}, 0 -> true;   {9 V, 10 ohm, 22.5 mA}, 0 -> false
bool lineReachesZero(const ZenerDiode& diode, double zenerTolerance);

using DesignSheet = std::variant<ComputedSheet, InvalidEntrySheet, UnsuitableDiodeSheet, ModelLimitSheet>;

// The sheet of the design that calculateRegulator(inputs) gave: a
// ModelLimitSheet for a computed design whose diode the model cannot
// describe (lineReachesZero). For
// DiodeUnsuitable it runs calculateRegulator again with other maximum Zener
// currents, so it needs programFloatMode in force, and it leaves it so.
DesignSheet computeSheet(const RegulatorInputs& inputs, const RegulatorDesign& design,
                         const AnalysisOptions& options = {});
