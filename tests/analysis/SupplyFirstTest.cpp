// The supply-first design: the window of R1 against a hand-worked example
// and against bisection on the circuit model itself, the chosen standard
// value, and the remedies of an empty window, each tried on the request.

#include "analysis/SupplyFirst.h"

#include "SupplyQuestion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string describe(const SupplyFirstRequest& r) {
    char text[300];
    std::snprintf(text, sizeof text,
                  "supply %.9g..%.9g Un %.9g load %.9g..%.9g diode %.9g..%.9g Rd %.9g tol R %.3g Uz %.3g", r.supplyMin,
                  r.supplyMax, r.outputVoltage, r.loadMin, r.loadMax, r.zenerCurrentMin, r.zenerCurrentMax,
                  r.dynamicResistance, r.resistorTolerance.value_or(-1), r.zenerTolerance);
    return text;
}

// The diode's current at the two corners that bound the window, from the
// model with its cut-off (solveNode), not from the window's formulas.
double leastCurrent(const RegulatorCircuit& c, double r) {
    ZenerDiode top = c.diode;
    top.zenerVoltage *= 1 + c.tolerances.zener;
    return solveNode(c.inputVoltageMin, r * (1 + c.tolerances.resistor), c.loadLargest, top).zenerCurrent;
}

// The most current is with the load unplugged unless it never is.
double mostCurrent(const RegulatorCircuit& c, double r) {
    ZenerDiode bottom = c.diode;
    bottom.zenerVoltage *= 1 - c.tolerances.zener;
    const double load = c.loadMayBeUnplugged ? 0 : c.loadSmallest;
    return solveNode(c.inputVoltageMax, r * (1 - c.tolerances.resistor), load, bottom).zenerCurrent;
}

// The boundary of a predicate that holds on one side of it, by bisection
// between `holds` and `fails`.
template <typename Predicate>
double bisect(double holds, double fails, Predicate predicate) {
    for (int step = 0; step < 200; ++step) {
        const double middle = (holds + fails) / 2;
        (predicate(middle) ? holds : fails) = middle;
    }
    return (holds + fails) / 2;
}

// 24 V +-10 %, 12 V, load 0 .. 30 mA, diode 5 .. 60 mA, Rd 10 ohm, E24 at 5 %.
// Izref = 32.5 mA, Uk = 12 - 10 x 0.0325 = 11.675 V:
//   r1Max = (1000 (21.6 - 11.675) - 10 x 5) / (30 + 5) / 1.05 = 268.71 ohm
//   r1Min = (1000 (26.4 - 11.675) - 10 x 60) / (0 + 60) / 0.95 = 247.81 ohm
// No E24 value (240, 270) lies between; E96 at 1 % opens it to
//   (9875 / 35 / 1.01 = 279.35) and (14125 / 60 / 0.99 = 237.79), holding 240 .. 274.
TEST(SupplyFirst, TwentyFourVoltRailByHand) {
    const SupplyFirstDesign d =
        designFromSupply(fromRanges(ranges(SupplyVoltage::between(21.6, 26.4), 12, 0, 30, 5, 60, 10)));
    ASSERT_TRUE(d.window.feasible);
    EXPECT_NEAR(d.window.high, 9875.0 / 35 / 1.05, 1e-9);
    EXPECT_NEAR(d.window.low, 14125.0 / 60 / 0.95, 1e-9);
    EXPECT_FALSE(d.chosen);
    ASSERT_TRUE(d.finerSeriesWithValue);
    EXPECT_EQ(*d.finerSeriesWithValue, ResistorSeries::E96);
    ASSERT_TRUE(d.finerSeriesValue);
    EXPECT_GE(*d.finerSeriesValue, 14125.0 / 60 / 0.99);
    EXPECT_LE(*d.finerSeriesValue, 9875.0 / 35 / 1.01);

    SupplyFirstRequest e96 = fromRanges(ranges(SupplyVoltage::between(21.6, 26.4), 12, 0, 30, 5, 60, 10));
    e96.series = ResistorSeries::E96;
    const SupplyFirstDesign fine = designFromSupply(e96);
    ASSERT_TRUE(fine.chosen);
    EXPECT_EQ(fine.circuit.tolerances.resistor, 0.01);
    EXPECT_GE(*fine.chosen, fine.window.low);
    EXPECT_LE(*fine.chosen, fine.window.high);
}

TEST(SupplyFirst, MaximumFromThePowerClassWithTheSheetsMargin) {
    EXPECT_NEAR(zenerCurrentFromPower(1, 12), 1000 / 18.0, 1e-12);
    EXPECT_NEAR(zenerCurrentFromPower(0.5, 5.1), 500 / 7.65, 1e-12);
}

