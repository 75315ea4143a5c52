// The diode at its own junction temperature over the box of parts: the
// heated corners against selfHeatedPoint evaluated directly at every corner
// of the box and at a grid inside it; the R1 window's ends against the heated
// corner sitting on its limit there, and against a scan over R1 that judges
// each value by brute force; the closed forms of the knee and of the current
// that reaches an output by their worked numbers and by the loop they solve;
// Izmax at the hottest junction; a design that works at 25 C and not at
// 70 C; the runaway; and the circuit without a temperature unchanged.

#include "analysis/Datasheet.h"
#include "analysis/HeatedCorners.h"
#include "analysis/Sheet.h"
#include "analysis/SupplyFirst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <vector>

namespace {

DiodeTemperature temperatureOf(double ambientLow, double ambientHigh, double tcLow, double tcHigh, double rth) {
    DiodeTemperature t;
    t.ambientLow = ambientLow;
    t.ambientHigh = ambientHigh;
    t.ambientGiven = true;
    t.coefficient = CoefficientRange{tcLow, tcHigh};
    t.coefficientSource = "--tc";
    t.thermalResistance = rth;
    t.thermalResistanceSource = "--rth-ja";
    return t;
}

// ---- One operating condition over the box and the temperature corners.

struct BoxCase {
    const char* name;
    double vin, r1, load;
    ZenerDiode diode;
    Tolerances tolerances;
    double ambientLow, ambientHigh, tcLow, tcHigh, rth;
};

void PrintTo(const BoxCase& row, std::ostream* os) { *os << row.name; }

// Every point the brute force solves: selfHeatedPoint at (R, Uz0, Rd, TA, TC).
struct Solved {
    double r, uz, rd, ambient, tc;
    SelfHeatedPoint heated;
};

std::vector<Solved> solveGrid(const BoxCase& row, int steps) {
    const double rLow = row.r1 * (1 - row.tolerances.resistor);
    const double rHigh = row.r1 * (1 + row.tolerances.resistor);
    const double uzLow = row.diode.zenerVoltage * (1 - row.tolerances.zener);
    const double uzHigh = row.diode.zenerVoltage * (1 + row.tolerances.zener);
    const RdRange rd = rdRange(row.diode, row.tolerances);
    const auto at = [steps](double low, double high, int i) {
        return steps == 1 ? (i == 0 ? low : high) : low + (high - low) * i / steps;
    };
    const int n = steps == 1 ? 2 : steps + 1;
    std::vector<Solved> points;
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            for (int c = 0; c < n; ++c) {
                for (int d = 0; d < n; ++d) {
                    for (int e = 0; e < n; ++e) {
                        const double r = at(rLow, rHigh, a);
                        const double uz = at(uzLow, uzHigh, b);
                        const double d0 = at(rd.low, rd.high, c);
                        const double ambient = at(row.ambientLow, row.ambientHigh, d);
                        const double tc = at(row.tcLow, row.tcHigh, e);
                        const HeatedDiode heated{{uz, d0, row.diode.referenceCurrent}, tc, 25, row.rth};
                        points.push_back(
                            {r, uz, d0, ambient, tc, selfHeatedPoint(row.vin, r, row.load, ambient, heated)});
                    }
                }
            }
        }
    }
    return points;
}

class HeatedBox : public testing::TestWithParam<BoxCase> {};

