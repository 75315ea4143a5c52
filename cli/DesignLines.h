#pragma once
// The design batch's rows: each line holds the eight entry texts E1 .. E8
// separated by tabs, and is answered with the outcome and the texts of
// L1 .. L4, or "error" and the text of the error box (Answer.h: with the
// sheet's numbers as name=value fields under --sheet, or as one JSON object
// under --json). An entry echoed in an error is escaped (SafeText.h), so that
// no answer holds a line end, a tab of its own or any other control
// character. The notes and the bound on a line are the batch's (Batch.h).
//   "9\t20\t5\t10\t10\t40\t5\t10"    -> "Computed\t9\t14\t138\t0.28"
//   "0\t0\t0\t0\t0\t0\t0\t0"         -> "InvalidInput\t0\t0\t0\t0.00"
//   "9\t20\tabc\t10\t10\t40\t5\t10"  -> "error\t'abc' is not a valid floating point value."
//   line 3 holding "9\t20\t5"         -> "error\tline 3: expected 8 tab-separated entries, found 3"
//   "\x1b[2J\t20\t..." (an escape byte) -> "error\t'\\x1b[2J' is not a valid floating point value."

#include "analysis/Sheet.h"
#include "calc/Design.h"
#include "cli/Batch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct DesignLineOptions {
    bool json = false;         // one JSON object per line instead of tab-separated values
    bool sheet = false;        // the design sheet's numbers with every answer
    char decimalMark = '.';    // in the entries and the result texts
    AnalysisOptions analysis;  // the parts' tolerances, test current, limits and open load for every sheet
    // The output limits as a tolerance about each line's Un (E1), a fraction;
    // none: analysis.outputLimits, if any, for every line.
    std::optional<double> outputTolerance;
};

// The sheet's options for one design of the entries: `options.analysis`
// with the output limits about E1 when `options.outputTolerance` is given, in
// `analysis`; an empty text, or what is wrong: the test current outside the
// diode's current range E7 .. E6 (when both read and E7 is at most E6; an
// entry that does not read, or a range the other way round, is the design's
// own answer).
//   E1 "12", tolerance 0.05                -> limits 11.4 .. 12.6 V
//   E6 "40", E7 "5", test current 50 mA    -> "--zener-test-current 50 mA is outside the diode's current
//                                             range, E7 5 mA to E6 40 mA"
std::string entriesAnalysis(const EntryTexts& texts, const DesignLineOptions& options, AnalysisOptions& analysis);

class DesignLines final : public LineAnswerer {
public:
    explicit DesignLines(const DesignLineOptions& options);

    void answerLine(std::string_view line, std::uint64_t lineNumber, std::string& out) const override;

    // The batch's options for these rows: errors in the rows' own form.
    BatchOptions batchOptions() const;

private:
    void answerEntries(const EntryTexts& texts, std::string& out) const;
    void answerPlainEntries(const EntryTexts& texts, std::string& out) const;
    void answerError(std::string_view message, std::string& out) const;

    DesignLineOptions options_;
    bool escapeResults_;
};
