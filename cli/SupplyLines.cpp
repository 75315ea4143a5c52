/*
 * Turns one row of tab-separated numbers into one answer row. The row is split and parsed, its
 * values are laid over a copy of the settings shared by the whole batch, and the resulting request
 * is checked, designed and tested for finite figures. Each check reports through a text that is
 * empty on success, and the first non-empty one becomes the row's error answer, so the design is
 * computed only for a request that passed. Nothing is kept from one row to the next.
 */
#include "cli/SupplyLines.h"

#include "cli/Options.h"
#include "report/Answer.h"

#include <cmath>
#include <initializer_list>
#include <optional>

namespace {

constexpr std::size_t kColumns = 9;  // the last, R1, optional
// The order is that of the indexes answerLine reads from its array, so a column moved here must
// move there too.
constexpr const char* kColumnNames[kColumns] = {"SUPPLY_MIN", "SUPPLY_MAX", "OUTPUT", "LOAD_MIN", "LOAD_MAX",
                                                "ZENER_MIN",  "ZENER_MAX",  "RD",     "R1"};

// The line's eight or nine numbers into `numbers` and their count into
// `count`: an empty text, or what is wrong with the line.
//   "7\t9\t5.1\t30\t30\t1\t65\t7"     -> "", 8 numbers
//   "7\t9\t5.1\t30\t30\t1\t65\t7\t47" -> "", 9 numbers
//   "x"                                -> "expected 8 or 9 numbers separated by tabs, found 1"
//   "7\t9\tx\t30\t30\t1\t65\t7"       -> "column 3 (OUTPUT) is not a number"
std::string readColumns(std::string_view line, char mark, double (&numbers)[kColumns], std::size_t& count) {
    std::string_view fields[kColumns];
    count = 0;
    std::size_t found = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (found < kColumns) {
            fields[found] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        }
        // Fields past the ninth are counted but not stored, so the error gives the real number:
        // eleven tabs report "found 12". An empty line counts as one field.
        ++found;
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    if (found != 8 && found != 9) {
        return "expected 8 or 9 numbers separated by tabs, found " + std::to_string(found);
    }
    for (std::size_t i = 0; i < found; ++i) {
        const std::optional<double> value = optionNumber(fields[i], mark);
        if (!value) {
            std::string problem = "column " + std::to_string(i + 1) + " (" + kColumnNames[i] + ") is not a number";
            const std::string hint = decimalMarkHint(fields[i], mark);
            if (!hint.empty()) problem += ". " + hint;
            return problem;
        }
        numbers[i] = *value;
    }
    // Set only on success. After an error the count stays 0 and the array may be partly filled, so
    // the caller must test the returned text first.
    count = found;
    return {};
}

}  // namespace

std::string supplyOverflowProblem(const SupplyFirstDesign& d) {
    bool finite = std::isfinite(d.window.low) && std::isfinite(d.window.high);
    for (const std::optional<double>& figure :
         {d.chosen, d.finerSeriesValue, d.supplyMinNeeded, d.zenerCurrentMaxNeeded, d.zenerClassNeeded,
          d.supplyRangeLow, d.supplyRangeHigh, d.rdNeeded}) {
        // An optional figure that is absent counts as finite; only a value that is present can
        // fail the design.
        finite = finite && (!figure || std::isfinite(*figure));
    }
    if (d.analysis) {
        const CircuitAnalysis& a = *d.analysis;
        for (const double figure : {a.zenerCurrentLowest, a.zenerCurrentHighest, a.outputVoltageMin, a.outputVoltageMax,
                                    a.zenerPowerMax, a.r1PowerMax, a.r1VoltageMax, a.shortedR1Power}) {
            finite = finite && std::isfinite(figure);
        }
    }
    if (finite) return {};
    return "the design left the floating-point range: the circuit model cannot compute it";
}

SupplyLines::SupplyLines(const SupplyRanges& parts, bool json, bool sheet, char mark)
    : parts_(parts), json_(json), sheet_(sheet), mark_(mark) {}

BatchOptions SupplyLines::batchOptions() const {
    BatchOptions batch;
    batch.json = json_;
    batch.longAnswers = json_ || sheet_;
    return batch;
}

void SupplyLines::answerLine(std::string_view line, std::uint64_t, std::string& out) const {
    double n[kColumns];
    std::size_t count = 0;
    std::string problem = readColumns(line, mark_, n, count);
    SupplyFirstRequest request{};
    if (problem.empty()) {
        SupplyRanges ranges = parts_;
        ranges.supply = SupplyVoltage::between(n[0], n[1]);
        ranges.output = n[2];
        ranges.loadEnd = n[3];
        ranges.loadOtherEnd = n[4];
        ranges.zenerCurrentMin = n[5];
        ranges.zenerCurrentMax = n[6];
        // The row states the diode's current limits itself, so a power carried in by the shared
        // settings is dropped.
        ranges.zenerPower.reset();
        ranges.rd = n[7];
        // With eight columns the copy keeps whatever the shared settings hold here.
        if (count == 9) ranges.givenResistance = n[8];
        request = fromRanges(ranges);
        problem = supplyRequestProblem(request);
    }
    if (!problem.empty()) {
        const DesignAnswer answer = errorOnlyAnswer(problem);
        out += json_ ? designJson(answer) : designTsv(answer);
    } else {
        // Must follow fromRanges, whose result replaces the whole request.
        request.candidatesWanted = json_;
        const SupplyFirstDesign design = designFromSupply(request);
        const std::string overflow = supplyOverflowProblem(design);
        if (!overflow.empty()) {
            const DesignAnswer answer = errorOnlyAnswer(overflow);
            out += json_ ? designJson(answer) : designTsv(answer);
        } else {
            out += json_ ? supplyJson(design) : supplyTsv(design, sheet_);
        }
    }
    out += '\n';
}
