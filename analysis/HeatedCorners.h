#pragma once
// The box of parts with the diode at its own junction temperature: every
// corner of R1's and Uz's tolerances, Rd's range, the loads and the supply
// ends, at every corner of the ambient range and of the temperature
// coefficient's range, the heating loop solved in closed form by
// selfHeatedPoint (Thermal.h). Units as ZenerModel.h and Thermal.h: volts,
// milliamperes, ohms, watts, C, K/W, mV/K.
//
// The circuit model is ZenerModel.h's with one change: the diode's Uz at
// Izref is not a constant but
//   Uz(TJ) = Uz0 + TC (TJ - Ttest) / 1000,   TJ = TA + RthJA Vout Iz / 1000,
// Uz0 the corner's Uz at Ttest (Un with its tolerance applied). Rd, Izref, R1,
// the supply and the load do not move with temperature; the junction is at
// its steady state (Thermal.h).
//
// Why the corners still bound the box. At one (Vin, R1, IL, Rd) and one
// (TA, TC) the settled Uz(TJ) = x satisfies x = Uz0 + tc (TA - Ttest +
// RthJA P(x)) and the settled point is stable, 1 - tc RthJA P'(x) > 0, so
// dx / dUz0 = 1 / (1 - tc RthJA P'(x)) > 0: the heated Uz rises with the
// part's Uz0, and the node, which depends on Uz only through x, keeps the
// monotonicity of ZenerModel.h in Uz0: the least current and the highest
// output at Uz0's top, the most current and the lowest output at its bottom.
// In R1 the settled current falls as R1 rises (the heating loop has one
// settled root at every R1), but the output need not follow it the usual
// way: with a negative TC a smaller R1 passes more current, heats the
// junction more and can lower Uz by more than Rd lifts the output, so the
// lowest output may be at R1's bottom (HeatedLine). Both of R1's ends are
// solved, and the extremes taken over them. Over TA and TC,
// temperatureWorstCase shows the extremes of x are at the four corners and
// takes the highest x for the least current and the highest output, the
// lowest x for the most current and the lowest output. Over Rd each corner
// is solved at both ends, as solveBoxed does. The diode's dissipation, not
// monotonic, is the largest over every corner solved: R1's two ends, Uz0's
// two ends, Rd's two ends and the four (TA, TC) corners, and the peak of its
// parabola in Iz at R1's bottom where that lies between the currents the
// corners reach there (solveHeatedBoxed).
//
// Why the R1 window's closed forms hold all the same. At one corner (Uz0,
// Rd, TA, TC, Vin, IL) the settled current falls as R' rises, and a limit
// is reached at one resistance R' only: the diode's current I fixes the
// junction and the knee (heatedKnee), and then R' (IL + I) = 1000 (Vin - Uk)
// - Rd I has one root; an output V fixes the current on the heated line
// that reaches it (HeatedLine), and R' (IL + I) = 1000 (Vin - V) has one
// root. So the corner keeps Izmin below its root and Izmax above it, and
// R1 (1 + t) reaches the first root first, R1 (1 - t) the second. The
// output on the heated line is monotonic in the current, rising or, where a
// negative TC heats the junction faster than Rd lifts it, falling
// (HeatedLine): a rising line keeps the lower limit below its root and the
// upper above it, as without temperature; a falling one the other way
// round, at the other end of R1 and at the other corner of the supply and
// the load (SupplyFirst.cpp, heatedOutputBounds). The window's ends are the
// tightest roots over the corners, divided by (1 + t) and (1 - t); solved
// once, in closed form, with no iteration. The tests check each end against
// the heated corner on its limit there and against a scan over R1 judged by
// selfHeatedPoint at every corner.
//
// With two slopes (a datasheet diode, ZenerModel.h) selfHeatedPoint settles
// the loop on the segment its current lies on, the corners take both slopes
// at each end of Rd's range together (atRdEnd), and the window's closed
// forms take the line of the segment the limit lies on: heatedKnee on
// segmentAt(diode, I), the output limits on the lower segment's line where
// it reaches the limit at or below Izref, else the upper one's.
//
// Where the temperature comes from: TC from the datasheet (--tc or the
// catalogue's row), none when it gives none (Uz does not move); RthJA from
// thermalResistance (RthJA, or 1000 / derating), none when neither is
// given (no self-heating: the junction at the ambient).

#include "analysis/Thermal.h"
#include "analysis/ZenerModel.h"

#include <optional>
#include <string>

// The diode's temperature as a design takes it.
struct DiodeTemperature {
    double ambientLow = 25;      // TA min, C
    double ambientHigh = 25;     // TA max, C
    bool ambientGiven = false;   // false: 25 C, the default
    std::optional<CoefficientRange> coefficient;  // TC, mV/K; none: not given, Uz does not move
    std::string coefficientSource;                // "catalogue", "--tc"
    double testTemperature = 25;                  // Ttest, C
    std::optional<double> thermalResistance;      // RthJA, K/W; none: no self-heating
    std::string thermalResistanceSource;          // "catalogue", "--rth-ja", "--derating"
    bool thermalResistanceConverted = false;      // 1000 / derating rather than RthJA itself
};

// TC's range, {0, 0} when none is given; RthJA, 0 when none is given.
CoefficientRange coefficientOf(const DiodeTemperature& temperature);
double thermalResistanceOf(const DiodeTemperature& temperature);

