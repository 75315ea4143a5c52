// Rd as a range, rdMin .. the diode's Rd (the datasheet's ZzT, a maximum):
// the box's extremes against a dense sweep of Rd solved with solveNode, the
// window of R1 against bisection on that sweep, and the diode whose Rd is
// near zero, which a window for the exact Rd lets fall below its minimum.

#include "analysis/Sheet.h"
#include "analysis/SupplyFirst.h"
#include "analysis/ZenerModel.h"

#include "SupplyQuestion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

constexpr int kSweep = 201;  // Rd values from rdMin to Rd, both ends included

// The k-th of kSweep values from `low` to `high`, the last exactly `high`.
double sweepAt(double low, double high, int k) {
    return k == kSweep - 1 ? high : low + (high - low) * k / (kSweep - 1);
}

std::string describe(double vin, double r1, double load, const ZenerDiode& d, const Tolerances& t) {
    char text[240];
    std::snprintf(text, sizeof text, "Vin %.9g R1 %.9g IL %.9g Uz %.9g Rd %.9g .. %.9g Izref %.9g tol R %.3g Uz %.3g",
                  vin, r1, load, d.zenerVoltage, t.rdMin.value_or(d.dynamicResistance), d.dynamicResistance,
                  d.referenceCurrent, t.resistor, t.zener);
    return text;
}

ZenerDiode part(const ZenerDiode& d, double uz, double rd) {
    ZenerDiode p = d;
    p.zenerVoltage = uz;
    p.dynamicResistance = rd;
    return p;
}

// A zero-width range is the exact Rd: every figure of the box and of the
// circuit the same bits as with no range.
TEST(RdRange, ZeroWidthRangeIsTheExactRd) {
    const ZenerDiode d{9, 10, 22.5};
    for (const double vin : {9.0, 12.4615, 15.23}) {
        for (const double load : {0.0, 5.0, 20.0}) {
            const Tolerances exact{0.05, 0.02};
            const Tolerances range{0.05, 0.02, 10.0};
            const BoxedPoint a = solveBoxed(vin, 138.46, load, d, exact);
            const BoxedPoint b = solveBoxed(vin, 138.46, load, d, range);
            EXPECT_EQ(a.leastCurrent.zenerCurrent, b.leastCurrent.zenerCurrent) << vin << " V " << load << " mA";
            EXPECT_EQ(a.mostCurrent.zenerCurrent, b.mostCurrent.zenerCurrent) << vin << " V " << load << " mA";
            EXPECT_EQ(a.outputVoltageLowest, b.outputVoltageLowest) << vin << " V " << load << " mA";
            EXPECT_EQ(a.outputVoltageHighest, b.outputVoltageHighest) << vin << " V " << load << " mA";
            EXPECT_EQ(a.zenerPowerHighest, b.zenerPowerHighest) << vin << " V " << load << " mA";
        }
    }
}

