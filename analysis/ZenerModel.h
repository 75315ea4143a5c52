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
//   - A datasheet diode has two slopes that meet at Izref (see "Two slopes"
//     below): Rd below (the lower segment) and Rd above it. Its knee is the
//     lower segment's, Uz - Rd below * Izref / 1000.
//   - The load is a constant-current sink: it draws IL whatever the output
//     voltage, as long as that is not below 0 V.
//   - R1, Uz, Rd, the input voltage and the load are constant at one
//     operating point; the tolerances of R1 and Uz, and Rd's range, span a
//     box of parts, and every current and voltage below is monotonic in each
//     of Vin, IL, R1, Uz and Rd, so the corners of that box bound it.
//
// Two slopes. A datasheet bounds the dynamic impedance at two currents:
// ZzT at IzT and ZzK (much larger) at the knee current IzK. Between them the
// largest impedance is taken to fall with current as the power law through
// both points,
//   r(i) = ZzT (i / IzT)^-p,   p = ln(ZzK / ZzT) / ln(IzT / IzK),
// p near 1 being the exponential junction's r = N Vt / i (1N4742A:
// 700 ohm x 0.25 mA = 0.175 V against 9 ohm x 21 mA = 0.189 V, p = 0.9826).
// The voltage at a current i below IzT is then at least
//   Vz(IzT) - integral from i to IzT of r(i') di',
// a concave function of i (its slope r falls as i rises), so the chord from
// IzK to IzT lies below it: the line through (IzT, Uz) with slope
//   Rd below = (integral from IzK to IzT of r) / (IzT - IzK)
// bounds the voltage from below everywhere on IzK .. IzT (1N4742A:
// 38.84 ohm, the line at IzK 0.806 V below Uz, where ZzT alone put it 0.187 V
// below). Above IzT the slope stays at most ZzT. Below IzK the datasheet
// guarantees nothing: the lower segment's knee is the model's, not a part's,
// and a design keeps every corner at Izmin = IzK or above.
// Solving with two slopes: at the node the source side passes
//   (1000 (Vin - V) - R IL) / R
// which falls as V rises, and the diode's voltage rises with its current on
// both segments, so the solution is unique; both lines pass through
// (Izref, Uz), so it is continuous where it changes segment. On either
// segment's line
//   Iz - Izref = (A - R Izref) / (R + Rd),   A = 1000 (Vin - Uz) - R IL,
// whose sign is that of A - R Izref whatever the slope: the ideal current
// A / R says which segment the current falls on (below Izref the lower; at
// Izref exactly both give Izref), and the node is solved on that line.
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
// With two slopes the range is rdMin .. Rd below on the lower segment and
// rdMin .. Rd on the upper one, and its ends move both slopes together: the
// low end (rdMin, rdMin), the high end (Rd below, Rd). Why the corners still
// bound the box: which segment a corner's current falls on depends on the
// sign of A - R Izref alone (above), not on either slope, so at a fixed R1,
// Uz, Vin and IL only that segment's slope acts, and Iz is the
// linear-fractional function above of that one slope, monotonic in it; the
// other slope plays no part there. Each segment's slope is at its extremes
// at the ends of its own range, so the corner's extremes are at one of the
// two ends moved together, and the solution is continuous across Izref
// (both lines meet there), so nothing lies between the segments to miss.
//
// Solving the node (Kirchhoff's current law at the output):
//   (Vin - Vout) / R1 = Iz + IL,   Vout = Uk + Rd * Iz
//   Iz = 1000 * (Vin - Uk - R1 * IL / 1000) / (R1 + Rd)    while that is > 0,
// else the diode is off:  Iz = 0,  Vout = Vin - R1 * IL / 1000.

#include <optional>

struct ZenerDiode {
    double zenerVoltage;       // Uz at the reference current, V
    double dynamicResistance;  // Rd, ohm; with two slopes the one above Izref
    double referenceCurrent;   // Izref, mA
    // Rd below Izref, ohm, for a datasheet diode (see "Two slopes"); none:
    // one slope, dynamicResistance on both sides of Izref.
    std::optional<double> lowerResistance = std::nullopt;
    // A datasheet diode whose datasheet gave ZzK and IzK; false: one without
    // them, its lowerResistance then being ZzT as above Izref.
    bool kneeImpedanceGiven = true;
};

