#pragma once
// What voltira-calc's fronts share when they write: the exit codes, texts to
// a stream, and the plot and netlist files.

#include "analysis/Sheet.h"
#include "cli/Options.h"

#include <cstdio>
#include <string>
#include <string_view>

inline constexpr int kExitAnswered = 0;
inline constexpr int kExitDesignError = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInputOutput = 3;

// Writes `text` as it is: the callers have escaped what came from the user.
bool writeText(std::FILE* stream, std::string_view text);

// Writes the results' text to standard output; kExitAnswered, or
// kExitInputOutput (with the system's message on standard error) when it
// cannot.
int writeResults(std::string_view text);

// The plot (--plot) and the netlist (--spice) of a circuit, when asked for:
// kExitAnswered, or kExitInputOutput with what went wrong on standard error.
int writeFiles(const CommandLine& line, const RegulatorCircuit& circuit, const CircuitAnalysis& analysis,
               const std::string& title, char mark);
