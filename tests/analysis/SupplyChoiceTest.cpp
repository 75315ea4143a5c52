// The supply-first window with the open load and output limits as corners,
// found again by bisection on the boxed model; the standard value the pick
// chooses, against a search of the whole series from 1 milliohm to 10
// gigaohm that checks every value with analyseCircuit; a given R1.

#include "analysis/SupplyFirst.h"

#include "SupplyQuestion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

std::string describe(const SupplyFirstRequest& r) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "supply %.9g..%.9g Un %.9g load %.9g..%.9g diode %.9g..%.9g Rd %.9g tol R %.3g Uz %.3g Izref %.9g "
                  "limits %.9g..%.9g unplugged %d pick %s %s",
                  r.supplyMin, r.supplyMax, r.outputVoltage, r.loadMin, r.loadMax, r.zenerCurrentMin, r.zenerCurrentMax,
                  r.dynamicResistance, r.resistorTolerance.value_or(-1), r.zenerTolerance,
                  r.zenerTestCurrent.value_or(-1), r.outputLimits ? r.outputLimits->min : 0,
                  r.outputLimits ? r.outputLimits->max : 0, r.loadMayBeUnplugged ? 1 : 0, pickName(r.pick),
                  seriesName(r.series));
    return text;
}

// The limits a resistance must keep, from the boxed model at the corners
// (solveBoxed), which knows nothing of the window's formulas. Each bound
// of the window is where one of them changes.
struct CornerChecks {
    const RegulatorCircuit& c;

    BoxedPoint at(double vin, double r, double load) const { return solveBoxed(vin, r, load, c.diode, c.tolerances); }
    // Those that a larger R1 breaks: the least current and the lowest output.
    bool leastCurrentKept(double r) const {
        const OperatingPoint p = at(c.inputVoltageMin, r, c.loadLargest).leastCurrent;
        return p.state == NodeState::Regulating && p.zenerCurrent >= c.zenerCurrentMin;
    }
    bool lowestOutputKept(double r) const {
        return !c.outputLimits || at(c.inputVoltageMin, r, c.loadLargest).outputVoltageLowest >= c.outputLimits->min;
    }
    // Those that a smaller R1 breaks: the most current, loaded and unplugged,
    // and the highest output.
    bool mostCurrentKept(double r) const {
        return at(c.inputVoltageMax, r, c.loadSmallest).mostCurrent.zenerCurrent <= c.zenerCurrentMax;
    }
    bool openLoadKept(double r) const {
        return !c.loadMayBeUnplugged || at(c.inputVoltageMax, r, 0).mostCurrent.zenerCurrent <= c.zenerCurrentMax;
    }
    bool highestOutputKept(double r) const {
        const double load = c.loadMayBeUnplugged ? 0 : c.loadSmallest;
        return !c.outputLimits || at(c.inputVoltageMax, r, load).outputVoltageHighest <= c.outputLimits->max;
    }
    bool upper(double r) const { return leastCurrentKept(r) && lowestOutputKept(r); }
    bool lower(double r) const { return mostCurrentKept(r) && openLoadKept(r) && highestOutputKept(r); }
};

template <typename Predicate>
double bisect(double holds, double fails, Predicate predicate) {
    for (int step = 0; step < 200; ++step) {
        const double middle = (holds + fails) / 2;
        (predicate(middle) ? holds : fails) = middle;
    }
    return (holds + fails) / 2;
}

// A request of the grid: a supply, a diode, a load, output limits.
SupplyFirstRequest request(double vmin, double vmax, double un, double loadMin, double loadMax, double izMin,
                           double izMax, double rd) {
    return fromRanges(ranges(SupplyVoltage::between(vmin, vmax), un, loadMin, loadMax, izMin, izMax, rd));
}