// The extremes of the heated box are those selfHeatedPoint gives at its
// corners, exactly: the corners the analysis picks are the right ones.
TEST_P(HeatedBox, ExtremesAreTheCornersSelfHeatedPointGives) {
    const BoxCase& row = GetParam();
    const HeatedBoxedPoint got = solveHeatedBoxed(row.vin, row.r1, row.load, row.diode, row.tolerances,
                                                  temperatureOf(row.ambientLow, row.ambientHigh, row.tcLow,
                                                                row.tcHigh, row.rth));
    double least = HUGE_VAL, most = -HUGE_VAL, lowest = HUGE_VAL, highest = -HUGE_VAL, power = 0, junction = -HUGE_VAL;
    for (const Solved& s : solveGrid(row, 1)) {
        least = std::min(least, s.heated.point.zenerCurrent);
        most = std::max(most, s.heated.point.zenerCurrent);
        lowest = std::min(lowest, s.heated.point.outputVoltage);
        highest = std::max(highest, s.heated.point.outputVoltage);
        power = std::max(power, s.heated.power);
        junction = std::max(junction, s.heated.junctionTemperature);
    }
    EXPECT_EQ(got.boxed.leastCurrent.zenerCurrent, least);
    EXPECT_EQ(got.boxed.mostCurrent.zenerCurrent, most);
    EXPECT_EQ(got.boxed.outputVoltageLowest, lowest);
    EXPECT_EQ(got.boxed.outputVoltageHighest, highest);
    EXPECT_GE(got.boxed.zenerPowerHighest, power);
    EXPECT_EQ(got.hottest.heated.junctionTemperature, junction);
    EXPECT_GE(got.junctionHighest, junction * (1 - 1e-12));
    // Each extreme's own corner gives its figure.
    EXPECT_EQ(got.least.heated.point.zenerCurrent, least);
    EXPECT_EQ(got.most.heated.point.zenerCurrent, most);
    EXPECT_FALSE(got.runaway);
}

// Nothing inside the box goes beyond its corners; the dissipation's peak
// inside is found (to the grid's step).
TEST_P(HeatedBox, TheCornersBoundAGridInsideTheBox) {
    const BoxCase& row = GetParam();
    const HeatedBoxedPoint got = solveHeatedBoxed(row.vin, row.r1, row.load, row.diode, row.tolerances,
                                                  temperatureOf(row.ambientLow, row.ambientHigh, row.tcLow,
                                                                row.tcHigh, row.rth));
    const double slack = 1e-12;
    for (const Solved& s : solveGrid(row, 6)) {
        const OperatingPoint& p = s.heated.point;
        SCOPED_TRACE(testing::Message() << "R " << s.r << ", Uz0 " << s.uz << ", Rd " << s.rd << ", TA " << s.ambient
                                        << ", TC " << s.tc << ": Iz " << p.zenerCurrent << ", Vout "
                                        << p.outputVoltage);
        EXPECT_GE(p.zenerCurrent, got.boxed.leastCurrent.zenerCurrent - slack);
        EXPECT_LE(p.zenerCurrent, got.boxed.mostCurrent.zenerCurrent + slack);
        EXPECT_GE(p.outputVoltage, got.boxed.outputVoltageLowest - slack);
        EXPECT_LE(p.outputVoltage, got.boxed.outputVoltageHighest + slack);
        EXPECT_LE(s.heated.power, got.boxed.zenerPowerHighest + slack);
        EXPECT_LE(s.heated.junctionTemperature, got.junctionHighest + 1e-9);
    }
}

const BoxCase kBoxes[] = {
    // The 24 V to 12 V example of Thermal.h, exact parts: the heating alone.
    {"Rail24VTo12VExact", 24, 255, 0, {12, 10, 32.5}, {}, 0, 50, 0, 9.6, 100},
    // With R1 and Uz tolerances and Rd from 0 ohm, a load.
    {"Rail24VTo12VBox", 24, 255, 10, {12, 10, 32.5}, {0.05, 0.05, 0.0}, 0, 50, 0, 9.6, 100},
    // A 5.1 V part whose coefficient crosses 0 (1N4733A), hot and cold.
    {"FiveVoltCrossingTc", 9, 47, 0, {5.1, 7, 49}, {0.05, 0.05, 0.0}, -20, 85, -0.51, 2.04, 170},
    // A negative coefficient (3.3 V), SOT-23 at 500 K/W.
    {"ThreeVoltNegativeTc", 5.5, 82, 5, {3.3, 95, 5}, {0.05, 0.0606, 0.0}, -40, 70, -2.64, -1.65, 500},
    // The diode off at the cold corners: no heating there.
    {"OffWhenCold", 12.2, 1000, 0, {12, 5, 5}, {0.01, 0.02, std::nullopt}, -20, 60, 6, 10, 300},
};

