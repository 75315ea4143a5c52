#pragma once
// One design's answer, as both the argument mode and the batch write it: the
// outcome and the four result texts, or the error, and with --sheet the
// design sheet.

#include "Design.h"
#include "Sheet.h"

#include <optional>
#include <string>

struct DesignAnswer {
    // The error box's text, escaped for output (escapeText); set when an
    // entry is not a number or a value left the floating-point range, and
    // for batch lines that hold no design.
    std::optional<std::string> error;
    CalculationOutcome outcome = CalculationOutcome::InvalidInput;
    ResultTexts results;  // the label texts, exactly as the window shows them
    std::optional<DesignSheet> sheet;
};

// Calculate on the entries with `decimalMark` (Design.h) and, when asked and
// there is no error, the sheet. An error is answered with the error box's
// text, as after a failed Calculate.
DesignAnswer answerDesign(const EntryTexts& texts, bool withSheet, char decimalMark);

// An answer that is only an error message (not yet escaped).
DesignAnswer errorAnswer(std::string_view message);

// One JSON object on one line, without a line end:
//   {"outcome":"Computed","results":["9","14","138","0.28"]}
//   {"outcome":"error","error":"'abc' is not a valid floating point value."}
// with "sheet":{...} (sheetMembers, null where there is no value) when the
// answer has one. Every number is written so that it reads back to the
// same double.
std::string answerJson(const DesignAnswer& answer);

// One line of tab-separated values, without a line end: the outcome and the
// four results, then with a sheet each sheet member as name=value (the value
// in JSON's number form, empty where there is none); or "error" and the
// message. No field holds a tab or any other control character.
//   "Computed\t9\t14\t138\t0.28"
//   "error\t'\x1b' is not a valid floating point value." (with \x1b as four characters)
std::string answerTsv(const DesignAnswer& answer);