SupplyFirstRequest randomRequest(std::mt19937& random, int round) {
    std::uniform_real_distribution<double> unit(0, 1);
    const double un = 2 + 30 * unit(random);
    const double vmin = un * (1.05 + unit(random));
    const double vmax = vmin * (1 + 0.5 * unit(random));
    const double loadMax = 1 + 100 * unit(random);
    const double loadMin = round % 3 == 0 ? 0 : loadMax * unit(random);
    const double izMin = 0.5 + 10 * unit(random);
    const double izMax = izMin + 1 + 200 * unit(random);
    SupplyFirstRequest r = fromRanges(ranges(SupplyVoltage::between(vmin, vmax), un, loadMin, loadMax, izMin, izMax,
                                             round % 9 == 0 ? 0 : 40 * unit(random)));
    r.series = round % 3 == 0 ? ResistorSeries::E12 : round % 3 == 1 ? ResistorSeries::E24 : ResistorSeries::E96;
    if (round % 4 == 0) r.resistorTolerance = 0.1 * unit(random);
    if (round % 5 == 0) r.zenerTolerance = 0.05 * unit(random);
    if (round % 6 == 0) r.zenerTestCurrent = izMin + (izMax - izMin) * unit(random);
    if (round % 7 == 0) r.loadMayBeUnplugged = false;
    return r;
}

// Each end of the window is where one corner of the model meets its limit:
// found again by bisection on solveNode, which knows nothing of the
// window's formulas.
TEST(SupplyFirst, WindowEndsAreTheModelsBoundaries) {
    std::mt19937 random(2024);
    int feasible = 0;
    for (int round = 0; round < 2000; ++round) {
        const SupplyFirstRequest r = randomRequest(random, round);
        const SupplyFirstDesign d = designFromSupply(r);
        const RegulatorCircuit& c = d.circuit;
        // The least current falls with R1: the largest R1 that still feeds Izmin.
        if (leastCurrent(c, 1e-9) > c.zenerCurrentMin) {
            const double high = bisect(1e-9, 1e9, [&](double x) { return leastCurrent(c, x) >= c.zenerCurrentMin; });
            EXPECT_NEAR(d.window.high, high, 1e-9 * high) << describe(r);
        } else {
            EXPECT_FALSE(d.window.feasible) << describe(r);
        }
        // The most current falls with R1: the smallest R1 that keeps it at most Izmax.
        if (mostCurrent(c, 1e-9) > c.zenerCurrentMax) {
            const double low = bisect(1e9, 1e-9, [&](double x) { return mostCurrent(c, x) <= c.zenerCurrentMax; });
            EXPECT_NEAR(d.window.low, low, 1e-9 * low) << describe(r);
        } else {
            EXPECT_EQ(d.window.low, 0) << describe(r);
        }
        feasible += d.window.feasible ? 1 : 0;
    }
    EXPECT_GT(feasible, 200);
}

// The series' values in a window, the window from 0 ohm searched from the
// smallest value a search covers.
std::vector<double> searched(const BallastWindow& w, ResistorSeries series) {
    return standardValuesIn(std::max(w.low, kSmallestSearched), std::min(w.high, kLargestSearched), series);
}

// Picking the most margin: the chosen value is a value of the series inside
// the window, with no less margin than any other; at it no corner breaks a
// limit, the open load included; every value of the series inside the
// window is listed.
TEST(SupplyFirst, ChosenValueInsideTheWindowWithTheMostMargin) {
    std::mt19937 random(96);
    int chosen = 0;
    for (int round = 0; round < 2000; ++round) {
        SupplyFirstRequest r = randomRequest(random, round);
        r.pick = ResistorPick::MostMargin;
        const SupplyFirstDesign d = designFromSupply(r);
        if (!d.chosen) {
            if (d.window.feasible) {
                EXPECT_TRUE(searched(d.window, r.series).empty()) << describe(r);
            }
            continue;
        }
        ++chosen;
        EXPECT_GE(*d.chosen, d.window.low) << describe(r);
        EXPECT_LE(*d.chosen, d.window.high) << describe(r);
        const ResistorNeighbours own = standardNeighbours(*d.chosen, r.series);
        EXPECT_EQ(own.below, *d.chosen) << describe(r);
        EXPECT_GE(d.chosenMargin, 0) << describe(r);
        for (double other : d.others) {
            EXPECT_GE(other, d.window.low) << describe(r);
            EXPECT_LE(other, d.window.high) << describe(r);
            EXPECT_LE(currentMargin(d.circuit, other), d.chosenMargin) << describe(r) << " other " << other;
        }
        EXPECT_EQ(d.others.size() + 1, searched(d.window, r.series).size()) << describe(r);
        EXPECT_EQ(d.valuesInWindow, d.others.size() + 1) << describe(r);
        ASSERT_TRUE(d.analysis);
        const double slack = 1e-9 * (d.circuit.zenerCurrentMax + 1000 * r.supplyMax / *d.chosen);
        EXPECT_GE(d.analysis->zenerCurrentLowest, r.zenerCurrentMin - slack) << describe(r);
        EXPECT_LE(d.analysis->zenerCurrentHighest, r.zenerCurrentMax + slack) << describe(r);
        if (r.loadMayBeUnplugged) {
            EXPECT_LE(d.analysis->openLoad.mostCurrent.zenerCurrent, r.zenerCurrentMax + slack) << describe(r);
        }
        EXPECT_FALSE(d.analysis->diodeOffAtACorner) << describe(r);
    }
    EXPECT_GT(chosen, 100);
}

