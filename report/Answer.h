#pragma once
// One design's answer, as both the argument mode and the batch write it: the
// outcome and the four result texts, or the error, and with --sheet the
// design sheet; and the writers of its three output forms (designText for
// people, designJson, designTsv), and of the supply-first answer's two
// machine forms (supplyJson, supplyTsv; formatSupplyText in SheetText.h is
// its text for people).

#include "analysis/Sheet.h"
#include "analysis/SupplyFirst.h"
#include "calc/Design.h"

#include <optional>
#include <string>
#include <string_view>

// What a design's answer holds beyond the window's results.
struct AnswerOptions {
    bool sheet = false;  // the design sheet, computed unless there is an error
    // The results' exact values and, for InvalidInput and DiodeUnsuitable,
    // the sheet's reason in the JSON, with or without the sheet. A sheet
    // brings them along in any case.
    bool explain = false;
    AnalysisOptions analysis;  // the parts' tolerances and test current for the sheet
    char decimalMark = '.';    // of the entries, the result texts and the reason's numbers
};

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
    // designJson writes `values` and `reason`: asked for (AnswerOptions::explain)
    // or brought along by the sheet.
    bool explained = false;
    RegulatorResults values;
    std::string reason;
};

// Calculate on the entries (Design.h) and, as `options` ask and there is no
// error, the sheet and the reason. An error is answered with the error box's
// text, as after a failed Calculate.
//   ("9 20 5 10 10 40 5 10", {})             -> Computed, "9" "14" "138" "0.28", no sheet
//   ("9 20 abc ...", {})                     -> error "'abc' is not a valid floating point value.", entry 2
//   ("0 0 0 0 0 0 0 0", explain)             -> InvalidInput, reason "E1, the output voltage Un, must be ..."
DesignAnswer designAnswer(const EntryTexts& texts, const AnswerOptions& options);

// An answer that is only an error message (escaped here): a batch line that
// holds no design, a supply-first line that holds no request.
DesignAnswer errorOnlyAnswer(std::string_view message);

// What the window shows, for people: the message of InvalidInput or
// DiodeUnsuitable on its lines, the four results under their captions, and
// with a sheet a blank line and the sheet (formatSheetText).
//   Computed -> "Factor to stabilizations, Kstab., units: 9\nInput voltage Uinput, V: 14\n..."
std::string designText(const DesignAnswer& answer, char decimalMark);

// One JSON object on one line, without a line end:
//   {"outcome":"Computed","results":["9","14","138","0.28"]}
//   {"outcome":"error","entry":2,"error":"'abc' is not a valid floating point value."}
// ("entry", 1 for E1, only when the error stopped at an entry), with
// "sheet":{...} (sheetMembers, null where there is no value, flags true or
// false) when the answer has one, and before it, for a computed sheet,
//   "verdict":{"works":false,"failures":[{"name":"diodeAboveMaximum","corner":"openLoad",
//    "by":0.0034844...,"limit":0.04}],"warnings":[...],"loadRegulation":0.1399...,...}
// (verdictMembers with the lists, by and limit in SI units); explained also
//   {"outcome":"Computed","results":[...],"values":{"kstab":8.999999046325684,
//    "inputVoltage":13.84615421295166,"r1":138.46153259277344,"r1Power":0.2803846597671509}}
//   {"outcome":"InvalidInput","results":[...],"error":"E4, the lower deviation ..."}
// Every number is written as the tab-separated form writes it (shortestText:
// the fewest digits that read back to the same double, 130 as "130"), and a
// value that is not finite as null.
std::string designJson(const DesignAnswer& answer);

// One line of tab-separated values, without a line end: the outcome and the
// four results, then with a computed sheet the verdict's fields (works=...,
// failures= and warnings= as comma-separated name:corner:by:limit items, then
// the rest of verdictMembers but efficiency and rdShare, which the sheet's
// members of those names hold), then each sheet member as name=value (the
// value in JSON's number form, true or false for a flag, empty where there
// is none); or "error" and the message. No field holds a tab or any other
// control character.
//   "Computed\t9\t14\t138\t0.28"
//   "error\t'\x1b' is not a valid floating point value." (with \x1b as four characters)
std::string designTsv(const DesignAnswer& answer);

// The supply-first answer as one JSON object on one line: "mode":
// "supply-first", "outcome", supplyMembers (r1Max null when unbounded, the
// flags true or false) with "series" after r1Chosen, then "pick",
// "outputLimits" ({"min":..,"max":..} or null), "loadMayBeUnplugged",
// "r1MinSetBy" and "r1MaxSetBy" (windowBoundName), "others", "finerSeries",
// "candidates" (each {"resistance","chosen","margin","zenerCurrentLowest",
// "zenerCurrentHighest","outputVoltageMin","outputVoltageMax","zenerPowerMax",
// "r1Power","r1PowerRating","efficiency","works"} in SI units), "verdict"
// and "sheet" (ballastResistance and circuitMembers at the chosen, given or
// nearest value), both null when there is none.
//   {"mode":"supply-first","outcome":"Feasible","r1Min":59.18...,...,"pick":"least-power",...}
std::string supplyJson(const SupplyFirstDesign& design);

// The supply-first answer as one line of tab-separated values: "Feasible",
// "NoStandardValue" or "Infeasible", then r1Min, r1Max (empty when
// unbounded), r1Chosen (empty where there is none), then with `withSheet`
// supplyMembers, pick=, r1MinSetBy=, r1MaxSetBy=, and at a chosen or given
// value the verdict's fields (as designTsv writes them, efficiency left to
// the circuit's member) and circuitMembers (but resistorTolerance, a
// supply-first member already),
// as name=value.
//   (7 .. 9 V, 5.1 V, 30 mA, 1 .. 65 mA, Rd 7, false) -> "Feasible\t59.53...\t65.25...\t62"
std::string supplyTsv(const SupplyFirstDesign& design, bool withSheet);
