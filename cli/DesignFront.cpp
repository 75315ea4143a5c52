#include "cli/DesignFront.h"

#include "calc/Exceptions.h"
#include "calc/Numbers.h"
#include "cli/Batch.h"
#include "cli/DesignLines.h"
#include "cli/Outputs.h"
#include "report/Answer.h"

#include <unistd.h>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

namespace {

// A hint for a number written with the other decimal mark: empty, or a line
// that tells how to write it.
//   ("1,5", '.') -> "  The decimal mark is '.'; write 1.5, or use --decimal-mark ','\n"
//   ("1.5", ',') -> "  The decimal mark is ','; write 1,5, or use --decimal-mark '.'\n"
//   ("1,000,000", '.') -> ""  (not a number with either mark);  ("abc", '.') -> ""
std::string otherMarkHint(std::string_view text, char mark) {
    if (mark != '.' && mark != ',') return {};
    const char other = mark == '.' ? ',' : '.';
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos || text.find(other) == std::string_view::npos) return {};
    std::string rewritten(text.substr(first, text.find_last_not_of(' ') + 1 - first));
    for (char& c : rewritten) {
        if (c == other) c = mark;
    }
    try {
        readEntry(rewritten, mark);
    } catch (const Exception&) {
        return {};
    }
    return std::string("  The decimal mark is '") + mark + "'; write " + rewritten + ", or use --decimal-mark '" +
           other + "'\n";
}

// The error of a design from the command line, for standard error: with the
// entry it stopped at, when it stopped at one.
//   voltira-calc: entry 6 (Maximum current to stabilizations through VD1, mA):
//     'abc' is not a valid floating point value.
std::string designErrorText(const EntryTexts& texts, const DesignAnswer& answer, char mark) {
    const std::string& error = *answer.error;
    if (!answer.failedEntry) return error + "\n";
    const std::size_t index = answer.failedEntry->index;
    std::string text =
        "voltira-calc: entry " + std::to_string(index + 1) + " (" + entryCaption(index) + "):\n  " + error + "\n";
    if (answer.failedEntry->notANumber) text += otherMarkHint(texts[index], mark);
    return text;
}

// The sheet's options of the command line, for every design: the parts, the
// output limits (a tolerance about Un is each design's: outputTolerance) and
// the open load.
DesignLineOptions sheetOptions(const CommandLine& line) {
    DesignLineOptions options;
    AnalysisOptions& analysis = options.analysis;
    if (line.resistorTolerance) analysis.resistorTolerance = *line.resistorTolerance / 100;
    analysis.zenerTolerance = line.zenerTolerance.value_or(0) / 100;
    analysis.zenerTestCurrent = line.zenerTestCurrent;
    if (line.outputRange) analysis.outputLimits = OutputLimits{line.outputRange->first, line.outputRange->second};
    if (line.outputTolerance) options.outputTolerance = *line.outputTolerance / 100;
    analysis.loadMayBeUnplugged = !line.loadNeverUnplugged;
    options.decimalMark = line.mark;
    return options;
}

}  // namespace

int answerDesignArguments(const CommandLine& line, char mark) {
    EntryTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = line.entries[i];
    AnswerOptions options;
    options.sheet = line.sheet || line.writesFiles();
    options.explain = true;
    options.decimalMark = mark;
    if (options.sheet) {
        const std::string problem = entriesAnalysis(texts, sheetOptions(line), options.analysis);
        if (!problem.empty()) return usageError(problem, line.json);
    }
    const DesignAnswer answer = designAnswer(texts, options);

    if (answer.error && !line.json) {
        writeText(stderr, designErrorText(texts, answer, mark));
        return kExitDesignError;
    }
    DesignAnswer shown = answer;
    if (!line.sheet) shown.sheet.reset();
    const std::string text = line.json ? designJson(shown) + "\n" : designText(shown, mark);
    const int written = writeResults(text);
    if (written != kExitAnswered) return written;
    if (answer.error) return kExitDesignError;

    if (line.writesFiles()) {
        const auto* computed = answer.sheet ? std::get_if<ComputedSheet>(&*answer.sheet) : nullptr;
        if (!computed) {
            writeText(stderr, std::string("voltira-calc: no ") + (line.plotPath ? "plot" : "netlist") +
                                  " written: the design is " + outcomeName(answer.outcome) + "\n");
            return kExitDesignError;
        }
        std::string title = "voltira-calc";
        for (const std::string_view& entry : texts) title += " " + std::string(entry);
        return writeFiles(line, computed->circuit, computed->analysis, title, mark);
    }
    return kExitAnswered;
}

int answerDesignBatch(const CommandLine& line, char mark) {
    std::fflush(stdout);
    DesignLineOptions rows = sheetOptions(line);
    rows.json = line.json;
    rows.sheet = line.sheet;
    rows.decimalMark = mark;
    const DesignLines answerer(rows);
    BatchOptions options = answerer.batchOptions();
    options.jobs = line.jobs != 0 ? line.jobs : defaultBatchJobs();
    runBatch(STDIN_FILENO, STDOUT_FILENO, answerer, options);
    return kExitAnswered;
}
