#pragma once
// The circuit every number of the design sheet comes from, solved exactly.
// Units: volts, milliamperes, ohms, watts.
//
// R1 runs from the input to the output node; the Zener diode VD1 and the
// load sit in parallel from that node to ground.
//
// Assumptions:
//   - The diode is piecewise linear. While it conducts its voltage is
//       Uz + Rd * (Iz - Izref) / 1000
//     where Uz is its voltage at the reference current Izref (the datasheet's
//     test current IzT, or the middle of its current range); below the knee
//       Uk = Uz - Rd * Izref / 1000
//     it conducts nothing. Rd = 0 is the ideal diode that holds Uz.
//   - The load is a constant-current sink: it draws IL whatever the output
//     voltage, as long as that is not below 0 V.
//   - R1, Uz, Rd, the input voltage and the load are constant at one
//     operating point; the tolerances of R1 and Uz, and Rd's range, span a
//     box of parts, and every current and voltage below is monotonic in each
//     of Vin, IL, R1, Uz and Rd, so the corners of that box bound it.
//
// Rd as a range. A datasheet gives the dynamic resistance ZzT (at IzT) as a
// maximum: a real part has any Rd from a lower bound up to it, the line
// still through (Izref, Uz). The box then spans Rd min .. Rd max, Rd max
// being the diode's own dynamicResistance (ZzT) and Rd min the lower bound;
// with no range (rdMin none) Rd is exact, the box that of R1 and Uz alone.
// Why the corners still bound the box: with A = 1000 (Vin - Uz) - R IL,
//   Iz = (A + Rd Izref) / (R + Rd) = (R x A / R + Rd x Izref) / (R + Rd),
// a linear-fractional function of Rd, and a weighted mean of the ideal
// diode's current A / R (Rd = 0) and Izref. Its derivative
//   dIz / dRd = (R Izref - A) / (R + Rd)^2
// keeps one sign over the range, so Iz is monotonic in Rd and its extremes
// are at the ends: where the ideal current A / R is below Izref (the
// lowest input, the largest load) Iz rises with Rd, so Rd min gives the
// least current; where it is above Izref (the highest input, no load) Iz
// falls with Rd, so Rd min gives the most current too. A corner on the
// other side of Izref takes the other end, so both ends are solved. The
// cut-off max(0, Iz) keeps that monotonicity. While the diode conducts,
//   Vout = Vin - R (Iz + IL) / 1000
// falls as Iz rises at a fixed R1, so Vout is monotonic in Rd the other way
// round and takes its extremes at the ends as well (with the diode off it
// does not depend on Rd). The diode's dissipation Vout Iz is not monotonic
// in Rd: at a fixed R1 it is a quadratic in Iz that may peak at an Rd inside
// the range, and solveBoxed takes that peak where it lies within.
// The lower bound when only the maximum is known is kRdFloor, 0 ohm, the
// ideal diode: it puts every corner current at its farthest from Izref (the
// weighted mean above with no weight on Izref), so it is the conservative
// end for both the least and the most current, and no datasheet guarantees
// a smallest Rd to use instead.
//
// Solving the node (Kirchhoff's current law at the output):
//   (Vin - Vout) / R1 = Iz + IL,   Vout = Uk + Rd * Iz
//   Iz = 1000 * (Vin - Uk - R1 * IL / 1000) / (R1 + Rd)    while that is > 0,
// else the diode is off:  Iz = 0,  Vout = Vin - R1 * IL / 1000.

#include <optional>

struct ZenerDiode {
    double zenerVoltage;       // Uz at the reference current, V
    double dynamicResistance;  // Rd, ohm
    double referenceCurrent;   // Izref, mA
};

// Uz - Rd * Izref / 1000, the voltage below which the diode conducts nothing.
//   {9 V, 10 ohm, 22.5 mA} -> 8.775 V
double kneeVoltage(const ZenerDiode& diode);

enum class NodeState {
    Regulating,     // the diode conducts
    DiodeOff,       // the diode is off; the output is below its knee
    LoadNotDriven,  // the load would need the output below 0 V
};