// 24 V +-10 %, 12 V, load 0 .. 30 mA, diode 5 .. 200 mA, Rd 10 ohm, E24 at
// 5 %, the output within 11.5 .. 12.5 V. Izref = 102.5 mA, Uk = 10.975 V.
// The lowest output (21.6 V, 30 mA, R1 top) reaches 11.5 V on the diode's
// line at Iz = 1000 (11.5 - 10.975) / 10 = 52.5 mA:
//   R1 (1.05) <= 1000 (21.6 - 11.5) / (30 + 52.5)    -> R1 <= 116.59 ohm
// the highest (26.4 V, unplugged, R1 bottom) reaches 12.5 V at 152.5 mA:
//   R1 (0.95) >= 1000 (26.4 - 12.5) / (0 + 152.5)     -> R1 >= 95.945 ohm
// both inside the diode's own window 70.66 .. 287.76 ohm. E24 has 100 and 110
// there; the least current at 110 ohm is 1000 (21.6 - 10.975 - 0.1155 x 30) /
// (115.5 + 10) = 57.05 mA, above 1.1 x 5 mA: 110 ohm dissipates least.
TEST(SupplyWindow, OutputLimitsBoundsByHand) {
    SupplyFirstRequest r = request(21.6, 26.4, 12, 0, 30, 5, 200, 10);
    r.outputLimits = OutputLimits{11.5, 12.5};
    const SupplyFirstDesign d = designFromSupply(r);
    ASSERT_TRUE(d.window.feasible);
    EXPECT_NEAR(d.window.high, 10100 / 82.5 / 1.05, 1e-9);
    EXPECT_NEAR(d.window.low, 13900 / 152.5 / 0.95, 1e-9);
    EXPECT_EQ(d.window.highSetBy, WindowBound::OutputMinimum);
    EXPECT_EQ(d.window.lowSetBy, WindowBound::OutputMaximum);
    ASSERT_TRUE(d.chosen);
    EXPECT_EQ(*d.chosen, 110);
    EXPECT_EQ(d.valuesInWindow, 2u);
    ASSERT_TRUE(d.analysis);
    EXPECT_NEAR(d.analysis->lowInputLargestLoad.leastCurrent.zenerCurrent, 7160 / 125.5, 1e-9);
    EXPECT_GE(d.analysis->outputVoltageMin, 11.5);
    EXPECT_LE(d.analysis->openLoad.outputVoltageHighest, 12.5);

    r.outputLimits.reset();
    const SupplyFirstDesign open = designFromSupply(r);
    EXPECT_NEAR(open.window.high, 10575 / 35.0 / 1.05, 1e-9) << "without the limits, the diode's minimum";
    EXPECT_NEAR(open.window.low, 13425 / 200.0 / 0.95, 1e-9) << "and its maximum";
}

// The README's battery: 7 .. 9 V, 5.1 V, 30 mA, diode 1 mA .. its 0.5 W
// (65.36 mA at 5.1 V), Rd 7 ohm. Unplugged at 9 V the load's 30 mA goes
// through the diode: with 51 ohm that is 74.5 mA. The open load now sets the
// window's low end at (1000 (9 - 4.8677) - 7 x 65.36) / 65.36 / 0.95 =
// 59.18 ohm, and 62 ohm is the only E24 value left.
TEST(SupplyWindow, TheUnpluggedLoadBoundsTheBatteryWindow) {
    SupplyRanges given = ranges(SupplyVoltage::between(7, 9), 5.1, 30, 30, 1, std::nullopt, 7);
    given.zenerPower = 0.5;
    const SupplyFirstDesign d = designFromSupply(fromRanges(given));
    ASSERT_TRUE(d.window.feasible);
    EXPECT_EQ(d.window.lowSetBy, WindowBound::OpenLoad);
    EXPECT_GT(d.window.low, 51);
    EXPECT_NEAR(d.window.low, 59.1827, 1e-4);
    EXPECT_NEAR(d.window.high, 65.2921, 1e-4);
    ASSERT_TRUE(d.chosen);
    EXPECT_EQ(*d.chosen, 62);
    EXPECT_TRUE(d.others.empty());
    ASSERT_TRUE(d.analysis);
    EXPECT_LE(d.analysis->openLoad.mostCurrent.zenerCurrent, d.circuit.zenerCurrentMax);
    EXPECT_EQ(d.analysis->openLoadAboveMaximumBy, 0);

    // The load never unplugged: the smallest load bounds it, and 51 ohm is in.
    given.loadMayBeUnplugged = false;
    const SupplyFirstDesign plugged = designFromSupply(fromRanges(given));
    EXPECT_EQ(plugged.window.lowSetBy, WindowBound::DiodeMaximum);
    EXPECT_LT(plugged.window.low, 51);
    EXPECT_NE(std::find(plugged.others.begin(), plugged.others.end(), 51.0), plugged.others.end());
}

