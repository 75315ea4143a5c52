#pragma once
// voltira-calc's supply-first design (--supply ...): the request from the
// options, one design printed for people (or as JSON) with its plot and
// netlist when asked; and the supply-first batch (SupplyLines.h).

#include "cli/Options.h"

// One supply-first design from `line`'s options: the exit code. What is
// missing or wrong in them is a usage error:
//   --supply 24 without --supply-deviation -> "--supply NOMINAL needs --supply-deviation LOWER:UPPER"
//   --zener-current 40:40                  -> "the diode's maximum current must be above its minimum"
//   --r1 0                                 -> "R1 must be above 0 ohm"
// A design whose figures left the floating-point range is an error, exit
// code 1, as an entry beyond it is (supplyOverflowProblem).
int answerSupplyFirst(const CommandLine& line, char mark);

// --choose-diode: every catalogue part whose Vz fits --output tried for the
// supply-first design of `line`'s supply, load, output limits, series, pick and
// R1 tolerance (chooseDiode, DiodeChoice.h); the ranking as text, or as JSON
// with --json. The entries are the series to try, comma-separated. The
// exit code; a diode's option among the options is a usage error:
//   --diode 1N4733A -> "--diode does not go with --choose-diode: ..."
//   an entry "TO-92" -> "--choose-diode finds no series 'TO-92' in the catalogue; ..."
int answerChooseDiode(const CommandLine& line);

// The supply-first batch on standard input and output, with the series, the
// tolerances, the test current, the output limits, the pick, the open load and
// the decimal mark of `line`: the exit code. Throws std::system_error when
// reading or writing fails (Batch.h).
int answerSupplyFirstBatch(const CommandLine& line);