INSTANTIATE_TEST_SUITE_P(Boxes, HeatedBox, testing::ValuesIn(kBoxes),
                         [](const testing::TestParamInfo<BoxCase>& row) { return row.param.name; });

// ---- The closed forms at a limit, by their worked numbers and the loop.

TEST(HeatedClosedForms, KneeAtACurrentIsTheLoopsFixedPoint) {
    const ZenerDiode diode{12, 10, 32.5};
    const DiodeTemperature t = temperatureOf(0, 50, 0, 9.6, 100);
    const double x = (12 + 0.0096 * 25 + 0.0048 * 10 * (5 - 32.5) / 1000) / (1 - 0.0048);
    EXPECT_DOUBLE_EQ(heatedKnee(diode, 5, t, true), x - 0.325);
    EXPECT_NEAR(heatedKnee(diode, 5, t, true), 11.97, 0.005);
    // The lowest: the cold ambient with the positive TC pulls Uz below its
    // test value, the heating at 5 mA not making up for it.
    EXPECT_DOUBLE_EQ(heatedKnee(diode, 5, t, false),
                     (12 + 0.0096 * -25 + 0.0048 * 10 * (5 - 32.5) / 1000) / (1 - 0.0048) - 0.325);
    // The fixed point: the diode at current I on its line at x dissipates
    // PD, whose junction gives back x.
    const double current = 40;
    for (const bool highest : {true, false}) {
        const double knee = heatedKnee(diode, current, t, highest);
        const double vout = knee + 10 * current / 1000;
        bool fixedPoint = false;
        for (const double ambient : {0.0, 50.0}) {
            for (const double tc : {0.0, 0.0096}) {
                const double junction = ambient + 100 * vout * current / 1000;
                fixedPoint = fixedPoint || std::fabs(knee + 0.325 - (12 + tc * (junction - 25))) < 1e-12;
            }
        }
        EXPECT_TRUE(fixedPoint) << highest << " " << knee;
    }
    // No steady state at that current: the loop's gain tc RthJA I / 1000 at 1.
    EXPECT_EQ(heatedKnee(diode, 1000 / (0.0096 * 100) * 1000, t, true), HUGE_VAL);
}

TEST(HeatedClosedForms, LineReachesAnOutputAtTheLoopsFixedPoint) {
    HeatedLine lines[4];
    heatedLines({12, 10, 32.5}, temperatureOf(25, 25, 9.6, 9.6, 100), lines);
    EXPECT_DOUBLE_EQ(lines[0].knee, 11.675);
    EXPECT_TRUE(lines[0].rising);
    // g = 0.0096 x 100 x 12.5 = 12 ohm: I = 1000 x 0.825 / 22 = 37.5 mA.
    EXPECT_DOUBLE_EQ(*lines[0].currentAt(12.5, 10, 100), 1000 * 0.825 / 22);
    EXPECT_FALSE(lines[0].currentAt(11, 10, 100)) << "below the knee";
    // The fixed point at each corner: at Vout V and the current the line
    // gives, the junction gives back the knee that puts the line through V.
    heatedLines({12, 10, 32.5}, temperatureOf(0, 50, -3, 9.6, 100), lines);
    for (const HeatedLine& line : lines) {
        const std::optional<double> current = line.currentAt(12.5, 10, 100);
        ASSERT_TRUE(current) << line.ambient << " " << line.coefficient;
        const double junction = line.ambient + 100 * 12.5 * *current / 1000;
        const double vout = 12 + line.coefficient / 1000 * (junction - 25) + 10 * (*current - 32.5) / 1000;
        EXPECT_NEAR(vout, 12.5, 1e-12) << line.ambient << " " << line.coefficient;
    }
    // An ideal diode whose heating raises it still reaches the output.
    heatedLines({12, 0, 32.5}, temperatureOf(25, 25, 9.6, 9.6, 100), lines);
    EXPECT_DOUBLE_EQ(*lines[0].currentAt(12.5, 0, 100), 1000 * 0.5 / 12);
    // The same ideal diode with a negative TC: its output falls with its
    // current, from the knee 3.3 V down to 3.2 V at 1000 x 0.1 / (2.64 x 0.5 x 3.2) mA.
    heatedLines({3.3, 0, 5}, temperatureOf(25, 25, -2.64, -2.64, 500), lines);
    EXPECT_FALSE(lines[0].rising);
    EXPECT_NEAR(*lines[0].currentAt(3.2, 0, 500), 1000 * 0.1 / (0.00264 * 500 * 3.2), 1e-9);
    EXPECT_FALSE(lines[0].currentAt(3.4, 0, 500)) << "above the knee of a falling line";
}

