// The diode as its datasheet prints it: catalogue rows of each series, the
// engineer's values put in their place, and the rules that make the model's
// diode of them, each figure worked out by hand from the row's numbers.

#include "analysis/Datasheet.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

DatasheetValue given(double value, const char* option) { return {value, option}; }

const ZenerPart& part(const char* name) {
    const ZenerPart* found = findPart(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

// ---- A catalogue row's values, each from the catalogue; empty fields stay empty.

TEST(DatasheetFromPart, TakesTheRowAsItIs) {
    const DatasheetDiode d = fromPart(part("1N4733A"));
    EXPECT_EQ(d.part, "1N4733A");
    EXPECT_EQ(d.vzMin.value, 4.845);
    EXPECT_EQ(d.vzNominal.value, 5.1);
    EXPECT_EQ(d.vzMax.value, 5.355);
    EXPECT_EQ(d.izt.value, 49);
    EXPECT_EQ(d.zzt.value, 7);
    EXPECT_EQ(d.izk.value, 1);
    EXPECT_EQ(d.izm.value, 178);
    EXPECT_EQ(d.ptot.value, 1);
    EXPECT_EQ(d.ptotAt.value, 50);
    EXPECT_EQ(d.derating.value, 6.67);
    EXPECT_EQ(d.rthJa.value, 170);
    EXPECT_EQ(d.izt.source, "catalogue");

    const DatasheetDiode gaps = fromPart(part("1N4755A"));
    EXPECT_FALSE(gaps.izt.value);
    EXPECT_FALSE(gaps.zzt.value);
    EXPECT_TRUE(gaps.izt.source.empty());
    const DatasheetDiode sot = fromPart(part("BZX84C5V1"));
    EXPECT_FALSE(sot.izm.value);
    EXPECT_EQ(sot.ptotAt.value, 25);
    // One TC bound: 0 .. the bound, as the catalogue reads it.
    const DatasheetDiode one = fromPart(part("1N5235B"));
    EXPECT_EQ(one.tcMin.value, 0);
    EXPECT_EQ(one.tcMax.value, 3.4);
}

// ---- The rules, a table: each row a diode, an ambient, and the figures.

struct RuleCase {
    const char* name;
    DatasheetDiode diode;
    double ambientHigh;
    double output;
    double tolerance;  // fraction
    double testCurrent;
    double rd;
    double currentMin;
    bool minimumDefaulted;
    double currentMax;
    MaximumLimit setBy;
    std::optional<double> ratedPower;
};

void PrintTo(const RuleCase& row, std::ostream* os) { *os << row.name; }

DatasheetDiode overridden(const char* name, const DatasheetDiode& given) {
    return withOverrides(fromPart(part(name)), given);
}

DatasheetDiode withIzm(double izm) {
    DatasheetDiode d;
    d.izm = given(izm, "--izm");
    return d;
}

DatasheetDiode withoutKnee(const char* name) {
    DatasheetDiode d = fromPart(part(name));
    d.izk = {};
    return d;
}

DatasheetDiode plainDiode() {
    DatasheetDiode d;
    d.vzMin = given(11.4, "--vz");
    d.vzMax = given(12.6, "--vz");
    d.izt = given(20, "--izt");
    d.zzt = given(9, "--zzt");
    d.ptot = given(0.5, "--ptot");
    d.rthJa = given(250, "--rth-ja");
    return d;
}

class DatasheetRules : public testing::TestWithParam<RuleCase> {};

TEST_P(DatasheetRules, MakeTheModelsDiode) {
    const RuleCase& row = GetParam();
    const DiodeFigures f = diodeFigures(row.diode, row.ambientHigh);
    ASSERT_EQ(f.problem, "");
    EXPECT_DOUBLE_EQ(f.output, row.output);
    EXPECT_NEAR(f.zenerTolerance, row.tolerance, 1e-12);
    EXPECT_EQ(f.testCurrent, row.testCurrent);
    EXPECT_EQ(f.rd, row.rd);
    EXPECT_DOUBLE_EQ(f.currentMin, row.currentMin);
    EXPECT_EQ(f.minimumDefaulted, row.minimumDefaulted);
    EXPECT_NEAR(f.currentMax, row.currentMax, 1e-9 * row.currentMax);
    EXPECT_EQ(f.maximumSetBy, row.setBy);
    ASSERT_EQ(f.ratedPower.has_value(), row.ratedPower.has_value());
    if (row.ratedPower) {
        EXPECT_NEAR(*f.ratedPower, *row.ratedPower, 1e-12);
    }
}

// The rating's current is 1000 P / (1.5 Vz max), Vz max the model's Un (1 + tz).
INSTANTIATE_TEST_SUITE_P(Rows, DatasheetRules,
                         testing::Values(
                             // 1 W / (1.5 x 5.355 V) = 124.49 mA, below IzM 178 mA.
                             RuleCase{"OneWattDO41Rating", fromPart(part("1N4733A")), 25, 5.1, 0.05, 49, 7, 1, false,
                                      1000 / (1.5 * 5.355), MaximumLimit::PowerRating, 1},
                             // 15 V: 1 W / (1.5 x 15.75 V) = 42.33 mA, below IzM 61 mA.
                             RuleCase{"FifteenVoltDO41", fromPart(part("1N4744A")), 25, 15, 0.05, 17, 14, 0.25, false,
                                      1000 / (1.5 * 15.75), MaximumLimit::PowerRating, 1},
                             // IzM 100 mA given: below the rating's 124.49 mA, so it sets the maximum.
                             RuleCase{"SmallerIzmGiven", overridden("1N4733A", withIzm(100)), 25, 5.1, 0.05, 49, 7, 1,
                                      false, 100, MaximumLimit::MaximumCurrent, 1},
                             // Up to 50 C the rating holds; at 100 C 1 W - 6.67 mW/K x 50 K = 0.6665 W.
                             RuleCase{"DeratedAtItsOwnTemperature", fromPart(part("1N4733A")), 50, 5.1, 0.05, 49, 7, 1,
                                      false, 1000 / (1.5 * 5.355), MaximumLimit::PowerRating, 1},
                             RuleCase{"DeratedAtHundredDegrees", fromPart(part("1N4733A")), 100, 5.1, 0.05, 49, 7, 1,
                                      false, 666.5 / (1.5 * 5.355), MaximumLimit::PowerRating, 0.6665},
                             // 500 mW DO-35 with no IzM: 1N5231B, 5.1 V +-5 %, 0.5 W / (1.5 x 5.355 V) = 62.25 mA.
                             RuleCase{"HalfWattDO35", fromPart(part("1N5231B")), 25, 5.1, 0.05, 20, 17, 0.25, false,
                                      500 / (1.5 * 5.355), MaximumLimit::PowerRating, 0.5},
                             // SOT-23, 4.8 .. 5.4 V about 5.1 V: 0.3 / 5.1 = 5.88 %; 250 mW at 25 C, 2 mW/K above.
                             RuleCase{"SmallSignalSot23", fromPart(part("BZX84C5V1")), 25, 5.1, 0.3 / 5.1, 5, 60, 1,
                                      false, 250 / (1.5 * 5.4), MaximumLimit::PowerRating, 0.25},
                             RuleCase{"Sot23AtSeventyFive", fromPart(part("BZX84C5V1")), 75, 5.1, 0.3 / 5.1, 5, 60, 1,
                                      false, 150 / (1.5 * 5.4), MaximumLimit::PowerRating, 0.15},
                             RuleCase{"ThreePointThreeSot23", fromPart(part("BZX84C3V3")), 25, 3.3, 0.2 / 3.3, 5, 95, 1,
                                      false, 250 / (1.5 * 3.5), MaximumLimit::PowerRating, 0.25},
                             // BZX79C up to 50 C with no derating: within it the rating stands.
                             RuleCase{"Do35TiePoint", fromPart(part("BZX79C5V1")), 40, 5.1, 0.3 / 5.1, 5, 60, 1, false,
                                      500 / (1.5 * 5.4), MaximumLimit::PowerRating, 0.5},
                             // No IzK: a tenth of IzT, and said so.
                             RuleCase{"DefaultMinimum", withoutKnee("BZX84C5V1"), 25, 5.1, 0.3 / 5.1, 5, 60, 0.5, true,
                                      250 / (1.5 * 5.4), MaximumLimit::PowerRating, 0.25},
                             // No nominal: the middle of 11.4 .. 12.6 V, 5 %; 250 K/W is 4 mW/K above 25 C:
                             // at 50 C 0.5 W - 0.1 W = 0.4 W; no IzK: 2 mA.
                             RuleCase{"EngineersOwnNoNominal", plainDiode(), 50, 12, 0.05, 20, 9, 2, true,
                                      400 / (1.5 * 12.6), MaximumLimit::PowerRating, 0.4}));

// ---- What is missing or impossible, in words that name the option.

struct ProblemCase {
    const char* name;
    DatasheetDiode diode;
    double ambientHigh;
    const char* problem;
};

void PrintTo(const ProblemCase& row, std::ostream* os) { *os << row.name; }

DatasheetDiode ownWithout(DatasheetValue DatasheetDiode::*member) {
    DatasheetDiode d = plainDiode();
    d.*member = {};
    return d;
}

DatasheetDiode ownWithoutRating() {
    DatasheetDiode d = plainDiode();
    d.ptot = {};
    return d;
}

class DatasheetProblems : public testing::TestWithParam<ProblemCase> {};

TEST_P(DatasheetProblems, NameWhatIsMissing) {
    const ProblemCase& row = GetParam();
    EXPECT_EQ(diodeFigures(row.diode, row.ambientHigh).problem, row.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DatasheetProblems,
    testing::Values(
        ProblemCase{"NoTestCurrent", fromPart(part("BZX84C47")), 25,
                    "the diode BZX84C47 lacks what a design needs: the test current IzT (--izt MA)"},
        ProblemCase{"NoTestCurrentNorImpedance", fromPart(part("1N4755A")), 25,
                    "the diode 1N4755A lacks what a design needs: the test current IzT (--izt MA), the impedance "
                    "ZzT (--zzt OHM)"},
        ProblemCase{"NothingButTheRating", fromPart(part("1N4760A")), 25,
                    "the diode 1N4760A lacks what a design needs: the Zener voltage Vz (--vz MIN:MAX or NOM), the "
                    "test current IzT (--izt MA), the impedance ZzT (--zzt OHM)"},
        ProblemCase{"OwnWithoutIzt", ownWithout(&DatasheetDiode::izt), 25,
                    "the diode lacks what a design needs: the test current IzT (--izt MA)"},
        ProblemCase{"OwnWithoutOneVzEnd", ownWithout(&DatasheetDiode::vzMax), 25,
                    "the diode lacks what a design needs: the Zener voltage Vz (--vz MIN:MAX or NOM)"},
        ProblemCase{"OwnWithoutRating", ownWithoutRating(), 25,
                    "the diode lacks what a design needs: the maximum current IzM or the power rating Ptot (--izm "
                    "MA or --ptot W)"},
        ProblemCase{"NoDeratingAboveTheRating", fromPart(part("BZX79C5V1")), 60,
                    "the diode BZX79C5V1's Ptot holds up to 50 C and it has no derating: give --derating MW_PER_K "
                    "or --rth-ja K_PER_W for an ambient of 60 C"},
        ProblemCase{"DeratedToNothing", fromPart(part("BZX84C5V1")), 150,
                    "the diode BZX84C5V1's Ptot is derated to 0 W at an ambient of 150 C"}));

// ---- The engineer's values in the row's place, groups replaced whole.

TEST(DatasheetOverrides, ReplaceTheRowsValuesAndSayWhere) {
    DatasheetDiode mine;
    mine.izt = given(40, "--izt");
    mine.vzNominal = given(5, "--vz");
    mine.tcMax = given(1.5, "--tc");
    const DatasheetDiode d = withOverrides(fromPart(part("1N4733A")), mine);
    EXPECT_EQ(d.part, "1N4733A");
    EXPECT_EQ(d.izt.value, 40);
    EXPECT_EQ(d.izt.source, "--izt");
    EXPECT_EQ(d.zzt.value, 7);
    EXPECT_EQ(d.zzt.source, "catalogue");
    EXPECT_EQ(d.vzNominal.value, 5);
    EXPECT_FALSE(d.vzMin.value) << "the row's Vz min kept beside the engineer's nominal";
    EXPECT_FALSE(d.vzMax.value);
    EXPECT_FALSE(d.tcMin.value);
    EXPECT_EQ(d.tcMax.value, 1.5);
    // A nominal alone: Uz exactly, no tolerance.
    const DiodeFigures f = diodeFigures(d);
    ASSERT_EQ(f.problem, "");
    EXPECT_EQ(f.output, 5);
    EXPECT_EQ(f.zenerTolerance, 0);
    EXPECT_EQ(f.testCurrent, 40);
}

// ---- %/K as mV/K: %/K x Vz x 10.

TEST(DatasheetCoefficient, PercentPerKelvinInMillivolts) {
    struct Row {
        double percent, vz, millivolts;
    };
    for (const Row& row : {Row{0.08, 12, 9.6}, Row{-0.05, 3.3, -1.65}, Row{0, 5.1, 0}, Row{0.1, 47, 47}}) {
        EXPECT_NEAR(coefficientFromPercent(row.percent, row.vz), row.millivolts, 1e-12)
            << row.percent << " %/K at " << row.vz << " V";
    }
}

}  // namespace
