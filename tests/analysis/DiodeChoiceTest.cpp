// The diode chosen from the catalogue, against a brute-force search that
// designs every part of the catalogue the way --diode does (the request
// written here from the part's figures) and ranks what works by sorting on
// the worst-case dissipation and the margin; the rule that fits a part to
// the output; the skipped parts and a question that no part answers.

#include "analysis/DiodeChoice.h"

#include "SupplyQuestion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct ChoiceCase {
    const char* name;
    SupplyVoltage supply;
    double output;
    double loadMin, loadMax;
    std::optional<double> outputTolerance;  // %
    std::optional<OutputLimits> outputRange;
    std::vector<std::string> series;
    ResistorSeries resistors = ResistorSeries::E24;
    ResistorPick pick = ResistorPick::LeastPower;
    double ambientHigh = 25;
    double ambientLow = 25;
};

void PrintTo(const ChoiceCase& row, std::ostream* os) { *os << row.name; }

DiodeChoiceRequest requestOf(const ChoiceCase& row) {
    DiodeChoiceRequest request;
    request.ranges.supply = row.supply;
    request.ranges.output = row.output;
    request.ranges.loadEnd = row.loadMin;
    request.ranges.loadOtherEnd = row.loadMax;
    request.ranges.outputTolerance = row.outputTolerance;
    request.ranges.outputRange = row.outputRange;
    request.ranges.series = row.resistors;
    request.ranges.pick = row.pick;
    request.ambientHigh = row.ambientHigh;
    request.ambientLow = row.ambientLow;
    request.ambientGiven = row.ambientLow != 25 || row.ambientHigh != 25;
    request.series = row.series;
    return request;
}

bool sameSeries(std::string_view a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// What the brute force finds for one part that works.
struct Found {
    std::string part;
    std::size_t index;  // in the catalogue
    double resistance;
    double totalPower;
    double margin;
};

// Every part of the catalogue designed as --diode designs it: Un from the
// figures, Uz's tolerance in %, Izref IzT, Izmin, Izmax beside the rating
// only where IzM set it, Rd from 0 to ZzT above IzT and to Rd below (modelRdBelow) under it; the limits as fixed volts about the
// question's Un; the part's temperature (its TC and RthJA over the ambient
// range). Those whose chosen value works, sorted.
std::vector<Found> bruteForce(const ChoiceCase& row) {
    std::optional<OutputLimits> limits = row.outputRange;
    if (row.outputTolerance) {
        limits = OutputLimits{row.output - row.output * *row.outputTolerance / 100,
                          row.output + row.output * *row.outputTolerance / 100};
    }
    std::vector<Found> found;
    const std::vector<ZenerPart>& parts = allParts();
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const ZenerPart& part = parts[index];
        if (!row.series.empty() && std::none_of(row.series.begin(), row.series.end(), [&](const std::string& s) {
                return sameSeries(part.series, s);
            })) {
            continue;
        }
        if (!part.vzMin || !part.vzMax) continue;
        const bool fits = limits ? *part.vzMin >= limits->min * (1 - 1e-9) && *part.vzMax <= limits->max * (1 + 1e-9)
                               : *part.vzMin <= row.output && row.output <= *part.vzMax;
        if (!fits) continue;
        const DiodeFigures figures = diodeFigures(fromPart(part), row.ambientLow, row.ambientHigh,
                                                  row.ambientLow != 25 || row.ambientHigh != 25);
        if (!figures.problem.empty()) continue;
        SupplyRanges r = ranges(row.supply, figures.output, row.loadMin, row.loadMax, figures.currentMin,
                                std::nullopt, figures.rd, row.resistors);
        if (figures.maximumSetBy == MaximumLimit::MaximumCurrent) r.zenerCurrentMax = figures.currentMax;
        r.zenerPower = figures.ratedPower;
        r.rdMin = 0;
        r.rdBelow = figures.rdBelow;
        r.kneeImpedanceGiven = figures.kneeImpedanceGiven;
        r.zenerTolerance = figures.zenerTolerance * 100;
        r.zenerTestCurrent = figures.testCurrent;
        r.outputRange = limits;
        r.pick = row.pick;
        r.temperature = figures.temperature;
        const SupplyFirstRequest request = fromRanges(r);
        if (!supplyRequestProblem(request).empty()) continue;
        const SupplyFirstDesign design = designFromSupply(request);
        if (!design.chosen || !design.analysis || !design.analysis->verdict.works) continue;
        found.push_back({std::string(part.part), index, *design.chosen,
                         design.analysis->zenerPowerMax + design.analysis->r1PowerMax, design.chosenMargin});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::make_tuple(a.totalPower, -a.margin, a.index) < std::make_tuple(b.totalPower, -b.margin, b.index);
    });
    return found;
}