struct OperatingPoint {
    double zenerCurrent;   // mA, 0 when the diode is off
    double outputVoltage;  // V; below 0 when the load cannot be driven
    NodeState state;
};

// The operating point at input `inputVoltage` (V), ballast `resistance`
// (ohm, above 0) and load `loadCurrent` (mA).
//   12.4615 V, 138.46 ohm, 20 mA, {9, 10, 22.5} -> 6.178 mA, 8.837 V, Regulating
//   12.4615 V, 138.46 ohm, 20 mA, {9, 0, 22.5}  -> 5 mA (to 1e-4), 9 V
//   9 V, 20 ohm, 10 mA, {9, 10, 0}             -> 0 mA, 8.8 V, DiodeOff
OperatingPoint solveNode(double inputVoltage, double resistance, double loadCurrent, const ZenerDiode& diode);

// The diode's current from the linear formula alone, without the cut-off:
// negative where the diode is off. Its sign says on which side of the knee
// the output lies; the window of R1 and of the input is solved with it.
double linearZenerCurrent(double inputVoltage, double resistance, double loadCurrent, const ZenerDiode& diode);

// The lower end of Rd when a datasheet gives only its maximum ZzT: the
// ideal diode (see above).
inline constexpr double kRdFloor = 0;

// The parts' spread: R1 within R1 * (1 +- resistor), Uz within Uz * (1 +- zener),
// Rd within rdMin .. the diode's dynamicResistance (0 <= rdMin <= Rd).
struct Tolerances {
    double resistor = 0;  // fraction, 0.05 for 5 %
    double zener = 0;     // fraction
    std::optional<double> rdMin = std::nullopt;  // ohm; none: Rd is exact
};

// The ends of Rd's range over the box: {rdMin, Rd}, or {Rd, Rd} without a range.
//   {9, 10, 22.5}, rdMin none -> 10 .. 10;   rdMin 0 -> 0 .. 10
struct RdRange {
    double low;
    double high;
    bool exact() const { return low == high; }
};
RdRange rdRange(const ZenerDiode& diode, const Tolerances& tolerances);

// `diode` with Rd = `rd`, Uz and Izref kept: the same line through (Izref, Uz).
ZenerDiode withDynamicResistance(const ZenerDiode& diode, double rd);

// One operating condition (an input voltage and a load) over the box of
// parts: the nominal parts, and the extremes of the diode current, the
// output voltage and the diode's dissipation Vout * Iz.
// With an Rd range each extreme is the more extreme of the two Rd ends at
// that corner of R1 and Uz; the nominal point takes the diode's own Rd.
struct BoxedPoint {
    double inputVoltage;  // V
    double loadCurrent;   // mA
    OperatingPoint nominal;
    OperatingPoint leastCurrent;  // R1 at its top, Uz at its top
    OperatingPoint mostCurrent;   // R1 at its bottom, Uz at its bottom
    double outputVoltageLowest;   // V: R1 at its top, Uz at its bottom
    double outputVoltageHighest;  // V: R1 at its bottom, Uz at its top
    double zenerPowerHighest;     // W, over the box
};

// The point over the box around `resistance` and `diode`.
//   15 V, 100 ohm, no load, {9, 10, 22.5}, exact        -> most 56.59 mA
//   the same with rdMin 0 (the diode ideal at that end) -> most 60 mA
BoxedPoint solveBoxed(double inputVoltage, double resistance, double loadCurrent, const ZenerDiode& diode,
                      const Tolerances& tolerances);

// R1's dissipation (Vin - Vout)^2 / R1 in W at one operating point.
double resistorPower(double inputVoltage, double resistance, const OperatingPoint& point);

// The largest of R1's dissipation over the box at `inputVoltage`, for each
// of the loads given (mA).
double resistorPowerHighest(double inputVoltage, double resistance, const double* loads, int loadCount,
                            const ZenerDiode& diode, const Tolerances& tolerances);
