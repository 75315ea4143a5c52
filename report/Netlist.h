#pragma once
// The design as an ngspice netlist, for a second opinion from a real
// simulator: `ngspice -b FILE.cir` prints the operating point of every corner.
//
// The circuit is the one of ZenerModel.h, built once per load case from
// subcircuits that differ only in the diode:
//   zpwl    the piecewise-linear model itself, as a behavioural current source
//           I = max(V - Uk, 0) / Rd (Uk the knee; an ideal diode, Rd = 0,
//           gets a micro-ohm);
//   zjct    a junction diode in reverse breakdown (spiceJunction below) whose
//           voltage is Uz at Izref and whose slope there is Rd;
//   zshort  R1 alone into the output shorted to ground, no diode, no load.
// Each diode subcircuit holds R1, a 0 V source "vm" that measures the diode's
// current, the diode and the load as a constant-current sink; the shorted
// one holds R1 and the 0 V source "vm" that is the short.
//
// The junction: ngspice's level-1 diode in breakdown passes
//   I = IBV exp((V - BV) / (NBV Vt))       (V the reverse voltage, A)
// across its junction, in series with RS; so at IBV = Izref its voltage is
// BV + RS Izref and its slope RS + NBV Vt / Izref. The netlist takes
//   IBV = Izref,  RS = Rd - NBV Vt / Izref,  BV = Uz - RS Izref
//   NBV = 1                 when Rd >= Vt / Izref (RS >= 0),
//   NBV = Rd Izref / Vt     below that (RS = 0), at least kSpiceLeastNbv,
//   NBV = 1 - Uk / Vt       when the knee Uk is at or below 0 V (the model's
//                           line reaches 0 V: BV would be <= 0), so BV = Vt,
// (N = 1, Vt = k T / q at 27 C), so BV > 0 for every Uz > 0 and RS >= 0.
// Its slope is Rd at Izref only; elsewhere its voltage lies below the
// model's line by
//   NBV Vt (x - 1 - ln x),   x = Iz / Izref
// that is, with NBV = 1: 35.7 mV at a tenth of Izref, 12.4 mV at half of it,
// 0 at Izref, 2.3 mV at 1.5 Izref, 6.7 mV at 1.9 Izref. ngspice's own
// junction keeps to that within 0.2 mV over 0.05 .. 2 Izref (the proof in
// tests/analysis/SpiceJunctionTest.cpp), the rest being its saturation
// current and its default tolerances.
//
// Instances, on the input node "in" from the source V1:
//   xbl xbs xbo  zpwl with the largest, the smallest and no load
//   xjl xjs xjo  zjct the same
//   xsh          zshort with R1 at the bottom of its tolerance: the short's
//                current Vin / (R1 (1 - t)) and R1's dissipation
//                Vin^2 / (R1 (1 - t)), which at the highest input is the
//                sheet's shortedR1Power
//   with tolerances also, zpwl only:
//   xll  R1 and Uz at the top of their range, the largest load (the least current)
//   xms  R1 and Uz at the bottom, the smallest load (the most current)
//   xmo  the same with no load
//   with an output spec, zpwl:
//   xlv  R1 at the top, Uz at the bottom, the largest load (the lowest output)
//   xhv  R1 at the bottom, Uz at the top, no load (the highest output)
// When the load is never unplugged, the no-load instances xbo, xjo and xmo
// are left out, and xhv takes the smallest load instead.
// A .dc line sweeps V1 over the input range (printing the outputs of xbl, xbs
// and xbo, for a plot in an interactive ngspice); the .control block sets V1 to
// the lowest, the nominal and the highest input in turn, solves the
// operating point, and prints after a line "input low|nominal|high" the
// vectors iz_<instance> (A) and vout_<instance> (V) of each diode instance,
// then ir1_sh (A) and pr1_sh (W) of the shorted one, one "name = value" a line.

#include "analysis/Sheet.h"

#include <string>

// The netlist, ASCII, with "." as the decimal mark whatever the sheet's.
std::string spiceNetlist(const RegulatorCircuit& circuit, const std::string& title);

// The thermal voltage k T / q at 27 C (300.15 K) that the netlist's junction
// diode is sized with: 0.025865 V.
double spiceThermalVoltage();

// The junction diode's model parameters in ngspice's units (V, A, ohm).
struct SpiceJunction {
    double bv;   // BV
    double ibv;  // IBV, Izref in A
    double rs;   // RS
    double nbv;  // NBV
};

// The least NBV the netlist writes: an ideal diode (Rd = 0) gets a junction
// slope of kSpiceLeastNbv Vt / Izref, 1.3 milliohm at 20 mA, which ngspice
// still solves with its default tolerances.
inline constexpr double kSpiceLeastNbv = 1e-3;

// The parameters of the netlist's junction for `diode`, by the rules above.
//   {9 V, 10 ohm, 22.5 mA}    -> BV 8.7994, IBV 0.0225, RS 8.8504, NBV 1
//   {9 V, 0.5 ohm, 22.5 mA}   -> BV 9, RS 0, NBV 0.43495 (slope 0.5 ohm)
//   {9 V, 0 ohm, 22.5 mA}     -> BV 9, RS 0, NBV 0.001
//   {9 V, 500 ohm, 22.5 mA}   -> BV 0.025865, RS 398.85, NBV 103.93 (Uk -2.25 V)
SpiceJunction spiceJunction(const ZenerDiode& diode);
