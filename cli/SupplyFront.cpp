/*
 * Answers the command line's supply-first questions: one design, a choice among catalogue diodes,
 * or a batch read from standard input. The options common to all three are gathered by partsOf;
 * the first two add the supply, output and load, and have the request checked before anything is
 * computed. A problem travels as text, empty when there is none, and becomes a usage error.
 * Results are written before any plot or netlist, and the exit code tells how far the answer got.
 */
#include "cli/SupplyFront.h"

#include "analysis/DiodeChoice.h"
#include "analysis/SupplyFirst.h"
#include "cli/Batch.h"
#include "cli/DiodeFront.h"
#include "cli/Outputs.h"
#include "cli/SupplyLines.h"
#include "report/Answer.h"
#include "report/DiodeChoiceText.h"
#include "report/PartsList.h"
#include "report/SheetText.h"
#include "report/TextColumns.h"

#include <unistd.h>
#include <cstdio>
#include <algorithm>
#include <string>
#include <string_view>

namespace {

// What every supply-first request of the options takes: the series, the
// tolerances, the test current, the output limits, the pick and whether the
// load may be unplugged.
SupplyRanges partsOf(const CommandLine& line) {
    SupplyRanges parts;
    parts.series = line.series;
    parts.resistorTolerance = line.resistorTolerance;
    // Without the option the Zener voltage counts as exact.
    parts.zenerTolerance = line.zenerTolerance.value_or(0);
    parts.zenerTestCurrent = line.zenerTestCurrent;
    parts.outputTolerance = line.outputTolerance;
    if (line.outputRange) parts.outputRange = OutputLimits{line.outputRange->first, line.outputRange->second};
    parts.pick = line.pick.value_or(ResistorPick::LeastPower);
    // The option states the opposite of the field, so the load is taken as one that may be
    // unplugged unless the user rules it out.
    parts.loadMayBeUnplugged = !line.loadNeverUnplugged;
    return parts;
}

// The supply-first request from the options; an empty text or what is
// missing or wrong. With the datasheet's options the diode comes from
// datasheetRanges, into `diode` and `figures`.
std::string supplyRequest(const CommandLine& line, SupplyFirstRequest& request, DatasheetDiode& diode,
                          DiodeFigures& figures) {
    // The checks run in order and the first failure is returned, so their order decides which
    // message the user sees.
    SupplyRanges ranges = partsOf(line);
    if (line.supply) {
        if (line.supplyDeviation) return "--supply-deviation goes with --supply NOMINAL, not MIN:MAX";
        ranges.supply = SupplyVoltage::between(line.supply->first, line.supply->second);
    } else {
        if (!line.supplyDeviation) return "--supply NOMINAL needs --supply-deviation LOWER:UPPER";
        // Reads supplyNominal without testing it: the caller must have made sure that the line has
        // either a supply range or a nominal supply.
        ranges.supply =
            SupplyVoltage::about(*line.supplyNominal, line.supplyDeviation->first, line.supplyDeviation->second);
    }
    if (line.datasheetGiven) {
        // Works on the ranges while the load is still unset, and returns its own message if the
        // datasheet's options do not serve. This branch then ends with its own return, so
        // --output, --zener-current and --rd are not demanded here.
        if (const std::string problem = datasheetRanges(line, ranges, diode, figures); !problem.empty()) return problem;
        if (!line.load) return "the supply-first design needs --load MIN:MAX";
        ranges.loadEnd = line.load->first;
        ranges.loadOtherEnd = line.load->second;
        ranges.givenResistance = line.givenResistance;
        request = fromRanges(ranges);
        return supplyRequestProblem(request);
    }
    if (!line.output) return "the supply-first design needs --output V";
    if (!line.load) return "the supply-first design needs --load MIN:MAX";
    if (!line.zenerCurrentMin) return "the supply-first design needs --zener-current MIN:MAX or MIN";
    if (!line.rd) return "the supply-first design needs --rd OHM";
    // One of the two must bound the diode from above. Both are passed on when both are given.
    if (!line.zenerCurrentMax && !line.zenerPower) return "--zener-current MIN needs --zener-power W";
    ranges.output = *line.output;
    ranges.loadEnd = line.load->first;
    ranges.loadOtherEnd = line.load->second;
    ranges.zenerCurrentMin = *line.zenerCurrentMin;
    ranges.zenerCurrentMax = line.zenerCurrentMax;
    ranges.zenerPower = line.zenerPower;
    ranges.rd = *line.rd;
    ranges.rdMin = line.rdMin;
    ranges.givenResistance = line.givenResistance;
    request = fromRanges(ranges);
    // The request is filled in even when this finds a problem, so the caller has to look at the
    // text before using it.
    return supplyRequestProblem(request);
}

}  // namespace