const ChoiceCase kCases[] = {
    {"Rail12VTo5V1", SupplyVoltage::about(12, 5, 5), 5.1, 0, 15, std::nullopt, std::nullopt, {}},
    {"Rail24VTo12V", SupplyVoltage::about(24, 5, 5), 12, 0, 30, std::nullopt, std::nullopt, {}},
    {"Usb5VTo3V3Within10Percent", SupplyVoltage::between(4.75, 5.25), 3.3, 0, 10, 10, std::nullopt, {}},
    // Heated, 1N4733A's window within 4.4 .. 5.5 V holds no E24 value: E96.
    {"Rail12VTo5V1Within4V4To5V5TwoSeriesE96", SupplyVoltage::about(12, 5, 5), 5.1, 0, 15, std::nullopt,
     OutputLimits{4.4, 5.5}, {"bzx84c", "1N4728A-1N4764A"}, ResistorSeries::E96},
    {"Rail12VTo5V1Within10Percent", SupplyVoltage::about(12, 5, 5), 5.1, 0, 5, 10, std::nullopt, {}},
    {"Rail15VTo9V1MostMarginE96At70C", SupplyVoltage::between(13, 16), 9.1, 2, 20, std::nullopt,
     OutputLimits{8.0, 9.8}, {}, ResistorSeries::E96, ResistorPick::MostMargin, 70},
    {"Rail15VTo9V1From0CTo70C", SupplyVoltage::between(13, 16), 9.1, 2, 20, std::nullopt, OutputLimits{8.0, 9.8}, {},
     ResistorSeries::E24, ResistorPick::LeastPower, 70, 0},
};

class DiodeChoiceSearch : public testing::TestWithParam<ChoiceCase> {};

TEST_P(DiodeChoiceSearch, SameWorkingPartsOrderAndR1AsTheBruteForce) {
    const ChoiceCase& row = GetParam();
    const DiodeChoice choice = chooseDiode(requestOf(row));
    ASSERT_EQ(choice.problem, "");
    const std::vector<Found> expected = bruteForce(row);
    ASSERT_FALSE(expected.empty()) << "the case should have a part that works";
    std::vector<std::string> got;
    for (const DiodeChoiceRow& part : choice.works) got.emplace_back(part.part->part);
    std::vector<std::string> want;
    for (const Found& part : expected) want.push_back(part.part);
    ASSERT_EQ(got, want);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DiodeChoiceRow& part = choice.works[i];
        EXPECT_EQ(part.resistance, expected[i].resistance) << want[i];
        EXPECT_EQ(part.totalPower, expected[i].totalPower) << want[i];
        EXPECT_EQ(part.margin, expected[i].margin) << want[i];
        EXPECT_EQ(part.totalPower, part.zenerPower + part.resistorPower) << want[i];
        // The row's ranges hold the corners of its own design.
        EXPECT_LE(part.currentLow, part.currentHigh) << want[i];
        EXPECT_LE(part.outputLow, part.outputHigh) << want[i];
        EXPECT_EQ(*part.design.chosen, part.resistance) << want[i];
    }
    EXPECT_EQ(choice.works.front().reason, expected.size() == 1 ? RankReason::OnlyOne : choice.works.front().reason);
    if (expected.size() > 1) {
        EXPECT_NE(choice.works.front().reason, RankReason::OnlyOne);
        EXPECT_EQ(choice.works.back().reason, RankReason::Last);
    }
    EXPECT_EQ(choice.tried + [&] {
        std::size_t skipped = 0;
        for (const SkipCount& count : choice.skipped) skipped += count.parts;
        return skipped;
    }(), choice.fitting);
    EXPECT_EQ(choice.works.size() + choice.refused + choice.noWindow + choice.noStandardValue + choice.verdictFails,
              choice.tried);
}

INSTANTIATE_TEST_SUITE_P(Questions, DiodeChoiceSearch, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ChoiceCase>& question) { return std::string(question.param.name); });

// ---- The fit: Vz min .. Vz max within its limits, or Un within them.

struct FitCase {
    const char* part;
    double output;
    std::optional<OutputLimits> limits;
    bool fits;
};