// ---- The window with heating: each end on its limit, and a scan over R1.

struct WindowCase {
    const char* name;
    SupplyRanges ranges;
    DiodeTemperature temperature;
};

void PrintTo(const WindowCase& row, std::ostream* os) { *os << row.name; }

SupplyRanges rail24(double rd, std::optional<double> rdMin, std::optional<OutputLimits> limits, bool unplugged) {
    SupplyRanges r;
    r.supply = SupplyVoltage::about(24, 10, 10);
    r.output = 12;
    r.loadEnd = 0;
    r.loadOtherEnd = 30;
    r.zenerCurrentMin = 5;
    r.zenerCurrentMax = 200;
    r.rd = rd;
    r.rdMin = rdMin;
    r.zenerTolerance = 2;
    r.zenerTestCurrent = 32.5;
    r.outputRange = limits;
    r.loadMayBeUnplugged = unplugged;
    return r;
}

// A 3.3 V part on a 5 V rail, its TC negative, Rd from 0 ohm: at Rd 0 its
// heated output falls as its current rises.
SupplyRanges rail33(std::optional<OutputLimits> limits) {
    SupplyRanges r;
    r.supply = SupplyVoltage::between(4.75, 5.25);
    r.output = 3.3;
    r.loadEnd = 0;
    r.loadOtherEnd = 10;
    r.zenerCurrentMin = 1;
    r.zenerCurrentMax = 40;
    r.rd = 10;
    r.rdMin = 0.0;
    r.zenerTolerance = 6.06;
    r.zenerTestCurrent = 5;
    r.outputRange = limits;
    return r;
}

SupplyRanges twoSlopes(SupplyRanges r) {
    r.zenerTestCurrent = 21;
    r.rdBelow = 38.84;
    r.zenerCurrentMin = 1;
    return r;
}

class HeatedWindow : public testing::TestWithParam<WindowCase> {};

RegulatorCircuit circuitAt(const WindowCase& row, double r1) {
    SupplyRanges ranges = row.ranges;
    ranges.temperature = row.temperature;
    const SupplyFirstDesign design = designFromSupply(fromRanges(ranges));
    RegulatorCircuit c = design.circuit;
    c.ballastResistance = r1;
    return c;
}