bool opens(const SupplyFirstRequest& r) { return designFromSupply(r).window.feasible; }

// Each remedy of an empty window, applied alone to the request with the
// diode's line kept (Izref where it was), opens it; a little less of it
// does not. Every third request also asks for the output within 8 %.
TEST(SupplyFirst, RemediesOpenTheWindowAndNoLessDoes) {
    std::mt19937 random(7);
    int tried = 0;
    for (int round = 0; round < 3000 && tried < 300; ++round) {
        SupplyFirstRequest r = randomRequest(random, round);
        r.supplyMax = r.supplyMin * 1.8;  // wide supplies: most windows close
        if (round % 3 == 1) r.outputLimits = OutputLimits{r.outputVoltage * 0.92, r.outputVoltage * 1.08};
        const SupplyFirstDesign d = designFromSupply(r);
        if (d.window.feasible) continue;
        ++tried;
        // The remedies hold the diode's line where the request put it.
        r.zenerTestCurrent = d.circuit.diode.referenceCurrent;
        ASSERT_FALSE(opens(r)) << describe(r);
        if (d.zenerCurrentMaxNeeded) {
            SupplyFirstRequest changed = r;
            changed.zenerCurrentMax = *d.zenerCurrentMaxNeeded;
            EXPECT_TRUE(opens(changed)) << describe(r) << " Izmax " << *d.zenerCurrentMaxNeeded;
            changed.zenerCurrentMax = *d.zenerCurrentMaxNeeded * (1 - 1e-6);
            EXPECT_FALSE(opens(changed)) << describe(r) << " Izmax " << changed.zenerCurrentMax;
        }
        if (d.supplyRangeLow) {
            SupplyFirstRequest changed = r;
            changed.supplyMin = *d.supplyRangeLow;
            changed.supplyMax = *d.supplyRangeHigh;
            EXPECT_TRUE(opens(changed)) << describe(r);
            const double widen = 1e-6 * (*d.supplyRangeHigh - *d.supplyRangeLow) + 1e-9 * r.supplyMax;
            changed.supplyMin -= widen;
            changed.supplyMax += widen;
            EXPECT_FALSE(opens(changed)) << describe(r);
            EXPECT_NEAR((*d.supplyRangeLow + *d.supplyRangeHigh) / 2, (r.supplyMin + r.supplyMax) / 2,
                        1e-12 * r.supplyMax);
        }
        if (d.rdNeeded) {
            SupplyFirstRequest changed = r;
            changed.dynamicResistance = *d.rdNeeded;
            EXPECT_TRUE(opens(changed)) << describe(r) << " Rd " << *d.rdNeeded;
            changed.dynamicResistance =
                *d.rdNeeded * (d.rdMustRise ? 1 - 1e-6 : 1 + 1e-6) - (d.rdMustRise ? 1e-9 : -1e-9);
            if (changed.dynamicResistance >= 0) {
                EXPECT_FALSE(opens(changed)) << describe(r) << " Rd " << *d.rdNeeded;
            }
        }
        if (d.supplyMinTooLow) {
            ASSERT_TRUE(d.supplyMinNeeded);
            EXPECT_GE(*d.supplyMinNeeded, r.supplyMin) << describe(r);
            EXPECT_FALSE(d.zenerCurrentMaxNeeded) << describe(r);
        }
    }
    EXPECT_GT(tried, 100);
}