// The slope below Izref: lowerResistance, or Rd with one slope.
//   {12, 9, 21}, none -> 9 ohm;   {12, 9, 21, 38.84} -> 38.84 ohm
double lowerSlope(const ZenerDiode& diode);

// The one-slope line that the diode's current `current` (mA) lies on: the
// lower segment's line below Izref, else the upper one's, each through
// (Izref, Uz) and without a lower slope; `diode` itself with one slope.
//   {12, 9, 21, 38.84}, 10 mA -> {12, 38.84, 21};   21 mA or 30 mA -> {12, 9, 21}
ZenerDiode segmentAt(const ZenerDiode& diode, double current);

// The voltage on the diode's line(s) at `current` (mA), its segment's line:
//   {12, 9, 21, 38.84}, 0.25 mA -> 11.19 V;   30 mA -> 12.081 V
//   {9, 10, 22.5}, 0 mA -> 8.775 V (the knee)
double lineVoltage(const ZenerDiode& diode, double current);

// The voltage below which the diode conducts nothing, on the lower segment:
// Uz - Rd below * Izref / 1000 (Rd with one slope).
//   {9 V, 10 ohm, 22.5 mA} -> 8.775 V;   {12 V, 9 ohm, 21 mA, 38.84 ohm} -> 11.1844 V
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

// The one-slope line the node's current falls on at these conditions (see
// "Two slopes"): the lower segment's where the ideal diode's current
// (1000 (Vin - Uz) - R IL) / R is below Izref, else the upper one's.
//   15 V, 100 ohm, 0 mA, {12, 9, 21, 38.84}  -> {12, 9, 21}    (ideal 30 mA)
//   12.5 V, 100 ohm, 0 mA, {12, 9, 21, 38.84} -> {12, 38.84, 21} (ideal 5 mA)
ZenerDiode nodeSegment(double inputVoltage, double resistance, double loadCurrent, const ZenerDiode& diode);

// The diode's current from the linear formula alone, on the segment the
// node falls on (nodeSegment), without the cut-off: negative where the diode
// is off. Its sign says on which side of the knee the output lies; the
// window of R1 and of the input is solved with it.
//   12.5 V, 100 ohm, 0 mA, {12, 9, 21, 38.84} -> 9.4759 mA (on the lower segment)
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

// The ends of Rd's range over the box: {rdMin, Rd}, or {Rd, Rd} without a
// range; with two slopes the lower segment's ends beside them, {rdMin, Rd
// below} (lowerSlope's on both ends without a range).
//   {9, 10, 22.5}, rdMin none -> 10 .. 10;   rdMin 0 -> 0 .. 10
//   {12, 9, 21, 38.84}, rdMin 0 -> 0 .. 9, below 0 .. 38.84
struct RdRange {
    double low;
    double high;
    double lowBelow;
    double highBelow;
    bool exact() const { return low == high && lowBelow == highBelow; }
};
RdRange rdRange(const ZenerDiode& diode, const Tolerances& tolerances);

// `diode` with Rd = `rd`, Uz and Izref kept: the same line through (Izref,
// Uz), one slope (no lower slope).
ZenerDiode withDynamicResistance(const ZenerDiode& diode, double rd);

// `diode` with Uz = `zenerVoltage`, its slopes and Izref kept: the same
// line moved up or down.
//   {9 V, 10 ohm, 22.5 mA} at 9.45 V -> {9.45 V, 10 ohm, 22.5 mA}
ZenerDiode withZenerVoltage(const ZenerDiode& diode, double zenerVoltage);

// `diode` at one end of `range`, both slopes moved together: the low end
// (low, lowBelow), the high end (high, highBelow); with one slope, Rd = low
// or high as withDynamicResistance gives it.
//   {12, 9, 21, 38.84}, 0 .. 9 / 0 .. 38.84: low -> {12, 0, 21, 0}; high -> {12, 9, 21, 38.84}
enum class RdEnd { Low, High };
ZenerDiode atRdEnd(const ZenerDiode& diode, const RdRange& range, RdEnd end);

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