// Whether R1 keeps every limit, judged at every corner of the box by
// selfHeatedPoint directly: the diode's limits over the loaded corners and
// the open load, the output limits.
bool keepsByBruteForce(const RegulatorCircuit& c, double r1, double slack) {
    const double t = c.tolerances.resistor;
    const RdRange rd = rdRange(c.diode, c.tolerances);
    const CoefficientRange tc = coefficientOf(*c.temperature);
    struct Condition {
        double vin, load;
    };
    const Condition conditions[] = {{c.inputVoltageMin, c.loadLargest}, {c.inputVoltageMin, c.loadSmallest},
                                    {c.inputVoltageMax, c.loadLargest}, {c.inputVoltageMax, c.loadSmallest},
                                    {c.inputVoltageMax, c.loadMayBeUnplugged ? 0 : c.loadSmallest}};
    for (const Condition& k : conditions) {
        for (const double r : {r1 * (1 - t), r1 * (1 + t)}) {
            for (const double uz : {c.diode.zenerVoltage * (1 - c.tolerances.zener),
                                    c.diode.zenerVoltage * (1 + c.tolerances.zener)}) {
                for (const RdEnd end : {RdEnd::Low, RdEnd::High}) {
                    ZenerDiode part = c.diode;
                    part.zenerVoltage = uz;
                    part = atRdEnd(part, rd, end);
                    for (const double ambient : {c.temperature->ambientLow, c.temperature->ambientHigh}) {
                        for (const double coefficient : {tc.low, tc.high}) {
                            const HeatedDiode heated{part, coefficient, 25, thermalResistanceOf(*c.temperature)};
                            const SelfHeatedPoint p = selfHeatedPoint(k.vin, r, k.load, ambient, heated);
                            ZenerDiode settled = part;
                            settled.zenerVoltage = p.zenerVoltage;
                            const double line = linearZenerCurrent(k.vin, r, k.load, settled);
                            if (line < c.zenerCurrentMin - slack) return false;
                            if (p.point.zenerCurrent > c.zenerCurrentMax + slack) return false;
                            if (c.outputLimits && (p.point.outputVoltage < c.outputLimits->min - slack * 1e-3 ||
                                                   p.point.outputVoltage > c.outputLimits->max + slack * 1e-3)) {
                                return false;
                            }
                        }
                    }
                }
            }
        }
    }
    return true;
}

TEST_P(HeatedWindow, EachEndHasTheHeatedCornerOnItsLimit) {
    const WindowCase& row = GetParam();
    const RegulatorCircuit c = circuitAt(row, 100);
    const BallastWindow window = ballastWindow(c);
    ASSERT_TRUE(window.feasible);
    ASSERT_FALSE(window.unboundedAbove);
    const CircuitAnalysis high = analyseCircuit(circuitAt(row, window.high));
    const CircuitAnalysis low = analyseCircuit(circuitAt(row, window.low));
    const auto onLimit = [](double value, double limit) { return std::fabs(value - limit) <= 1e-9 * std::fabs(limit); };
    switch (window.highSetBy) {
    case WindowBound::DiodeMinimum:
        EXPECT_PRED2(onLimit, high.zenerCurrentLowest, c.zenerCurrentMin);
        break;
    case WindowBound::OutputMinimum: EXPECT_PRED2(onLimit, high.outputVoltageMin, c.outputLimits->min); break;
    case WindowBound::OutputMaximum: EXPECT_PRED2(onLimit, high.outputVoltageMax, c.outputLimits->max); break;
    default: ADD_FAILURE() << "the high end set by " << static_cast<int>(window.highSetBy);
    }
    switch (window.lowSetBy) {
    case WindowBound::DiodeMaximum: EXPECT_PRED2(onLimit, low.zenerCurrentHighest, c.zenerCurrentMax); break;
    case WindowBound::OpenLoad: EXPECT_PRED2(onLimit, low.openLoad.mostCurrent.zenerCurrent, c.zenerCurrentMax); break;
    case WindowBound::OutputMaximum: EXPECT_PRED2(onLimit, low.outputVoltageMax, c.outputLimits->max); break;
    case WindowBound::OutputMinimum: EXPECT_PRED2(onLimit, low.outputVoltageMin, c.outputLimits->min); break;
    default: ADD_FAILURE() << "the low end set by " << static_cast<int>(window.lowSetBy);
    }
    // The corner on the limit is the one selfHeatedPoint puts there: the
    // least current's corner, solved again directly.
    const HeatedCornerOf& least = high.temperature->leastCurrent;
    if (window.highSetBy == WindowBound::DiodeMinimum) {
        EXPECT_EQ(least.corner, Corner::LowInputLargestLoad);
        const TemperatureCorner& at = least.at;
        EXPECT_PRED2(onLimit, at.heated.point.zenerCurrent, c.zenerCurrentMin);
    }
    EXPECT_TRUE(high.verdict.works);
    EXPECT_TRUE(low.verdict.works);
}