// Over the box of R1, Uz and Rd, the extremes are those of the sweep: every
// swept part lies within them, and at the corner that gives each extreme the
// sweep reaches it (so the box is no wider than the parts); the diode's
// dissipation, which may peak at an Rd inside the range, is within a part in
// 10^4 of the sweep's largest on a grid of Uz and Rd.
TEST(RdRange, BoxExtremesAreTheSweepsOverRd) {
    std::mt19937 random(8086);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 400; ++round) {
        const double uz = 1 + 30 * unit(random);
        const double izref = 1 + 80 * unit(random);
        const double rd = std::min(60 * unit(random), 0.95 * 1000 * uz / izref * unit(random));
        const ZenerDiode d{uz, rd, izref};
        const double rdMin = round % 3 == 0 ? kRdFloor : rd * unit(random);
        const double r1 = 5 + 500 * unit(random);
        const double vin = uz * (0.9 + 2 * unit(random));
        const double load = round % 4 == 0 ? 0 : 100 * unit(random);
        const Tolerances tol{0.2 * unit(random), 0.1 * unit(random), rdMin};
        const BoxedPoint box = solveBoxed(vin, r1, load, d, tol);
        const double loads[] = {load};
        const double r1Power = resistorPowerHighest(vin, r1, loads, 1, d, tol);
        const std::string what = describe(vin, r1, load, d, tol);

        const double rLow = r1 * (1 - tol.resistor);
        const double rHigh = r1 * (1 + tol.resistor);
        const double uzLow = uz * (1 - tol.zener);
        const double uzHigh = uz * (1 + tol.zener);
        double least = HUGE_VAL, most = -HUGE_VAL, lowest = HUGE_VAL, highest = -HUGE_VAL;
        double hottest = 0, r1Hottest = 0;
        constexpr int kGrid = 41;
        for (int k = 0; k < kSweep; ++k) {
            const double rdK = sweepAt(rdMin, rd, k);
            least = std::min(least, solveNode(vin, rHigh, load, part(d, uzHigh, rdK)).zenerCurrent);
            most = std::max(most, solveNode(vin, rLow, load, part(d, uzLow, rdK)).zenerCurrent);
            lowest = std::min(lowest, solveNode(vin, rHigh, load, part(d, uzLow, rdK)).outputVoltage);
            highest = std::max(highest, solveNode(vin, rLow, load, part(d, uzHigh, rdK)).outputVoltage);
            for (int u = 0; u < kGrid; ++u) {
                const OperatingPoint p =
                    solveNode(vin, rLow, load, part(d, uzLow + (uzHigh - uzLow) * u / (kGrid - 1), rdK));
                hottest = std::max(hottest, p.outputVoltage * p.zenerCurrent / 1000);
                r1Hottest = std::max(r1Hottest, resistorPower(vin, rLow, p));
            }
            // Random parts inside the box at this Rd.
            for (int inside = 0; inside < 3; ++inside) {
                const double r = r1 * (1 + tol.resistor * (2 * unit(random) - 1));
                const OperatingPoint p =
                    solveNode(vin, r, load, part(d, uz * (1 + tol.zener * (2 * unit(random) - 1)), rdK));
                const double slack = 1e-9 * (1 + 1000 * vin / r);
                EXPECT_GE(p.zenerCurrent, box.leastCurrent.zenerCurrent - slack) << what << " at Rd " << rdK;
                EXPECT_LE(p.zenerCurrent, box.mostCurrent.zenerCurrent + slack) << what << " at Rd " << rdK;
                EXPECT_GE(p.outputVoltage, box.outputVoltageLowest - 1e-9 * vin) << what << " at Rd " << rdK;
                EXPECT_LE(p.outputVoltage, box.outputVoltageHighest + 1e-9 * vin) << what << " at Rd " << rdK;
                EXPECT_LE(p.outputVoltage * p.zenerCurrent / 1000, box.zenerPowerHighest * (1 + 1e-9) + 1e-15)
                    << what << " at Rd " << rdK;
                EXPECT_LE(resistorPower(vin, r, p), r1Power * (1 + 1e-9) + 1e-15) << what << " at Rd " << rdK;
            }
        }
        const double slack = 1e-9 * (1 + 1000 * vin / rLow);
        EXPECT_NEAR(box.leastCurrent.zenerCurrent, least, slack) << what;
        EXPECT_NEAR(box.mostCurrent.zenerCurrent, most, slack) << what;
        EXPECT_NEAR(box.outputVoltageLowest, lowest, 1e-9 * vin) << what;
        EXPECT_NEAR(box.outputVoltageHighest, highest, 1e-9 * vin) << what;
        EXPECT_LE(box.zenerPowerHighest, hottest * (1 + 1e-4) + 1e-15) << what;
        EXPECT_GE(box.zenerPowerHighest * (1 + 1e-9) + 1e-15, hottest) << what;
        EXPECT_GE(r1Power * (1 + 1e-9) + 1e-15, r1Hottest) << what;
    }
}

// The diode's dissipation peaks inside Rd's range when the currents of its
// ends straddle the vertex of Vout x Iz. 20 V, 100 ohm, no load: Vout =
// 20 - 0.1 Iz, Vout Iz largest at Iz = 100 mA, 10 V: 1 W. The diode 9.5 V
// at 50 mA passes 105 mA ideal (0.9975 W) and 11.5 / 120 A = 95.83 mA at
// 20 ohm (0.9983 W); an Rd between passes 100 mA.
TEST(RdRange, DiodePowerPeaksAtAnRdInsideTheRange) {
    const ZenerDiode d{9.5, 20, 50};
    const BoxedPoint box = solveBoxed(20, 100, 0, d, Tolerances{0, 0, kRdFloor});
    EXPECT_NEAR(box.zenerPowerHighest, 1.0, 1e-12);
    EXPECT_NEAR(box.mostCurrent.zenerCurrent, 105, 1e-9);
    EXPECT_NEAR(box.leastCurrent.zenerCurrent, 1000 * 11.5 / 120, 1e-9);
    const BoxedPoint exact = solveBoxed(20, 100, 0, d, Tolerances{});
    EXPECT_NEAR(exact.zenerPowerHighest, (8.5 + 20 * 0.115 / 1.2) * 0.115 / 1.2, 1e-12);
}