// Each end of the window, with output limits and the open load among the
// corners, is where one corner of the boxed model meets its limit; the end
// names that corner.
TEST(SupplyWindow, EndsAreTheBoxedModelsBoundariesOverAGrid) {
    struct Supply {
        double vmin, vmax, un;
    };
    const Supply supplies[] = {{7, 9, 5.1}, {21.6, 26.4, 12}, {13, 15, 3.3}, {5.5, 5.7, 5.1}};
    const double rds[] = {0, 2, 10, 40};
    const double loadShares[][2] = {{0, 1}, {0.5, 1}, {1, 1}};  // of the largest load
    const double shares[][2] = {{0, 0}, {0.01, 0.01}, {0.03, 0.03}, {0.1, 0.1}, {0.02, 0.06}};
    int bounded = 0;
    for (const Supply& s : supplies) {
        for (double rd : rds) {
            for (const auto& load : loadShares) {
                for (const auto& share : shares) {
                    for (const bool unplugged : {true, false}) {
                        for (const double tz : {0.0, 0.02}) {
                            SupplyFirstRequest r = request(s.vmin, s.vmax, s.un, 20 * load[0], 20 * load[1], 2, 90, rd);
                            r.zenerTolerance = tz;
                            r.loadMayBeUnplugged = unplugged;
                            if (share[1] > 0) r.outputLimits = OutputLimits{s.un * (1 - share[0]), s.un * (1 + share[1])};
                            if (!supplyRequestProblem(r).empty()) continue;
                            const SupplyFirstDesign d = designFromSupply(r);
                            const CornerChecks model{d.circuit};
                            std::optional<double> high, low;
                            if (model.upper(1e-9)) {
                                ASSERT_FALSE(model.upper(1e12)) << describe(r);
                                high = bisect(1e-9, 1e12, [&](double x) { return model.upper(x); });
                                EXPECT_NEAR(d.window.high, *high, 1e-9 * *high) << describe(r);
                                const double at = d.window.high;
                                switch (d.window.highSetBy) {
                                case WindowBound::DiodeMinimum:
                                    EXPECT_FALSE(model.leastCurrentKept(at * (1 + 1e-7))) << describe(r);
                                    break;
                                case WindowBound::OutputMinimum:
                                    EXPECT_FALSE(model.lowestOutputKept(at * (1 + 1e-7))) << describe(r);
                                    break;
                                default: ADD_FAILURE() << describe(r) << " high end set by nothing";
                                }
                            } else {
                                EXPECT_FALSE(d.window.feasible) << describe(r);
                            }
                            if (!model.lower(1e-9)) {
                                if (model.lower(1e12)) {
                                    low = bisect(1e12, 1e-9, [&](double x) { return model.lower(x); });
                                    EXPECT_NEAR(d.window.low, *low, 1e-9 * *low) << describe(r);
                                    const double at = d.window.low * (1 - 1e-7);
                                    switch (d.window.lowSetBy) {
                                    case WindowBound::DiodeMaximum:
                                        EXPECT_FALSE(model.mostCurrentKept(at)) << describe(r);
                                        break;
                                    case WindowBound::OpenLoad:
                                        EXPECT_FALSE(model.openLoadKept(at)) << describe(r);
                                        EXPECT_TRUE(unplugged) << describe(r);
                                        break;
                                    case WindowBound::OutputMaximum:
                                        EXPECT_FALSE(model.highestOutputKept(at)) << describe(r);
                                        break;
                                    default: ADD_FAILURE() << describe(r) << " low end set by nothing";
                                    }
                                } else {
                                    EXPECT_FALSE(d.window.feasible) << describe(r);
                                }
                            } else {
                                EXPECT_EQ(d.window.low, 0) << describe(r);
                                EXPECT_EQ(d.window.lowSetBy, WindowBound::None) << describe(r);
                                low = 0;
                            }
                            if (high && low) {
                                EXPECT_EQ(d.window.feasible, *low <= *high) << describe(r);
                                bounded += 1;
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(bounded, 300);
}

// Nothing asks for current: no load and no diode minimum. The window runs
// to the end of the search, said so, and the largest value there is chosen.
TEST(SupplyWindow, UnboundedAboveEndsAtTheLargestSearched) {
    SupplyFirstRequest r = request(14, 16, 12, 0, 0, 0, 50, 5);
    const SupplyFirstDesign d = designFromSupply(r);
    ASSERT_TRUE(d.window.feasible);
    EXPECT_TRUE(d.window.unboundedAbove);
    EXPECT_EQ(d.window.high, kLargestSearched);
    EXPECT_EQ(d.window.highSetBy, WindowBound::None);
    ASSERT_TRUE(d.chosen);
    EXPECT_EQ(*d.chosen, kLargestSearched) << "10 gigaohm, a value of every series";
    EXPECT_TRUE(std::isfinite(d.circuit.ballastResistance));
}

// Output limits narrower than Uz's tolerance with an ideal diode: the diode at the
// top of Uz holds the output above the output's upper limit whatever R1 is, and
// the unplugged load leaves nothing to drop it; at the bottom it holds the
// output below the output's lower limit. The ends say so without an infinity.
TEST(SupplyWindow, EndsNoResistanceKeepsAreFiniteAndNotFeasible) {
    struct Row {
        const char* name;
        double limitMin, limitMax;
        bool unplugged;
        WindowBound lowSetBy, highSetBy;
        double low, high;
    };
    const Row rows[] = {
        {"OutputAboveTheMaximum", 5.1 * 0.9, 5.1 * 1.02, true, WindowBound::OutputMaximum, WindowBound::DiodeMinimum,
         kLargestSearched, (1000 * (7 - 5.1 * 1.05) - 0) / (30 + 1) / 1.05},
        {"OutputBelowTheMinimum", 5.1 * 0.98, 5.1 * 1.1, true, WindowBound::OpenLoad, WindowBound::OutputMinimum,
         1000 * (9 - 5.1 * 0.95) / 60 / 0.95, 0},
    };
    for (const Row& row : rows) {
        SupplyFirstRequest r = request(7, 9, 5.1, 30, 30, 1, 60, 0);
        r.zenerTolerance = 0.05;
        r.outputLimits = OutputLimits{row.limitMin, row.limitMax};
        r.loadMayBeUnplugged = row.unplugged;
        ASSERT_EQ(supplyRequestProblem(r), "") << row.name;
        const SupplyFirstDesign d = designFromSupply(r);
        EXPECT_FALSE(d.window.feasible) << row.name;
        EXPECT_EQ(d.window.lowSetBy, row.lowSetBy) << row.name;
        EXPECT_EQ(d.window.highSetBy, row.highSetBy) << row.name;
        EXPECT_NEAR(d.window.low, row.low, 1e-9 * row.low) << row.name;
        EXPECT_NEAR(d.window.high, row.high, 1e-9) << row.name;
        EXPECT_TRUE(std::isfinite(d.circuit.ballastResistance)) << row.name;
        EXPECT_FALSE(d.chosen) << row.name;
    }
}

// What a search of the whole series finds: each value from 1 milliohm to
// 10 gigaohm analysed (analyseCircuit), kept when every limit and the limits
// hold at every corner, the open load included when it may be unplugged.
struct Searched {
    std::vector<double> keeping;  // ascending
    bool borderline = false;      // a value within rounding of a limit: the window may hold it or not
};

Searched searchSeries(RegulatorCircuit c, ResistorSeries series) {
    Searched found;
    for (const double value : standardValuesIn(kSmallestSearched, kLargestSearched, series)) {
        c.ballastResistance = value;
        const CircuitAnalysis a = analyseCircuit(c);
        const double mostOpen = c.loadMayBeUnplugged ? a.openLoad.mostCurrent.zenerCurrent : -HUGE_VAL;
        const double highestOut =
            std::max(a.outputVoltageMax, c.loadMayBeUnplugged ? a.openLoad.outputVoltageHighest : -HUGE_VAL);
        // How far inside every limit the value is, each in its own unit, as a
        // share of that limit's scale.
        const double currentScale = c.zenerCurrentMax + 1000 * c.inputVoltageMax / value;
        double inside = std::min({(a.zenerCurrentLowest - c.zenerCurrentMin) / currentScale,
                                  (c.zenerCurrentMax - std::max(a.zenerCurrentHighest, mostOpen)) / currentScale});
        if (a.diodeOffAtACorner) inside = std::min(inside, -1.0);
        if (c.outputLimits) {
            inside = std::min({inside, (a.outputVoltageMin - c.outputLimits->min) / c.inputVoltageMax,
                               (c.outputLimits->max - highestOut) / c.inputVoltageMax});
        }
        if (std::fabs(inside) < 1e-9) found.borderline = true;
        if (inside >= 0) found.keeping.push_back(value);
    }
    return found;
}

// The pick's rule applied to the values found.
double pickByHand(RegulatorCircuit c, const std::vector<double>& values, ResistorPick pick, bool& marginKept) {
    marginKept = true;
    if (pick == ResistorPick::LeastPower) {
        for (auto v = values.rbegin(); v != values.rend(); ++v) {
            c.ballastResistance = *v;
            const CircuitAnalysis a = analyseCircuit(c);
            if (a.lowInputLargestLoad.leastCurrent.zenerCurrent >= c.zenerCurrentMin * (1 + kLeastPowerMargin))
                return *v;
        }
        marginKept = false;
    }
    double best = values.front();
    double bestMargin = -HUGE_VAL;
    for (const double v : values) {
        c.ballastResistance = v;
        const CircuitAnalysis a = analyseCircuit(c);
        const double most =
            std::max(a.zenerCurrentHighest, c.loadMayBeUnplugged ? a.openLoad.mostCurrent.zenerCurrent : -HUGE_VAL);
        const double margin = std::min(a.zenerCurrentLowest - c.zenerCurrentMin, c.zenerCurrentMax - most);
        if (margin > bestMargin * (1 + 1e-12) + 1e-12) {
            best = v;
            bestMargin = margin;
        }
    }
    return best;
}

SupplyFirstRequest randomRequest(std::mt19937& random, int round) {
    std::uniform_real_distribution<double> unit(0, 1);
    const double un = 2 + 30 * unit(random);
    const double vmin = un * (1.05 + unit(random));
    const double vmax = vmin * (1 + 0.4 * unit(random));
    const double loadMax = round % 11 == 0 ? 0 : 1 + 100 * unit(random);
    const double loadMin = round % 3 == 0 ? 0 : loadMax * unit(random);
    const double izMin = round % 13 == 0 ? 0 : 0.5 + 10 * unit(random);
    const double izMax = izMin + 1 + 300 * unit(random);
    const double rd = round % 9 == 0 ? 0 : 20 * unit(random);
    SupplyFirstRequest r = request(vmin, vmax, un, loadMin, loadMax, izMin, izMax, rd);
    r.series = round % 3 == 0 ? ResistorSeries::E12 : round % 3 == 1 ? ResistorSeries::E24 : ResistorSeries::E96;
    if (round % 4 == 0) r.resistorTolerance = 0.1 * unit(random);
    if (round % 5 == 0) r.zenerTolerance = 0.03 * unit(random);
    if (round % 6 == 0) r.zenerTestCurrent = izMin + (izMax - izMin) * unit(random);
    if (round % 2 == 0) r.outputLimits = OutputLimits{un * (1 - 0.15 * unit(random)), un * (1 + 0.15 * unit(random))};
    if (round % 7 == 0) r.loadMayBeUnplugged = false;
    if (round % 8 == 1) r.pick = ResistorPick::MostMargin;
    return r;
}

// The window holds exactly the values the search keeps; the chosen one is
// the pick's; a feasible window with no value of the series holds none the
// search keeps, and the finer series' value is the pick's there.
TEST(SupplyChoice, ChosenValueAgainstASearchOfTheWholeSeries) {
    std::mt19937 random(20270102);
    int compared = 0;
    for (int round = 0; round < 400; ++round) {
        const SupplyFirstRequest r = randomRequest(random, round);
        if (!supplyRequestProblem(r).empty()) continue;
        const SupplyFirstDesign d = designFromSupply(r);
        const Searched found = searchSeries(d.circuit, r.series);
        if (found.borderline) continue;
        ++compared;
        EXPECT_EQ(d.valuesInWindow, found.keeping.size()) << describe(r);
        if (found.keeping.empty()) {
            EXPECT_FALSE(d.chosen) << describe(r);
            if (d.finerSeriesWithValue) {
                RegulatorCircuit finer = d.circuit;
                finer.tolerances.resistor = r.resistorTolerance.value_or(seriesTolerance(*d.finerSeriesWithValue));
                const Searched there = searchSeries(finer, *d.finerSeriesWithValue);
                if (there.borderline || there.keeping.empty()) continue;
                bool kept = true;
                EXPECT_EQ(d.finerSeriesValue, pickByHand(finer, there.keeping, r.pick, kept)) << describe(r);
            }
            continue;
        }
        ASSERT_TRUE(d.chosen) << describe(r) << ": the window holds " << found.keeping.front();
        bool kept = true;
        EXPECT_EQ(*d.chosen, pickByHand(d.circuit, found.keeping, r.pick, kept)) << describe(r);
        EXPECT_EQ(d.marginKept, kept) << describe(r);
        std::vector<double> listed = d.others;
        listed.push_back(*d.chosen);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, found.keeping) << describe(r);

        // The candidates: a run of the window's values around the chosen,
        // as many as the table holds, each analysed at its own value.
        const std::size_t rows = std::min<std::size_t>(kCandidateRows, found.keeping.size());
        ASSERT_EQ(d.candidates.size(), rows) << describe(r);
        const auto first = std::find(found.keeping.begin(), found.keeping.end(), d.candidates.front().resistance);
        ASSERT_NE(first, found.keeping.end()) << describe(r);
        const auto chosenAt = static_cast<std::size_t>(
            std::find(found.keeping.begin(), found.keeping.end(), *d.chosen) - found.keeping.begin());
        const auto firstAt = static_cast<std::size_t>(first - found.keeping.begin());
        EXPECT_LE(firstAt, chosenAt) << describe(r);
        EXPECT_LT(chosenAt, firstAt + rows) << describe(r);
        // Centred on the chosen unless an end of the window is nearer.
        const std::size_t before = (rows - 1) / 2;
        EXPECT_EQ(firstAt, std::min(chosenAt > before ? chosenAt - before : 0, found.keeping.size() - rows))
            << describe(r);
        for (std::size_t i = 0; i < d.candidates.size(); ++i) {
            const ResistorCandidate& row = d.candidates[i];
            EXPECT_EQ(row.resistance, found.keeping[firstAt + i]) << describe(r);
            EXPECT_EQ(row.analysis.lowInputLargestLoad.leastCurrent.zenerCurrent,
                      solveBoxed(r.supplyMin, row.resistance, r.loadMax, d.circuit.diode, d.circuit.tolerances)
                          .leastCurrent.zenerCurrent)
                << describe(r) << " at " << row.resistance;
            EXPECT_GE(row.margin, 0) << describe(r) << " at " << row.resistance;
        }
    }
    EXPECT_GT(compared, 300);
}

// A window that starts at 0 ohm is searched from the smallest value:
// 5.5 .. 5.7 V, 5.1 V, load 0 .. 10 mA, diode 1 mA .. 1.5 W (196.1 mA), Rd 7
// ohm. Even with no R1 the open load passes (5.7 - 4.410) / 7 ohm = 184.5 mA
// at most, so the window runs from 0 to 93.75 ohm: E24's 120 values from
// 1 milliohm to 91 ohm, 91 ohm the one that dissipates least.
TEST(SupplyChoice, WindowFromZeroOhm) {
    SupplyRanges given = ranges(SupplyVoltage::between(5.5, 5.7), 5.1, 0, 10, 1, std::nullopt, 7);
    given.zenerPower = 1.5;
    const SupplyFirstDesign d = designFromSupply(fromRanges(given));
    ASSERT_TRUE(d.window.feasible);
    EXPECT_EQ(d.window.low, 0);
    EXPECT_EQ(d.window.lowSetBy, WindowBound::None);
    EXPECT_NEAR(d.window.high, 93.7467, 1e-4);
    EXPECT_EQ(d.valuesInWindow, 120u);
    ASSERT_TRUE(d.chosen);
    EXPECT_EQ(*d.chosen, 91);
    EXPECT_TRUE(d.marginKept);
    const Searched found = searchSeries(d.circuit, ResistorSeries::E24);
    ASSERT_FALSE(found.keeping.empty());
    EXPECT_EQ(found.keeping.front(), kSmallestSearched);
    EXPECT_EQ(found.keeping.back(), 91);
}

// With the pick of least power the margin is kept when some value keeps it;
// when none does the value with the most margin is taken and said so. The
// battery with Izref held at 33.18 mA: at 62 ohm the least diode current is
// 2.486 mA whatever the diode's minimum, so a minimum of 2.4 mA keeps 62 ohm
// in the window but not 10 % above the minimum (2.64 mA); 2 mA keeps both.
// With the load never unplugged the window also holds 43 .. 56 ohm, and the
// largest that keeps the margin is 56 ohm.
TEST(SupplyChoice, LeastPowerFallsBackToTheMostMarginAndSaysSo) {
    struct Row {
        double zenerCurrentMin;  // mA
        bool unplugged;
        std::size_t inWindow;
        double chosen;
        bool marginKept;
    };
    const Row rows[] = {
        {1, true, 1, 62, true},
        {2, true, 1, 62, true},
        {2.4, true, 1, 62, false},
        {2.4, false, 5, 56, true},
    };
    for (const Row& row : rows) {
        SupplyRanges given =
            ranges(SupplyVoltage::between(7, 9), 5.1, 30, 30, row.zenerCurrentMin, zenerCurrentFromPower(0.5, 5.1), 7);
        given.zenerTestCurrent = (1 + zenerCurrentFromPower(0.5, 5.1)) / 2;
        given.loadMayBeUnplugged = row.unplugged;
        const SupplyFirstDesign d = designFromSupply(fromRanges(given));
        ASSERT_TRUE(d.chosen) << row.zenerCurrentMin;
        EXPECT_EQ(*d.chosen, row.chosen) << row.zenerCurrentMin;
        EXPECT_EQ(d.marginKept, row.marginKept) << row.zenerCurrentMin;
        EXPECT_EQ(d.valuesInWindow, row.inWindow) << row.zenerCurrentMin;
        ASSERT_TRUE(d.analysis);
        const double least = d.analysis->lowInputLargestLoad.leastCurrent.zenerCurrent;
        EXPECT_EQ(least >= 1.1 * row.zenerCurrentMin, row.marginKept) << row.zenerCurrentMin << ": " << least;
        if (row.chosen == 62) {
            EXPECT_NEAR(least, 2.48624, 1e-5) << row.zenerCurrentMin;
        }
    }

    // A wide window: 24 V +-10 %, 12 V, load 0 .. 30 mA, diode 5 .. 200 mA,
    // Rd 10 ohm, E24 in 70.66 .. 287.76 ohm. Its largest value, 270 ohm,
    // keeps a least current of 1000 (21.6 - 10.975 - 0.2835 x 30) / (283.5 +
    // 10) = 7.222 mA, above 5.5 mA; the most margin lies nearer the middle.
    const SupplyFirstDesign wide = designFromSupply(request(21.6, 26.4, 12, 0, 30, 5, 200, 10));
    ASSERT_TRUE(wide.chosen);
    EXPECT_EQ(*wide.chosen, 270);
    EXPECT_TRUE(wide.marginKept);
    EXPECT_NEAR(wide.analysis->zenerCurrentLowest, 1000 * (21.6 - 10.975 - 0.2835 * 30) / 293.5, 1e-9);
    SupplyFirstRequest most = request(21.6, 26.4, 12, 0, 30, 5, 200, 10);
    most.pick = ResistorPick::MostMargin;
    const SupplyFirstDesign centred = designFromSupply(most);
    ASSERT_TRUE(centred.chosen);
    EXPECT_LT(*centred.chosen, 270) << "the most margin sits nearer the middle of the window";
}

// A given R1 is checked where it is, with the tolerance given or a 5 % part;
// the window is shown beside it, and what would open an empty one.
TEST(SupplyChoice, GivenResistanceInsideAndOutsideTheWindow) {
    SupplyRanges battery = ranges(SupplyVoltage::between(7, 9), 5.1, 30, 30, 1, std::nullopt, 7);
    battery.zenerPower = 0.5;
    struct Row {
        double r1;
        std::optional<double> tolerancePercent;
        bool inWindow;
    };
    const Row rows[] = {{62, std::nullopt, true}, {51, std::nullopt, false}, {60, 1, true}, {68, 1, false}};
    for (const Row& row : rows) {
        SupplyRanges given = battery;
        given.givenResistance = row.r1;
        given.resistorTolerance = row.tolerancePercent;
        const SupplyFirstRequest r = fromRanges(given);
        ASSERT_EQ(supplyRequestProblem(r), "") << describe(r);
        const SupplyFirstDesign d = designFromSupply(r);
        const double t = row.tolerancePercent ? *row.tolerancePercent / 100 : kGivenResistorTolerance;
        EXPECT_EQ(d.circuit.tolerances.resistor, t) << row.r1;
        EXPECT_TRUE(d.resistanceGiven) << row.r1;
        EXPECT_EQ(d.givenInWindow, row.inWindow) << row.r1 << " in " << d.window.low << " .. " << d.window.high;
        ASSERT_TRUE(d.chosen) << row.r1;
        EXPECT_EQ(*d.chosen, row.r1);
        EXPECT_EQ(d.circuit.ballastResistance, row.r1);
        EXPECT_TRUE(d.candidates.empty()) << "nothing is searched";
        EXPECT_TRUE(d.others.empty());
        ASSERT_TRUE(d.analysis);
        RegulatorCircuit c = d.circuit;
        const CornerChecks model{c};
        EXPECT_EQ(row.inWindow, model.upper(row.r1) && model.lower(row.r1)) << row.r1;
        EXPECT_EQ(d.analysis->openLoad.mostCurrent.zenerCurrent,
                  solveBoxed(9, row.r1, 0, c.diode, c.tolerances).mostCurrent.zenerCurrent);
    }

    // A given R1 in a window that nothing opens still gets the remedies.
    SupplyFirstRequest closed = request(21.6, 26.4, 12, 0, 30, 5, 60, 10);
    closed.outputLimits = OutputLimits{12 * 0.98, 12 * 1.02};
    closed.givenResistance = 250;
    const SupplyFirstDesign d = designFromSupply(closed);
    EXPECT_FALSE(d.window.feasible);
    EXPECT_FALSE(d.givenInWindow);
    EXPECT_EQ(d.chosen, 250);
    ASSERT_TRUE(d.supplyRangeLow) << describe(closed);
    SupplyFirstRequest narrowed = closed;
    narrowed.supplyMin = *d.supplyRangeLow;
    narrowed.supplyMax = *d.supplyRangeHigh;
    narrowed.zenerTestCurrent = d.circuit.diode.referenceCurrent;
    EXPECT_TRUE(designFromSupply(narrowed).window.feasible) << describe(narrowed);
}

// A 3.3 V rail from USB (4.75 .. 5.25 V) with a 3.3 V diode of 3.1 .. 3.5 V at
// 5 mA (+-6.06 %), Rd 95 ohm, 1 mA .. 47.62 mA, load 0 .. 20 mA, the output
// within +-5 %: the diode's own tolerance nearly fills the limits, so no R1
// works. The diode's minimum alone allows
//   R1 (1.05) <= (1000 (4.75 - (3.5 - 0.095 x 5)) - 95 x 1) / (20 + 1)
//   -> R1 <= 73.92 ohm
// and 68 ohm is the E24 value below it. There the lowest output, at 4.75 V,
// 20 mA, R1 at 71.4 ohm and Uz at 3.1 V, is below the lower limit of 3.135 V, and Rd
// is 140 % of R1: a shunt Zener is the wrong part.
TEST(SupplyChoice, AnEmptyWindowIsJudgedAtTheNearestValue) {
    SupplyFirstRequest r = request(4.75, 5.25, 3.3, 0, 20, 1, 250 / (1.5 * 3.5), 95);
    r.zenerTolerance = 0.2 / 3.3;
    r.zenerTestCurrent = 5;
    r.outputLimits = OutputLimits{3.3 * 0.95, 3.3 * 1.05};
    ASSERT_EQ(supplyRequestProblem(r), "") << describe(r);
    const SupplyFirstDesign d = designFromSupply(r);
    ASSERT_FALSE(d.window.feasible);
    EXPECT_FALSE(d.chosen);
    ASSERT_TRUE(d.nearest);
    EXPECT_EQ(*d.nearest, 68);
    ASSERT_TRUE(d.analysis);
    const Verdict& v = d.analysis->verdict;
    EXPECT_FALSE(v.works);
    bool outputBelow = false;
    for (const VerdictItem& item : v.failures) outputBelow = outputBelow || item.what == Failure::OutputBelowLimits;
    EXPECT_TRUE(outputBelow);
    EXPECT_TRUE(v.rdComparable);
    EXPECT_NEAR(v.rdShare, 95.0 / 68, 1e-12);

    // Without the limits the same diode has a window, and nothing is "nearest".
    r.outputLimits.reset();
    const SupplyFirstDesign open = designFromSupply(r);
    EXPECT_TRUE(open.window.feasible);
    EXPECT_FALSE(open.nearest);

    // Nothing below 0 ohm is nearest: a supply below the diode's knee.
    SupplyFirstRequest low = request(2.5, 3, 3.3, 0, 20, 1, 47.62, 95);
    low.zenerTestCurrent = 5;
    const SupplyFirstDesign none = designFromSupply(low);
    EXPECT_FALSE(none.window.feasible);
    EXPECT_FALSE(none.nearest);
    EXPECT_FALSE(none.analysis);
}

// The candidates table is left out on request; the choice and the analysis at
// it are the same numbers with it or without.
TEST(SupplyChoice, CandidatesLeftOutChangeNothingElse) {
    SupplyFirstRequest r = request(21.6, 26.4, 12, 0, 30, 5, 200, 10);
    const SupplyFirstDesign full = designFromSupply(r);
    r.candidatesWanted = false;
    const SupplyFirstDesign bare = designFromSupply(r);
    ASSERT_TRUE(full.chosen && bare.chosen && full.analysis && bare.analysis);
    EXPECT_FALSE(full.candidates.empty());
    EXPECT_TRUE(bare.candidates.empty());
    EXPECT_EQ(*bare.chosen, *full.chosen);
    EXPECT_EQ(bare.valuesInWindow, full.valuesInWindow);
    EXPECT_EQ(bare.others, full.others);
    EXPECT_EQ(bare.analysis->zenerCurrentLowest, full.analysis->zenerCurrentLowest);
    EXPECT_EQ(bare.analysis->r1PowerMax, full.analysis->r1PowerMax);
    EXPECT_EQ(bare.analysis->verdict.works, full.analysis->verdict.works);
    EXPECT_EQ(bare.analysis->verdict.failures.size(), full.analysis->verdict.failures.size());
}

}  // namespace