int answerSupplyFirst(const CommandLine& line, char mark) {
    SupplyFirstRequest request;
    DatasheetDiode diode;
    DiodeFigures figures;
    const std::string problem = supplyRequest(line, request, diode, figures);
    // Comes before the design is computed, since the request may be only partly filled when there
    // is a problem.
    if (!problem.empty()) return usageError(problem, line.json);
    const SupplyFirstDesign design = designFromSupply(request);
    if (const std::string overflow = supplyOverflowProblem(design); !overflow.empty()) {
        if (line.json) {
            // With --json the error is itself a result and goes where results go. If even that
            // cannot be written, the code of the failed write takes precedence over the design
            // error.
            const int written = writeResults(designJson(errorOnlyAnswer(overflow)) + "\n");
            return written != kExitAnswered ? written : kExitDesignError;
        }
        writeText(stderr, fitToColumns("voltira-calc: " + overflow + "\n"));
        return kExitDesignError;
    }
    std::string text;
    if (line.json) {
        text = supplyJson(design);
        // The datasheet's values and their sources as the object's last member.
        if (line.datasheetGiven && !text.empty() && text.back() == '}') {
            // Inserted before the closing brace, so {"a":1} becomes {"a":1,"diode":...}. The comma
            // relies on the object having a member already. This must come before the line feed is
            // added, or the last character would no longer be the brace.
            text.insert(text.size() - 1, ",\"diode\":" + diodeJson(diode, figures));
        }
        text += "\n";
    } else {
        if (line.datasheetGiven) text = diodeSourceText(diode, figures, mark);
        text += formatSupplyText(design, mark);
    }
    const int written = writeResults(text);
    // A failed write ends the run here, before any file is made.
    if (written != kExitAnswered) return written;
    if (line.writesFiles()) {
        // The analysis is absent when no standard R1 fits, and the files are drawn from it. The
        // results are out by now, so only the exit code and this message tell that the files are
        // lacking.
        if (!design.analysis) {
            writeText(stderr, std::string("voltira-calc: no ") + (line.plotPath ? "plot" : "netlist") +
                                  " written: no standard R1 fits\n");
            return kExitDesignError;
        }
        return writeFiles(line, design.circuit, *design.analysis, "voltira-calc supply-first design", mark);
    }
    return kExitAnswered;
}

int answerChooseDiode(const CommandLine& line) {
    // What gives a diode, or draws or checks one design, does not go with trying the catalogue.
    constexpr const char* kRefused[] = {"--diode",  "--vz",       "--izt",     "--zzt",          "--izk",
                                        "--zzk",    "--izm",      "--ptot",    "--ptot-at",      "--derating",
                                        "--rth-ja", "--tc",       "--zener-current", "--zener-power", "--rd",
                                        "--zener-tolerance", "--zener-test-current", "--r1", "--sheet", "--plot",
                                        "--spice"};
    for (const OptionSpec* option : line.given) {
        for (const char* refused : kRefused) {
            // string_view compares the characters; refused by itself is only a pointer.
            if (std::string_view(option->name) == refused) {
                return usageError(std::string(refused) +
                                      " does not go with --choose-diode: each catalogue part gives the diode, "
                                      "and R1 is chosen for each",
                                  line.json);
            }
        }
    }
    DiodeChoiceRequest request;
    request.ranges = partsOf(line);
    // The same rules for the supply as in supplyRequest: a range stands alone, a nominal value
    // needs its deviations.
    if (line.supply) {
        if (line.supplyDeviation) return usageError("--supply-deviation goes with --supply NOMINAL, not MIN:MAX", line.json);
        request.ranges.supply = SupplyVoltage::between(line.supply->first, line.supply->second);
    } else {
        if (!line.supplyDeviation) return usageError("--supply NOMINAL needs --supply-deviation LOWER:UPPER", line.json);
        request.ranges.supply =
            SupplyVoltage::about(*line.supplyNominal, line.supplyDeviation->first, line.supplyDeviation->second);
    }
    if (!line.output) return usageError("--choose-diode needs --output V, the output the diode must give", line.json);
    if (!line.load) return usageError("the supply-first design needs --load MIN:MAX", line.json);
    request.ranges.output = *line.output;
    request.ranges.loadEnd = line.load->first;
    request.ranges.loadOtherEnd = line.load->second;
    if (line.ambient) {
        request.ambientLow = line.ambient->first;
        request.ambientHigh = line.ambient->second;
        // Lets chooseDiode tell a given temperature range from the request's initial values.
        request.ambientGiven = true;
    }
    for (const char* entry : line.entries) {
        const std::string_view names = entry;
        std::size_t start = 0;
        // Splits each entry at its commas: "a,b" gives "a" and "b". After the last name find
        // returns npos, min turns that into the length, and start moves one past it, which ends
        // the loop. Because the test is <= and not <, "a," gives "a" and an empty name.
        while (start <= names.size()) {
            const std::size_t comma = std::min(names.find(',', start), names.size());
            request.series.emplace_back(names.substr(start, comma - start));
            start = comma + 1;
        }
    }
    // The question's own values, checked as a design's are: a stand-in diode
    // that any valid question accepts (1 .. 2 mA, exact Rd 0 ohm).
    SupplyRanges check = request.ranges;
    // Set on a copy, so these diode figures never reach chooseDiode, which gets request.ranges.
    check.zenerCurrentMin = 1;
    check.zenerCurrentMax = 2;
    check.zenerPower.reset();
    check.rd = 0;
    check.rdMin.reset();
    // Asked before the catalogue is tried, so that a wrong supply or load is reported as such and
    // not as a failure to find a diode.
    if (const std::string problem = supplyRequestProblem(fromRanges(check)); !problem.empty()) {
        return usageError(problem, line.json);
    }
    const DiodeChoice choice = chooseDiode(request);
    if (!choice.problem.empty()) return usageError("--choose-diode finds " + choice.problem, line.json);
    return writeResults(line.json ? choiceJson(choice) + "\n" : choiceText(choice, request.ranges.output, line.mark));
}

int answerSupplyFirstBatch(const CommandLine& line) {
    const SupplyLines answerer(partsOf(line), line.json, line.sheet, line.mark);
    BatchOptions options = answerer.batchOptions();
    // Zero jobs stands for the default number.
    options.jobs = line.jobs != 0 ? line.jobs : defaultBatchJobs();
    // The batch is given the descriptor itself, not the stdout stream. Text still in the stream's
    // buffer would otherwise come out after the batch's answers.
    std::fflush(stdout);
    runBatch(STDIN_FILENO, STDOUT_FILENO, answerer, options);
    return kExitAnswered;
}
