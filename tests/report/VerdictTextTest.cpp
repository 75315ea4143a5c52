// What the sheet and the supply-first answer say first (the verdict), the
// candidates table, a given R1, an unbounded window, the model's limit, and
// the JSON and tab-separated forms of the same, read back with nlohmann-json.

#include "report/Answer.h"
#include "report/SheetText.h"

#include "analysis/Sheet.h"
#include "analysis/SupplyFirst.h"
#include "calc/FloatMode.h"
#include "report/TextColumns.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// 7 .. 9 V (nominal 8 V), 5.1 V, a 30 mA load, the diode 1 .. 65.36 mA with
// Rd 7 ohm at the middle of its range, R1 a 47 ohm 5 % part.
RegulatorCircuit batteryCircuit(double resistance) {
    RegulatorCircuit c{};
    c.inputVoltageMin = 7;
    c.inputVoltageNominal = 8;
    c.inputVoltageMax = 9;
    c.ballastResistance = resistance;
    c.tolerances = {0.05, 0};
    c.diode = {5.1, 7, (1 + 65.36) / 2};
    c.loadSmallest = 30;
    c.loadLargest = 30;
    c.zenerCurrentMin = 1;
    c.zenerCurrentMax = 65.36;
    return c;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

void expectWithinEightyColumns(const std::string& text) {
    for (const std::string& line : linesOf(text)) EXPECT_LE(columnsOf(line), 80u) << "too wide: " << line;
    EXPECT_TRUE(text.empty() || text.back() == '\n') << text;
}

nlohmann::json parsed(const std::string& line) {
    try {
        return nlohmann::json::parse(line);
    } catch (const nlohmann::json::exception& error) {
        ADD_FAILURE() << "not JSON: " << line << "\n" << error.what();
        return {};
    }
}

class VerdictText : public testing::Test {
protected:
    void SetUp() override { resetFloatUnit(); }
};

// --- the verdict's lines ------------------------------------------------------

// The window's example (9 V, 20 .. 5 mA, +-10 %, 5 .. 40 mA, Rd 10 ohm) with
// the load never unplugged: its four loaded corners, 6.179 to 38.82 mA, lie
// within 5 to 40 mA, so the sheet begins by saying it works.
TEST_F(VerdictText, AWorkingDesignSaysSoFirst) {
    const RegulatorInputs in{9, 20, 5, 10, 10, 40, 5, 10};
    AnalysisOptions options;
    options.loadMayBeUnplugged = false;
    const DesignSheet sheet = computeSheet(in, calculateRegulator(in), options);
    ASSERT_TRUE(std::holds_alternative<ComputedSheet>(sheet));
    ASSERT_TRUE(std::get<ComputedSheet>(sheet).analysis.verdict.works);
    const std::string text = formatSheetText(sheet, '.');
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_GE(lines.size(), 3u) << text;
    EXPECT_EQ(lines[0], "Design sheet");
    EXPECT_EQ(lines[1], "  Works: the diode stays within its limits at every corner over the tolerances,");
    EXPECT_EQ(lines[2], "      and every part within a rating.");
    EXPECT_NE(text.find("  Load regulation 139.9 mV over the load range, line regulation 186.5 mV over\n"
                        "      the supply range; efficiency 36.33 % at the nominal input and the largest\n"
                        "      load\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Does not work"), std::string::npos) << text;
    // The open load, 3.484 mA above the maximum, is shown but not checked.
    EXPECT_NE(text.find("    NOTE: were the load unplugged, the diode would take 3.484 mA above its\n"
                        "        maximum of 40 mA; the load is never unplugged\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("WARNING: load unplugged"), std::string::npos) << text;
    expectWithinEightyColumns(text);
}

struct FailureCase {
    const char* name;
    VerdictItem item;
    const char* line;  // the failure's lines, exactly
};

void PrintTo(const FailureCase& row, std::ostream* os) { *os << row.name; }

class FailureLine : public testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override { resetFloatUnit(); }
};

// Each kind of failure in its words, with its corner and by how much; the
// analysis is the battery's at 47 ohm, its verdict replaced by the one item.
TEST_P(FailureLine, SaysWhatAtWhichCornerAndByHowMuch) {
    const FailureCase& row = GetParam();
    const RegulatorCircuit c = batteryCircuit(47);
    CircuitAnalysis a = analyseCircuit(c);
    a.verdict = Verdict{};
    a.verdict.works = false;
    a.verdict.failures = {row.item};
    const std::string text = formatVerdictText(c, a, '.');
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_GE(lines.size(), 2u) << text;
    EXPECT_EQ(lines[0], "  Does not work:");
    std::string failure = lines[1] + "\n";
    for (std::size_t i = 2; i < lines.size() && lines[i].rfind("        ", 0) == 0; ++i) failure += lines[i] + "\n";
    EXPECT_EQ(failure, row.line) << text;
    expectWithinEightyColumns(text);
}

// clang-format off
const FailureCase kFailureCases[] = {
    {"DiodeBelowMinimum", {Failure::DiodeBelowMinimum, Corner::LowInputLargestLoad, 1.2, 5},
     "    the diode's current 1.2 mA below its minimum of 5 mA (the lowest input and\n"
     "        the largest load)\n"},
    {"DiodeAboveMaximum", {Failure::DiodeAboveMaximum, Corner::OpenLoad, 3.484, 40},
     "    the diode's current 3.484 mA above its maximum of 40 mA (the load unplugged\n"
     "        at the highest input)\n"},
    {"OutputBelowLimits", {Failure::OutputBelowLimits, Corner::LowInputLargestLoad, 0.0125, 3.135},
     "    the output 12.5 mV below the output's lower limit of 3.135 V (the lowest\n"
     "        input and the largest load)\n"},
    {"OutputAboveLimits", {Failure::OutputAboveLimits, Corner::HighInputSmallestLoad, 0.05, 3.465},
     "    the output 50 mV above the output's upper limit of 3.465 V (the highest\n"
     "        input and the smallest load)\n"},
    {"ZenerPowerAboveRating", {Failure::ZenerPowerAboveRating, Corner::OpenLoad, 0.1, 0.5},
     "    the diode dissipating 0.1 W above its rating of 0.5 W (the load unplugged at\n"
     "        the highest input)\n"},
    {"ZenerPowerNoClass", {Failure::ZenerPowerNoClass, Corner::OpenLoad, 1.333, 6.667},
     "    the diode's dissipation 1.333 W beyond 6.667 W, the most the largest Zener\n"
     "        power class takes with 1.5 x margin (the load unplugged at the highest\n"
     "        input)\n"},
    {"R1PowerNoRating", {Failure::R1PowerNoRating, Corner::HighInputLargestLoad, 2, 5},
     "    R1's dissipation 2 W beyond 5 W, the most the largest resistor rating takes\n"
     "        with 2 x margin (the highest input and the largest load)\n"},
    {"ThermalRunaway", {Failure::ThermalRunaway, Corner::HighInputSmallestLoad, -2, 0},
     "    the diode's junction running away, no steady temperature with TC -2 mV/K:\n"
     "        its current rises with its heating faster than R1 and Rd hold it (the\n"
     "        highest input and the smallest load)\n"},
    // 800 V across a 350 V part: ceil(800 / 350) = 3 in series.
    {"R1VoltageAboveLimit", {Failure::R1VoltageAboveLimit, Corner::HighInputLargestLoad, 450, 350},
     "    the voltage across R1 450 V above the 350 V its rating takes: 3 equal\n"
     "        resistors in series share it (the highest input and the largest load)\n"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, FailureLine, testing::ValuesIn(kFailureCases),
                         [](const testing::TestParamInfo<FailureCase>& row) { return row.param.name; });

// With the diode's temperature and an ambient given: each failure names the
// ambient of its corner, and the first line names it too when every failure
// shares it; with the default ambient neither is said.
TEST_F(VerdictText, TheAmbientOfTheFailingCornerWhenGiven) {
    RegulatorCircuit c = batteryCircuit(47);
    DiodeTemperature t;
    t.ambientLow = -20;
    t.ambientHigh = 70;
    t.ambientGiven = true;
    t.coefficient = CoefficientRange{-0.51, 2.04};
    t.thermalResistance = 170;
    c.temperature = t;
    CircuitAnalysis a = analyseCircuit(c);
    a.verdict = Verdict{};
    a.verdict.works = false;
    VerdictItem low{Failure::DiodeBelowMinimum, Corner::LowInputLargestLoad, 1.2, 5};
    low.ambient = 70;
    VerdictItem high{Failure::DiodeAboveMaximum, Corner::OpenLoad, 3.484, 40};
    high.ambient = -20;
    a.verdict.failures = {low, high};
    const std::vector<std::string> lines = linesOf(formatVerdictText(c, a, '.'));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "  Does not work:");
    EXPECT_EQ(lines[2], "        the largest load, at 70 C)");
    EXPECT_EQ(lines[4], "        at the highest input, at -20 C)");
    a.verdict.failures = {low};
    EXPECT_EQ(linesOf(formatVerdictText(c, a, '.'))[0], "  Does not work at 70 C:");
    a.verdict.failures = {low, high};
    c.temperature->ambientGiven = false;
    const std::vector<std::string> plain = linesOf(formatVerdictText(c, a, '.'));
    EXPECT_EQ(plain[0], "  Does not work:");
    EXPECT_EQ(plain[2], "        the largest load)");
    // Working over the range.
    c.temperature->ambientGiven = true;
    a.verdict = Verdict{};
    const std::vector<std::string> works = linesOf(formatVerdictText(c, a, ','));
    EXPECT_EQ(works[0].rfind("  Works from -20 C to 70 C: the diode stays", 0), 0u) << works[0];
}

// E3 above E2 (the window's swapped loads): the real largest load, 20 mA,
// leaves the diode off at the lowest input, which the failure says.
TEST_F(VerdictText, ADiodeOffAtItsCornerIsSaidSo) {
    const RegulatorInputs in{9, 5, 20, 10, 10, 40, 5, 10};
    const DesignSheet sheet = computeSheet(in, calculateRegulator(in));
    ASSERT_TRUE(std::holds_alternative<ComputedSheet>(sheet));
    const CircuitAnalysis& a = std::get<ComputedSheet>(sheet).analysis;
    ASSERT_FALSE(a.verdict.works);
    ASSERT_EQ(a.verdict.failures.front().what, Failure::DiodeBelowMinimum);
    ASSERT_EQ(a.lowInputLargestLoad.leastCurrent.state, NodeState::DiodeOff);
    std::string joined;
    for (const std::string& line : linesOf(formatSheetText(sheet, '.'))) {
        joined += " " + line.substr(line.find_first_not_of(' '));
    }
    EXPECT_NE(joined.find(
                  "the diode off, the output out of regulation: " + formatQuantity(a.verdict.failures.front().by, '.') +
                  " mA short of its minimum of 5 mA (the lowest input and the largest load)"),
              std::string::npos)
        << joined;
}

// The shorted output is a warning, not a failure: R1's dissipation at the
// short, what its rating for normal use holds, and the rating that holds it.
// The battery at 47 ohm 5 %: 9^2 / (47 x 0.95) = 1.814 W against the 0.25 W
// that a 0.5 W part holds with its 2 x margin.
TEST_F(VerdictText, TheShortedOutputIsAWarningWithTheRatingThatHoldsIt) {
    const RegulatorCircuit c = batteryCircuit(47);
    CircuitAnalysis a = analyseCircuit(c);
    ASSERT_NEAR(a.shortedR1Power, 81 / (47 * 0.95), 1e-9);
    a.verdict = Verdict{};
    a.r1PowerRating = 0.5;
    a.shortedR1PowerRating = 5;
    a.verdict.warnings = {{Failure::ShortedR1PowerAboveRating, Corner::ShortedOutput, a.shortedR1Power - 0.25, 0.25}};
    const std::string text = formatVerdictText(c, a, '.');
    EXPECT_EQ(text.rfind("  Works:", 0), 0u) << text;
    EXPECT_NE(text.find("  Warning: R1 dissipating 1.814 W, 1.564 W beyond the 0.25 W its rating of 0.5 W\n"
                        "      holds with 2 x margin; a rating of 5 W holds it, or a fuse or a\n"
                        "      current-limited supply guards it (the output shorted at the highest input)\n"),
              std::string::npos)
        << text;
}

struct UnsuitableCase {
    const char* name;
    bool rdComparable, efficiencyLow, headroomSmall;
    const char* figures;  // what the line says between "here: " and ". A low-dropout"
};

void PrintTo(const UnsuitableCase& row, std::ostream* os) { *os << row.name; }

class ShuntUnsuitable : public testing::TestWithParam<UnsuitableCase> {
protected:
    void SetUp() override { resetFloatUnit(); }
};

// The figures that show a shunt Zener is the wrong part, each only when it
// does, and the circuits that do the job.
TEST_P(ShuntUnsuitable, NamesItsFiguresAndWhatDoesTheJob) {
    const UnsuitableCase& row = GetParam();
    const RegulatorCircuit c = batteryCircuit(47);
    CircuitAnalysis a = analyseCircuit(c);
    a.verdict = Verdict{};
    a.verdict.efficiency = 0.02;
    a.verdict.rdShare = 0.3;
    a.verdict.headroom = 0.05;
    a.verdict.rdComparable = row.rdComparable;
    a.verdict.efficiencyLow = row.efficiencyLow;
    a.verdict.headroomSmall = row.headroomSmall;
    std::string text = formatVerdictText(c, a, '.');
    expectWithinEightyColumns(text);
    // One statement, read as the lines join.
    std::string joined;
    for (const std::string& line : linesOf(text)) {
        const std::size_t first = line.find_first_not_of(' ');
        joined += (joined.empty() ? "" : " ") + line.substr(first);
    }
    const std::string expected = std::string("A shunt Zener is the wrong part here: ") + row.figures +
                                 ". A low-dropout linear regulator, an adjustable shunt reference or an emitter "
                                 "follower on the Zener does the job.";
    EXPECT_NE(joined.find(expected), std::string::npos) << text;
}

// clang-format off
const UnsuitableCase kUnsuitableCases[] = {
    {"RdComparable", true, false, false, "Rd is 30 % of R1, too much to hold the output"},
    {"EfficiencyLow", false, true, false, "an efficiency of 2 %"},
    {"HeadroomSmall", false, false, true, "the lowest input only 5 % above Un, too little headroom"},
    {"AllThree", true, true, true,
     "Rd is 30 % of R1, too much to hold the output; an efficiency of 2 %; the lowest input only 5 % "
     "above Un, too little headroom"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, ShuntUnsuitable, testing::ValuesIn(kUnsuitableCases),
                         [](const testing::TestParamInfo<UnsuitableCase>& row) { return row.param.name; });

TEST_F(VerdictText, NoUnsuitableLineForASuitableShunt) {
    const RegulatorCircuit c = batteryCircuit(47);
    CircuitAnalysis a = analyseCircuit(c);
    a.verdict = Verdict{};
    EXPECT_EQ(formatVerdictText(c, a, '.').find("wrong part"), std::string::npos);
}

// --- the supply-first answer --------------------------------------------------

// The battery's design, chosen by the least-power pick: the window 40 ..
// 80 ohm holds 12 E24 values, the table shows `rows` of them around 47 ohm.
SupplyFirstDesign batteryDesign(std::size_t rows) {
    SupplyFirstDesign d{};
    d.request.supplyMin = 7;
    d.request.supplyNominal = 8;
    d.request.supplyMax = 9;
    d.request.outputVoltage = 5.1;
    d.request.loadMin = 30;
    d.request.loadMax = 30;
    d.request.zenerCurrentMin = 1;
    d.request.zenerCurrentMax = 65.36;
    d.request.dynamicResistance = 7;
    d.request.series = ResistorSeries::E24;
    d.circuit = batteryCircuit(47);
    d.window = {40, 80, true, false, WindowBound::OpenLoad, WindowBound::DiodeMinimum};
    d.chosen = 47;
    d.chosenMargin = 4.5;
    const double values[] = {43, 47, 51, 56, 62, 68, 75, 39, 36};
    for (std::size_t i = 0; i < rows; ++i) {
        d.candidates.push_back({values[i], 1, analyseCircuit(batteryCircuit(values[i]))});
    }
    d.valuesInWindow = 12;
    d.analysis = analyseCircuit(d.circuit);
    return d;
}

TEST_F(VerdictText, CandidatesTableFitsEightyColumnsWithTheChosenMarked) {
    const SupplyFirstDesign d = batteryDesign(9);
    const std::string table = formatCandidatesTable(d.candidates, d.chosen, true, '.');
    const std::vector<std::string> lines = linesOf(table);
    ASSERT_EQ(lines.size(), 10u) << table;
    EXPECT_EQ(lines[0], "  R1 ohm   diode mA         output V        diode W R1 W    rating  effic.");
    std::size_t marked = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LE(columnsOf(lines[i]) + 2, 80u) << "too wide once indented: " << lines[i];
        if (lines[i].rfind("* ", 0) == 0) {
            ++marked;
            EXPECT_EQ(lines[i].substr(2, 3), "47 ") << lines[i];
        } else {
            EXPECT_EQ(lines[i].rfind("  ", 0), 0u) << lines[i];
        }
    }
    EXPECT_EQ(marked, 1u) << table;
    // 43 ohm 5 %: the least diode current at 7 V, R1 45.15 ohm, 30 mA; the
    // most with the load unplugged at 9 V, R1 40.85 ohm.
    const CircuitAnalysis& a = d.candidates[0].analysis;
    const RangeTexts current = formatRange(a.zenerCurrentLowest, a.openLoad.mostCurrent.zenerCurrent, '.');
    EXPECT_NE(lines[1].find(current.low + " to " + current.high), std::string::npos) << lines[1];
    EXPECT_EQ(formatCandidatesTable({}, d.chosen, true, '.'), "");
}

TEST_F(VerdictText, SupplyTextSaysHowTheValueWasChosenAndHowManyMoreTheWindowHolds) {
    const SupplyFirstDesign d = batteryDesign(9);
    const std::string text = formatSupplyText(d, '.');
    expectWithinEightyColumns(text);
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Supply-first design");
    EXPECT_TRUE(lines[1].rfind("  Works:", 0) == 0 || lines[1] == "  Does not work:") << text;
    for (const char* part : {"  No output limits were given: the output is not checked.\n",
                             "  The load may be unplugged: the open load is a corner.\n",
                             "  R1 window: 40 ohm (set by the diode's maximum current with the load unplugged\n"
                             "      at the highest input) to 80 ohm (set by the diode's minimum current at the\n"
                             "      lowest input and the largest load); it keeps the diode within its limits\n"
                             "      at every corner, over the tolerances\n",
                             "  Chosen: 47 ohm, the largest E24 value whose least diode current stays 10 %\n"
                             "      above the diode's minimum, so that the diode and R1 dissipate least; its\n"
                             "      worst corners clear the diode's limits by 4.5 mA\n",
                             "  and 3 more values in the window\n", "Design sheet at R1 = 47 ohm\n"}) {
        EXPECT_NE(text.find(part), std::string::npos) << "no\n" << part << "in\n" << text;
    }
    EXPECT_LT(text.find("  * 47 "), text.find("and 3 more values")) << text;

    SupplyFirstDesign all = batteryDesign(9);
    all.valuesInWindow = 9;
    EXPECT_EQ(formatSupplyText(all, '.').find("more values"), std::string::npos);
}

TEST_F(VerdictText, WhenNoValueKeepsTheMarginTheTextSaysSo) {
    SupplyFirstDesign d = batteryDesign(3);
    d.marginKept = false;
    const std::string text = formatSupplyText(d, '.');
    EXPECT_NE(text.find("  Chosen: 47 ohm, the E24 value with the most margin, 4.5 mA: no E24 value in\n"
                        "      the window keeps its least diode current 10 % above the diode's minimum\n"),
              std::string::npos)
        << text;
    d.marginKept = true;
    d.request.pick = ResistorPick::MostMargin;
    EXPECT_NE(
        formatSupplyText(d, '.').find("  Chosen: 47 ohm, the E24 value with the most margin: its worst corners clear\n"
                                      "      the diode's limits by at least 4.5 mA\n"),
        std::string::npos);
}

struct GivenCase {
    const char* name;
    bool inWindow;
    bool toleranceGiven;
    const char* where;
    const char* tolerance;
};

void PrintTo(const GivenCase& row, std::ostream* os) { *os << row.name; }

class GivenResistor : public testing::TestWithParam<GivenCase> {
protected:
    void SetUp() override { resetFloatUnit(); }
};

// A given R1 is checked, not chosen: its tolerance said (5 % unless given),
// in or outside the window, no pick and no table.
TEST_P(GivenResistor, IsCheckedWhereverItLies) {
    const GivenCase& row = GetParam();
    SupplyFirstDesign d = batteryDesign(0);
    d.resistanceGiven = true;
    d.givenInWindow = row.inWindow;
    d.request.givenResistance = 47;
    if (row.toleranceGiven) d.request.resistorTolerance = 0.05;
    const std::string text = formatSupplyText(d, '.');
    expectWithinEightyColumns(text);
    EXPECT_NE(text.find(std::string("  R1 given: 47 ohm, ") + row.where +
                        "; its worst corners clear the diode's\n      limits by 4.5 mA\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(row.tolerance), std::string::npos) << text;
    // A given R1 outside the window may break the limits: said so, not as a negative clearance.
    SupplyFirstDesign breaking = d;
    breaking.chosenMargin = -5.855;
    EXPECT_NE(formatSupplyText(breaking, '.').find("; its worst corners break the diode's\n      limits by 5.855 mA\n"),
              std::string::npos)
        << formatSupplyText(breaking, '.');
    EXPECT_EQ(text.find("Chosen:"), std::string::npos) << text;
    EXPECT_NE(text.find("Design sheet at R1 = 47 ohm"), std::string::npos) << text;

    const nlohmann::json json = parsed(supplyJson(d));
    EXPECT_EQ(json["resistanceGiven"], true);
    EXPECT_EQ(json["resistanceGivenInWindow"], row.inWindow);
    EXPECT_TRUE(json["marginKept"].is_null()) << "no pick for a given R1";
}

// clang-format off
const GivenCase kGivenCases[] = {
    {"InsideTheWindowTolerancePresumed", true, false, "inside the window",
     "R1 given at +-5 % (5 % unless its\n      tolerance is given)"},
    {"OutsideTheWindowToleranceGiven", false, true, "outside the window", "R1 given at +-5 %, Uz"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, GivenResistor, testing::ValuesIn(kGivenCases),
                         [](const testing::TestParamInfo<GivenCase>& row) { return row.param.name; });

// Nothing bounds R1 from above: the window states the searched limit, never
// "inf", and the JSON has null for r1Max beside the limit searched.
TEST_F(VerdictText, UnboundedWindowStatesItsLimit) {
    SupplyFirstDesign d = batteryDesign(3);
    d.window = {40, kLargestSearched, true, true, WindowBound::DiodeMaximum, WindowBound::None};
    const std::string text = formatSupplyText(d, '.');
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    EXPECT_NE(text.find("  R1 window: from 40 ohm (set by the diode's maximum current at the highest\n"
                        "      input and the smallest load) up, nothing bounding it above, searched up to\n"
                        "      1e+10 ohm; it keeps the diode within its limits at every corner, over the\n"
                        "      tolerances\n"),
              std::string::npos)
        << text;
    const nlohmann::json json = parsed(supplyJson(d));
    EXPECT_TRUE(json["r1Max"].is_null());
    EXPECT_EQ(json["r1MaxSearched"], kLargestSearched);
    EXPECT_EQ(json["r1MaxSetBy"], "none");
    EXPECT_EQ(json["r1MinSetBy"], "diodeMaximum");
}

// An empty window's answer is judged at the nearest standard value, named
// before its verdict, with the sheet at it after the remedies.
TEST_F(VerdictText, AnEmptyWindowIsJudgedAtTheNearestValue) {
    SupplyFirstDesign d = batteryDesign(0);
    d.window = {80, 40, false};
    d.chosen.reset();
    d.nearest = 39;
    d.circuit = batteryCircuit(39);
    d.analysis = analyseCircuit(d.circuit);
    d.zenerCurrentMaxNeeded = 90;
    const std::string text = formatSupplyText(d, '.');
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_GE(lines.size(), 3u) << text;
    EXPECT_EQ(lines[1], "  No R1 works; judged at the nearest E24 value, 39 ohm, the largest that feeds");
    EXPECT_EQ(lines[2], "      the diode's minimum at the worst corner:");
    EXPECT_TRUE(lines[3] == "  Does not work:" || lines[3].rfind("  Works:", 0) == 0) << text;
    EXPECT_NE(text.find("    a diode maximum current of at least 90 mA"), std::string::npos) << text;
    EXPECT_NE(text.find("\nDesign sheet at the nearest value, R1 = 39 ohm\n"), std::string::npos) << text;
    const nlohmann::json json = parsed(supplyJson(d));
    EXPECT_TRUE(json["r1Chosen"].is_null());
    EXPECT_EQ(json["r1Nearest"], 39);
    EXPECT_EQ(json["sheet"]["ballastResistance"], 39);
}

// The text with its line breaks and indents folded into single spaces, for
// finding a sentence wherever the 80 columns broke it.
std::string folded(const std::string& text) {
    std::string out;
    for (char ch : text) {
        const bool blank = ch == ' ' || ch == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : ch;
    }
    return out;
}

// The two ends of an empty window each name what sets them: a 3.3 V rail
// from USB with a +-6.06 % diode whose output must stay within +-5 % is shut
// by the output limits, not by the diode's current limits.
TEST_F(VerdictText, AnEmptyWindowSaysWhichLimitsCross) {
    SupplyRanges ranges;
    ranges.supply = SupplyVoltage::between(4.75, 5.25);
    ranges.output = 3.3;
    ranges.loadEnd = 0;
    ranges.loadOtherEnd = 20;
    ranges.zenerCurrentMin = 1;
    ranges.zenerPower = 0.25;
    ranges.rd = 95;
    ranges.zenerTolerance = 6.06;
    ranges.zenerTestCurrent = 5;
    ranges.outputTolerance = 5;
    const SupplyFirstDesign d = designFromSupply(fromRanges(ranges));
    ASSERT_FALSE(d.window.feasible);
    const std::string text = folded(formatSupplyText(d, '.'));
    EXPECT_NE(text.find("R1 must be at most " + formatQuantity(d.window.high, '.') +
                        " ohm for the output's lower limit at the lowest input and the largest load, but at least " +
                        formatQuantity(d.window.low, '.') + " ohm for the output's upper limit at the highest input."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("feeds the diode's minimum at the lowest supply"), std::string::npos) << text;
    // The maximum came from the rating, and the text says how.
    EXPECT_NE(text.find("Diode 1 mA to 47.62 mA (the maximum from 0.25 W / (1.5 x 3.5 V)"), std::string::npos) << text;

    // With Rd anywhere down to 0 ohm the diode at the bottom of its tolerance
    // holds 3.1 V, below the lower limit of 3.135 V at any current: no R1 at all
    // reaches either end, and the text says so instead of giving ends.
    SupplyRanges ideal = ranges;
    ideal.rdMin = 0;
    const std::string unreachable = folded(formatSupplyText(designFromSupply(fromRanges(ideal)), '.'));
    EXPECT_NE(unreachable.find("No R1 works: no R1 at all keeps the output's lower limit at the lowest input and the "
                               "largest load. no R1 at all keeps the output's upper limit at the highest input."),
              std::string::npos)
        << unreachable;
    EXPECT_EQ(unreachable.find("1e+10"), std::string::npos) << unreachable;

    // A maximum given beside the rating is the datasheet's; the rating is named, not used for it.
    ranges.zenerCurrentMax = 40;
    const std::string given = folded(formatSupplyText(designFromSupply(fromRanges(ranges)), '.'));
    EXPECT_NE(given.find("Diode 1 mA to 40 mA (its rating 0.25 W), Rd = 95 ohm"), std::string::npos) << given;
}

// Rd known within a range is shown as the range, in both diode lines.
TEST_F(VerdictText, AnRdRangeIsShownAsOne) {
    SupplyRanges ranges;
    ranges.supply = SupplyVoltage::between(11.4, 12.6);
    ranges.output = 5.1;
    ranges.loadEnd = 0;
    ranges.loadOtherEnd = 15;
    ranges.zenerCurrentMin = 1;
    ranges.zenerPower = 1;
    ranges.rd = 7;
    ranges.rdMin = 0;
    ranges.zenerTestCurrent = 49;
    ranges.givenResistance = 220;
    const std::string text = folded(formatSupplyText(designFromSupply(fromRanges(ranges)), '.'));
    EXPECT_NE(text.find(", Rd 0 ohm to 7 ohm (each corner at the worse end); R1 given"), std::string::npos) << text;
    EXPECT_NE(text.find("Diode: Un = 5.1 V at 49 mA (its test current), Rd 0 ohm to 7 ohm (each corner at the worse "
                        "end), limits"),
              std::string::npos)
        << text;
    ranges.rdMin.reset();
    const std::string exact = folded(formatSupplyText(designFromSupply(fromRanges(ranges)), '.'));
    EXPECT_NE(exact.find(", Rd = 7 ohm; R1 given"), std::string::npos) << exact;
}

// Without a value to check the verdict is still the first line.
TEST_F(VerdictText, NoValueInTheWindowNamesWhatTheFinerSeriesWouldChoose) {
    SupplyFirstDesign d = batteryDesign(0);
    d.chosen.reset();
    d.analysis.reset();
    d.valuesInWindow = 0;
    d.finerSeriesWithValue = ResistorSeries::E96;
    d.finerSeriesValue = 255;
    EXPECT_EQ(linesOf(formatSupplyText(d, '.')).at(1),
              "  Does not work with E24 parts: no E24 value lies in the window.");
    d.window.feasible = false;
    EXPECT_EQ(linesOf(formatSupplyText(d, '.')).at(1),
              "  Does not work: no R1 keeps the diode within its limits at every corner.");
    d.window.feasible = true;
    EXPECT_NE(formatSupplyText(d, '.').find(
                  "  No E24 value lies in the window.\n    E96 has one: it would choose 255 ohm, a +-1 % part\n"),
              std::string::npos);
}

TEST_F(VerdictText, OutputLimitsAndTheLoadNeverUnplugged) {
    SupplyFirstDesign d = batteryDesign(3);
    d.request.outputLimits = OutputLimits{4.845, 5.355};
    d.request.loadMayBeUnplugged = false;
    const std::string text = formatSupplyText(d, '.');
    EXPECT_NE(text.find("  Output limits 4.845 V to 5.355 V, kept at every corner over the tolerances\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  The load is never unplugged: the open load is not checked.\n"), std::string::npos) << text;
    const nlohmann::json json = parsed(supplyJson(d));
    EXPECT_EQ(json["outputLimits"]["min"], 4.845);
    EXPECT_EQ(json["outputLimits"]["max"], 5.355);
    EXPECT_EQ(json["loadMayBeUnplugged"], false);
}

// The supply-first JSON: the pick, the candidates with the chosen flagged,
// the verdict beside the sheet; the flags as booleans.
TEST_F(VerdictText, SupplyJsonCarriesThePickTheCandidatesAndTheVerdict) {
    SupplyFirstDesign d = batteryDesign(3);
    d.analysis->verdict = Verdict{};
    d.analysis->verdict.works = false;
    d.analysis->verdict.failures = {{Failure::DiodeBelowMinimum, Corner::LowInputLargestLoad, 0.5, 1}};
    const nlohmann::json json = parsed(supplyJson(d));
    EXPECT_EQ(json["pick"], "least-power");
    EXPECT_EQ(json["feasible"], true);
    EXPECT_EQ(json["marginKept"], true);
    EXPECT_EQ(json["valuesInWindow"], 12);
    ASSERT_EQ(json["candidates"].size(), 3u);
    EXPECT_EQ(json["candidates"][0]["resistance"], 43);
    EXPECT_EQ(json["candidates"][0]["chosen"], false);
    EXPECT_EQ(json["candidates"][1]["chosen"], true);
    EXPECT_EQ(json["verdict"]["works"], false);
    EXPECT_EQ(json["verdict"]["failures"][0]["name"], "diodeBelowMinimum");
    EXPECT_EQ(json["verdict"]["failures"][0]["corner"], "lowInputLargestLoad");
    EXPECT_EQ(json["verdict"]["failures"][0]["by"], 0.0005) << "amperes";
    EXPECT_EQ(json["verdict"]["failures"][0]["limit"], 0.001) << "amperes";
    EXPECT_TRUE(json["sheet"]["loadMayBeUnplugged"].is_boolean());
    EXPECT_NEAR(json["sheet"]["openLoadZenerCurrentHighest"].get<double>(),
                d.analysis->openLoad.mostCurrent.zenerCurrent / 1000, 1e-15);

    const std::string tsv = supplyTsv(d, true);
    EXPECT_NE(tsv.find("\tfeasible=true\t"), std::string::npos) << tsv;
    EXPECT_NE(tsv.find("\tworks=false\tfailures=diodeBelowMinimum:lowInputLargestLoad:5e-04:0.001\twarnings=\t"),
              std::string::npos)
        << tsv;
    EXPECT_NE(tsv.find("\tpick=least-power\t"), std::string::npos) << tsv;
    EXPECT_EQ(supplyTsv(d, false), "Feasible\t40\t80\t47") << "the plain answer stays as it was";
}

// With the diode's own rating given, its dissipation is a share of that
// rating, not a class; R1's voltage beyond its rating's limit says how many
// resistors share it.
TEST_F(VerdictText, RatingsGivenAndR1sVoltageLimit) {
    SupplyFirstDesign d = batteryDesign(0);
    d.circuit.zenerPowerRating = 0.5;
    d.request.zenerPower = 0.5;
    d.analysis = analyseCircuit(d.circuit);
    ASSERT_TRUE(d.analysis->zenerPowerShare);
    const double share = *d.analysis->zenerPowerShare;
    EXPECT_NEAR(share, d.analysis->zenerPowerMax / 0.5, 1e-12);
    d.analysis->r1VoltageMax = 800;
    d.analysis->r1VoltageLimit = 350;
    d.analysis->r1VoltageTooHigh = true;
    const std::string text = formatSupplyText(d, '.');
    std::string joined;
    for (const std::string& line : linesOf(text)) joined += " " + line.substr(line.find_first_not_of(' '));
    EXPECT_NE(joined.find("; " + formatQuantity(100 * share, '.') + " % of its rating of 0.5 W "), std::string::npos)
        << text;
    EXPECT_EQ(joined.find("Zener power class"), std::string::npos) << text;
    // 800 V over 350 V parts: 3 in series.
    EXPECT_NE(joined.find("Voltage across R1, worst case: 800 V, above the 350 V its rating takes: 3 equal resistors "
                          "in series share it "),
              std::string::npos)
        << text;
    const nlohmann::json json = parsed(supplyJson(d));
    EXPECT_EQ(json["sheet"]["zenerPowerRating"], 0.5);
    EXPECT_EQ(json["sheet"]["zenerPowerShare"], share);
    EXPECT_EQ(json["sheet"]["r1VoltageTooHigh"], true);
    EXPECT_EQ(json["sheet"]["r1InSeriesNeeded"], 3);
}

// --- the model's limit ----------------------------------------------------------

// Rd 500 ohm at 22.5 mA: 11.25 V, beyond Uz = 9 V; below 9 / 500 A = 18 mA
// the line stays above 0 V.
const ModelLimitSheet kModelLimit = {9, 500, 22.5, false, 18};

TEST_F(VerdictText, ModelLimitIsAnErrorThatSaysWhyAndWhatToGive) {
    EXPECT_EQ(sheetReason(kModelLimit, '.'),
              "Rd x Izref = 11.25 V reaches Uz = 9 V, so the diode's line crosses 0 V inside its current range, "
              "which the circuit model cannot describe (Izref 22.5 mA, the middle of the diode's range). Give the "
              "diode's test current from its datasheet instead, below 18 mA.");
    ModelLimitSheet given = kModelLimit;
    given.referenceGiven = true;
    EXPECT_NE(sheetReason(given, ',')
                  .find("(Izref 22,5 mA, the test current given). Give the test current at which "
                        "the datasheet states Uz and Rd, below 18 mA."),
              std::string::npos)
        << sheetReason(given, ',');

    const std::string text = formatSheetText(kModelLimit, '.');
    EXPECT_EQ(text.rfind("Design sheet: not computed\n  Rd x Izref = 11.25 V reaches Uz = 9 V,", 0), 0u) << text;
    expectWithinEightyColumns(text);

    DesignAnswer answer;
    answer.outcome = CalculationOutcome::Computed;
    answer.results = {"9", "14", "138", "0.28"};
    answer.sheet = kModelLimit;
    answer.explained = true;
    answer.reason = sheetReason(kModelLimit, '.');
    const nlohmann::json json = parsed(designJson(answer));
    EXPECT_EQ(json["error"], sheetReason(kModelLimit, '.'));
    EXPECT_FALSE(json.contains("verdict"));
    EXPECT_EQ(json["sheet"]["zenerVoltage"], 9);
    EXPECT_EQ(json["sheet"]["dynamicResistance"], 500);
    EXPECT_EQ(json["sheet"]["zenerReferenceCurrent"], 0.0225);
    EXPECT_EQ(json["sheet"]["zenerReferenceGiven"], false);
    EXPECT_EQ(json["sheet"]["zenerReferenceCurrentLargest"], 0.018);
    EXPECT_NE(designTsv(answer).find("\tzenerReferenceGiven=false\t"), std::string::npos) << designTsv(answer);
}

// --- JSON and the batch's fields -------------------------------------------------

// The failing entry, 1-based, beside the error; none for a line that holds no design.
TEST_F(VerdictText, ErrorNamesTheFailingEntry) {
    DesignAnswer answer;
    answer.error = "'x' is not a valid floating point value.";
    answer.failedEntry = Calculation::FailedEntry{5, true};
    const nlohmann::json json = parsed(designJson(answer));
    EXPECT_EQ(json["outcome"], "error");
    EXPECT_EQ(json["entry"], 6);
    EXPECT_EQ(json["error"], "'x' is not a valid floating point value.");
    EXPECT_FALSE(parsed(designJson(errorOnlyAnswer("not eight numbers"))).contains("entry"));
}

// Flags are booleans in JSON and true/false in the batch's fields, the same
// names in the same order for every computed sheet, each name once.
TEST_F(VerdictText, FlagsAreBooleansAndNamesKeepTheirOrder) {
    const AnswerOptions options{true, false, {}, '.'};
    const DesignAnswer works = designAnswer({"9", "20", "5", "10", "10", "40", "5", "10"}, options);
    const DesignAnswer other = designAnswer({"12", "50", "0", "15", "5", "90", "2", "3"}, options);
    ASSERT_TRUE(works.sheet && other.sheet);
    const nlohmann::json a = parsed(designJson(works));
    const nlohmann::json b = parsed(designJson(other));
    std::vector<std::string> namesA, namesB;
    for (const auto& [name, value] : a["sheet"].items()) namesA.push_back(name);
    for (const auto& [name, value] : b["sheet"].items()) namesB.push_back(name);
    EXPECT_EQ(namesA, namesB);
    std::set<std::string> once;
    for (const SheetMember& member : sheetMembers(*works.sheet)) {
        EXPECT_TRUE(once.insert(member.name).second) << "twice: " << member.name;
    }
    for (const char* flag : {"diodeOffAtACorner", "r1PowerTooHigh", "efficiencyTooLow", "inputTooHigh",
                             "loadMayBeUnplugged", "r1VoltageTooHigh", "shortedCoveredByRating"}) {
        EXPECT_TRUE(a["sheet"][flag].is_boolean()) << flag << " in " << a.dump();
    }
    for (const char* flag : {"works", "shuntUnsuitable", "rdComparable", "efficiencyLow", "headroomSmall"}) {
        EXPECT_TRUE(a["verdict"][flag].is_boolean()) << flag << " in " << a.dump();
    }
    EXPECT_TRUE(a["verdict"]["failures"].is_array());
    EXPECT_TRUE(a["verdict"]["warnings"].is_array());
    EXPECT_TRUE(a["sheet"]["openLoadZenerCurrentHighest"].is_number());
    const std::string tsv = designTsv(works);
    EXPECT_NE(tsv.find("\tdiodeOffAtACorner=false\t"), std::string::npos) << tsv;
    EXPECT_NE(tsv.find("\tloadMayBeUnplugged=true\t"), std::string::npos) << tsv;
}

// The names of a line's name=value fields, in order.
std::vector<std::string> fieldNames(const std::string& line) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t end = 0; end != std::string::npos; start = end + 1) {
        end = line.find('\t', start);
        const std::string field = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::size_t equals = field.find('=');
        if (equals != std::string::npos) names.push_back(field.substr(0, equals));
    }
    return names;
}

// A program reads the batch's fields by name: none comes twice on a line,
// the verdict's beside the sheet's.
TEST_F(VerdictText, NoFieldNameComesTwiceOnALine) {
    const DesignAnswer window = designAnswer({"9", "20", "5", "10", "10", "40", "5", "10"}, {true, false, {}, '.'});
    SupplyFirstDesign supply = batteryDesign(3);
    for (const std::string& line : {designTsv(window), supplyTsv(supply, true)}) {
        const std::vector<std::string> names = fieldNames(line);
        ASSERT_GT(names.size(), 50u) << line;
        std::set<std::string> once;
        for (const std::string& name : names)
            EXPECT_TRUE(once.insert(name).second) << "twice: " << name << " in " << line;
    }
}

// Without the sheet the answer is as it always was.
TEST_F(VerdictText, PlainAnswersKeepTheirBytes) {
    const DesignAnswer plain = designAnswer({"9", "20", "5", "10", "10", "40", "5", "10"}, {});
    EXPECT_EQ(designJson(plain), R"({"outcome":"Computed","results":["9","14","138","0.28"]})");
    EXPECT_EQ(designTsv(plain), "Computed\t9\t14\t138\t0.28");
}

}  // namespace