TEST_P(HeatedWindow, AScanOverR1AgreesWithTheWindow) {
    const WindowCase& row = GetParam();
    const RegulatorCircuit c = circuitAt(row, 100);
    const BallastWindow window = ballastWindow(c);
    ASSERT_TRUE(window.feasible);
    const double from = window.low * 0.8;
    const double to = window.high * 1.2;
    int inside = 0;
    for (int i = 0; i <= 400; ++i) {
        const double r1 = from + (to - from) * i / 400;
        // A part in 10^6 of the window's width from either end is the end.
        const double near = 1e-6 * (window.high - window.low);
        if (std::fabs(r1 - window.low) < near || std::fabs(r1 - window.high) < near) continue;
        const bool in = r1 >= window.low && r1 <= window.high;
        inside += in;
        EXPECT_EQ(keepsByBruteForce(c, r1, 1e-9), in) << "R1 " << r1 << " ohm, window " << window.low << " .. "
                                                      << window.high;
    }
    EXPECT_GT(inside, 10);
}

const WindowCase kWindows[] = {
    {"PositiveTcNoLimits", rail24(10, std::nullopt, std::nullopt, true), temperatureOf(0, 50, 0, 9.6, 100)},
    {"PositiveTcRdRange", rail24(10, 0.0, std::nullopt, true), temperatureOf(-20, 70, 4, 9.6, 150)},
    {"OutputLimitsHeated", rail24(10, std::nullopt, OutputLimits{11.0, 13.6}, false),
     temperatureOf(0, 50, 0, 9.6, 100)},
    // Two slopes (1N4742A's: ZzT 9 ohm at 21 mA, 38.84 ohm below), Rd from 0.
    {"TwoSlopesHeated", twoSlopes(rail24(9, 0.0, OutputLimits{11.0, 13.6}, true)), temperatureOf(0, 50, 0, 9.6, 100)},
    // The lower limit set at R1's bottom, by the output that falls as the
    // current heats it.
    {"NegativeTcFallingOutput", rail33(OutputLimits{2.9, 3.8}), temperatureOf(0, 50, -2.64, -1.65, 500)},
    {"NegativeTcWithinLimits", rail33(OutputLimits{2.6, 3.8}), temperatureOf(0, 50, -2.64, -1.65, 300)},
};

INSTANTIATE_TEST_SUITE_P(Windows, HeatedWindow, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<WindowCase>& row) { return row.param.name; });

// ---- The verdict over the ambient.

// An R1 on the window's high end at 25 C: the least current at Izmin there.
// At 70 C the heated Uz rises and the current falls below it, at the
// lowest input and the largest load, at 70 C.
TEST(HeatedVerdict, WorksAt25CFailsAt70C) {
    SupplyRanges ranges = rail24(10, std::nullopt, std::nullopt, true);
    ranges.temperature = temperatureOf(25, 25, 0, 9.6, 100);
    const SupplyFirstDesign at25 = designFromSupply(fromRanges(ranges));
    ASSERT_TRUE(at25.window.feasible);
    ranges.givenResistance = at25.window.high;
    ranges.resistorTolerance = 5;
    ranges.temperature = temperatureOf(25, 25, 0, 9.6, 100);
    const SupplyFirstDesign cool = designFromSupply(fromRanges(ranges));
    ASSERT_TRUE(cool.analysis);
    EXPECT_TRUE(cool.analysis->verdict.works);
    ranges.temperature = temperatureOf(25, 70, 0, 9.6, 100);
    const SupplyFirstDesign hot = designFromSupply(fromRanges(ranges));
    ASSERT_TRUE(hot.analysis);
    const Verdict& v = hot.analysis->verdict;
    ASSERT_FALSE(v.works);
    ASSERT_FALSE(v.failures.empty());
    EXPECT_EQ(v.failures.front().what, Failure::DiodeBelowMinimum);
    EXPECT_EQ(v.failures.front().corner, Corner::LowInputLargestLoad);
    ASSERT_TRUE(v.failures.front().ambient);
    EXPECT_EQ(*v.failures.front().ambient, 70);
    EXPECT_EQ(hot.analysis->temperature->leastCurrent.at.ambient, 70);
    EXPECT_EQ(hot.analysis->temperature->leastCurrent.at.coefficient, 9.6);
    // The heated window at 70 C ends below the R1 that worked at 25 C.
    EXPECT_LT(hot.window.high, at25.window.high);
}