// 24 V +-10 %, 12 V, load 0 .. 30 mA, diode 5 .. 20 mA, Rd 10 ohm, E24 at 5 %:
// Izref 12.5 mA, Uk 11.875 V, r1Max = (1000 (21.6 - 11.875) - 50) / 35 / 1.05
// = 263.27 ohm. With Izref held, the maximum I that opens the window meets
//   (1000 (26.4 - 11.875) - 10 I) / I / 0.95 = r1Max  ->  I = 14525 / (0.95 r1Max + 10)
// = 55.84 mA. Moving Izref to the middle of 5 .. I would change the diode.
TEST(SupplyFirst, DiodeMaximumRemedyHoldsTheTestCurrent) {
    const SupplyFirstRequest r = fromRanges(ranges(SupplyVoltage::between(21.6, 26.4), 12, 0, 30, 5, 20, 10));
    const SupplyFirstDesign d = designFromSupply(r);
    ASSERT_FALSE(d.window.feasible);
    const double r1Max = 9675 / 35.0 / 1.05;
    ASSERT_TRUE(d.zenerCurrentMaxNeeded);
    EXPECT_NEAR(*d.zenerCurrentMaxNeeded, 14525 / (0.95 * r1Max + 10), 1e-9);
    SupplyFirstRequest changed = r;
    changed.zenerCurrentMax = *d.zenerCurrentMaxNeeded;
    changed.zenerTestCurrent = 12.5;
    const SupplyFirstDesign opened = designFromSupply(changed);
    EXPECT_TRUE(opened.window.feasible);
    EXPECT_EQ(opened.circuit.diode.referenceCurrent, d.circuit.diode.referenceCurrent);
    EXPECT_NEAR(opened.window.high, r1Max, 1e-9);
    EXPECT_NEAR(opened.window.low, r1Max, 1e-6);
}

// The lowest supply below what feeds the diode's minimum (or reaches the
// lower limit) at the lowest input: the high end of the window comes
// above 0 ohm just past the supply named, not before it.
TEST(SupplyFirst, SupplyMinimumNeededLiftsTheHighEnd) {
    struct Row {
        const char* name;
        double vmin;
        std::optional<OutputLimits> limits;
        double needed;  // V
    };
    // Uk = 12 - 10 x 0.0325 = 11.675 V; Uk + Rd Izmin = 11.725 V.
    const Row rows[] = {
        {"DiodeMinimum", 11.6, std::nullopt, 11.725},
        {"LimitsMinimum", 11.6, OutputLimits{11.8, 12.5}, 11.8},
    };
    for (const Row& row : rows) {
        SupplyFirstRequest r = fromRanges(ranges(SupplyVoltage::between(row.vmin, 26.4), 12, 0, 30, 5, 60, 10));
        r.outputLimits = row.limits;
        const SupplyFirstDesign d = designFromSupply(r);
        ASSERT_TRUE(d.supplyMinTooLow) << row.name;
        ASSERT_TRUE(d.supplyMinNeeded) << row.name;
        EXPECT_NEAR(*d.supplyMinNeeded, row.needed, 1e-12) << row.name;
        for (const auto& [factor, positive] : {std::pair{1 + 1e-9, true}, std::pair{1 - 1e-9, false}}) {
            SupplyFirstRequest changed = r;
            changed.supplyMin = *d.supplyMinNeeded * factor;
            changed.zenerTestCurrent = d.circuit.diode.referenceCurrent;
            EXPECT_EQ(designFromSupply(changed).window.high > 0, positive) << row.name << " at " << changed.supplyMin;
        }
    }
}

SupplyRanges withPower(SupplyRanges r, double watts) {
    r.zenerPower = watts;
    return r;
}

SupplyRanges withRdMin(SupplyRanges r, double ohms) {
    r.rdMin = ohms;
    return r;
}

// The request that every front end builds from the ranges as it reads them.
struct RangesCase {
    const char* name;
    SupplyRanges ranges;
    double supplyMin, supplyNominal, supplyMax, loadMin, loadMax, zenerCurrentMax;
    const char* problem;
};

void PrintTo(const RangesCase& row, std::ostream* os) { *os << row.name; }

