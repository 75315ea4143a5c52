#pragma once
// The diode's temperature: its junction heated by its own dissipation, its
// Zener voltage moved by the temperature coefficient, and the power its
// rating allows at an ambient. Pure functions of the circuit model in
// ZenerModel.h; units volts, milliamperes, ohms, watts, degrees Celsius for
// temperatures, kelvin for their differences, K/W, mW/K, mV/K.
//
// The thermal model (the method of the application note printed in the
// Zener datasheets of onsemi):
//   - The junction sits one thermal resistance above the ambient:
//       TJ = TA + RthJA * PD,   PD = Vout * Iz / 1000   (W)
//     where a datasheet gives only a derating (mW/K), RthJA = 1000 / derating.
//   - The Zener voltage moves linearly with the junction temperature:
//       Uz(TJ) = Uz(Ttest) + TC * (TJ - Ttest) / 1000
//     with TC in mV/K (negative below about 5 V) and Ttest the temperature
//     the datasheet measures Vz at (25 C unless it says otherwise). The law
//     is taken as linear without limit; whether a junction temperature is
//     beyond the part's own limit is the caller's to judge.
//   - The allowed dissipation is Ptot up to the rating's temperature and
//     falls by the derating above it, reaching 0 where the line does.
//   - The diode's Rd, Izref and the circuit (input, R1, load) do not move
//     with temperature; the junction is at its steady state.

#include "analysis/Catalogue.h"
#include "analysis/ZenerModel.h"

#include <optional>

// A diode's thermal figures as its datasheet gives them; either or both of
// the thermal resistance and the derating may be given.
struct ThermalData {
    std::optional<double> rthJa;     // junction to ambient, K/W
    std::optional<double> derating;  // the power rating's fall above ratingTemperature, mW/K
    double ptot = 0;                 // the power rating, W
    double ratingTemperature = 25;   // C, the temperature Ptot holds up to
    // The temperature coefficient of Vz, mV/K; none where the datasheet
    // gives none.
    std::optional<CoefficientRange> coefficient;
    double testTemperature = 25;  // Ttest, C
};

// Where a figure the model uses comes from: the datasheet's own column, or
// the other thermal figure converted (RthJA = 1000 / derating and back).
enum class ThermalSource { Given, Converted };

struct ThermalFigure {
    double value;
    ThermalSource source;
};

// The thermal resistance the self-heating uses, K/W: the larger of RthJA and
// 1000 / derating where both are given (the hotter junction, the
// conservative one); the one there is otherwise; none without either.
//   {170 K/W, 6.67 mW/K}  -> 170 K/W, Given      (1000 / 6.67 = 149.9 K/W)
//   {300 K/W, 4 mW/K}     -> 300 K/W, Given      (1000 / 4 = 250 K/W)
//   {none, 2 mW/K}        -> 500 K/W, Converted
//   {100 K/W, 12.5 mW/K}  -> 100 K/W, Given;   {100 K/W, 8 mW/K} -> 125 K/W, Converted
std::optional<ThermalFigure> thermalResistance(const ThermalData& data);

// The derating the allowed power falls by, mW/K: the larger of the derating
// and 1000 / RthJA where both are given (the lower line, again the
// conservative one); the one there is otherwise; none without either.
//   {170 K/W, 6.67 mW/K} -> 6.67 mW/K, Given      (1000 / 170 = 5.88 mW/K)
//   {500 K/W, none}      -> 2 mW/K, Converted
std::optional<ThermalFigure> powerDerating(const ThermalData& data);

// The dissipation the rating allows at `ambient` (C), W:
//   Ptot                                         at or below the rating's temperature,
//   Ptot - derating * (ambient - Trating) / 1000 above it,
//   0                                            at or beyond where that reaches 0,
// with the derating of powerDerating. None where the data give neither a
// derating nor RthJA and the ambient is above the rating's temperature.
//   1 W to 50 C, 6.67 mW/K:  25 C -> 1 W;  50 C -> 1 W;  100 C -> 0.6665 W;
//                            200 C -> 0 W (1 - 6.67 x 150 / 1000 < 0);  250 C -> 0 W
//   0.25 W to 25 C, 500 K/W: 75 C -> 0.15 W;  150 C -> 0 W
//   0.5 W to 50 C, neither:  40 C -> 0.5 W;   60 C -> none
std::optional<double> deratedPower(const ThermalData& data, double ambient);

