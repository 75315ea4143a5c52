#include "cli/SupplyLines.h"

#include "cli/Options.h"
#include "report/Answer.h"

#include <optional>

namespace {

constexpr std::size_t kColumns = 8;

// The line's eight numbers into `numbers`; false when it holds another
// count of fields or a field that is not a number.
bool readColumns(std::string_view line, double (&numbers)[kColumns]) {
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        const std::optional<double> value =
            optionNumber(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (!value || count == kColumns) return false;
        numbers[count++] = *value;
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return count == kColumns;
}

}  // namespace

SupplyLines::SupplyLines(const SupplyRanges& parts, bool json, bool sheet)
    : parts_(parts), json_(json), sheet_(sheet) {}

BatchOptions SupplyLines::batchOptions() const {
    BatchOptions batch;
    batch.json = json_;
    batch.longAnswers = json_ || sheet_;
    return batch;
}

void SupplyLines::answerLine(std::string_view line, std::uint64_t, std::string& out) const {
    double n[kColumns];
    std::string problem;
    SupplyFirstRequest request{};
    if (!readColumns(line, n)) {
        problem = "expected 8 numbers separated by tabs";
    } else {
        SupplyRanges ranges = parts_;
        ranges.supply = SupplyVoltage::between(n[0], n[1]);
        ranges.output = n[2];
        ranges.loadEnd = n[3];
        ranges.loadOtherEnd = n[4];
        ranges.zenerCurrentMin = n[5];
        ranges.zenerCurrentMax = n[6];
        ranges.zenerPower.reset();
        ranges.rd = n[7];
        request = fromRanges(ranges);
        problem = supplyRequestProblem(request);
    }
    if (!problem.empty()) {
        const DesignAnswer answer = errorOnlyAnswer(problem);
        out += json_ ? designJson(answer) : designTsv(answer);
    } else {
        const SupplyFirstDesign design = designFromSupply(request);
        out += json_ ? supplyJson(design) : supplyTsv(design, sheet_);
    }
    out += '\n';
}
