#pragma once
// Whether a design works, said before any corner: each condition it breaks,
// at which corner and by how much, and the figures an engineer judges a shunt
// regulator by. Units: volts, milliamperes, watts, fractions.

#include <optional>
#include <vector>

// The operating conditions a verdict names. The loaded corners are the
// lowest and the highest input with the largest and the smallest load; the
// open load is the highest input with the load unplugged; the shorted
// output is the highest input with the output at 0 V (R1 alone across the
// supply).
enum class Corner {
    LowInputLargestLoad,
    LowInputSmallestLoad,
    HighInputLargestLoad,
    HighInputSmallestLoad,
    OpenLoad,
    ShortedOutput,
};

// The corner's name for programs and its words for people.
//   LowInputLargestLoad -> "lowInputLargestLoad", "the lowest input and the largest load"
//   OpenLoad            -> "openLoad", "the load unplugged at the highest input"
//   ShortedOutput       -> "shortedOutput", "the output shorted at the highest input"
const char* cornerName(Corner corner);
const char* cornerWords(Corner corner);

// A condition a design breaks. `by` and `limit` are in the unit of the
// condition: mA for the diode's currents, V for the output and R1's voltage,
// W for a dissipation. The box is that of R1's and Uz's tolerances and, when
// Rd is a range, of Rd from its lower end to the diode's own.
enum class Failure {
    ThermalRunaway,         // the diode's junction has no steady temperature at a corner (a negative TC
                            // whose heating raises its current faster than R1 and Rd hold it); `by` is the
                            // corner's TC in mV/K, `limit` 0
    DiodeBelowMinimum,      // the least diode current over the box is below Izmin (or the diode is off);
                            // `by` is Izmin less the current at that corner, 0 mA when off; with
                            // Izmin 0 mA, what the diode lacks to conduct (-Iz on its line)
    DiodeAboveMaximum,      // the most diode current over the box is above Izmax (the open load
                            // included unless the load is never unplugged)
    OutputBelowLimits,        // the lowest output over the box is below the output's lower limit
    OutputAboveLimits,        // the highest output over the box is above the output's upper limit (the open
                            // load included unless the load is never unplugged)
    ZenerPowerAboveRating,  // the diode dissipates more than the rating given for it
    ZenerPowerNoClass,      // no Zener power class holds the diode's dissipation with its margin
    R1PowerNoRating,        // no resistor rating holds R1's dissipation with its margin
    R1VoltageAboveLimit,    // the voltage across R1 is above its rating's voltage limit
    ShortedR1PowerAboveRating,  // with the output shorted R1 takes more than its rating for normal use
                                // holds with its margin: a warning, never a failure
};

// The failure's name for programs.
//   DiodeBelowMinimum -> "diodeBelowMinimum";  ShortedR1PowerAboveRating -> "shortedR1PowerAboveRating"
const char* failureName(Failure failure);

// For the power failures the limit is what the parts hold with their margin:
// the largest Zener class / kZenerPowerMargin (10 / 1.5 W) for
// ZenerPowerNoClass, the largest resistor rating / kResistorPowerMargin (5 W)
// for R1PowerNoRating, R1's rating for normal use / kResistorPowerMargin for
// ShortedR1PowerAboveRating; the rating itself for ZenerPowerAboveRating.
// R1's dissipation and voltage are named at the highest input and the
// largest load, where the output is lowest.
//   Izmin 5 mA, 3 mA at the lowest input and largest load
//     -> {DiodeBelowMinimum, LowInputLargestLoad, 2, 5}
//   R1 0.5 W in normal use (a 1 W part), 2 W shorted
//     -> warning {ShortedR1PowerAboveRating, ShortedOutput, 1.5, 0.5}
struct VerdictItem {
    Failure what;
    Corner corner;
    double by;     // how far beyond the limit, above 0
    double limit;  // the limit broken
    // The ambient of the corner, C, when the design has a temperature
    // (RegulatorCircuit::temperature); none otherwise.
    std::optional<double> ambient = std::nullopt;
};

// The thresholds at which a shunt Zener is the wrong kind of regulator.
inline constexpr double kRdComparableShare = 0.25;   // Rd / R1 at or above: the diode cannot hold the output
inline constexpr double kShuntEfficiencyLow = 0.05;  // efficiency below: the regulator burns the supply
inline constexpr double kHeadroomSmallShare = 0.1;   // (Vmin - Un) / Un below: too little to regulate with

struct Verdict {
    // No failure: every loaded corner keeps the diode within its limits, the
    // open load too unless the load is never unplugged, the output within the
    // limits when there is one, and every dissipation within a part that exists.
    // A corner is on a limit, not beyond it, within a part in 10^6 of the
    // design's largest current of the diode's limits (the window's singles
    // round that much) and within a part in 10^9 of its highest voltage of
    // the ends of the output limits: a design on a limit by design works.
    // The failures come in the order of Failure, each at most once, at the
    // corner where it is broken most; of two corners equally bad, the loaded
    // one (a smallest load of 0 mA is the open load too).
    bool works = true;
    std::vector<VerdictItem> failures;
    // Conditions that do not stop the design from working but must be known:
    // the shorted output beyond R1's rating for normal use.
    std::vector<VerdictItem> warnings;

    // Load regulation: the output at the smallest load minus that at the
    // largest, at the nominal input with nominal parts, V.
    double loadRegulation = 0;
    // Line regulation: the output at the highest input minus that at the
    // lowest, at the largest load with nominal parts, V.
    double lineRegulation = 0;
    // At the nominal input and the largest load (CircuitAnalysis::efficiency).
    std::optional<double> efficiency;

    // Why a shunt Zener is the wrong part for the task, each with its number.
    double rdShare = 0;   // Rd / R1
    double headroom = 0;  // (lowest input - Un) / Un
    bool rdComparable = false;     // rdShare >= kRdComparableShare
    bool efficiencyLow = false;    // efficiency below kShuntEfficiencyLow
    bool headroomSmall = false;    // headroom below kHeadroomSmallShare
    bool shuntUnsuitable() const { return rdComparable || efficiencyLow || headroomSmall; }
};
