// What the sheet and the plot say below the diode's knee: for one slope (the
// model's options) the knee voltage below which the diode conducts nothing;
// for a datasheet diode that regulation holds from IzK and that the
// datasheet guarantees no voltage below it, and, without ZzK, that the
// knee's impedance was not given.

#include "analysis/Catalogue.h"
#include "analysis/Datasheet.h"
#include "analysis/DiodeChoice.h"
#include "analysis/SupplyFirst.h"
#include "report/Plot.h"
#include "report/SheetText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The text with its line breaks and indents folded to single spaces, so that
// a sentence is found wherever the sheet wraps it.
std::string folded(const std::string& text) {
    std::string out;
    for (char ch : text) {
        const bool blank = ch == ' ' || ch == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : ch;
    }
    return out;
}

struct TextCase {
    const char* name;
    bool datasheet;           // the diode from 1N4742A's figures; else the model's options
    bool withoutZzk;          // the datasheet's ZzK left out
    std::vector<std::string> sheetSays;
    std::vector<std::string> sheetNeverSays;
    std::string plotSays;
};

void PrintTo(const TextCase& row, std::ostream* os) { *os << row.name; }

const TextCase kTextCases[] = {
    {"OneSlope", false, false, {"Rd 0 ohm to 9 ohm (each corner at the worse end)", "it conducts nothing below 11.81 V"},
     {"regulation holds"}, "the diode conducts nothing below 11.81 V"},
    {"Datasheet", true, false,
     {"Rd 0 ohm to 9 ohm above Izref and 0 ohm to 38.84 ohm below it (each corner at the worse end)",
      "regulation holds from IzK = 0.25 mA; the datasheet guarantees no voltage below it"},
     {"conducts nothing below"}, "regulation holds from IzK 0.25 mA, no voltage guaranteed below"},
    {"DatasheetWithoutZzk", true, true,
     {"Rd 0 ohm to 9 ohm (each corner at the worse end)",
      "regulation holds from Izmin = 0.25 mA; the datasheet gives no impedance at its knee, so Rd below Izref is ZzT, "
      "and guarantees no voltage below Izmin"},
     {"conducts nothing below"}, "regulation holds from Izmin 0.25 mA, no voltage guaranteed below"},
};

class KneeText : public testing::TestWithParam<TextCase> {};

TEST_P(KneeText, SaysWhereTheModelHolds) {
    const TextCase& row = GetParam();
    DatasheetDiode d = fromPart(*findPart("1N4742A"));
    if (row.withoutZzk) d.zzk = {};
    const DiodeFigures f = diodeFigures(d);
    ASSERT_EQ(f.problem, "");
    SupplyRanges r;
    r.supply = SupplyVoltage::between(16, 18);
    r.loadEnd = 0;
    r.loadOtherEnd = 20;
    applyDiodeFigures(f, r);
    if (!row.datasheet) {
        r.rdBelow.reset();
        r.kneeImpedanceGiven = true;
    }
    const SupplyFirstDesign design = designFromSupply(fromRanges(r));
    ASSERT_TRUE(design.analysis);
    const std::string sheet = folded(formatSupplyText(design, '.'));
    for (const std::string& says : row.sheetSays) EXPECT_NE(sheet.find(says), std::string::npos) << says << "\n" << sheet;
    for (const std::string& never : row.sheetNeverSays) EXPECT_EQ(sheet.find(never), std::string::npos) << never;
    const std::string plot = plotSvg(design.circuit, *design.analysis, '.');
    EXPECT_NE(plot.find(row.plotSays), std::string::npos) << row.plotSays;
}

INSTANTIATE_TEST_SUITE_P(Rows, KneeText, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& row) { return std::string(row.param.name); });

}  // namespace
