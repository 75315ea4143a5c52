#pragma once
// One design from the eight entry texts to the four result texts, as the
// Calculate command runs it.

#include "Regulator.h"

#include <array>
#include <string>
#include <string_view>

using EntryTexts = std::array<std::string_view, 8>;  // E1 .. E8
using ResultTexts = std::array<std::string, 4>;      // L1 .. L4

// readEntry on each text in order E1 .. E8; the first error ends the reading.
RegulatorInputs readInputs(const EntryTexts& texts);

// The label texts of the results: L1..L3 with 0 decimals, L4 with 2, precision 7.
ResultTexts formatResults(const RegulatorResults& results);

// formatResults' four texts appended to `out`, each after `separator`.
//   9, 14, 138, 0.28 with '\t' -> "\t9\t14\t138\t0.28"
void appendResults(const RegulatorResults& results, char separator, std::string& out);

struct DesignTexts {
    CalculationOutcome outcome;
    ResultTexts results;
};

// readInputs, calculateRegulator, formatResults. Throws what they throw.
DesignTexts designFromTexts(const EntryTexts& texts);

// "Computed", "InvalidInput" or "DiodeUnsuitable".
const char* outcomeName(CalculationOutcome outcome);