// The least current at the lowest supply and the largest load over the
// sweep of Rd, and the most at the highest supply with the load unplugged
// (or the smallest), from solveNode: what R1 must keep within the limits.
double leastOverSweep(const RegulatorCircuit& c, double rdMin, double r) {
    ZenerDiode top = c.diode;
    top.zenerVoltage *= 1 + c.tolerances.zener;
    double least = HUGE_VAL;
    for (int k = 0; k < kSweep; ++k) {
        top.dynamicResistance = sweepAt(rdMin, c.diode.dynamicResistance, k);
        least = std::min(
            least, solveNode(c.inputVoltageMin, r * (1 + c.tolerances.resistor), c.loadLargest, top).zenerCurrent);
    }
    return least;
}

double mostOverSweep(const RegulatorCircuit& c, double rdMin, double r) {
    ZenerDiode bottom = c.diode;
    bottom.zenerVoltage *= 1 - c.tolerances.zener;
    const double load = c.loadMayBeUnplugged ? 0 : c.loadSmallest;
    double most = -HUGE_VAL;
    for (int k = 0; k < kSweep; ++k) {
        bottom.dynamicResistance = sweepAt(rdMin, c.diode.dynamicResistance, k);
        most = std::max(most, solveNode(c.inputVoltageMax, r * (1 - c.tolerances.resistor), load, bottom).zenerCurrent);
    }
    return most;
}

template <typename Predicate>
double bisect(double holds, double fails, Predicate predicate) {
    for (int step = 0; step < 200; ++step) {
        const double middle = (holds + fails) / 2;
        (predicate(middle) ? holds : fails) = middle;
    }
    return (holds + fails) / 2;
}

// Each end of R1's window over the Rd range is where the sweep's worst part
// meets the diode's limit, over a grid of diodes, ranges and test currents.
TEST(RdRange, WindowEndsAreTheSweepsBoundaries) {
    int feasible = 0;
    for (const double un : {3.3, 5.1, 12.0, 24.0}) {
        for (const double rd : {2.0, 10.0, 40.0}) {
            for (const double share : {0.0, 0.3, 1.0}) {
                for (const int reference : {0, 1, 2}) {
                    for (const bool unplugged : {true, false}) {
                        SupplyFirstRequest r = fromRanges(ranges(SupplyVoltage::between(un * 1.3, un * 1.6), un, 2, 20,
                                                                 2, 3 * un / 0.0051 / 12 + 40, rd));
                        r.dynamicResistanceMin = rd * share;
                        r.zenerTolerance = 0.02;
                        if (reference == 1) r.zenerTestCurrent = r.zenerCurrentMin;
                        if (reference == 2) r.zenerTestCurrent = r.zenerCurrentMax;
                        r.loadMayBeUnplugged = unplugged;
                        if (!supplyRequestProblem(r).empty()) continue;
                        const SupplyFirstDesign d = designFromSupply(r);
                        const RegulatorCircuit& c = d.circuit;
                        const double rdMin = *r.dynamicResistanceMin;
                        char what[160];
                        std::snprintf(what, sizeof what, "Un %g Rd %g .. %g Izref %g %s", un, rdMin, rd,
                                      c.diode.referenceCurrent, unplugged ? "unplugged" : "always loaded");
                        if (leastOverSweep(c, rdMin, 1e-9) > c.zenerCurrentMin) {
                            const double high = bisect(
                                1e-9, 1e9, [&](double x) { return leastOverSweep(c, rdMin, x) >= c.zenerCurrentMin; });
                            EXPECT_NEAR(d.window.high, high, 1e-9 * high) << what;
                        } else {
                            EXPECT_FALSE(d.window.feasible) << what;
                        }
                        if (mostOverSweep(c, rdMin, 1e-9) > c.zenerCurrentMax) {
                            const double low = bisect(
                                1e9, 1e-9, [&](double x) { return mostOverSweep(c, rdMin, x) <= c.zenerCurrentMax; });
                            EXPECT_NEAR(d.window.low, low, 1e-9 * low) << what;
                        } else {
                            EXPECT_EQ(d.window.low, 0) << what;
                        }
                        if (d.chosen) {
                            EXPECT_GE(leastOverSweep(c, rdMin, *d.chosen), c.zenerCurrentMin * (1 - 1e-9)) << what;
                            EXPECT_LE(mostOverSweep(c, rdMin, *d.chosen), c.zenerCurrentMax * (1 + 1e-9)) << what;
                            ASSERT_TRUE(d.analysis) << what;
                            EXPECT_TRUE(d.analysis->verdict.failures.empty() ||
                                        d.analysis->verdict.failures.front().what != Failure::DiodeBelowMinimum)
                                << what;
                        }
                        feasible += d.window.feasible ? 1 : 0;
                    }
                }
            }
        }
    }
    EXPECT_GT(feasible, 40);
}

