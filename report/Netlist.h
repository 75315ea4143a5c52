#pragma once
// The design as an ngspice netlist, for a second opinion from a real
// simulator: `ngspice -b FILE.cir` prints the operating point of every corner.
//
// The circuit is the one of ZenerModel.h, built once per load case from two
// subcircuits that differ only in the diode:
//   zpwl  the piecewise-linear model itself, as a behavioural current source
//         I = max(V - Uk, 0) / Rd (Uk the knee);
//   zjct  a junction diode in reverse breakdown with BV, IBV and RS chosen to
//         give Uz and the slope Rd at Izref:
//           IBV = Izref,  RS = Rd - N Vt / Izref,  BV = Uz - RS Izref
//         (N = 1, Vt = k T / q at 27 C). Its slope is Rd only at Izref;
//         elsewhere its voltage lies below the line by
//           Vt (x - 1 - ln x),  x = Iz / Izref.
//         When Rd < Vt / Izref, RS is 0 and the junction is steeper than Rd.
// Each subcircuit holds R1, a 0 V source "vm" that measures the diode's
// current, the diode and the load as a constant-current sink.
//
// Instances, on the input node "in" from the source V1:
//   xbl xbs xbo  zpwl with the largest, the smallest and no load
//   xjl xjs xjo  zjct the same
//   with tolerances also, zpwl only:
//   xll  R1 and Uz at the top of their range, the largest load (the least current)
//   xms  R1 and Uz at the bottom, the smallest load (the most current)
//   xmo  the same with no load
// A .dc line sweeps V1 over the input range (printing the outputs of xbl, xbs
// and xbo, for a plot in an interactive ngspice); the .control block sets V1 to
// the lowest, the nominal and the highest input in turn, solves the
// operating point, and prints after a line "input low|nominal|high" the
// vectors iz_<instance> (A) and vout_<instance> (V), one "name = value" a line.

#include "analysis/Sheet.h"

#include <string>

// The netlist, ASCII, with "." as the decimal mark whatever the sheet's.
std::string spiceNetlist(const RegulatorCircuit& circuit, const std::string& title);

// The thermal voltage k T / q at 27 C (300.15 K) that the netlist's junction
// diode is sized with: 0.025865 V.
double spiceThermalVoltage();