// The thermal data of a catalogue part: its Ptot, derating, RthJA and
// temperature coefficient (temperatureCoefficient's range), with the
// rating's temperature read from its condition, the first "<=" followed by
// a number of degrees ("TL<=50C lead 9.5mm" -> 50 C). Ttest is 25 C. None
// where the row gives no Ptot or its condition no temperature. Where the
// datasheet rates the part at its lead or tie-point temperature (the DO-41
// and DO-35 series) that temperature is read as the ambient's, as if the
// leads were at the ambient: the reading the derated power then assumes.
//   1N4733A   -> 1 W to 50 C, 170 K/W, 6.67 mW/K, TC -0.51 .. 2.04 mV/K
//   1N5235B   -> 0.5 W to 50 C, 300 K/W, 4 mW/K, TC 0 .. 3.4 mV/K (one bound)
//   BZX84C5V1 -> 0.25 W to 25 C, 500 K/W, 2 mW/K, TC -1.02 .. 1.02 mV/K
//   BZX79C5V1 -> 0.5 W to 50 C, neither RthJA nor derating
std::optional<ThermalData> thermalData(const ZenerPart& part);

// A diode whose Uz at Izref moves with its junction temperature.
struct HeatedDiode {
    ZenerDiode diode;          // Uz at Ttest, Rd, Izref
    double coefficient;        // TC, mV/K
    double testTemperature;    // Ttest, C
    double thermalResistance;  // RthJA, K/W
};

// Uz(TJ) = Uz(Ttest) + TC (TJ - Ttest) / 1000, V.
//   {12 V, TC 9.6 mV/K, Ttest 25 C} at 75 C -> 12.48 V;  at 0 C -> 11.76 V
double zenerVoltageAt(const HeatedDiode& heated, double junctionTemperature);

enum class HeatingState {
    Settled,  // the junction settles at a stable temperature
    Runaway,  // no stable temperature: the diode heats without bound
};

struct SelfHeatedPoint {
    OperatingPoint point;        // the node at the junction's temperature
    double junctionTemperature;  // TJ, C; infinity on runaway
    double zenerVoltage;         // Uz(TJ), V
    double power;                // PD = Vout Iz / 1000, W; 0 when the diode is off
    HeatingState state;
};

// The steady state of the heating loop at input `inputVoltage` (V), ballast
// `resistance` (ohm, 0 or above: 0 is the diode straight across the input,
// limited by Rd alone; resistance + Rd above 0), load `loadCurrent` (mA) and
// ambient `ambient` (C), for a diode whose knee at the ambient is above 0 V.
//
// Solved in closed form. Step 1: the node at the ambient, Uz = Uz(TA), gives
// the diode's current Ia and voltage Va (linearZenerCurrent). Step 2: where
// Ia <= 0 the diode is off, dissipates nothing, and the junction stays at
// the ambient (a stable point: a little warmer it is still off). Step 3:
// while the diode conducts, a rise u = TJ - TA moves Uz by tc u (tc = TC /
// 1000, V/K), and so
//     Iz = Ia - a u,  a = 1000 tc / (R1 + Rd)   (mA/K)
//     Vout = Va + b u, b = tc R1 / (R1 + Rd)    (V/K)
// the current and the voltage move in opposite directions, so the
// dissipation (Va + b u)(Ia - a u) / 1000 is a parabola opening downwards
// (a b >= 0). The loop u = RthJA PD(u) is the quadratic
//     alpha u^2 + beta u + gamma = 0,  k = RthJA / 1000,
//     alpha = k a b >= 0,  beta = 1 - k (b Ia - a Va),  gamma = -k Va Ia < 0
// whose roots have a product gamma / alpha <= 0; the loop's residual
// TA + RthJA PD - TJ is positive at TA and concave, so the heating settles
// at the root above TA, where the residual falls through 0 (stable):
//     u = -2 gamma / (beta + sqrt(beta^2 - 4 alpha gamma)).
// With a positive TC the diode's current falls as it warms and the root
// lies before it would turn off (the residual there is TA - TJ < 0). The
// denominator is 0 or below only where alpha = 0 and beta <= 0: R1 = 0 with
// a negative TC whose loop gain RthJA Vin |tc| / Rd is 1 or more, the
// current rising with the temperature and nothing to limit it: Runaway.
// Step 4: the node solved again at Uz(TJ) (solveNode) gives the point.
// With two slopes (a datasheet diode, ZenerModel.h) the quadratic holds on
// each segment's line: it is solved on the segment of the current at the
// ambient, and where the settled current lies on the other segment, on that
// one. Why that is the settled point: the current moves monotonically with
// the rise (Iz = Ia - a u on each line), so it crosses Izref once, at some
// u*. Below u* the loop is the first segment's, whose residual is positive
// from 0 up to its root: a root below u* is the settled point. A root at or
// beyond u* means the residual is still positive at u*, where both lines
// give the same current and voltage, and from there on the loop is the
// other segment's: its residual, concave, positive at u*, falls through 0
// once beyond, at that segment's larger root.
//
// On Runaway the point, zenerVoltage and power are those at the ambient,
// where the heating starts.
//   24 V, 255 ohm, 0 mA, {12 V, 10 ohm, 32.5 mA}, 9.6 mV/K at 25 C, 100 K/W:
//       at 25 C -> TJ 81.30 C, Uz 12.54 V, Iz 44.47 mA, Vout 12.66 V, 0.5630 W
//       at 0 C  -> TJ 56.40 C, Uz 12.30 V;   with 0 K/W at 25 C -> TJ 25 C, Iz 46.51 mA
//   5.2 V, 0 ohm, 0 mA, {5.1 V, 10 ohm, 5 mA}, -2 mV/K at 25 C (Ia 15 mA, 0.078 W):
//       865 K/W, loop gain 865 x 5.2 x 0.002 / 10 = 0.8996 -> TJ 697.0 C, Iz 149.4 mA
//       1154 K/W, loop gain 1.2                            -> Runaway
//   20 V, 255 ohm, 30 mA, {24 V, 10 ohm, 5 mA}            -> DiodeOff, TJ = TA, 0 W
SelfHeatedPoint selfHeatedPoint(double inputVoltage, double resistance, double loadCurrent, double ambient,
                                const HeatedDiode& heated);

