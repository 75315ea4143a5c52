#pragma once
// The design sheet: what an engineer needs after the window's four numbers
// before building the regulator. Computed in double from the design's own
// singles (the eight entries and the four results), in the window's units:
// volts, milliamperes, ohms, watts; efficiency as a fraction.
//
// The circuit: R1 from the input to the output node; the Zener diode VD1 and
// the load in parallel from that node to ground. The design holds the output
// at Un, so the current through R1 and the diode current are
//   I_R1(Vin)    = 1000 * (Vin - Un) / R1                     [mA]
//   Iz(Vin, IL)  = I_R1(Vin) - IL                              [mA]
// The diode's dynamic resistance Rd moves the output by Rd * dIz; that moves
// the currents by a fraction of about Rd / R1, which the design (and so the
// sheet) leaves out of them. The output voltage itself is taken to first
// order, with Un at the middle of the diode's current range Izmid:
//   Vout(Vin, IL) = Un + Rd * (Iz(Vin, IL) - Izmid) / 1000     [V]

#include "Regulator.h"

#include <optional>
#include <variant>

enum class ResistorSeries { E24, E96 };

// The standard values nearest to `resistance`: the largest at or below it and
// the smallest at or above it (both the same when it is a standard value).
//   (138.46, E24) -> 130, 150;   (138.46, E96) -> 137, 140;   (100, E24) -> 100, 100
//   (0.5, E24) -> 0.47, 0.51
struct ResistorNeighbours {
    double below;
    double above;
};
ResistorNeighbours standardNeighbours(double resistance, ResistorSeries series);

// The smallest of the common ratings that is at least `margin` times `power`,
// or none when even the largest is too small.
//   R1 ratings 0.125, 0.25, 0.5, 1, 2, 3, 5, 10 W with margin 2:  0.2804 W -> 1 W
//   Zener classes 0.5, 1, 1.3, 3, 5 W with margin 1.5:           0.36 W -> 1 W;  4 W -> none
std::optional<double> resistorPowerRating(double power);
std::optional<double> zenerPowerClass(double power);
inline constexpr double kResistorPowerMargin = 2.0;
inline constexpr double kZenerPowerMargin = 1.5;

// One corner of the input range and the load range.
struct Corner {
    double inputVoltage;  // V
    double loadCurrent;   // mA
    double zenerCurrent;  // mA
    double outputVoltage; // V
};

// A standard resistor in place of R1, with the input still at its nominal
// value and the same deviations.
struct StandardResistorCheck {
    double resistance;          // ohm
    double zenerCurrentLowest;  // mA, over the four corners
    double zenerCurrentHighest; // mA
    double belowMinimumBy;      // mA under the diode's minimum current, 0 when not
    double aboveMaximumBy;      // mA over the diode's maximum current, 0 when not
    // The nominal input voltages that keep the diode within its limits at all
    // four corners with this resistor: none for a resistor below the design's
    // R1, whose current swings more over the input range than the diode and
    // the load can share.
    bool nominalInputPossible;
    double nominalInputLowest;   // V, when possible
    double nominalInputHighest;  // V, when possible
};

struct ComputedSheet {
    // The design, as the sheet reads it.
    double outputVoltage;         // Un, V
    double ballastResistance;     // R1, ohm
    double dynamicResistance;     // Rd, ohm
    double zenerCurrentMin;       // the diode's limits, mA
    double zenerCurrentMax;
    double zenerCurrentMiddle;    // Izmid, where the diode holds Un, mA
    double loadLargest;           // the larger of the two load currents, mA
    double loadSmallest;
    double deviationLower;        // a and b, as the design's singles hold them
    double deviationUpper;
    // The size of the rounding in the currents: 1000 * Vmax / R1, the current
    // of the whole highest input across R1, or the largest current entered
    // when that is larger. Uinput - Un is a difference of nearly equal
    // voltages, so the corner currents carry rounding of the size of Vmax,
    // not of their own.
    double currentScale;

    double inputVoltageMin;       // Uinput * (1 - a), V
    double inputVoltageNominal;   // Uinput
    double inputVoltageMax;       // Uinput * (1 + b)

    Corner lowInputLargestLoad;   // the diode's minimum current, by design
    Corner lowInputSmallestLoad;
    Corner highInputLargestLoad;
    Corner highInputSmallestLoad; // the diode's maximum current, by design

    // Load unplugged at the highest input: all of R1's current in the diode.
    double openLoadZenerCurrent;  // mA
    double openLoadZenerPower;    // W
    double openLoadExcess;        // mA over the diode's maximum, 0 when not

    double zenerPowerMax;         // W, worst corner: Un * Iz / 1000
    std::optional<double> zenerPowerClass;
    double outputVoltageMin;      // V, over the corners
    double outputVoltageMax;
    double outputSwing;           // V

    double r1Power;               // W, the window's L4 value
    std::optional<double> r1PowerRating;

    StandardResistorCheck e24Below, e24Above, e96Below, e96Above;

    // True when a corner takes the diode beyond its limits. The design sits
    // the diode on its limits at (lowest input, E2) and (highest input, E3);
    // with E3 above E2 those are not the corners of the largest and the
    // smallest load, and the real corners fall outside.
    bool cornerOutsideLimits;
    bool loadsSwapped;  // E3 above E2

    // Output power over input power at the nominal input and the largest load:
    // Un * IL / (Uinput * I_R1(Uinput)); none when the diode carries no
    // current there (the output is then not held at Un).
    std::optional<double> efficiency;
};

// Why the design is InvalidInput: the first entry, in the calculation's order
// of checks, that is out of range.
struct InvalidEntrySheet {
    int entry;           // 1 .. 8 for E1 .. E8
    float value;         // as read, in the entry's unit
    bool mayBeZero;      // the check is "at least 0" rather than "above 0"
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

using DesignSheet = std::variant<ComputedSheet, InvalidEntrySheet, UnsuitableDiodeSheet>;

// The sheet of the design that calculateRegulator(inputs) gave. For
// DiodeUnsuitable it runs calculateRegulator again with other maximum Zener
// currents, so it needs programFloatMode in force, and it leaves it so.
DesignSheet computeSheet(const RegulatorInputs& inputs, const RegulatorDesign& design);

// The diode current and the output voltage of a computed design at any input
// voltage and load current (the formulas at the top of this file).
double zenerCurrentAt(const ComputedSheet& sheet, double inputVoltage, double loadCurrent);
double outputVoltageAt(const ComputedSheet& sheet, double inputVoltage, double loadCurrent);

// True when two currents of a design differ by less than a part in 10^6 of
// the design's current scale (ComputedSheet::currentScale): the design's
// singles carry rounding of a few parts in 10^8 of that scale, so its corners
// land on the diode's limits to within it.
bool sameCurrent(double first, double second, double scale);

// The deviation fraction 0.01 x percent as the design's single holds it.
//   10 -> 0.099999994
float deviationFraction(float percent);