// 12 .. 15 V, 9 V, load 0 .. 20 mA, diode 5 .. 80 mA, Rd 10 ohm at 42.5 mA
// (the middle), E24 at 5 %. For the exact Rd the knee is 8.575 V and
//   r1Max = (1000 (12 - 8.575) - 10 x 5) / 25 / 1.05 = 128.57 ohm,
// which holds 120 ohm: 0.905 V / 136 ohm = 6.654 mA at the worst corner.
// A part whose Rd is 1 ohm (knee 8.9575 V) passes 0.5225 V / 127 ohm =
// 4.114 mA there, below 5 mA. Over 0 .. 10 ohm the ideal end binds:
//   r1Max = 1000 (12 - 9) / 25 / 1.05 = 114.29 ohm,
//   r1Min = 1000 (15 - 9) / 80 / 0.95 = 78.95 ohm,
// and 120 ohm is out.
TEST(RdRange, NearZeroRdMakesAnExactWindowsValueFallBelowTheMinimum) {
    const SupplyFirstRequest exact = fromRanges(ranges(SupplyVoltage::between(12, 15), 9, 0, 20, 5, 80, 10));
    const SupplyFirstDesign e = designFromSupply(exact);
    ASSERT_TRUE(e.window.feasible);
    EXPECT_NEAR(e.window.high, 3375.0 / 25 / 1.05, 1e-9);
    ASSERT_TRUE(e.chosen);
    EXPECT_EQ(*e.chosen, 120);
    ZenerDiode nearIdeal = e.circuit.diode;
    nearIdeal.zenerVoltage = 9;
    nearIdeal.dynamicResistance = 1;
    const double atNearIdeal = solveNode(12, 120 * 1.05, 20, nearIdeal).zenerCurrent;
    EXPECT_NEAR(atNearIdeal, 1000 * 0.5225 / 127, 1e-9);
    EXPECT_LT(atNearIdeal, 5);

    SupplyFirstRequest range = exact;
    range.dynamicResistanceMin = kRdFloor;
    const SupplyFirstDesign d = designFromSupply(range);
    ASSERT_TRUE(d.window.feasible);
    EXPECT_NEAR(d.window.high, 3000.0 / 25 / 1.05, 1e-9);
    EXPECT_NEAR(d.window.low, 6000.0 / 80 / 0.95, 1e-9);
    EXPECT_EQ(d.window.highSetBy, WindowBound::DiodeMinimum);
    EXPECT_EQ(d.window.lowSetBy, WindowBound::DiodeMaximum);  // no load: the open load's bound too, the first of equals
    EXPECT_LT(d.window.high, 120);
    ASSERT_TRUE(d.chosen);
    EXPECT_EQ(*d.chosen, 110);
    EXPECT_GE(leastOverSweep(d.circuit, kRdFloor, 110), 5);

    // 120 ohm given over the range: the verdict finds the ideal end's
    // 3 V / 126 ohm - 20 mA = 3.810 mA at the lowest input and largest load.
    range.givenResistance = 120;
    range.resistorTolerance = 0.05;
    const SupplyFirstDesign given = designFromSupply(range);
    EXPECT_FALSE(given.givenInWindow);
    ASSERT_TRUE(given.analysis);
    const Verdict& v = given.analysis->verdict;
    ASSERT_FALSE(v.failures.empty());
    EXPECT_EQ(v.failures.front().what, Failure::DiodeBelowMinimum);
    EXPECT_EQ(v.failures.front().corner, Corner::LowInputLargestLoad);
    EXPECT_NEAR(v.failures.front().by, 5 - (3000.0 / 126 - 20), 1e-9);
    EXPECT_NEAR(given.analysis->zenerCurrentLowest, 3000.0 / 126 - 20, 1e-9);
    // The margin: the least current's shortfall at the ideal end, the most
    // current (1000 x 6 / 114 = 52.63 mA with the load unplugged) far below 80 mA.
    EXPECT_NEAR(given.chosenMargin, 3000.0 / 126 - 20 - 5, 1e-9);
}