TEST(DiodeChoiceFit, VzRangeWithinTheLimitsOrAroundUn) {
    const FitCase cases[] = {
        {"1N4733A", 5.1, std::nullopt, true},                          // 4.845 .. 5.355 V around 5.1 V
        {"1N4733A", 5.355, std::nullopt, true},                        // Un on the top end
        {"1N4733A", 5.36, std::nullopt, false},                        // just above it
        {"1N4734A", 5.1, std::nullopt, false},                         // 5.6 V part
        {"1N4733A", 5.1, OutputLimits{4.845, 5.355}, true},              // the ends included
        {"1N4733A", 5.1, OutputLimits{5.1 * 0.95, 5.1 * 1.05}, true},    // 5 % computed
        {"1N4733A", 5.1, OutputLimits{4.9, 5.355}, false},               // Vz min below the limits
        {"BZX84C5V1", 5.1, OutputLimits{5.1 * 0.95, 5.1 * 1.05}, false}, // 4.8 .. 5.4 V: wider
        {"BZX84C5V1", 5.1, OutputLimits{4.7, 5.5}, true},
        {"1N4760A", 68, std::nullopt, false},                          // no Vz in its row
    };
    for (const FitCase& row : cases) {
        const ZenerPart* part = findPart(row.part);
        ASSERT_NE(part, nullptr) << row.part;
        EXPECT_EQ(fitsOutput(*part, row.output, row.limits), row.fits)
            << row.part << " Un " << row.output << " limits "
            << (row.limits ? std::to_string(row.limits->min) + ".." + std::to_string(row.limits->max) : "none");
    }
}

TEST(DiodeChoiceFit, ToleranceBecomesVoltsAboutTheQuestionsUn) {
    SupplyRanges r;
    r.output = 3.3;
    r.outputTolerance = 10;
    const std::optional<OutputLimits> limits = fixedOutputLimits(r);
    ASSERT_TRUE(limits);
    EXPECT_DOUBLE_EQ(limits->min, 2.97);
    EXPECT_DOUBLE_EQ(limits->max, 3.63);
    r.outputTolerance.reset();
    EXPECT_FALSE(fixedOutputLimits(r));
    r.outputRange = OutputLimits{3.1, 3.5};
    EXPECT_EQ(fixedOutputLimits(r)->min, 3.1);
}

// ---- What is not tried, and a question no part answers.

TEST(DiodeChoiceCounts, NoPartWorksWhenTheSupplyIsBelowTheOutput) {
    DiodeChoiceRequest request = requestOf(kCases[0]);
    request.ranges.supply = SupplyVoltage::between(5.5, 5.7);
    request.ranges.output = 12;
    const DiodeChoice choice = chooseDiode(request);
    EXPECT_EQ(choice.problem, "");
    EXPECT_TRUE(choice.works.empty());
    EXPECT_GT(choice.tried, 0u);
    EXPECT_EQ(choice.noWindow + choice.refused + choice.noStandardValue + choice.verdictFails, choice.tried);
}

TEST(DiodeChoiceCounts, PartsWithoutIzTAreSkippedAndCounted) {
    // 47 V: BZX84C47's row gives no IzT, the others of 47 V do.
    DiodeChoiceRequest request = requestOf(kCases[0]);
    request.ranges.supply = SupplyVoltage::between(60, 70);
    request.ranges.output = 47;
    request.series = {"BZX84C"};
    const DiodeChoice choice = chooseDiode(request);
    ASSERT_EQ(choice.problem, "");
    EXPECT_EQ(choice.partsLooked, 37u);
    EXPECT_EQ(choice.fitting, 1u);
    EXPECT_EQ(choice.tried, 0u);
    ASSERT_EQ(choice.skipped.size(), 1u);
    EXPECT_EQ(choice.skipped[0].reason, SkipReason::NoTestCurrent);
    EXPECT_EQ(choice.skipped[0].parts, 1u);
}

TEST(DiodeChoiceCounts, UnknownSeriesIsAProblem) {
    DiodeChoiceRequest request = requestOf(kCases[0]);
    request.series = {"BZX84C", "TO-92"};
    const DiodeChoice choice = chooseDiode(request);
    EXPECT_EQ(choice.problem,
              "no series 'TO-92' in the catalogue; the series are 1N4728A-1N4764A, 1N5221B-1N5267B, BZX84C, BZX79C");
    EXPECT_TRUE(choice.works.empty());
}

TEST(DiodeChoiceRequestOf, SameAsTheDiodesFigures) {
    const DiodeFigures figures = diodeFigures(fromPart(*findPart("1N4733A")));
    SupplyRanges r;
    applyDiodeFigures(figures, r);
    EXPECT_EQ(r.output, 5.1);
    EXPECT_EQ(r.zenerTestCurrent, 49);
    EXPECT_EQ(r.zenerCurrentMin, 1);
    EXPECT_FALSE(r.zenerCurrentMax);  // from the 1 W rating, derived in the request
    EXPECT_EQ(r.zenerPower, 1);
    EXPECT_EQ(r.rd, 7);
    EXPECT_EQ(r.rdMin, 0);
}

}  // namespace