// One corner of the ambient and coefficient ranges, heated to its steady state.
struct TemperatureCorner {
    double ambient;      // TA, C
    double coefficient;  // TC, mV/K
    SelfHeatedPoint heated;
};

// The extremes of Vout and Iz over ambients in [ambientLow, ambientHigh]
// and coefficients in [coefficient.low, coefficient.high], at one operating
// condition. The heated diode's own coefficient is ignored.
struct TemperatureWorstCase {
    // The corner of the lowest Uz(TJ): the lowest output voltage and the
    // most diode current.
    TemperatureCorner lowestZenerVoltage;
    // The corner of the highest Uz(TJ): the highest output voltage and the
    // least diode current.
    TemperatureCorner highestZenerVoltage;
    bool runaway;  // some corner runs away; then the corners above mean nothing
    // Every corner solved: (low, low), (low, high), (high, low), (high, high)
    // in (TA, TC).
    TemperatureCorner corners[4];
};

// Why corners suffice, and which. At one (Vin, R1, IL), Iz falls and Vout
// rises with the diode's Uz (ZenerModel.h), so the extremes of both are the
// extremes of Uz(TJ) = x over the box; x solves
//     x = Uz(Ttest) + tc (TA - Ttest + RthJA P(x))
// with P(x) the node's dissipation at Uz = x. The settled point is stable,
// 1 - tc RthJA P'(x) > 0, so:
//   - In TA: TJ rises with TA (dTJ / dTA = 1 / (1 - RthJA dPD/dTJ) > 0), so
//     x rises with TA where TC > 0 and falls where TC < 0: each end of the
//     ambient range.
//   - In TC: dx / dtc = (TJ - Ttest) / (1 - tc RthJA P'(x)), the sign of
//     TJ - Ttest; and TJ never reaches Ttest unless it is there at TC = 0
//     (TJ = Ttest gives x = Uz(Ttest), so TJ = TA + RthJA P(Uz(Ttest))), so the
//     sign is that of TJ0 - Ttest, TJ0 the junction at TC = 0: the higher
//     coefficient raises Uz where the junction without a coefficient is
//     above Ttest, lowers it where it is below.
// Moving TC to its better end and then TA to its better end never loses, so
// both extremes are corners; the four corners are solved and compared. With
// TC > 0 and the junction above Ttest at both ambients the highest Uz is at
// (TAmax, TCmax) and the lowest at (TAmin, TCmin); at TAmin with the
// junction below Ttest (a cold ambient, little dissipation) the lowest is
// at (TAmin, TCmax). With TC < 0 and the junction above Ttest at TAmax the
// lowest Uz is at (TAmax, TCmin).
//   24 V, 255 ohm, 0 mA, {12, 10, 32.5}, 100 K/W, Ttest 25 C; 0 .. 50 C, TC 0 .. 9.6 mV/K
//       -> lowest  Uz 12 V     at (0 C, 0 mV/K),    TJ 56.46 C, Vout 12.14 V, Iz 46.51 mA
//          highest Uz 12.78 V  at (50 C, 9.6 mV/K), TJ 106.16 C, Vout 12.89 V, Iz 43.57 mA
TemperatureWorstCase temperatureWorstCase(double inputVoltage, double resistance, double loadCurrent, double ambientLow,
                                          double ambientHigh, CoefficientRange coefficient, const HeatedDiode& heated);