const RangesCase kRangesCases[] = {
    {"EndsInOrder", ranges(SupplyVoltage::between(21.6, 26.4), 12, 0, 30, 5, 60, 10), 21.6, 24, 26.4, 0, 30, 60, ""},
    {"EndsKeptAsGiven", ranges(SupplyVoltage::between(26.4, 21.6), 12, 30, 0, 5, 60, 10), 26.4, 24, 21.6, 30, 0, 60,
     "the supply's minimum 26.4 V is above its maximum 21.6 V"},
    {"LoadEndsKeptAsGiven", ranges(SupplyVoltage::between(21.6, 26.4), 12, 30, 10, 5, 60, 10), 21.6, 24, 26.4, 30, 10,
     60, "the load's minimum 30 mA is above its maximum 10 mA"},
    {"NominalWithDeviation", ranges(SupplyVoltage::about(24, 10, 5), 12, 0, 30, 5, 60, 10), 24 * 0.9, 24, 24 * 1.05, 0,
     30, 60, ""},
    {"MaximumFromThePower", withPower(ranges(SupplyVoltage::between(7, 9), 5.1, 30, 30, 1, std::nullopt, 7), 0.5), 7, 8,
     9, 30, 30, zenerCurrentFromPower(0.5, 5.1), ""},
    {"MaximumGivenWithThePower", withPower(ranges(SupplyVoltage::between(7, 9), 5.1, 30, 30, 1, 40, 7), 0.5), 7, 8, 9,
     30, 30, 40, ""},
    {"RdAsARange", withRdMin(ranges(SupplyVoltage::between(21.6, 26.4), 12, 0, 30, 5, 60, 10), kRdFloor), 21.6, 24,
     26.4, 0, 30, 60, ""},
    {"RdMinimumAboveRd", withRdMin(ranges(SupplyVoltage::between(21.6, 26.4), 12, 0, 30, 5, 60, 10), 12), 21.6, 24,
     26.4, 0, 30, 60, "Rd's minimum 12 ohm is above its maximum 10 ohm"},
};

class SupplyRangesRow : public testing::TestWithParam<RangesCase> {};

TEST_P(SupplyRangesRow, BecomeTheRequest) {
    const RangesCase& row = GetParam();
    const SupplyFirstRequest r = fromRanges(row.ranges);
    EXPECT_EQ(r.supplyMin, row.supplyMin) << describe(r);
    EXPECT_EQ(r.supplyNominal, row.supplyNominal) << describe(r);
    EXPECT_EQ(r.supplyMax, row.supplyMax) << describe(r);
    EXPECT_EQ(r.loadMin, row.loadMin) << describe(r);
    EXPECT_EQ(r.loadMax, row.loadMax) << describe(r);
    EXPECT_EQ(r.zenerCurrentMax, row.zenerCurrentMax) << describe(r);
    EXPECT_EQ(r.zenerPower, row.ranges.zenerPower) << describe(r);
    EXPECT_EQ(r.dynamicResistance, row.ranges.rd) << describe(r);
    EXPECT_EQ(r.dynamicResistanceMin, row.ranges.rdMin) << describe(r);
    EXPECT_EQ(supplyRequestProblem(r), row.problem) << describe(r);
}

INSTANTIATE_TEST_SUITE_P(Rows, SupplyRangesRow, testing::ValuesIn(kRangesCases),
                         [](const testing::TestParamInfo<RangesCase>& row) { return row.param.name; });

TEST(SupplyRanges, TolerancesInPercentBecomeFractions) {
    SupplyRanges given = ranges(SupplyVoltage::between(7, 9), 5.1, 30, 30, 1, 60, 7);
    EXPECT_FALSE(fromRanges(given).resistorTolerance) << "none given: the series' own";
    given.resistorTolerance = 5;
    given.zenerTolerance = 2;
    given.zenerTestCurrent = 10;
    const SupplyFirstRequest r = fromRanges(given);
    EXPECT_EQ(r.resistorTolerance, 0.05);
    EXPECT_EQ(r.zenerTolerance, 0.02);
    EXPECT_EQ(r.zenerTestCurrent, 10);
}

