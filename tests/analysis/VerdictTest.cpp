// The verdict of a design: which conditions it breaks, at which corner and by
// how much, for circuits worked by hand; the regulation figures against the
// diode's line; the figures that say a shunt Zener is the wrong part at and
// beside their thresholds; and the sheet of a diode the model cannot describe.

#include "analysis/Sheet.h"
#include "analysis/Verdict.h"

#include "calc/FloatMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

// The circuits of the table, built from one that works:
// Uz = 10 V with Rd = 0 (the ideal diode holds 10 V while it conducts), input
// 15 .. 20 V (nominal 17.5 V), R1 = 200 ohm, load 5 .. 15 mA, diode 5 .. 60 mA,
// exact parts. R1 passes 1000 (Vin - 10) / 200 = 5 (Vin - 10) mA, so
//   Iz = 5 (Vin - 10) - IL:  lowest input 25 - IL, highest input 50 - IL.
struct Design {
    RegulatorCircuit c{};

    Design() {
        c.inputVoltageMin = 15;
        c.inputVoltageNominal = 17.5;
        c.inputVoltageMax = 20;
        c.ballastResistance = 200;
        c.diode = {10, 0, 30};
        c.loadSmallest = 5;
        c.loadLargest = 15;
        c.zenerCurrentMin = 5;
        c.zenerCurrentMax = 60;
    }
    Design& input(double min, double nominal, double max) {
        c.inputVoltageMin = min;
        c.inputVoltageNominal = nominal;
        c.inputVoltageMax = max;
        return *this;
    }
    Design& r1(double ohm) {
        c.ballastResistance = ohm;
        return *this;
    }
    Design& diode(double uz, double rd, double izref) {
        c.diode = {uz, rd, izref};
        return *this;
    }
    Design& loads(double smallest, double largest) {
        c.loadSmallest = smallest;
        c.loadLargest = largest;
        return *this;
    }
    Design& limits(double min, double max) {
        c.zenerCurrentMin = min;
        c.zenerCurrentMax = max;
        return *this;
    }
    Design& outputLimits(double min, double max) {
        c.outputLimits = OutputLimits{min, max};
        return *this;
    }
    Design& neverUnplugged() {
        c.loadMayBeUnplugged = false;
        return *this;
    }
    Design& rating(double watts) {
        c.zenerPowerRating = watts;
        return *this;
    }
};

struct Item {
    Failure what;
    Corner corner;
    double by;
    double limit;
};

struct VerdictCase {
    const char* name;
    RegulatorCircuit circuit;
    std::vector<Item> failures;
    std::vector<Item> warnings;
};

void PrintTo(const VerdictCase& row, std::ostream* os) { *os << row.name; }

std::string describe(const std::vector<VerdictItem>& items) {
    std::ostringstream text;
    text.precision(10);
    for (const VerdictItem& item : items) {
        text << "\n  " << failureName(item.what) << " at " << cornerName(item.corner) << " by " << item.by << " limit "
             << item.limit;
    }
    return items.empty() ? "\n  none" : text.str();
}

bool close(double actual, double expected) {
    return std::fabs(actual - expected) <= 1e-9 * std::max(1.0, std::fabs(expected));
}

void expectItems(const std::vector<VerdictItem>& actual, const std::vector<Item>& expected, const char* what) {
    bool same = actual.size() == expected.size();
    for (std::size_t i = 0; same && i < actual.size(); ++i) {
        same = actual[i].what == expected[i].what && actual[i].corner == expected[i].corner &&
               close(actual[i].by, expected[i].by) && close(actual[i].limit, expected[i].limit);
    }
    std::vector<VerdictItem> wanted;
    for (const Item& item : expected) wanted.push_back({item.what, item.corner, item.by, item.limit});
    EXPECT_TRUE(same) << what << " are" << describe(actual) << "\nexpected" << describe(wanted);
}

class VerdictOfDesign : public testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictOfDesign, WorkedByHand) {
    const VerdictCase& row = GetParam();
    const Verdict v = analyseCircuit(row.circuit).verdict;
    expectItems(v.failures, row.failures, "the failures");
    expectItems(v.warnings, row.warnings, "the warnings");
    EXPECT_EQ(v.works, row.failures.empty());
}