// R1 = 0 ohm with a negative TC and a loop gain RthJA Vin |tc| / Rd of 1.2
// (Thermal.h): no steady state, a failure of its own, first.
TEST(HeatedVerdict, RunawayFailsFirst) {
    RegulatorCircuit c{};
    c.inputVoltageMin = c.inputVoltageNominal = c.inputVoltageMax = 5.2;
    c.ballastResistance = 0;
    c.diode = {5.1, 10, 5};
    c.loadSmallest = c.loadLargest = 0;
    c.zenerCurrentMin = 1;
    c.zenerCurrentMax = 200;
    c.temperature = temperatureOf(25, 25, -2, -2, 1154);
    const CircuitAnalysis a = analyseCircuit(c);
    ASSERT_TRUE(a.temperature);
    ASSERT_TRUE(a.temperature->runaway);
    ASSERT_FALSE(a.verdict.works);
    EXPECT_EQ(a.verdict.failures.front().what, Failure::ThermalRunaway);
    EXPECT_EQ(a.verdict.failures.front().by, -2);
    EXPECT_EQ(a.temperature->junctionHighest, HUGE_VAL);
    // The loop gain 0.8996 (865 K/W) settles, far above any datasheet's
    // junction limit, which the catalogue does not give: no failure for it.
    c.temperature = temperatureOf(25, 25, -2, -2, 865);
    const CircuitAnalysis settles = analyseCircuit(c);
    EXPECT_FALSE(settles.temperature->runaway);
    EXPECT_NEAR(settles.temperature->hottest.at.heated.junctionTemperature, 697.0, 0.05);
}

// ---- Izmax at the hottest junction.

TEST(HeatedRating, IzmaxDividesByVzAtTheHottestJunction) {
    const DiodeTemperature t = temperatureOf(25, 50, 0, 9.6, 100);
    EXPECT_NEAR(heatedZenerVoltageMax(1, 12, 0, t), 12 + 0.0096 * (50 + 100 / 1.5 - 25), 1e-12);
    EXPECT_NEAR(zenerCurrentFromPower(1, 12, 0, t), 1000 / (1.5 * 12.88), 0.01);
    EXPECT_NEAR(zenerCurrentFromPower(1, 12, 0, t), 51.76, 0.005);
    // A negative coefficient: Vz is highest at the coldest junction.
    const DiodeTemperature cold = temperatureOf(-20, 50, -2, -1, 100);
    EXPECT_NEAR(heatedZenerVoltageMax(1, 3.3, 0, cold), 3.3 - 0.001 * (-20 + 100 / 1.5 - 25), 1e-12);
    // TC 0, or none: the current of Vz max, bit for bit.
    const DiodeTemperature flat = temperatureOf(25, 50, 0, 0, 100);
    EXPECT_EQ(zenerCurrentFromPower(1, 5.1, 0.05, flat), zenerCurrentFromPower(1, 5.1, 0.05));
    EXPECT_EQ(zenerCurrentFromPower(1, 5.1, 0.05, std::nullopt), zenerCurrentFromPower(1, 5.1, 0.05));
}

