#include "cli/DesignLines.h"

#include "calc/ErrorText.h"
#include "calc/Exceptions.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"
#include "calc/ResultText.h"
#include "calc/WideInteger.h"
#include "report/Answer.h"
#include "report/DoubleText.h"
#include "report/SafeText.h"

std::string entriesAnalysis(const EntryTexts& texts, const DesignLineOptions& options, AnalysisOptions& analysis) {
    analysis = options.analysis;
    const char mark = options.decimalMark;
    float un = 0;
    if (options.outputTolerance && tryReadEntry(texts[0], mark, un) == EntryProblem::None) {
        const double t = *options.outputTolerance;
        analysis.outputLimits = OutputLimits{double(un) * (1 - t), double(un) * (1 + t)};
    }
    float most = 0;
    float least = 0;
    if (analysis.zenerTestCurrent && tryReadEntry(texts[5], mark, most) == EntryProblem::None &&
        tryReadEntry(texts[6], mark, least) == EntryProblem::None && least <= most) {
        // Compared as the entries hold their values, in singles: a test current
        // written as E6 is written is E6's.
        const double current = *analysis.zenerTestCurrent;
        const float single = static_cast<float>(current);
        if (!(single >= least && single <= most && current > 0)) {
            return "--zener-test-current " + shortestText(current, mark) +
                   " mA is outside the diode's current range, E7 " + shortestText(least, mark) + " mA to E6 " +
                   shortestText(most, mark) + " mA";
        }
    }
    return {};
}

DesignLines::DesignLines(const DesignLineOptions& options)
    : options_(options),
      // Result texts are digits, '-', 'E', "INF", "NAN" and the decimal
      // mark: they need escaping only when the mark does.
      escapeResults_(!isPlainText(std::string_view(&options.decimalMark, 1))) {}

BatchOptions DesignLines::batchOptions() const {
    BatchOptions batch;
    batch.json = options_.json;
    batch.longAnswers = options_.json || options_.sheet;
    return batch;
}

void DesignLines::answerLine(std::string_view line, std::uint64_t lineNumber, std::string& out) const {
    // Where each entry begins and ends; filled before it is read.
    std::size_t begins[8];
    std::size_t ends[8];
    std::size_t count = 0;
    if (!line.empty()) {
        std::size_t fieldStart = 0;
        const auto tabAt = [&](std::size_t i) {
            if (count < 8) {
                begins[count] = fieldStart;
                ends[count] = i;
            }
            ++count;
            fieldStart = i + 1;
        };
        // Eight bytes at a time: a tab is a byte equal to 9, found without a
        // branch per byte (entries are a few bytes long, so a branch per
        // byte is mispredicted at every field's end).
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
        constexpr std::uint64_t kTabs = 0x0909090909090909u;
        std::size_t i = 0;
        for (; i + 8 <= line.size(); i += 8) {
            std::uint64_t word = 0;  // the first byte lowest (one load where the processor is little-endian)
            for (std::size_t k = 0; k < 8; ++k) {
                word |= std::uint64_t{static_cast<unsigned char>(line[i + k])} << (8 * k);
            }
            const std::uint64_t x = word ^ kTabs;  // a zero byte where a tab was
            // The top bit of each zero byte of x, exactly (no borrow between bytes).
            for (std::uint64_t found = ~(((x & kLow7) + kLow7) | x | kLow7); found != 0; found &= found - 1) {
                tabAt(i + static_cast<std::size_t>(wide::countTrailingZeros(found) / 8));
            }
        }
        for (; i < line.size(); ++i) {
            if (line[i] == '\t') tabAt(i);
        }
        tabAt(line.size());
    }
    if (count != 8) {
        appendLineError(lineNumber, "expected 8 tab-separated entries, found " + std::to_string(count), options_.json,
                        out);
        return;
    }
    const auto entry = [&](std::size_t n) { return line.substr(begins[n], ends[n] - begins[n]); };
    const EntryTexts texts = {entry(0), entry(1), entry(2), entry(3), entry(4), entry(5), entry(6), entry(7)};
    answerEntries(texts, out);
}

void DesignLines::answerEntries(const EntryTexts& texts, std::string& out) const {
    if (!options_.json && !options_.sheet) {
        answerPlainEntries(texts, out);
        return;
    }
    AnswerOptions answerOptions;
    answerOptions.sheet = options_.sheet;
    answerOptions.decimalMark = options_.decimalMark;
    if (options_.sheet) {
        const std::string problem = entriesAnalysis(texts, options_, answerOptions.analysis);
        if (!problem.empty()) {
            const DesignAnswer answer = errorOnlyAnswer(problem);
            out += options_.json ? designJson(answer) : designTsv(answer);
            out += '\n';
            return;
        }
    }
    const DesignAnswer answer = designAnswer(texts, answerOptions);
    out += options_.json ? designJson(answer) : designTsv(answer);
    out += '\n';
}

// The plain answer, straight into the text: designTsv's line without
// building it first. A mistyped entry, the commonest error, is answered
// without raising it.
void DesignLines::answerPlainEntries(const EntryTexts& texts, std::string& out) const {
    RegulatorInputs in{};
    float* const entries[] = {&in.outputVoltage,       &in.loadCurrentMax,        &in.loadCurrentMin,
                              &in.inputDeviationLower, &in.inputDeviationUpper,   &in.zenerCurrentMax,
                              &in.zenerCurrentMin,     &in.zenerDynamicResistance};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const EntryProblem problem = tryReadEntry(texts[i], options_.decimalMark, *entries[i]);
        if (problem == EntryProblem::None) continue;
        answerError(problem == EntryProblem::NotANumber ? entryErrorMessage(texts[i]) : kOverflowMessage, out);
        return;
    }
    // A design that faults is answered with its error's message, without
    // raising it; calc/ puts the unit back, so the next line starts clean.
    const RegulatorAttempt attempt = tryCalculateRegulator(in);
    if (!attempt.design) {
        answerError(floatFaultMessage(attempt.fault), out);
        return;
    }
    const RegulatorDesign& design = *attempt.design;
    out += outcomeName(design.outcome);
    if (escapeResults_) {
        for (const std::string& text : formatResults(design.results, options_.decimalMark)) {
            out += '\t';
            appendEscapedText(text, out);
        }
    } else {
        appendResults(design.results, '\t', options_.decimalMark, out);
    }
    out += '\n';
}

void DesignLines::answerError(std::string_view message, std::string& out) const {
    out += "error\t";
    appendEscapedText(errorBoxText(message), out);
    out += '\n';
}