using F = Failure;
using C = Corner;

// The base design's R1 takes (20 - 10)^2 / 200 = 0.5 W at the highest input,
// a 1 W part with the 2x margin; shorted, 20^2 / 200 = 2 W needs a 5 W part:
// a warning by 2 - 1 / 2 = 1.5 W beyond what the 1 W part holds.
const Item kBaseShort{F::ShortedR1PowerAboveRating, C::ShortedOutput, 1.5, 0.5};

// With Rd = 10 ohm at Izref = 30 mA the knee is 9.7 V and
//   Iz = 1000 (Vin - 9.7 - 0.2 IL) / 210,  Vout = 9.7 + Iz / 100:
//   lowest input, largest load: 2300 / 210 = 10.952 mA, 9.7 + 23 / 210 = 9.80952 V
//   highest input, smallest load: 9300 / 210 = 44.29 mA, 9.7 + 93 / 210 = 10.14286 V
//   open load: 10300 / 210 = 49.05 mA, 9.7 + 103 / 210 = 10.19048 V
// R1 at the highest input and largest load: Iz 34.76 mA, Vout 10.04762 V,
// (20 - 10.04762)^2 / 200 = 0.4953 W: 1 W, and the same shorted output.
Design sloped() { return Design().diode(10, 10, 30); }