TEST(HeatedRating, CatalogueDiodeOverItsAmbient) {
    const DiodeFigures f = diodeFigures(fromPart(*findPart("1N4733A")), 0, 50, true);
    ASSERT_EQ(f.problem, "");
    ASSERT_TRUE(f.temperature);
    EXPECT_EQ(f.temperature->thermalResistance, 170);
    EXPECT_EQ(f.temperature->thermalResistanceSource, "catalogue");
    EXPECT_FALSE(f.temperature->thermalResistanceConverted);
    EXPECT_EQ(f.temperature->coefficient->low, -0.51);
    EXPECT_EQ(f.temperature->coefficient->high, 2.04);
    const double vz = 5.355 + 0.00204 * (50 + 170 / 1.5 - 25);
    EXPECT_NEAR(f.heatedVzMax, vz, 1e-12);
    EXPECT_NEAR(f.currentMax, 1000 / (1.5 * vz), 1e-9);
    // A part with neither TC nor a thermal figure has no temperature.
    DatasheetDiode plain = fromPart(*findPart("1N4733A"));
    plain.tcMin = plain.tcMax = plain.rthJa = plain.derating = {};
    EXPECT_FALSE(diodeFigures(plain, 25, 25, false).temperature);
    // The derating alone: RthJA its reciprocal, from --derating.
    DatasheetDiode derated = plain;
    derated.derating = {4, "--derating"};
    const DiodeFigures d = diodeFigures(derated, 25, 25, false);
    ASSERT_TRUE(d.temperature);
    EXPECT_EQ(d.temperature->thermalResistance, 250);
    EXPECT_EQ(d.temperature->thermalResistanceSource, "--derating");
    EXPECT_TRUE(d.temperature->thermalResistanceConverted);
    EXPECT_FALSE(d.temperature->coefficient);
}

// ---- Without a temperature, the analysis is today's; with TC 0 the
// heating moves no figure.

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(HeatedUnchanged, TcZeroMovesNoFigure) {
    SupplyRanges ranges = rail24(10, 0.0, OutputLimits{11.5, 12.6}, true);
    ranges.resistorTolerance = 5;
    const SupplyFirstDesign plain = designFromSupply(fromRanges(ranges));
    DiodeTemperature flat = temperatureOf(0, 60, 0, 0, 150);
    ranges.temperature = flat;
    const SupplyFirstDesign heated = designFromSupply(fromRanges(ranges));
    ASSERT_TRUE(plain.analysis && heated.analysis);
    EXPECT_FALSE(plain.analysis->temperature);
    EXPECT_TRUE(heated.analysis->temperature);
    EXPECT_TRUE(sameBits(plain.window.low, heated.window.low));
    EXPECT_TRUE(sameBits(plain.window.high, heated.window.high));
    EXPECT_EQ(plain.chosen, heated.chosen);
    const CircuitAnalysis& a = *plain.analysis;
    const CircuitAnalysis& b = *heated.analysis;
    for (const auto& [x, y] : {std::pair{a.zenerCurrentLowest, b.zenerCurrentLowest},
                               std::pair{a.zenerCurrentHighest, b.zenerCurrentHighest},
                               std::pair{a.outputVoltageMin, b.outputVoltageMin},
                               std::pair{a.outputVoltageMax, b.outputVoltageMax},
                               std::pair{a.zenerPowerMax, b.zenerPowerMax}, std::pair{a.r1PowerMax, b.r1PowerMax}}) {
        EXPECT_TRUE(sameBits(x, y)) << x << " " << y;
    }
    EXPECT_EQ(a.verdict.works, b.verdict.works);
    // The junction still heats: TA max + RthJA x the largest dissipation.
    EXPECT_DOUBLE_EQ(b.temperature->junctionHighest, 60 + 150 * b.zenerPowerMax);
}

}  // namespace
