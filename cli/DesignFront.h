#pragma once
// voltira-calc's design from the eight entries: one design from the command
// line, printed as the window shows it (or as JSON), with the sheet, the
// plot and the netlist when asked; and the design batch (DesignLines.h).

#include "cli/Options.h"

// One design from `line`'s eight entries with `mark`: the exit code. An
// error is written to standard error naming the entry it stopped at, with a
// hint when the entry is a number with the other decimal mark:
//   voltira-calc: entry 6 (Maximum current to stabilizations through VD1, mA):
//     '4,5' is not a valid floating point value.
//     The decimal mark is '.'; write 4.5, or use --decimal-mark ','
// A test current outside E7 .. E6 is wrong usage (entriesAnalysis):
//   --sheet --zener-test-current 50 with E6 40, E7 5
//     -> "--zener-test-current 50 mA is outside the diode's current range, E7 5 mA to E6 40 mA"
int answerDesignArguments(const CommandLine& line, char mark);

// The design batch on standard input and output: the exit code. Throws
// std::system_error when reading or writing fails (Batch.h).
int answerDesignBatch(const CommandLine& line, char mark);
