#pragma once
// One design from the eight entry texts to the four result texts, as the
// Calculate command runs it.

#include "calc/Regulator.h"

#include <array>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

using EntryTexts = std::array<std::string_view, 8>;  // E1 .. E8
using ResultTexts = std::array<std::string, 4>;      // L1 .. L4

// readEntry on each text in order E1 .. E8 with `decimalMark`; the first
// error ends the reading.
RegulatorInputs readInputs(const EntryTexts& texts, char decimalMark);

// The label texts of the results with `decimalMark`: L1..L3 with 0 decimals,
// L4 with 2, precision 7.
ResultTexts formatResults(const RegulatorResults& results, char decimalMark);

// The Calculate command from the entry texts: what the window shows, or the
// error that ends the command.
struct Calculation {
    CalculationOutcome outcome = CalculationOutcome::InvalidInput;
    ResultTexts results;       // L1 .. L4; empty when there is an error
    RegulatorInputs inputs{};  // E1 .. E8 as read; all read when there is no error
    RegulatorResults values;   // the results as singles, behind `results`
    // The message of the error when an entry is not a number or a value left
    // the floating-point range (without the error box's full stop), and the
    // error itself, of its own class, for a caller that passes it on.
    std::optional<std::string> error;
    std::exception_ptr fault;
    // The entry whose reading raised the error: its index (0 for E1) and
    // whether its text is not a number (EConvertError) rather than a value
    // beyond the single range (EOverflow). None when every entry
    // read and the error, if any, came from the calculation.
    struct FailedEntry {
        std::size_t index;
        bool notANumber;
    };
    std::optional<FailedEntry> failedEntry;
};

// Calculate: readInputs, calculateRegulator, formatResults. An error of the
// Exception family ends it where it is raised and is returned, not thrown:
// E1 .. E8 after a failing entry are not read, and the unit is left ready
// for the next calculation (FloatMode.h: calc/ restores the mode and clears
// the flags before it throws). Anything else (std::bad_alloc) goes on.
//   "9 20 5 10 10 40 5 10", '.'    -> Computed, "9" "14" "138" "0.28"
//   "0 0 0 0 0 0 0 0", '.'         -> InvalidInput, "0" "0" "0" "0.00"
//   "9 20 0 10 10 20 5 10", '.'    -> DiodeUnsuitable, "0" "0" "0" "0.00"
//   "5,6 10 0 10 15 30 3 20", ','  -> Computed, "4" "8" "116" "0,10"
//   "9 20 abc ...", '.'            -> error "'abc' is not a valid floating point value" (EConvertError)
//   "1e39 ...", '.'                -> error "Floating point overflow" (EOverflow)
//   failedEntry: "9 20 abc ..." -> {2, true};   "1e39 ..." -> {0, false};
//     "3e38 20 5 ..." (the calculation overflows) -> none
Calculation calculate(const EntryTexts& texts, char decimalMark);

// formatResults' four texts appended to `out`, each after `separator`.
//   9, 14, 138, 0.28 with '\t' -> "\t9\t14\t138\t0.28"
void appendResults(const RegulatorResults& results, char separator, char decimalMark, std::string& out);

struct DesignTexts {
    CalculationOutcome outcome;
    ResultTexts results;
};

// calculate, with its error thrown instead of returned.
DesignTexts designFromTexts(const EntryTexts& texts, char decimalMark);

// "Computed", "InvalidInput" or "DiodeUnsuitable".
const char* outcomeName(CalculationOutcome outcome);