// `diode` at Ttest with the coefficient's lower end and RthJA of `temperature`.
HeatedDiode heatedDiode(const ZenerDiode& diode, const DiodeTemperature& temperature);

// The four (TA, TC) corners of one operating condition, as
// temperatureWorstCase solves them.
//   24 V, 255 ohm, 0 mA, {12, 10, 32.5}, 0 .. 50 C, TC 0 .. 9.6 mV/K, 100 K/W
//     -> lowest Uz 12 V (0 C, 0 mV/K), highest 12.78 V (50 C, 9.6 mV/K)
TemperatureWorstCase heatedExtremes(double inputVoltage, double resistance, double loadCurrent,
                                    const ZenerDiode& diode, const DiodeTemperature& temperature);

// One operating condition over the box of parts and the temperature
// corners: the BoxedPoint of ZenerModel.h with every figure heated, and the
// (TA, TC) corner each extreme was found at.
struct HeatedBoxedPoint {
    BoxedPoint boxed;
    TemperatureCorner least;          // the corner of boxed.leastCurrent
    TemperatureCorner most;           // of boxed.mostCurrent
    TemperatureCorner lowestOutput;   // of boxed.outputVoltageLowest
    TemperatureCorner highestOutput;  // of boxed.outputVoltageHighest
    TemperatureCorner dissipating;    // the corner solved that dissipates most
    TemperatureCorner hottest;        // the corner solved with the hottest junction
    // The hottest junction over the box, C: TA max + RthJA x the largest
    // dissipation (TJ = TA + RthJA PD at every point, so none is hotter);
    // infinity on runaway.
    double junctionHighest;
    // The least current on the diode's line, without the cut-off (negative
    // when the diode is off there), at the heated Uz of `least`.
    double leastLineCurrent;
    // Some corner runs away; `runawayCorner` is the first found.
    bool runaway;
    TemperatureCorner runawayCorner;
};

// The point over the box and the temperature corners. The nominal point is
// the nominal parts at the middle of the ambient range and of TC's range.
//   24 V, 255 ohm, no load, {12, 10, 32.5}, exact parts, 0 .. 50 C,
//   TC 0 .. 9.6 mV/K, 100 K/W
//     -> least 43.57 mA at (50 C, 9.6 mV/K), TJ 106.2 C; most 46.51 mA at
//        (0 C, 0 mV/K), TJ 56.46 C; output 12.14 .. 12.89 V
HeatedBoxedPoint solveHeatedBoxed(double inputVoltage, double resistance, double loadCurrent, const ZenerDiode& diode,
                                  const Tolerances& tolerances, const DiodeTemperature& temperature);

// The knee of a one-slope line (segmentAt's) at a diode current `current`
// (mA) with the heating that current gives, over the four (TA, TC)
// corners: the highest knee when
// `highest`, else the lowest. At that current the dissipation is known from
// the diode's line, PD = (x - Rd Izref / 1000 + Rd I / 1000) I / 1000 with
// x = Uz(TJ), so the loop is linear in x:
//   x (1 - q) = Uz0 + tc (TA - Ttest) + q Rd (I - Izref) / 1000,
//   tc = TC / 1000,  q = tc RthJA I / 1000,
// and the knee is x - Rd Izref / 1000. Where 1 - q <= 0 no junction settles
// at that current: +infinity for the highest, -infinity for the lowest.
//   {12, 10, 32.5}, I 5 mA, 0 .. 50 C, TC 0 .. 9.6 mV/K, 100 K/W, highest
//     -> x = (12 + 0.0096 x 25 + 0.0048 x 10 x (5 - 32.5) / 1000) / (1 - 0.0048)
//          = 12.30 V, knee 11.97 V
double heatedKnee(const ZenerDiode& diode, double current, const DiodeTemperature& temperature, bool highest);

// The diode's heated line at one (TA, TC) corner: with Uk0 its knee at the
// ambient (Uz0 + tc (TA - Ttest) - Rd Izref / 1000), the output at a current I
// solves Vout = Uk0 + tc RthJA Vout I / 1000 + Rd I / 1000, so
//   Vout(I) = (Uk0 + Rd I / 1000) / (1 - tc RthJA I / 1000),
// whose slope has the sign of Rd + tc RthJA Uk0 at every current: the
// output rises with the current (`rising`), or, where a negative TC heats
// the junction faster than Rd lifts it, falls. It reaches V at
//   I = 1000 (V - Uk0) / (Rd + tc RthJA V)
// when that is above 0 (the root of the line at V, linear in I).
//   {12, 10, 32.5}, 25 C, TC 9.6 mV/K, 100 K/W -> knee 11.675 V, rising
//   {3.3, 0, 5}, 25 C, TC -2.64 mV/K, 500 K/W -> knee 3.3 V, falling
struct HeatedLine {
    double ambient;      // TA, C
    double coefficient;  // TC, mV/K
    double knee;         // Uk0, V
    bool rising;
    // The current at which the output is `voltage` (V), mA; none where the
    // line does not reach it at a current above 0.
    std::optional<double> currentAt(double voltage, double dynamicResistance, double thermalResistance) const;
};

// The heated lines of `diode` at the four (TA, TC) corners, in the order
// temperatureWorstCase solves them.
void heatedLines(const ZenerDiode& diode, const DiodeTemperature& temperature, HeatedLine (&lines)[4]);
