// The datasheet diode's two slopes (ZenerModel.h, "Two slopes"): the lower
// slope against a numerical integral of the power law through the
// datasheet's two impedance points; the node solved on the right segment
// against bisection on the piecewise line; the window's ends on their limits;
// a catalogue part whose lowest output the lower slope moves down; the
// self-heated point across Izref against the loop iterated; and one slope
// unchanged to the bit.

#include "analysis/Catalogue.h"
#include "analysis/Datasheet.h"
#include "analysis/Sheet.h"
#include "analysis/SupplyFirst.h"
#include "analysis/Thermal.h"
#include "analysis/ZenerModel.h"

#include "SupplyQuestion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

namespace {

std::uint64_t bits(double value) {
    std::uint64_t b;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

// ---- The lower slope: the chord of r(i) = ZzT (i / IzT)^-p over IzK .. IzT,
// the integral taken by Simpson's rule in ln i (the power law is smooth
// there), a second opinion that shares nothing with the closed form.

double integralOfPowerLaw(double zzt, double izt, double izk, double p) {
    const int steps = 20000;
    const double a = std::log(izk);
    const double b = std::log(izt);
    const double h = (b - a) / steps;
    // di = i d(ln i): the integrand in ln i is r(i) i.
    const auto f = [&](double x) {
        const double i = std::exp(x);
        return zzt * std::pow(i / izt, -p) * i;
    };
    double sum = f(a) + f(b);
    for (int k = 1; k < steps; ++k) sum += f(a + k * h) * (k % 2 ? 4 : 2);
    return sum * h / 3;
}

struct KneeCase {
    const char* part;
    double exponent;  // p to 4 digits
    double rdBelow;   // ohm, to 4 digits
};

const KneeCase kKneeCases[] = {
    {"1N4742A", 0.9826, 38.84},   // 12 V, 1 W: 700 ohm x 0.25 mA against 9 ohm x 21 mA
    {"1N4744A", 0.9271, 51.61},   // 15 V, 1 W
    {"1N4733A", 1.121, 35.54},    // 5.1 V, 1 W
    {"BZX84C3V3", 1.145, 215.3},  // a soft knee at 3.3 V
    {"BZX84C5V1", 1.292, 154.1},  // near 5.1 V, SOT-23
    {"1N5231B", 1.037, 81.91},    // 5.1 V, 500 mW
    {"BZX79C12", 1.113, 55.17},   // 12 V, DO-35
};

void PrintTo(const KneeCase& row, std::ostream* os) { *os << row.part; }

class KneeSlopeOfPart : public testing::TestWithParam<KneeCase> {};

TEST_P(KneeSlopeOfPart, IsTheChordOfThePowerLawThroughBothImpedancePoints) {
    const KneeCase& row = GetParam();
    const ZenerPart* part = findPart(row.part);
    ASSERT_NE(part, nullptr) << row.part;
    const DatasheetDiode diode = fromPart(*part);
    const std::optional<KneeSlope> slope = modelRdBelow(diode);
    ASSERT_TRUE(slope) << row.part;
    const double zzt = *part->zztMax, izt = *part->izt, izk = *part->izk, zzk = *part->zzkMax;
    // The power law goes through both points.
    EXPECT_NEAR(zzt * std::pow(izk / izt, -slope->exponent), zzk, 1e-9 * zzk) << row.part;
    const double chord = integralOfPowerLaw(zzt, izt, izk, slope->exponent) / (izt - izk);
    EXPECT_NEAR(slope->rd, chord, 1e-9 * chord) << row.part;
    EXPECT_NEAR(slope->exponent, row.exponent, 5e-4 * row.exponent) << row.part;
    EXPECT_NEAR(slope->rd, row.rdBelow, 5e-4 * row.rdBelow) << row.part;
    // The figures carry it, the knee's impedance given.
    const DiodeFigures figures = diodeFigures(diode);
    ASSERT_EQ(figures.problem, "");
    EXPECT_EQ(bits(figures.rdBelow), bits(slope->rd)) << row.part;
    EXPECT_TRUE(figures.kneeImpedanceGiven) << row.part;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, KneeSlopeOfPart, testing::ValuesIn(kKneeCases),
                         [](const testing::TestParamInfo<KneeCase>& row) { return std::string(row.param.part); });

// p = 1 exactly (ZzK IzK = ZzT IzT): ZzT IzT ln(IzT / IzK) / (IzT - IzK).
TEST(KneeSlopeEdges, ExponentOneIsTheJunctionsLogarithm) {
    DatasheetDiode d;
    d.zzt = {10, "--zzt"};
    d.izt = {20, "--izt"};
    d.izk = {0.5, "--izk"};
    d.zzk = {400, "--zzk"};
    const std::optional<KneeSlope> slope = modelRdBelow(d);
    ASSERT_TRUE(slope);
    EXPECT_EQ(slope->exponent, 1);
    const double expected = 10 * 20 * std::log(40.0) / 19.5;
    EXPECT_NEAR(slope->rd, expected, 1e-12 * expected);
}

// Where the datasheet does not give both points, ZzT stands below IzT too and
// the figures say the knee's impedance was not given.
TEST(KneeSlopeEdges, NoKneeFiguresLeaveZzT) {
    struct Row {
        const char* name;
        bool izk;
        bool zzk;
        double izkValue;
    };
    const Row rows[] = {
        {"no ZzK", true, false, 1}, {"no IzK", false, true, 1}, {"neither", false, false, 1},
        {"IzK at IzT", true, true, 49}, {"IzK above IzT", true, true, 60},
    };
    for (const Row& row : rows) {
        DatasheetDiode d = fromPart(*findPart("1N4733A"));
        if (!row.izk) d.izk = {};
        else d.izk = {row.izkValue, "--izk"};
        if (!row.zzk) d.zzk = {};
        EXPECT_FALSE(modelRdBelow(d)) << row.name;
        d.izm = {100, "--izm"};
        const DiodeFigures figures = diodeFigures(d);
        if (!figures.problem.empty()) continue;
        EXPECT_EQ(figures.rdBelow, 7) << row.name;
        EXPECT_FALSE(figures.kneeImpedanceGiven) << row.name;
    }
}

// ---- The node on the segment its current falls on, against bisection on
// the piecewise diode: the supply side (1000 (Vin - V) - R IL) / R falls as V
// rises, the diode's current on its two lines rises.

// The diode's current at voltage v on the piecewise line, mA (0 below the knee).
double diodeCurrentAt(const ZenerDiode& d, double v) {
    const double below = d.lowerResistance.value_or(d.dynamicResistance);
    const double slope = v < d.zenerVoltage ? below : d.dynamicResistance;
    if (slope == 0) return v < d.zenerVoltage ? 0 : HUGE_VAL;
    return std::max(0.0, d.referenceCurrent + 1000 * (v - d.zenerVoltage) / slope);
}

double bisectedOutput(double vin, double r, double il, const ZenerDiode& d) {
    double low = -1000;
    double high = vin;
    for (int step = 0; step < 300; ++step) {
        const double middle = (low + high) / 2;
        const double supplied = (1000 * (vin - middle) - r * il) / r;
        (supplied > diodeCurrentAt(d, middle) ? low : high) = middle;
    }
    return (low + high) / 2;
}

struct NodeCase {
    const char* name;
    double vin, r, il;
    bool lower;  // the current below Izref
};

// {12 V, 9 ohm above 20 mA, 40 ohm below}: 14 V through 100 ohm with no load
// is exactly Izref (12 V + 100 ohm x 20 mA).
const ZenerDiode kTwoSlopes{12, 9, 20, 40.0};
const NodeCase kNodeCases[] = {
    {"FarBelowIzref", 12.3, 100, 0, true},    {"JustBelowIzref", 13.99, 100, 0, true},
    {"AtIzrefExactly", 14, 100, 0, false},    {"JustAboveIzref", 14.01, 100, 0, false},
    {"FarAboveIzref", 20, 100, 0, false},     {"LoadedBelow", 16, 100, 30, true},
    {"LoadedAbove", 20, 100, 30, false},      {"OffBelowTheKnee", 11, 100, 0, true},
    {"NoBallastBelow", 11.9, 0, 0, true},     {"NoBallastAbove", 12.1, 0, 0, false},
};

void PrintTo(const NodeCase& row, std::ostream* os) { *os << row.name; }

class TwoSlopeNode : public testing::TestWithParam<NodeCase> {};

TEST_P(TwoSlopeNode, SolvesOnTheSegmentItsCurrentFallsOn) {
    const NodeCase& row = GetParam();
    const ZenerDiode line = nodeSegment(row.vin, row.r, row.il, kTwoSlopes);
    EXPECT_EQ(line.dynamicResistance, row.lower ? 40 : 9) << row.name;
    EXPECT_FALSE(line.lowerResistance) << row.name;
    if (row.r == 0) return;  // the bisection needs a ballast
    const OperatingPoint point = solveNode(row.vin, row.r, row.il, kTwoSlopes);
    const double v = bisectedOutput(row.vin, row.r, row.il, kTwoSlopes);
    EXPECT_NEAR(point.outputVoltage, v, 1e-9) << row.name;
    EXPECT_NEAR(point.zenerCurrent, diodeCurrentAt(kTwoSlopes, v), 1e-6) << row.name;
    // At Izref exactly the current is Izref to its rounding, on either side.
    if (point.state == NodeState::Regulating && std::fabs(point.zenerCurrent - 20) > 1e-9) {
        EXPECT_EQ(point.zenerCurrent < kTwoSlopes.referenceCurrent, row.lower) << row.name;
        EXPECT_NEAR(lineVoltage(kTwoSlopes, point.zenerCurrent), point.outputVoltage, 1e-12) << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TwoSlopeNode, testing::ValuesIn(kNodeCases),
                         [](const testing::TestParamInfo<NodeCase>& row) { return std::string(row.param.name); });

TEST(TwoSlopeNodeAtIzref, BothLinesGiveIzrefAndUz) {
    const OperatingPoint point = solveNode(14, 100, 0, kTwoSlopes);
    EXPECT_NEAR(point.zenerCurrent, 20, 1e-12);
    EXPECT_NEAR(point.outputVoltage, 12, 1e-15);
    for (double slope : {9.0, 40.0}) {
        EXPECT_NEAR(linearZenerCurrent(14, 100, 0, withDynamicResistance(kTwoSlopes, slope)), 20, 1e-12) << slope;
    }
    EXPECT_EQ(kneeVoltage(kTwoSlopes), 12 - 40 * 20.0 / 1000);
    EXPECT_EQ(segmentAt(kTwoSlopes, 20).dynamicResistance, 9);
    EXPECT_EQ(segmentAt(kTwoSlopes, 19.999).dynamicResistance, 40);
}

// The ends of Rd's range move both slopes together.
TEST(TwoSlopeRange, EndsMoveBothSlopes) {
    Tolerances t;
    t.rdMin = 2;
    const RdRange rd = rdRange(kTwoSlopes, t);
    const ZenerDiode low = atRdEnd(kTwoSlopes, rd, RdEnd::Low);
    const ZenerDiode high = atRdEnd(kTwoSlopes, rd, RdEnd::High);
    EXPECT_EQ(low.dynamicResistance, 2);
    EXPECT_EQ(*low.lowerResistance, 2);
    EXPECT_EQ(high.dynamicResistance, 9);
    EXPECT_EQ(*high.lowerResistance, 40);
    EXPECT_FALSE(rd.exact());
    EXPECT_TRUE(rdRange(kTwoSlopes, Tolerances{}).exact());
}

// ---- The window's ends with two slopes: each end on the limit that sets it,
// the least current on the lower segment and the most on the upper one.

SupplyFirstRequest twoSlopeRequest(double rdBelow, std::optional<OutputLimits> limits) {
    SupplyRanges r = ranges(SupplyVoltage::between(16, 18), 12, 0, 20, 0.25, 55, 9);
    r.rdMin = 0;
    r.rdBelow = rdBelow;
    r.zenerTolerance = 5;
    r.zenerTestCurrent = 21;
    r.outputRange = limits;
    return fromRanges(r);
}

struct WindowCase {
    const char* name;
    std::optional<OutputLimits> limits;
    WindowBound low;
    WindowBound high;
};

const WindowCase kWindowCases[] = {
    // The smallest load is 0 mA: the diode's maximum, loaded or not, is one bound.
    {"DiodeLimits", std::nullopt, WindowBound::DiodeMaximum, WindowBound::DiodeMinimum},
    {"OutputLimits", OutputLimits{11.0, 12.75}, WindowBound::OutputMaximum, WindowBound::OutputMinimum},
};

void PrintTo(const WindowCase& row, std::ostream* os) { *os << row.name; }

class TwoSlopeWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(TwoSlopeWindow, EachEndSitsOnItsLimit) {
    const WindowCase& row = GetParam();
    const SupplyFirstRequest request = twoSlopeRequest(38.84, row.limits);
    ASSERT_EQ(supplyRequestProblem(request), "");
    const SupplyFirstDesign design = designFromSupply(request);
    const RegulatorCircuit& c = design.circuit;
    const BallastWindow& w = design.window;
    ASSERT_TRUE(w.feasible) << row.name;
    EXPECT_EQ(w.lowSetBy, row.low) << row.name;
    EXPECT_EQ(w.highSetBy, row.high) << row.name;
    const BoxedPoint atHigh = solveBoxed(c.inputVoltageMin, w.high, c.loadLargest, c.diode, c.tolerances);
    const BoxedPoint atLow = solveBoxed(c.inputVoltageMax, w.low, 0, c.diode, c.tolerances);
    if (row.high == WindowBound::DiodeMinimum) {
        EXPECT_NEAR(atHigh.leastCurrent.zenerCurrent, c.zenerCurrentMin, 1e-9) << row.name;
    } else {
        EXPECT_NEAR(atHigh.outputVoltageLowest, row.limits->min, 1e-9) << row.name;
    }
    if (row.low == WindowBound::DiodeMaximum) {
        EXPECT_NEAR(atLow.mostCurrent.zenerCurrent, c.zenerCurrentMax, 1e-9) << row.name;
    } else {
        EXPECT_NEAR(atLow.outputVoltageHighest, row.limits->max, 1e-9) << row.name;
    }
    // A part in 10^6 inside each end keeps its limit, outside breaks it.
    for (double r : {w.low * (1 + 1e-6), w.high * (1 - 1e-6)}) {
        RegulatorCircuit at = c;
        at.ballastResistance = r;
        EXPECT_TRUE(analyseCircuit(at).verdict.works) << row.name << " at " << r;
    }
    for (double r : {w.low * (1 - 1e-4), w.high * (1 + 1e-4)}) {
        RegulatorCircuit at = c;
        at.ballastResistance = r;
        EXPECT_FALSE(analyseCircuit(at).verdict.works) << row.name << " at " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TwoSlopeWindow, testing::ValuesIn(kWindowCases),
                         [](const testing::TestParamInfo<WindowCase>& row) { return std::string(row.param.name); });

// ---- A catalogue part: 1N4733A from 7 .. 9 V at 30 mA, as --diode designs
// it. The least current sits below IzT, where the lower slope puts the
// lowest output below what ZzT alone gave; bisection on the two-slope line at
// that corner gives the same output.
TEST(TwoSlopeCatalogue, LowestOutputFallsByTheLowerSlope) {
    const DiodeFigures figures = diodeFigures(fromPart(*findPart("1N4733A")));
    ASSERT_EQ(figures.problem, "");
    SupplyRanges r = ranges(SupplyVoltage::between(7, 9), figures.output, 30, 30, figures.currentMin, std::nullopt,
                            figures.rd);
    r.zenerPower = figures.ratedPower;
    r.rdMin = figures.rdMin;
    r.zenerTolerance = 100 * figures.zenerTolerance;
    r.zenerTestCurrent = figures.testCurrent;
    r.givenResistance = 62;
    const SupplyFirstDesign oneSlope = designFromSupply(fromRanges(r));
    r.rdBelow = figures.rdBelow;
    const SupplyFirstDesign twoSlopes = designFromSupply(fromRanges(r));
    ASSERT_TRUE(oneSlope.analysis && twoSlopes.analysis);
    const double before = oneSlope.analysis->outputVoltageMin;
    const double after = twoSlopes.analysis->outputVoltageMin;
    EXPECT_LT(after, before - 0.2) << "before " << before << " V, after " << after << " V";
    // The lowest output: lowest input, the load, R1 top, Uz bottom, the high end of Rd.
    const RegulatorCircuit& c = twoSlopes.circuit;
    ZenerDiode bottom = c.diode;
    bottom.zenerVoltage *= 1 - c.tolerances.zener;
    const double v = bisectedOutput(7, 62 * (1 + c.tolerances.resistor), 30, bottom);
    EXPECT_NEAR(after, v, 1e-9);
    EXPECT_LT(diodeCurrentAt(bottom, v), c.diode.referenceCurrent);
}

// ---- The self-heated point across Izref, against the loop iterated:
// TJ = TA + RthJA Vout Iz / 1000 at the node of Uz(TJ), until it stops moving.
double iteratedJunction(double vin, double r, double il, double ambient, const HeatedDiode& h) {
    double tj = ambient;
    for (int step = 0; step < 100000; ++step) {
        ZenerDiode d = h.diode;
        d.zenerVoltage = zenerVoltageAt(h, tj);
        const OperatingPoint p = solveNode(vin, r, il, d);
        const double next = ambient + h.thermalResistance * p.outputVoltage * p.zenerCurrent / 1000;
        if (std::fabs(next - tj) < 1e-12) return next;
        tj += 0.5 * (next - tj);
    }
    return tj;
}

struct HeatCase {
    const char* name;
    double vin, r, il;
    double coefficient;  // mV/K
    bool crosses;        // the settled current on the other segment than at the ambient
};

const HeatCase kHeatCases[] = {
    {"PositiveTcFallsBelowIzref", 14.2, 100, 0, 9.6, true},  // 22 mA at 25 C falls below 20 mA
    {"NegativeTcRisesAboveIzref", 13.85, 100, 0, -9.6, true},
    {"StaysAbove", 20, 100, 0, 9.6, false},
    {"StaysBelow", 12.8, 100, 0, 9.6, false},
};

void PrintTo(const HeatCase& row, std::ostream* os) { *os << row.name; }

class TwoSlopeHeating : public testing::TestWithParam<HeatCase> {};

TEST_P(TwoSlopeHeating, SettlesWhereTheLoopDoes) {
    const HeatCase& row = GetParam();
    HeatedDiode h{};
    h.diode = kTwoSlopes;
    h.coefficient = row.coefficient;
    h.testTemperature = 25;
    h.thermalResistance = 100;
    const SelfHeatedPoint point = selfHeatedPoint(row.vin, row.r, row.il, 25, h);
    ASSERT_EQ(point.state, HeatingState::Settled) << row.name;
    EXPECT_NEAR(point.junctionTemperature, iteratedJunction(row.vin, row.r, row.il, 25, h), 1e-8) << row.name;
    const OperatingPoint cold = solveNode(row.vin, row.r, row.il, kTwoSlopes);
    const bool coldBelow = cold.zenerCurrent < kTwoSlopes.referenceCurrent;
    const bool hotBelow = point.point.zenerCurrent < kTwoSlopes.referenceCurrent;
    EXPECT_EQ(coldBelow != hotBelow, row.crosses)
        << row.name << ": " << cold.zenerCurrent << " mA cold, " << point.point.zenerCurrent << " mA settled";
}

INSTANTIATE_TEST_SUITE_P(Rows, TwoSlopeHeating, testing::ValuesIn(kHeatCases),
                         [](const testing::TestParamInfo<HeatCase>& row) { return std::string(row.param.name); });

// ---- One slope, to the bit: a lower slope equal to Rd changes no figure of
// the design, so the segment machinery adds no rounding of its own.
TEST(OneSlope, ALowerSlopeEqualToRdChangesNoBit) {
    struct Row {
        const char* name;
        SupplyVoltage supply;
        double un, loadMin, loadMax, izMin, izMax, rd;
        std::optional<double> rdMin;
        std::optional<OutputLimits> limits;
    };
    const Row rows[] = {
        {"Exact", SupplyVoltage::between(12, 15), 9, 0, 20, 5, 80, 10, std::nullopt, std::nullopt},
        {"Range", SupplyVoltage::between(12, 15), 9, 0, 20, 5, 80, 10, 0.0, std::nullopt},
        {"Limits", SupplyVoltage::about(24, 10, 10), 12, 0, 30, 5, 200, 10, 0.0, OutputLimits{11.5, 12.5}},
    };
    for (const Row& row : rows) {
        SupplyRanges r = ranges(row.supply, row.un, row.loadMin, row.loadMax, row.izMin, row.izMax, row.rd);
        r.rdMin = row.rdMin;
        r.zenerTolerance = 5;
        r.outputRange = row.limits;
        const SupplyFirstDesign one = designFromSupply(fromRanges(r));
        r.rdBelow = row.rd;
        const SupplyFirstDesign two = designFromSupply(fromRanges(r));
        EXPECT_EQ(bits(one.window.low), bits(two.window.low)) << row.name;
        EXPECT_EQ(bits(one.window.high), bits(two.window.high)) << row.name;
        ASSERT_TRUE(one.analysis && two.analysis) << row.name;
        EXPECT_EQ(one.chosen, two.chosen) << row.name;
        const CircuitAnalysis& a = *one.analysis;
        const CircuitAnalysis& b = *two.analysis;
        EXPECT_EQ(bits(a.outputVoltageMin), bits(b.outputVoltageMin)) << row.name;
        EXPECT_EQ(bits(a.outputVoltageMax), bits(b.outputVoltageMax)) << row.name;
        EXPECT_EQ(bits(a.zenerPowerMax), bits(b.zenerPowerMax)) << row.name;
        EXPECT_EQ(bits(a.r1PowerMax), bits(b.r1PowerMax)) << row.name;
        EXPECT_EQ(bits(one.chosenMargin), bits(two.chosenMargin)) << row.name;
    }
}

}  // namespace
