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
//   IBV = Izref,  N = NBV,  Vt = k T / q at 27 C, and
//   Rd >= Vt / Izref:  NBV = 1,  RS = Rd - Vt / Izref,  BV = Uz - RS Izref
//   Rd <  Vt / Izref:  NBV = Rd Izref / Vt (at least spiceLeastNbv),  RS = 0,  BV = Uz
// so that its voltage at Izref is Uz and its slope there Rd. N follows NBV
// because ngspice limits each Newton step of the junction by N Vt: with
// N = 1 over a steeper breakdown its operating point at the second and
// later inputs was no solution at all (R1's current not the diode's and the
// load's, by a third). ngspice's breakdown branch ends 3 N Vt short of
// 0 V, where its reverse region takes over and the current steps by
// IBV exp(3 - BV / (NBV Vt)): nothing for a Zener's BV, 0.7 % of Izref at
// BV = 8 Vt (0.21 V) with NBV = 1, so much below that a circuit whose
// current falls in the step has no solution. So BV is at least
// kSpiceLeastBv Vt (or Uz when that is smaller): where the knee Uk is below
// 7 Vt, the line reaching 0 V included, the junction keeps the slope Rd and
// stands kSpiceLeastBv Vt - (Uk + Vt) above Uz at Izref. BV > 0 and RS >= 0
// always.
// Elsewhere than at Izref the junction lies below the model's line by
//   NBV Vt (x - 1 - ln x),   x = Iz / Izref
// that is, with NBV = 1: 52.9 mV at 0.05 Izref, 36.3 mV at 0.1 Izref,
// 5.0 mV at 0.5 Izref, 0 at Izref, 2.4 mV at 1.5 Izref, 6.7 mV at 1.9 Izref
// (a smaller NBV scales these down). ngspice's own junction keeps to that
// curve within 4 uV over 0.05 .. 2 Izref when solved with tight tolerances
// (tests/analysis/SpiceJunctionTest.cpp); as the netlist runs, with ngspice's
// default tolerances, each junction instance's output stays within 1.5 times
// the deviation plus 0.2 mV of the sheet's corner, and its current within
// that over R1.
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
//   with an output range, zpwl:
//   xlv  R1 at the top, Uz at the bottom, the largest load (the lowest output)
//   xhv  R1 at the bottom, Uz at the top, no load (the highest output)
// When the load is never unplugged, the no-load instances xbo, xjo and xmo
// are left out, and xhv takes the smallest load instead.
// With Rd as a range (Tolerances::rdMin below Rd), a comment line gives the
// range and each corner's zpwl instance comes again with an "r" after its
// name (xllr, xmsr, xmor, xlvr, xhvr; xblr, xbsr, xbor without
// tolerances), a zpwlr whose Rd is rdMin and whose knee is on the same line
// through (Izref, Uz): Uz - rdMin Izref.
// A .dc line sweeps V1 over the input range (printing the outputs of xbl, xbs
// and xbo, for a plot in an interactive ngspice); the .control block sets V1 to
// the lowest, the nominal and the highest input in turn, solves the
// operating point, and prints after a line "input low|nominal|high" the
// vectors iz_<instance> (A) and vout_<instance> (V) of each diode instance,
// then ir1_sh (A) and pr1_sh (W) of the shorted one, one "name = value" a line.
//
// The temperature, when the netlist is given one (SpiceTemperature), in the
// thermal model of analysis/Thermal.h:
//   - the circuit runs at Ttest (.temp), where Uz is the datasheet's;
//   - the behavioural diode's knee moves with ngspice's circuit temperature
//     `temper`: Uk + tcz (temper - Ttest), tcz the middle of TC's range in
//     V/K; the junction diode's BV the same way, by ngspice's TCV = -tcz
//     (V/K; BV(T) = BV - TCV (T - TNOM)) with TNOM = Ttest;
//   - the self-heating: a subcircuit zheat whose behavioural diode's knee
//     moves with the voltage of a thermal node tj (1 V = 1 C), into which the
//     diode's dissipation flows as a current (1 A = 1 W) through a resistor
//     RthJA (1 ohm = 1 K/W) to a node ta held at the ambient, so that
//     TJ = TA + RthJA PD at the operating point, the steady state of
//     selfHeatedPoint. Four instances, each on a supply of its own: xhml and
//     xhmh with the most current (the highest input, R1 and Uz at the bottom,
//     no load or the smallest when it is never unplugged), xhll and xhlh with
//     the least (the lowest input, R1 and Uz at the top, the largest load);
//     the last letter the lower (l) or upper (h) end of TC's range;
//   - after the inputs, the .control block keeps V1 at the nominal input and
//     sets the temperature and the ambient to the lowest, the middle and the
//     highest ambient in turn, prints after a line "ambient low|middle|high"
//     iz_ and vout_ of every diode instance (its diode at the ambient, with
//     no self-heating) and iz_, vout_ and tj_ (C) of each heated instance.
// ngspice 39 knows TCV, not TBV1 (which it ignores with a warning).