// The output limits as a tolerance about Un or as a range; the given R1, the
// pick and the open load as the front end set them.
TEST(SupplyRanges, TheLimitsAndTheChoiceCarriedOver) {
    SupplyRanges given = ranges(SupplyVoltage::between(14, 16), 12, 0, 30, 5, 60, 10);
    EXPECT_FALSE(fromRanges(given).outputLimits) << "none given";
    EXPECT_EQ(fromRanges(given).pick, ResistorPick::LeastPower);
    EXPECT_TRUE(fromRanges(given).loadMayBeUnplugged);
    given.outputTolerance = 5;
    ASSERT_TRUE(fromRanges(given).outputLimits);
    EXPECT_EQ(fromRanges(given).outputTolerance, 0.05);
    EXPECT_EQ(fromRanges(given).outputLimits->min, 12 * (1 - 0.05));
    EXPECT_EQ(fromRanges(given).outputLimits->max, 12 * (1 + 0.05));
    given.outputTolerance.reset();
    given.outputRange = OutputLimits{11.5, 12.25};
    ASSERT_TRUE(fromRanges(given).outputLimits);
    EXPECT_FALSE(fromRanges(given).outputTolerance);
    EXPECT_EQ(fromRanges(given).outputLimits->min, 11.5);
    EXPECT_EQ(fromRanges(given).outputLimits->max, 12.25);
    given.givenResistance = 220;
    given.pick = ResistorPick::MostMargin;
    given.loadMayBeUnplugged = false;
    const SupplyFirstRequest r = fromRanges(given);
    EXPECT_EQ(r.givenResistance, 220);
    EXPECT_EQ(r.pick, ResistorPick::MostMargin);
    EXPECT_FALSE(r.loadMayBeUnplugged);
    EXPECT_EQ(supplyRequestProblem(r), "");
    const RegulatorCircuit c = designFromSupply(r).circuit;
    EXPECT_FALSE(c.loadMayBeUnplugged);
    ASSERT_TRUE(c.outputLimits);
    EXPECT_EQ(c.outputLimits->max, 12.25);
    EXPECT_EQ(c.tolerances.resistor, kGivenResistorTolerance) << "R1 given with no tolerance: a 5 % part";
}

// A rating given with a maximum: the maximum is the one given, the rating is
// what the sheet measures the diode against.
TEST(SupplyRanges, RatingCarriedBesideAGivenMaximum) {
    SupplyRanges given = ranges(SupplyVoltage::between(7, 9), 5.1, 30, 30, 1, 40, 7);
    given.zenerPower = 0.5;
    const SupplyFirstDesign d = designFromSupply(fromRanges(given));
    EXPECT_EQ(d.request.zenerCurrentMax, 40);
    EXPECT_EQ(d.circuit.zenerCurrentMax, 40);
    EXPECT_EQ(d.circuit.zenerPowerRating, 0.5);
}

TEST(SupplyRanges, PickNamesBothWays) {
    for (const ResistorPick pick : {ResistorPick::LeastPower, ResistorPick::MostMargin}) {
        EXPECT_EQ(pickFromName(pickName(pick)), pick) << pickName(pick);
    }
    EXPECT_STREQ(pickName(ResistorPick::LeastPower), "least-power");
    EXPECT_STREQ(pickName(ResistorPick::MostMargin), "most-margin");
    for (const char* other : {"", "least", "Least-power", "most-margin ", "most_margin"}) {
        EXPECT_FALSE(pickFromName(other)) << "'" << other << "'";
    }
}

// What the check says of a request with one value wrong, the rest good.
struct ProblemCase {
    const char* name;
    void (*spoil)(SupplyFirstRequest&);
    const char* problem;
};

void PrintTo(const ProblemCase& row, std::ostream* os) { *os << row.name; }