// The remedies of an empty window over an Rd range: each opens it when
// applied alone (Rd's range and Izref kept), a little less does not, and no
// Rd is proposed (the range's lower end binds, not the part's Rd).
TEST(RdRange, RemediesOpenTheWindowOverTheRange) {
    std::mt19937 random(31);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto opens = [](const SupplyFirstRequest& r) { return designFromSupply(r).window.feasible; };
    int tried = 0;
    for (int round = 0; round < 3000 && tried < 200; ++round) {
        const double un = 2 + 30 * unit(random);
        const double vmin = un * (1.05 + unit(random));
        const double loadMax = 1 + 100 * unit(random);
        const double izMin = 0.5 + 10 * unit(random);
        const double izMax = izMin + 1 + 200 * unit(random);
        const double rd = 40 * unit(random);
        SupplyFirstRequest r = fromRanges(
            ranges(SupplyVoltage::between(vmin, vmin * 1.8), un, loadMax * unit(random), loadMax, izMin, izMax, rd));
        r.dynamicResistanceMin = round % 2 == 0 ? kRdFloor : rd * unit(random);
        if (!supplyRequestProblem(r).empty()) continue;
        const SupplyFirstDesign d = designFromSupply(r);
        if (d.window.feasible) continue;
        ++tried;
        const std::string what = describe(vmin, 0, loadMax, d.circuit.diode, d.circuit.tolerances);
        r.zenerTestCurrent = d.circuit.diode.referenceCurrent;
        EXPECT_FALSE(d.rdNeeded) << what;
        if (d.zenerCurrentMaxNeeded) {
            SupplyFirstRequest changed = r;
            changed.zenerCurrentMax = *d.zenerCurrentMaxNeeded;
            EXPECT_TRUE(opens(changed)) << what << " Izmax " << *d.zenerCurrentMaxNeeded;
            changed.zenerCurrentMax = *d.zenerCurrentMaxNeeded * (1 - 1e-6);
            EXPECT_FALSE(opens(changed)) << what << " Izmax " << changed.zenerCurrentMax;
        }
        if (d.supplyRangeLow) {
            SupplyFirstRequest changed = r;
            changed.supplyMin = *d.supplyRangeLow;
            changed.supplyMax = *d.supplyRangeHigh;
            EXPECT_TRUE(opens(changed)) << what;
            const double widen = 1e-6 * (*d.supplyRangeHigh - *d.supplyRangeLow) + 1e-9 * r.supplyMax;
            changed.supplyMin -= widen;
            changed.supplyMax += widen;
            EXPECT_FALSE(opens(changed)) << what;
        }
    }
    EXPECT_GT(tried, 50);
}