#include "analysis/Sheet.h"

#include <optional>
#include <string>

// The diode's temperature as the netlist carries it: the ambient range,
// the temperature coefficient's range, the datasheet's test temperature
// and the thermal resistance from junction to ambient.
struct SpiceTemperature {
    double ambientMin;         // TA, C
    double ambientMax;         // C
    double coefficientLow;     // TC, mV/K
    double coefficientHigh;    // mV/K
    double testTemperature;    // Ttest, C
    double thermalResistance;  // RthJA, K/W
};

// The netlist, ASCII, with "." as the decimal mark whatever the sheet's;
// with `temperature`, its temperature and self-heating as above, and
// without, the netlist of the circuit alone.
//   {-20 .. 70 C, TC 0 .. 9.6 mV/K, Ttest 25 C, 100 K/W} ->
//       ".param ttest=25 tcz=0.0048", ".temp 25", tnom=25 tcv=-0.0048 on
//       dzener, "xhml ihi ohml ta zheat params: r=... tc=0 rth=100", and
//       "option temp = -20" / "option temp = 25" / "option temp = 70" blocks
std::string spiceNetlist(const RegulatorCircuit& circuit, const std::string& title,
                         const std::optional<SpiceTemperature>& temperature = std::nullopt);

// The temperature the netlist carries for `circuit`: its diode's ambient
// range, TC (0 .. 0 when none is given, Uz not moving), Ttest and RthJA (0
// when none is given: no self-heating); none when the circuit has no
// temperature.
//   the 24 V rail with --tc 0.08% --rth-ja 100 --ambient 0:50
//     -> {0 .. 50 C, TC 0 .. 9.6 mV/K, Ttest 25 C, 100 K/W}
std::optional<SpiceTemperature> spiceTemperatureOf(const RegulatorCircuit& circuit);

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

// The least NBV the netlist writes, for Uz in V: the junction's exponential
// runs over NBV Vt, and a node's voltage converges within 1e-3 of itself
// by ngspice's default tolerances; NBV Vt at least kSpiceLeastExponentShare
// Uz keeps the ideal diode's junction (Rd = 0) a solvable one, with the slope
// kSpiceLeastExponentShare Uz / Izref: 0.4 milliohm for 9 V at 22.5 mA.
inline constexpr double kSpiceLeastExponentShare = 1e-6;
double spiceLeastNbv(double zenerVoltage);
// The least BV the netlist writes, in Vt: 0.207 V.
inline constexpr double kSpiceLeastBv = 8;

// The parameters of the netlist's junction for `diode`, by the rules above,
// for Uz > 0 and Izref > 0 (every diode a request that passes its checks has).
//   {9 V, 10 ohm, 22.5 mA}    -> BV 8.8009, IBV 0.0225, RS 8.8504, NBV 1
//   {9 V, 0.5 ohm, 22.5 mA}   -> BV 9, RS 0, NBV 0.43495 (slope 0.5 ohm)
//   {9 V, 0 ohm, 22.5 mA}     -> BV 9, RS 0, NBV 0.00034796 (slope 0.4 milliohm)
//   {9 V, 500 ohm, 22.5 mA}   -> BV 0.20692, RS 498.85, NBV 1 (Uk -2.25 V: 2.43 V above Uz at Izref)
SpiceJunction spiceJunction(const ZenerDiode& diode);