// The request spoiled is 7 .. 9 V, 5.1 V, load 30 mA, diode 1 .. 60 mA, Rd 7
// ohm, Izref 30.5 mA (the middle).
const ProblemCase kProblemCases[] = {
    // Every value finite, named with its unit.
    {"SupplyNotANumber", [](SupplyFirstRequest& r) { r.supplyMin = std::nan(""); },
     "the supply must be a finite number of volts"},
    {"SupplyInfinite", [](SupplyFirstRequest& r) { r.supplyMax = HUGE_VAL; },
     "the supply must be a finite number of volts"},
    {"NominalNotANumber", [](SupplyFirstRequest& r) { r.supplyNominal = std::nan(""); },
     "the supply must be a finite number of volts"},
    {"OutputInfinite", [](SupplyFirstRequest& r) { r.outputVoltage = HUGE_VAL; },
     "the output voltage must be a finite number of volts"},
    {"LoadInfinite", [](SupplyFirstRequest& r) { r.loadMax = HUGE_VAL; },
     "the load current must be a finite number of milliamperes"},
    {"DiodeMinimumNotANumber", [](SupplyFirstRequest& r) { r.zenerCurrentMin = std::nan(""); },
     "the diode's minimum current must be a finite number of milliamperes"},
    {"DiodeMaximumInfinite", [](SupplyFirstRequest& r) { r.zenerCurrentMax = HUGE_VAL; },
     "the diode's maximum current must be a finite number of milliamperes"},
    {"RatingInfinite", [](SupplyFirstRequest& r) { r.zenerPower = HUGE_VAL; },
     "the diode's power rating must be a finite number of watts"},
    {"RdInfinite", [](SupplyFirstRequest& r) { r.dynamicResistance = HUGE_VAL; }, "Rd must be a finite number of ohms"},
    {"RdMinimumNotANumber", [](SupplyFirstRequest& r) { r.dynamicResistanceMin = std::nan(""); },
     "Rd's minimum must be a finite number of ohms"},
    {"ResistorToleranceNotANumber", [](SupplyFirstRequest& r) { r.resistorTolerance = std::nan(""); },
     "the resistor tolerance must be a finite percentage"},
    {"ZenerToleranceInfinite", [](SupplyFirstRequest& r) { r.zenerTolerance = HUGE_VAL; },
     "the Zener tolerance must be a finite percentage"},
    {"TestCurrentInfinite", [](SupplyFirstRequest& r) { r.zenerTestCurrent = HUGE_VAL; },
     "the Zener test current must be a finite number of milliamperes"},
    {"GivenR1Infinite", [](SupplyFirstRequest& r) { r.givenResistance = HUGE_VAL; },
     "R1 must be a finite number of ohms"},
    {"OutputToleranceNotANumber", [](SupplyFirstRequest& r) { r.outputTolerance = std::nan(""); },
     "the output tolerance must be a finite percentage"},
    {"LimitsMaximumInfinite",
     [](SupplyFirstRequest& r) {
         r.outputLimits = OutputLimits{5, HUGE_VAL};
     },
     "the output's range must be a finite number of volts"},
    // Each value within its range.
    {"SupplyAtZero", [](SupplyFirstRequest& r) { r.supplyMin = 0; }, "the supply must be above 0 V"},
    {"OutputAtZero", [](SupplyFirstRequest& r) { r.outputVoltage = 0; }, "the output voltage must be above 0 V"},
    {"NegativeLoad", [](SupplyFirstRequest& r) { r.loadMin = -1; }, "the load current must be at least 0 mA"},
    {"NegativeDiodeMinimum", [](SupplyFirstRequest& r) { r.zenerCurrentMin = -1; },
     "the diode's minimum current must be at least 0 mA"},
    {"MaximumAtTheMinimum", [](SupplyFirstRequest& r) { r.zenerCurrentMax = r.zenerCurrentMin; },
     "the diode's maximum current must be above its minimum"},
    {"RatingAtZero", [](SupplyFirstRequest& r) { r.zenerPower = 0; }, "the diode's power rating must be above 0 W"},
    {"NegativeRd", [](SupplyFirstRequest& r) { r.dynamicResistance = -1; }, "Rd must be at least 0 ohm"},
    {"NegativeRdMinimum", [](SupplyFirstRequest& r) { r.dynamicResistanceMin = -0.5; },
     "Rd's minimum must be at least 0 ohm"},
    {"RdMinimumAtZero", [](SupplyFirstRequest& r) { r.dynamicResistanceMin = 0; }, ""},
    {"RdMinimumAtRd", [](SupplyFirstRequest& r) { r.dynamicResistanceMin = 7; }, ""},
    {"ResistorToleranceOfAHundredPercent", [](SupplyFirstRequest& r) { r.resistorTolerance = 1; },
     "the resistor tolerance must be at least 0 % and below 100 %"},
    {"NegativeZenerTolerance", [](SupplyFirstRequest& r) { r.zenerTolerance = -0.01; },
     "the Zener tolerance must be at least 0 % and below 100 %"},
    {"TestCurrentAtZero", [](SupplyFirstRequest& r) { r.zenerTestCurrent = 0; },
     "the Zener test current must be above 0 mA"},
    {"GivenR1AtZero", [](SupplyFirstRequest& r) { r.givenResistance = 0; }, "R1 must be above 0 ohm"},
    // A range the wrong way round: one pattern for each.
    {"SupplyEndsReversed",
     [](SupplyFirstRequest& r) {
         r.supplyMin = 9;
         r.supplyMax = 7;
     },
     "the supply's minimum 9 V is above its maximum 7 V"},
    {"LoadEndsReversed",
     [](SupplyFirstRequest& r) {
         r.loadMin = 30;
         r.loadMax = 10;
     },
     "the load's minimum 30 mA is above its maximum 10 mA"},
    {"RdMinimumAboveRd", [](SupplyFirstRequest& r) { r.dynamicResistanceMin = 8; },
     "Rd's minimum 8 ohm is above its maximum 7 ohm"},
    // The test current within the diode's range, its ends included.
    {"TestCurrentBelowTheRange", [](SupplyFirstRequest& r) { r.zenerTestCurrent = 0.5; },
     "the Zener test current 0.5 mA is outside the diode's range 1 .. 60 mA"},
    {"TestCurrentAboveTheRange", [](SupplyFirstRequest& r) { r.zenerTestCurrent = 60.5; },
     "the Zener test current 60.5 mA is outside the diode's range 1 .. 60 mA"},
    {"TestCurrentAtTheMinimum", [](SupplyFirstRequest& r) { r.zenerTestCurrent = 1; }, ""},
    {"TestCurrentAtTheMaximum", [](SupplyFirstRequest& r) { r.zenerTestCurrent = 60; }, ""},
    // The output limits about Un.
    {"LimitsMinimumAtUn",
     [](SupplyFirstRequest& r) {
         r.outputLimits = OutputLimits{5.1, 5.3};
     },
     "the output's minimum 5.1 V must be below the output voltage 5.1 V"},
    {"LimitsMaximumBelowUn",
     [](SupplyFirstRequest& r) {
         r.outputLimits = OutputLimits{4.9, 5};
     },
     "the output's maximum 5 V must be above the output voltage 5.1 V"},
    {"LimitsAboutUn",
     [](SupplyFirstRequest& r) {
         r.outputLimits = OutputLimits{4.9, 5.3};
     },
     ""},
    {"OutputToleranceOfZero",
     [](SupplyFirstRequest& r) {
         r.outputTolerance = 0;
         r.outputLimits = OutputLimits{5.1, 5.1};
     },
     "the output tolerance must be above 0 % and below 100 %"},
    {"OutputToleranceOfAHundredPercent",
     [](SupplyFirstRequest& r) {
         r.outputTolerance = 1;
         r.outputLimits = OutputLimits{0, 10.2};
     },
     "the output tolerance must be above 0 % and below 100 %"},
    // The model's limit: Rd x Izref at or above Uz at the bottom of its
    // tolerance puts the diode's line at 0 V inside its range.
    {"LineReachesZero", [](SupplyFirstRequest& r) { r.dynamicResistance = 200; },
     "the diode's line reaches 0 V: Rd x Izref = 200 ohm x 30.5 mA = 6.1 V is not below Uz 5.1 V; give the "
     "datasheet's test current, an Izref below 25.5 mA"},
    // With Rd a range the knee is lowest at its top, the diode's Rd.
    {"LineReachesZeroAtTheTopOfRd",
     [](SupplyFirstRequest& r) {
         r.dynamicResistance = 200;
         r.dynamicResistanceMin = 0;
     },
     "the diode's line reaches 0 V: Rd x Izref = 200 ohm x 30.5 mA = 6.1 V is not below Uz 5.1 V; give the "
     "datasheet's test current, an Izref below 25.5 mA"},
    {"LineReachesZeroAtTheBottomOfUz",
     [](SupplyFirstRequest& r) {
         r.dynamicResistance = 160;  // 4.88 V: below 5.1 V, not below 5.1 x 0.9 = 4.59 V
         r.zenerTolerance = 0.1;
     },
     "the diode's line reaches 0 V: Rd x Izref = 160 ohm x 30.5 mA = 4.88 V is not below Uz 4.59 V; give the "
     "datasheet's test current, an Izref below 28.69 mA"},
    {"LineAboveZeroWithASmallerTestCurrent",
     [](SupplyFirstRequest& r) {
         r.dynamicResistance = 200;
         r.zenerTestCurrent = 5;
     },
     ""},
    {"NothingWrong", [](SupplyFirstRequest&) {}, ""},
};

class SupplyProblem : public testing::TestWithParam<ProblemCase> {};

TEST_P(SupplyProblem, NamesTheWrongValue) {
    SupplyFirstRequest r = fromRanges(ranges(SupplyVoltage::between(7, 9), 5.1, 30, 30, 1, 60, 7));
    GetParam().spoil(r);
    EXPECT_EQ(supplyRequestProblem(r), GetParam().problem) << describe(r);
}

INSTANTIATE_TEST_SUITE_P(Rows, SupplyProblem, testing::ValuesIn(kProblemCases),
                         [](const testing::TestParamInfo<ProblemCase>& row) { return row.param.name; });

TEST(StandardParts, SeriesFromItsName) {
    const std::pair<const char*, std::optional<ResistorSeries>> rows[] = {
        {"E12", ResistorSeries::E12}, {"E24", ResistorSeries::E24}, {"E96", ResistorSeries::E96}, {"e96", std::nullopt},
        {" E24", std::nullopt},       {"E48", std::nullopt},        {"", std::nullopt},
    };
    for (const auto& [name, series] : rows) EXPECT_EQ(seriesFromName(name), series) << "'" << name << "'";
}

}  // namespace