const VerdictCase kVerdictCases[] = {
    // Corners 10, 20, 35, 45 mA and 50 mA open: all within 5 .. 60 mA.
    {"Works", Design().c, {}, {kBaseShort}},
    // 25 - 22 = 3 mA at the lowest input and the largest load, 2 below 5.
    {"DiodeBelowMinimumAtLowInputLargestLoad",
     Design().loads(5, 22).c,
     {{F::DiodeBelowMinimum, C::LowInputLargestLoad, 2, 5}},
     {kBaseShort}},
    // 25 - 30 < 0: the diode is off there, its 0 mA a whole 5 mA below.
    {"DiodeOffAtLowInputLargestLoad",
     Design().loads(5, 30).c,
     {{F::DiodeBelowMinimum, C::LowInputLargestLoad, 5, 5}},
     {kBaseShort}},
    // With a minimum of 0 mA the diode off is still a failure: 25 - 30 =
    // -5 mA on its line, 5 mA short of conducting.
    {"DiodeOffWithNoMinimum",
     Design().loads(5, 30).limits(0, 60).c,
     {{F::DiodeBelowMinimum, C::LowInputLargestLoad, 5, 0}},
     {kBaseShort}},
    // On the knee with a minimum of 0 mA: 25 - 25 = 0 mA, on the limit.
    {"DiodeOnTheKneeWithNoMinimum", Design().loads(5, 25).limits(0, 60).c, {}, {kBaseShort}},
    // Exactly 25 - 20 = 5 mA: on the limit, not beyond it.
    {"DiodeOnItsMinimum", Design().loads(5, 20).c, {}, {kBaseShort}},
    // 50 - 5 = 45 mA above 40 at the highest input; the open load's 50 mA
    // counts in nothing when the load is never unplugged.
    {"DiodeAboveMaximumAtHighInput",
     Design().limits(5, 40).neverUnplugged().c,
     {{F::DiodeAboveMaximum, C::HighInputSmallestLoad, 5, 40}},
     {kBaseShort}},
    // A smallest load of 0 mA: the open load is that corner, which is named.
    {"DiodeAboveMaximumWithNoSmallestLoad",
     Design().loads(0, 15).limits(5, 40).c,
     {{F::DiodeAboveMaximum, C::HighInputSmallestLoad, 10, 40}},
     {kBaseShort}},
    // Loaded at most 45 mA, within 48; unplugged 50 mA, 2 above.
    {"OpenLoadAboveMaximum", Design().limits(5, 48).c, {{F::DiodeAboveMaximum, C::OpenLoad, 2, 48}}, {kBaseShort}},
    {"OpenLoadAboveMaximumButNeverUnplugged", Design().limits(5, 48).neverUnplugged().c, {}, {kBaseShort}},
    // The sloped diode's output 9.80952 .. 10.19048 V against 9.9 .. 10.1 V:
    // 0.0905 V below at the lowest input and largest load, 0.0905 V above
    // with the load unplugged.
    {"OutputBelowAndAboveLimits",
     sloped().outputLimits(9.9, 10.1).c,
     {{F::OutputBelowLimits, C::LowInputLargestLoad, 9.9 - (9.7 + 23.0 / 210), 9.9},
      {F::OutputAboveLimits, C::OpenLoad, 9.7 + 103.0 / 210 - 10.1, 10.1}},
     {kBaseShort}},
    // Never unplugged: the highest output is 10.14286 V, 0.0429 V above.
    {"OutputAboveLimitsLoaded",
     sloped().outputLimits(9.8, 10.1).neverUnplugged().c,
     {{F::OutputAboveLimits, C::HighInputSmallestLoad, 9.7 + 93.0 / 210 - 10.1, 10.1}},
     {kBaseShort}},
    {"OutputWithinLimits", sloped().outputLimits(9.8, 10.2).c, {}, {kBaseShort}},
    // The ideal diode holds exactly 10 V at every corner: on limits that
    // starts there, and a microvolt below one that starts just above (each
    // corner as low; the first named).
    {"OutputOnLimits", Design().outputLimits(10, 11).c, {}, {kBaseShort}},
    {"OutputAMicrovoltBelowLimits",
     Design().outputLimits(10.000001, 11).c,
     {{F::OutputBelowLimits, C::LowInputLargestLoad, 10.000001 - 10, 10.000001}},
     {kBaseShort}},
    // The open load's 10 V x 50 mA = 0.5 W in a 0.4 W diode, 0.1 W beyond.
    {"ZenerAboveRatingGiven",
     Design().rating(0.4).c,
     {{F::ZenerPowerAboveRating, C::OpenLoad, 0.1, 0.4}},
     {kBaseShort}},
    {"ZenerOnRatingGiven", Design().rating(0.5).c, {}, {kBaseShort}},
    // Never unplugged: 10 V x 45 mA = 0.45 W at the highest input and the
    // smallest load, 0.05 W above 0.4 W.
    {"ZenerAboveRatingLoaded",
     Design().rating(0.4).neverUnplugged().c,
     {{F::ZenerPowerAboveRating, C::HighInputSmallestLoad, 0.05, 0.4}},
     {kBaseShort}},
    // Uz 50 V from 55 .. 60 V through 20 ohm: 250 (Vin - 50) / 5 mA, open load
    // 500 mA, 25 W, where the largest class, 10 W, holds 10 / 1.5 W. R1:
    // (60 - 50)^2 / 20 = 5 W, a 10 W part; shorted 3600 / 20 = 180 W.
    {"NoZenerClass",
     Design().input(55, 57.5, 60).r1(20).diode(50, 0, 30).limits(5, 600).c,
     {{F::ZenerPowerNoClass, C::OpenLoad, 25 - 10 / 1.5, 10 / 1.5}},
     {{F::ShortedR1PowerAboveRating, C::ShortedOutput, 180 - 5, 5}}},
    // 10 ohm from 20 V to 10 V: R1 takes 10 W, twice that beyond the largest
    // 10 W part; the diode 10 V x 1 A = 10 W, beyond a class too.
    {"NoR1Rating",
     Design().r1(10).limits(5, 1100).c,
     {{F::ZenerPowerNoClass, C::OpenLoad, 10 - 10 / 1.5, 10 / 1.5},
      {F::R1PowerNoRating, C::HighInputLargestLoad, 10 - 5, 5}},
     {}},
    // 700 .. 800 V down to 10 V through 1.5 Mohm: R1 takes 790^2 / 1.5e6 =
    // 0.416 W, a 1 W part whose limit is 350 V, and it holds 790 V; 440 V
    // beyond. Shorted, 800^2 / 1.5e6 = 0.427 W: the same 1 W part.
    // Currents 0.46 - 0.2 mA at the lowest input, 0.527 mA open.
    {"R1VoltageAboveLimit",
     Design().input(700, 750, 800).r1(1.5e6).loads(0.1, 0.2).limits(0.1, 1).c,
     {{F::R1VoltageAboveLimit, C::HighInputLargestLoad, 440, 350}},
     {}},
    // 90 .. 100 V down to 5 V through 10 kohm: (100 - 5)^2 / 1e4 = 0.9025 W
    // in normal use and 1 W shorted, both a 2 W part; currents 8.5 - 3 =
    // 5.5 mA at least, 9.5 mA open.
    {"ShortedOutputCovered", Design().input(90, 95, 100).r1(1e4).diode(5, 0, 10).loads(1, 3).limits(1, 20).c, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, VerdictOfDesign, testing::ValuesIn(kVerdictCases),
                         [](const testing::TestParamInfo<VerdictCase>& row) { return row.param.name; });

// Load regulation (smallest load minus largest, nominal input) and line
// regulation (highest input minus lowest, largest load) while the diode
// conducts: Vout = Uk + Rd Iz / 1000 with Iz = 1000 (Vin - Uk - R1 IL / 1000) / (R1 + Rd), so
//   load: Rd x dIL x R1 / (R1 + Rd) / 1000 V;   line: Rd x dVin / (R1 + Rd) V.
struct RegulationCase {
    const char* name;
    RegulatorCircuit circuit;
    double loadRegulation;  // V
    double lineRegulation;  // V
    double efficiency;      // fraction
};

void PrintTo(const RegulationCase& row, std::ostream* os) { *os << row.name; }

class Regulation : public testing::TestWithParam<RegulationCase> {};

TEST_P(Regulation, FollowsTheDiodesLine) {
    const RegulationCase& row = GetParam();
    const Verdict v = analyseCircuit(row.circuit).verdict;
    EXPECT_NEAR(v.loadRegulation, row.loadRegulation, 1e-12);
    EXPECT_NEAR(v.lineRegulation, row.lineRegulation, 1e-12);
    ASSERT_TRUE(v.efficiency);
    EXPECT_NEAR(*v.efficiency, row.efficiency, 1e-12);
}

const RegulationCase kRegulationCases[] = {
    // The ideal diode holds 10 V at every load and input. At 17.5 V and
    // 15 mA: Iz = 5 x 7.5 - 15 = 22.5 mA, 10 x 15 / (17.5 x 37.5) = 0.22857.
    {"IdealDiode", Design().c, 0, 0, 150 / (17.5 * 37.5)},
    // Rd 10 ohm: 10 x 10 x 200 / 210 / 1000 = 0.095238 V for the 10 mA
    // swing, 10 x 5 / 210 = 0.238095 V for the 5 V one. At 17.5 V and 15 mA:
    // Iz = 1000 (17.5 - 9.7 - 3) / 210 = 22.857 mA at 9.7 + 0.22857 V.
    {"SlopedDiode", sloped().c, 10 * 10 * 200.0 / 210 / 1000, 10 * 5.0 / 210,
     (9.7 + 4.8 / 21) * 15 / (17.5 * (4800.0 / 210 + 15))},
    // The diode off at the lowest input and the largest load (25 - 30 < 0):
    // the output there is 15 - 200 x 0.03 = 9 V, 1 V below the 10 V held at
    // the highest input; at 17.5 V both loads keep it on (37.5 - 30 mA).
    {"DiodeOffAtLowInput", Design().loads(5, 30).c, 0, 1, 300 / (17.5 * 37.5)},
};

INSTANTIATE_TEST_SUITE_P(Rows, Regulation, testing::ValuesIn(kRegulationCases),
                         [](const testing::TestParamInfo<RegulationCase>& row) { return row.param.name; });

// The three signs that a shunt Zener is the wrong part, at their thresholds
// (not flagged) and just beside them (flagged).
struct ShuntCase {
    const char* name;
    RegulatorCircuit circuit;
    bool rdComparable;
    bool efficiencyLow;
    bool headroomSmall;
};

void PrintTo(const ShuntCase& row, std::ostream* os) { *os << row.name; }

class ShuntUnsuitable : public testing::TestWithParam<ShuntCase> {};

TEST_P(ShuntUnsuitable, FlaggedFromTheThreshold) {
    const ShuntCase& row = GetParam();
    const Verdict v = analyseCircuit(row.circuit).verdict;
    EXPECT_EQ(v.rdComparable, row.rdComparable) << "Rd / R1 = " << v.rdShare;
    EXPECT_EQ(v.efficiencyLow, row.efficiencyLow) << "efficiency " << v.efficiency.value_or(-1);
    EXPECT_EQ(v.headroomSmall, row.headroomSmall) << "headroom " << v.headroom;
    EXPECT_EQ(v.shuntUnsuitable(), row.rdComparable || row.efficiencyLow || row.headroomSmall);
}

// 5 V from 10 V through 500 ohm with the ideal diode: R1 passes 10 mA, and a
// 1 mA load takes 5 x 1 / (10 x 10) = 0.05 of the input power, exactly the
// threshold; 0.99 mA takes 0.0495.
Design fiveFromTen(double load) {
    return Design().input(9, 10, 11).r1(500).diode(5, 0, 5).loads(load, load).limits(1, 20);
}

const ShuntCase kShuntCases[] = {
    // Rd / R1 = 50 / 200 = 0.25, the threshold; 49.9 / 200 below it.
    {"RdAtAQuarterOfR1", Design().diode(10, 50, 30).c, true, false, false},
    {"RdBelowAQuarterOfR1", Design().diode(10, 49.9, 30).c, false, false, false},
    {"EfficiencyAtFivePercent", fiveFromTen(1).c, false, false, false},
    {"EfficiencyBelowFivePercent", fiveFromTen(0.99).c, false, true, false},
    // (11 - 10) / 10 = 0.1 of headroom, the threshold; (10.99 - 10) / 10 below.
    {"HeadroomAtTenPercent", Design().input(11, 15.5, 20).c, false, false, false},
    {"HeadroomBelowTenPercent", Design().input(10.99, 15.5, 20).c, false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, ShuntUnsuitable, testing::ValuesIn(kShuntCases),
                         [](const testing::TestParamInfo<ShuntCase>& row) { return row.param.name; });

// The figures beside the verdict, for the base design and its variants.
TEST(CircuitAnalysisFigures, RatingShareVoltageAcrossR1AndTheShortedOutput) {
    // A rating given: the diode's 0.5 W as its share, and no class.
    const CircuitAnalysis rated = analyseCircuit(Design().rating(0.8).c);
    EXPECT_FALSE(rated.zenerPowerClass);
    ASSERT_TRUE(rated.zenerPowerShare);
    EXPECT_NEAR(*rated.zenerPowerShare, 0.5 / 0.8, 1e-12);

    // None given: 0.5 W x 1.5 needs the 1 W class.
    const CircuitAnalysis base = analyseCircuit(Design().c);
    EXPECT_EQ(base.zenerPowerClass, 1.0);
    EXPECT_FALSE(base.zenerPowerShare);
    // 20 V in, 10 V out: 10 V across the 1 W part, whose limit is 350 V.
    EXPECT_NEAR(base.r1VoltageMax, 10, 1e-12);
    EXPECT_EQ(base.r1VoltageLimit, 350.0);
    EXPECT_FALSE(base.r1VoltageTooHigh);
    EXPECT_NEAR(base.shortedR1Power, 2, 1e-12);
    EXPECT_EQ(base.shortedR1PowerRating, 5.0);
    EXPECT_FALSE(base.shortedCoveredByRating);

    // R1 at 5 %: the short puts 20 V across 190 ohm, 2.105 W.
    RegulatorCircuit tolerant = Design().c;
    tolerant.tolerances.resistor = 0.05;
    EXPECT_NEAR(analyseCircuit(tolerant).shortedR1Power, 400 / 190.0, 1e-12);

    // The load would need the output below 0 V at the highest input (R1 of
    // 1 kohm cannot pass 30 mA from 20 V): R1 holds at most the whole 20 V.
    const CircuitAnalysis pulled = analyseCircuit(Design().r1(1000).loads(5, 30).limits(0, 60).c);
    EXPECT_TRUE(pulled.loadNotDrivenAtACorner);
    EXPECT_NEAR(pulled.r1VoltageMax, 20, 1e-12);
}

// The open load, never unplugged, is still solved and shown but counts in no
// worst case: the diode's 0.5 W unplugged gives way to the 0.45 W loaded.
TEST(CircuitAnalysisFigures, OpenLoadShownButNotCountedWhenNeverUnplugged) {
    const CircuitAnalysis a = analyseCircuit(Design().limits(5, 48).neverUnplugged().c);
    EXPECT_NEAR(a.openLoad.nominal.zenerCurrent, 50, 1e-12);
    EXPECT_NEAR(a.openLoadAboveMaximumBy, 2, 1e-12);
    EXPECT_NEAR(a.zenerPowerMax, 0.45, 1e-12);
    EXPECT_TRUE(a.verdict.works);
}

// --- the model's limit ----------------------------------------------------------

struct LineCase {
    const char* name;
    ZenerDiode diode;
    double zenerTolerance;
    bool reachesZero;
};

// The knee Uz (1 - tz) - Rd Izref / 1000 at or below 0 V.
const LineCase kLineCases[] = {
    {"KneeAtZero", {9, 400, 22.5}, 0, true},            // 400 x 0.0225 = 9 V
    {"KneeJustAboveZero", {9, 399.9, 22.5}, 0, false},  // 8.998 V
    {"KneeBelowZero", {9, 500, 22.5}, 0, true},         // 11.25 V
    {"UsualDiode", {9, 10, 22.5}, 0, false},
    {"IdealDiode", {9, 0, 22.5}, 0, false},
    {"KneeAtZeroAtTheBottomOfUz", {9, 200, 22.5}, 0.5, true},  // 4.5 V both
    {"KneeAboveZeroAtTheBottomOfUz", {9, 199, 22.5}, 0.5, false},
    {"SameDiodeWithoutTolerance", {9, 200, 22.5}, 0, false},
};

TEST(ModelLimit, LineReachesZeroAtAndBesideTheKnee) {
    for (const LineCase& row : kLineCases) {
        EXPECT_EQ(lineReachesZero(row.diode, row.zenerTolerance), row.reachesZero)
            << row.name << ": Uz " << row.diode.zenerVoltage << " Rd " << row.diode.dynamicResistance << " Izref "
            << row.diode.referenceCurrent << " tz " << row.zenerTolerance;
    }
}

class SheetOfDesign : public testing::Test {
protected:
    void SetUp() override { resetFloatUnit(); }
};

// 9 V, load 20 .. 5 mA, input -10 % / +10 %, diode 40 .. 5 mA.
RegulatorInputs windowExample(float rd) { return {9, 20, 5, 10, 10, 40, 5, rd}; }

struct LimitCase {
    const char* name;
    float rd;
    AnalysisOptions options;
    bool modelLimit;
    ModelLimitSheet expected;
};

// Rd 500 ohm at the middle of 5 .. 40 mA: 500 x 0.0225 = 11.25 V >= 9 V, and
// an Izref below 1000 x 9 / 500 = 18 mA describes the diode; at 10 mA it is
// 5 V, within the model; with Uz at 4.5 V (50 %) 5 V is beyond it again.
TEST_F(SheetOfDesign, ModelLimitWhereTheDiodesLineReachesZero) {
    AnalysisOptions test10;
    test10.zenerTestCurrent = 10;
    AnalysisOptions test18;
    test18.zenerTestCurrent = 18;
    AnalysisOptions halfUz = test10;
    halfUz.zenerTolerance = 0.5;
    // Rd as a range up to E8: the knee is lowest at its top, E8 itself.
    AnalysisOptions range;
    range.rdMin = kRdFloor;
    AnalysisOptions rangeTest10 = test10;
    rangeTest10.rdMin = kRdFloor;
    const LimitCase rows[] = {
        {"MiddleOfTheRange", 500, {}, true, {9, 500, 22.5, false, 18}},
        {"TestCurrentWithin", 500, test10, false, {}},
        {"TestCurrentOnTheLimit", 500, test18, true, {9, 500, 18, true, 18}},
        {"BottomOfUz", 500, halfUz, true, {4.5, 500, 10, true, 9}},
        {"UsualDiode", 10, {}, false, {}},
        {"RangeUpToTheDiodesRd", 500, range, true, {9, 500, 22.5, false, 18}},
        {"RangeWithTheTestCurrentWithin", 500, rangeTest10, false, {}},
    };
    for (const LimitCase& row : rows) {
        const RegulatorInputs in = windowExample(row.rd);
        const RegulatorDesign design = calculateRegulator(in);
        ASSERT_EQ(design.outcome, CalculationOutcome::Computed) << row.name;
        const DesignSheet sheet = computeSheet(in, design, row.options);
        const auto* limit = std::get_if<ModelLimitSheet>(&sheet);
        ASSERT_EQ(limit != nullptr, row.modelLimit) << row.name;
        if (!limit) {
            EXPECT_TRUE(std::holds_alternative<ComputedSheet>(sheet)) << row.name;
            continue;
        }
        EXPECT_EQ(limit->zenerVoltage, row.expected.zenerVoltage) << row.name;
        EXPECT_EQ(limit->dynamicResistance, row.expected.dynamicResistance) << row.name;
        EXPECT_EQ(limit->referenceCurrent, row.expected.referenceCurrent) << row.name;
        EXPECT_EQ(limit->referenceGiven, row.expected.referenceGiven) << row.name;
        EXPECT_NEAR(limit->largestReference, row.expected.largestReference, 1e-12) << row.name;
    }
}

// With a near-ideal diode (Rd of a micro- or milliohm) the window's R1 puts
// the lowest input and the largest load on Izmin and the highest input and
// the smallest load on Izmax, to the rounding of the window's singles: such a
// design works, its corners on the limits and not beyond them. The open load
// is that corner when the smallest load is 0 mA, and is left out otherwise.
TEST_F(SheetOfDesign, WindowDesignsOnTheirLimitsWork) {
    std::mt19937 random(60063);
    std::uniform_real_distribution<float> voltage(1, 50), percent(1, 30), current(0.5f, 100), unit(0, 1);
    int computed = 0;
    for (int round = 0; round < 4000; ++round) {
        const float loadMax = current(random);
        const float loadMin = round % 3 == 0 ? 0 : loadMax * unit(random);
        const RegulatorInputs in{voltage(random),
                                 loadMax,
                                 loadMin,
                                 percent(random),
                                 percent(random),
                                 current(random) * 4,
                                 current(random) / 10,
                                 round % 2 == 0 ? 1e-6f : 1e-3f};
        const RegulatorDesign design = calculateRegulator(in);
        if (design.outcome != CalculationOutcome::Computed) continue;
        ++computed;
        AnalysisOptions options;
        options.loadMayBeUnplugged = loadMin == 0;
        const DesignSheet sheet = computeSheet(in, design, options);
        ASSERT_TRUE(std::holds_alternative<ComputedSheet>(sheet));
        const Verdict& v = std::get<ComputedSheet>(sheet).analysis.verdict;
        const bool beyondALimit = std::any_of(v.failures.begin(), v.failures.end(), [](const VerdictItem& item) {
            return item.what == Failure::DiodeBelowMinimum || item.what == Failure::DiodeAboveMaximum;
        });
        EXPECT_FALSE(beyondALimit) << "entries " << in.outputVoltage << " " << loadMax << " " << loadMin << " "
                                   << in.inputDeviationLower << " " << in.inputDeviationUpper << " "
                                   << in.zenerCurrentMax << " " << in.zenerCurrentMin << " "
                                   << in.zenerDynamicResistance << ":" << describe(v.failures);
    }
    EXPECT_GT(computed, 1000);
}

// The options reach the circuit of the sheet and of its standard parts: the
// window's example lets the diode take 43.48 mA, 3.48 above 40, only with
// the load unplugged; never unplugged it works, and output limits of
// 8.9 .. 9.1 V fails on the 8.837 .. 9.163 V it holds.
TEST_F(SheetOfDesign, OptionsReachTheVerdict) {
    const RegulatorInputs in = windowExample(10);
    const RegulatorDesign design = calculateRegulator(in);
    const auto verdictWith = [&](const AnalysisOptions& options) {
        return std::get<ComputedSheet>(computeSheet(in, design, options));
    };
    const ComputedSheet unplugged = verdictWith({});
    ASSERT_EQ(unplugged.analysis.verdict.failures.size(), 1u);
    EXPECT_EQ(unplugged.analysis.verdict.failures[0].what, Failure::DiodeAboveMaximum);
    EXPECT_EQ(unplugged.analysis.verdict.failures[0].corner, Corner::OpenLoad);
    EXPECT_NEAR(unplugged.analysis.verdict.failures[0].by, 3.484460, 1e-5);

    AnalysisOptions never;
    never.loadMayBeUnplugged = false;
    const ComputedSheet plugged = verdictWith(never);
    EXPECT_TRUE(plugged.analysis.verdict.works) << describe(plugged.analysis.verdict.failures);
    EXPECT_FALSE(plugged.circuit.loadMayBeUnplugged);
    // E24's 130 ohm at 5 % below it passes more still; never unplugged, its
    // open load is no corner either.
    const auto atOpenLoad = [](const Verdict& v) {
        return std::any_of(v.failures.begin(), v.failures.end(),
                           [](const VerdictItem& item) { return item.corner == Corner::OpenLoad; });
    };
    EXPECT_TRUE(atOpenLoad(unplugged.e24Below.analysis.verdict))
        << describe(unplugged.e24Below.analysis.verdict.failures);
    EXPECT_FALSE(atOpenLoad(plugged.e24Below.analysis.verdict)) << describe(plugged.e24Below.analysis.verdict.failures);

    never.outputLimits = OutputLimits{8.9, 9.1};
    const Verdict limits = verdictWith(never).analysis.verdict;
    ASSERT_EQ(limits.failures.size(), 2u) << describe(limits.failures);
    EXPECT_EQ(limits.failures[0].what, Failure::OutputBelowLimits);
    EXPECT_NEAR(limits.failures[0].by, 8.9 - 8.836788, 1e-5);
    EXPECT_EQ(limits.failures[1].what, Failure::OutputAboveLimits);
    EXPECT_NEAR(limits.failures[1].by, 9.163212 - 9.1, 1e-5);
}

// Over Rd 0 .. 10 ohm the window's own R1, whose formulas take the diode
// to hold Un, puts the ideal end on the diode's limits: 5 mA at the lowest
// input and the largest load, 40 mA at the highest and the smallest; such a
// design works with the load never unplugged, and unplugged it passes
// 1000 (Vmax - 9) / R1 = 45 mA, 5 mA above 40 where the exact Rd's 10 ohm
// found 3.484 mA.
TEST_F(SheetOfDesign, RdRangeReachesTheVerdict) {
    const RegulatorInputs in = windowExample(10);
    const RegulatorDesign design = calculateRegulator(in);
    AnalysisOptions range;
    range.rdMin = kRdFloor;
    range.loadMayBeUnplugged = false;
    const ComputedSheet plugged = std::get<ComputedSheet>(computeSheet(in, design, range));
    const RegulatorCircuit& c = plugged.circuit;
    ASSERT_EQ(c.tolerances.rdMin, kRdFloor);
    EXPECT_NEAR(plugged.analysis.zenerCurrentLowest, 5, 1e-4);
    EXPECT_NEAR(plugged.analysis.zenerCurrentHighest, 40, 1e-4);
    EXPECT_TRUE(plugged.analysis.verdict.works) << describe(plugged.analysis.verdict.failures);

    range.loadMayBeUnplugged = true;
    const Verdict unplugged = std::get<ComputedSheet>(computeSheet(in, design, range)).analysis.verdict;
    ASSERT_EQ(unplugged.failures.size(), 1u) << describe(unplugged.failures);
    EXPECT_EQ(unplugged.failures[0].what, Failure::DiodeAboveMaximum);
    EXPECT_EQ(unplugged.failures[0].corner, Corner::OpenLoad);
    EXPECT_NEAR(unplugged.failures[0].by, 1000 * (c.inputVoltageMax - 9) / c.ballastResistance - 40, 1e-9);
    EXPECT_NEAR(unplugged.failures[0].by, 5, 1e-4);
}

}  // namespace
