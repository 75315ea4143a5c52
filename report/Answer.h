#pragma once
// One design's answer, as both the argument mode and the batch write it: the
// outcome and the four result texts, or the error, and with --sheet the
// design sheet.

#include "analysis/Sheet.h"
#include "analysis/SupplyFirst.h"
#include "calc/Design.h"

#include <optional>
#include <string>

struct DesignAnswer {
    // The error box's text, escaped for output (escapeText); set when an
    // entry is not a number or a value left the floating-point range, and
    // for batch lines that hold no design.
    std::optional<std::string> error;
    // With an error: the entry it stopped at, when it stopped at one (Design.h).
    std::optional<Calculation::FailedEntry> failedEntry;
    CalculationOutcome outcome = CalculationOutcome::InvalidInput;
    ResultTexts results;  // the label texts, exactly as the window shows them
    std::optional<DesignSheet> sheet;
    // With `detailed`, the JSON also carries the four results' exact values
    // ("values") and, for InvalidInput and DiodeUnsuitable, the sheet's
    // reason as "error". The batch leaves it off, so that its answers without
    // --sheet stay as they were.
    bool detailed = false;
    RegulatorResults values;
    std::string reason;
};

// Calculate on the entries with `decimalMark` (Design.h) and, when asked and
// there is no error, the sheet. An error is answered with the error box's
// text, as after a failed Calculate.
DesignAnswer answerDesign(const EntryTexts& texts, bool withSheet, char decimalMark);

// The same with the parts' tolerances and test current for the sheet, and
// with `detailed` (the reason is computed whether or not the sheet is asked
// for); the reason's numbers use `decimalMark`.
DesignAnswer answerDesign(const EntryTexts& texts, bool withSheet, const AnalysisOptions& options, bool detailed,
                          char decimalMark);

// An answer that is only an error message (not yet escaped).
DesignAnswer errorAnswer(std::string_view message);

// One JSON object on one line, without a line end:
//   {"outcome":"Computed","results":["9","14","138","0.28"]}
//   {"outcome":"error","error":"'abc' is not a valid floating point value."}
// with "sheet":{...} (sheetMembers, null where there is no value) when the
// answer has one; detailed (or with a sheet) also
//   {"outcome":"Computed","results":[...],"values":{"kstab":8.99999904632568,
//    "inputVoltage":13.84615421295166,"r1":138.46153259277344,"r1Power":0.2803846597671509}}
//   {"outcome":"InvalidInput","results":[...],"error":"E4, the lower deviation ..."} Every number is written so that it
//   reads back to the
// same double.
std::string answerJson(const DesignAnswer& answer);

// One line of tab-separated values, without a line end: the outcome and the
// four results, then with a sheet each sheet member as name=value (the value
// in JSON's number form, empty where there is none); or "error" and the
// message. No field holds a tab or any other control character.
//   "Computed\t9\t14\t138\t0.28"
//   "error\t'\x1b' is not a valid floating point value." (with \x1b as four characters)
std::string answerTsv(const DesignAnswer& answer);

// The supply-first answer as one JSON object on one line: "mode":
// "supply-first", r1Min, r1Max (null when unbounded), feasible, r1Chosen
// (null when none), series, others, the remedies, and "sheet" (circuitMembers
// at the chosen value, null when none).
std::string supplyJson(const SupplyFirstDesign& design);

// The supply-first answer as one line of tab-separated values: "Feasible",
// "NoStandardValue" or "Infeasible", then r1Min, r1Max, r1Chosen (empty
// where there is none), then with `withSheet` supplyMembers and
// circuitMembers as name=value.
std::string supplyTsv(const SupplyFirstDesign& design, bool withSheet);