// The lowest supply that feeds the diode's minimum over Rd 0 .. 10 ohm: the
// ideal end needs Uz = 12 V, where the exact Rd needed only
// Uk + Rd Izmin = 11.675 + 0.05 = 11.725 V (24 V rail, diode 5 .. 60 mA).
TEST(RdRange, SupplyMinimumNeededAtTheIdealEnd) {
    SupplyFirstRequest r = fromRanges(ranges(SupplyVoltage::between(11.6, 26.4), 12, 0, 30, 5, 60, 10));
    r.dynamicResistanceMin = kRdFloor;
    const SupplyFirstDesign d = designFromSupply(r);
    ASSERT_TRUE(d.supplyMinTooLow);
    ASSERT_TRUE(d.supplyMinNeeded);
    EXPECT_NEAR(*d.supplyMinNeeded, 12, 1e-12);
    for (const double factor : {1 + 1e-9, 1 - 1e-9}) {
        SupplyFirstRequest changed = r;
        changed.supplyMin = *d.supplyMinNeeded * factor;
        changed.zenerTestCurrent = d.circuit.diode.referenceCurrent;
        EXPECT_EQ(designFromSupply(changed).window.high > 0, factor > 1) << "at " << changed.supplyMin << " V";
    }
}

// The sheet's circuit over Rd 0 .. 10 ohm: the window's own R1 (its formulas
// take the diode to hold Un, Rd = 0) puts the least current exactly on the
// 5 mA minimum at the ideal end, and the open load at (15.23 - 9) / 138.46
// A; the input window of a part is bounded at the ideal end too.
TEST(RdRange, SheetCornersAndInputWindowAtTheIdealEnd) {
    RegulatorCircuit c{};
    c.inputVoltageMin = 12.4615;
    c.inputVoltageNominal = 13.846;
    c.inputVoltageMax = 15.2306;
    c.ballastResistance = 138.46;
    c.diode = {9, 10, 22.5};
    c.tolerances.rdMin = kRdFloor;
    c.loadSmallest = 5;
    c.loadLargest = 20;
    c.zenerCurrentMin = 5;
    c.zenerCurrentMax = 40;
    const CircuitAnalysis a = analyseCircuit(c);
    RegulatorCircuit exactRd = c;
    exactRd.tolerances.rdMin.reset();
    const CircuitAnalysis exact = analyseCircuit(exactRd);
    EXPECT_NEAR(a.zenerCurrentLowest, 1000 * (12.4615 - 9) / 138.46 - 20, 1e-9);
    EXPECT_NEAR(a.openLoad.mostCurrent.zenerCurrent, 1000 * (15.2306 - 9) / 138.46, 1e-9);
    EXPECT_LT(exact.openLoad.mostCurrent.zenerCurrent, a.openLoad.mostCurrent.zenerCurrent);
    // The output strays furthest from Uz at the top of the range: below it
    // with 6.18 mA, above it with 38.8 mA, both away from Izref 22.5 mA.
    EXPECT_EQ(a.outputVoltageMin, exact.outputVoltageMin);
    EXPECT_EQ(a.outputVoltageMax, exact.outputVoltageMax);
    // The regulation figures take the diode's own Rd, as without a range.
    EXPECT_EQ(a.verdict.loadRegulation, exact.verdict.loadRegulation);
    EXPECT_EQ(a.verdict.lineRegulation, exact.verdict.lineRegulation);
    EXPECT_EQ(a.verdict.rdShare, exact.verdict.rdShare);

    // The input window: the lowest nominal input keeps the sweep's least
    // current at Izmin at V (1 - 0.05), the highest its most (smallest load)
    // at Izmax at V (1 + 0.05), a 1 % part.
    const InputWindow w = nominalInputWindow(c, 138.46, 0.01, 0.05, 0.05);
    ASSERT_TRUE(w.possible);
    const auto least = [&](double v) {
        double lowest = HUGE_VAL;
        for (int k = 0; k < kSweep; ++k) {
            const ZenerDiode p = part(c.diode, 9, sweepAt(0, 10, k));
            lowest = std::min(lowest, solveNode(v * 0.95, 138.46 * 1.01, 20, p).zenerCurrent);
        }
        return lowest;
    };
    const auto most = [&](double v) {
        double highest = -HUGE_VAL;
        for (int k = 0; k < kSweep; ++k) {
            const ZenerDiode p = part(c.diode, 9, sweepAt(0, 10, k));
            highest = std::max(highest, solveNode(v * 1.05, 138.46 * 0.99, 5, p).zenerCurrent);
        }
        return highest;
    };
    EXPECT_NEAR(w.lowest, bisect(100, 1, [&](double v) { return least(v) >= 5; }), 1e-9 * w.lowest);
    EXPECT_NEAR(w.highest, bisect(1, 100, [&](double v) { return most(v) <= 40; }), 1e-9 * w.highest);
}

}  // namespace
