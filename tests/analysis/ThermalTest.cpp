// The diode's temperature: the thermal figures and the derated power by
// hand, the self-heated point against bisection on the heating loop's
// residual and against the loop itself gone round until it settles (both
// on solveNode, neither on the closed form's quadratic), runaway where the
// loop has no fixed point, and the worst cases over temperature against
// every point of a grid inside the ambient and coefficient box.

#include "analysis/Thermal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>

namespace {

// ---- The thermal figures a datasheet gives, and the one the model uses.

struct FigureCase {
    const char* name;
    std::optional<double> rthJa;     // K/W
    std::optional<double> derating;  // mW/K
    std::optional<double> resistance;
    ThermalSource resistanceSource;
    std::optional<double> derate;
    ThermalSource derateSource;
};

void PrintTo(const FigureCase& row, std::ostream* os) { *os << row.name; }

class ThermalFigures : public testing::TestWithParam<FigureCase> {};

TEST_P(ThermalFigures, TheConservativeOfTheTwo) {
    const FigureCase& row = GetParam();
    ThermalData data;
    data.rthJa = row.rthJa;
    data.derating = row.derating;
    const std::optional<ThermalFigure> resistance = thermalResistance(data);
    const std::optional<ThermalFigure> derate = powerDerating(data);
    ASSERT_EQ(resistance.has_value(), row.resistance.has_value());
    ASSERT_EQ(derate.has_value(), row.derate.has_value());
    if (row.resistance) {
        EXPECT_NEAR(resistance->value, *row.resistance, 1e-12 * *row.resistance);
        EXPECT_EQ(resistance->source, row.resistanceSource);
    }
    if (row.derate) {
        EXPECT_NEAR(derate->value, *row.derate, 1e-12 * *row.derate);
        EXPECT_EQ(derate->source, row.derateSource);
    }
}

// The 1N47xxA rows: 170 K/W (GE, DC Components, Vishay) beside Fairchild's
// 6.67 mW/K, which is 149.9 K/W; the junction is taken the hotter, the
// power line the lower.
const FigureCase kFigureCases[] = {
    {"1N47xxA 170 K/W, 6.67 mW/K", 170, 6.67, 170, ThermalSource::Given, 6.67, ThermalSource::Given},
    {"1N52xxB 300 K/W, 4 mW/K", 300, 4, 300, ThermalSource::Given, 4, ThermalSource::Given},
    {"derating alone", std::nullopt, 2, 500, ThermalSource::Converted, 2, ThermalSource::Given},
    {"RthJA alone", 500, std::nullopt, 500, ThermalSource::Given, 2, ThermalSource::Converted},
    {"derating steeper than RthJA", 100, 8, 125, ThermalSource::Converted, 10, ThermalSource::Converted},
    {"the two agree", 100, 10, 100, ThermalSource::Given, 10, ThermalSource::Given},
    {"neither", std::nullopt, std::nullopt, std::nullopt, ThermalSource::Given, std::nullopt, ThermalSource::Given},
};
INSTANTIATE_TEST_SUITE_P(Thermal, ThermalFigures, testing::ValuesIn(kFigureCases));

// ---- The power the rating allows at an ambient.

struct DeratingCase {
    const char* name;
    double ptot;  // W
    double ratingTemperature;
    std::optional<double> rthJa;
    std::optional<double> derating;
    double ambient;
    std::optional<double> power;  // W
};

void PrintTo(const DeratingCase& row, std::ostream* os) { *os << row.name; }

class DeratedPower : public testing::TestWithParam<DeratingCase> {};

TEST_P(DeratedPower, FlatThenLinearThenZero) {
    const DeratingCase& row = GetParam();
    ThermalData data;
    data.ptot = row.ptot;
    data.ratingTemperature = row.ratingTemperature;
    data.rthJa = row.rthJa;
    data.derating = row.derating;
    const std::optional<double> power = deratedPower(data, row.ambient);
    ASSERT_EQ(power.has_value(), row.power.has_value()) << "at " << row.ambient << " C";
    if (power) {
        EXPECT_NEAR(*power, *row.power, 1e-12) << "at " << row.ambient << " C";
    }
}

// 1 W to 50 C at 6.67 mW/K reaches 0 at 50 + 1000 / 6.67 = 199.93 C.
const DeratingCase kDeratingCases[] = {
    {"1 W below its rating", 1, 50, 170, 6.67, 25, 1},
    {"1 W at its rating", 1, 50, 170, 6.67, 50, 1},
    {"1 W at 100 C", 1, 50, 170, 6.67, 100, 1 - 6.67 * 50 / 1000},
    {"1 W at 199 C, just above 0", 1, 50, 170, 6.67, 199, 1 - 6.67 * 149 / 1000},
    {"1 W at 200 C, the line below 0", 1, 50, 170, 6.67, 200, 0},
    {"1 W far beyond", 1, 50, 170, 6.67, 400, 0},
    {"0.25 W from RthJA alone at 75 C", 0.25, 25, 500, std::nullopt, 75, 0.15},
    {"0.25 W from RthJA alone at 150 C", 0.25, 25, 500, std::nullopt, 150, 0},
    {"cold ambient", 0.5, 50, 300, 4, -40, 0.5},
    {"no derating below the rating", 0.5, 50, std::nullopt, std::nullopt, 40, 0.5},
    {"no derating above the rating", 0.5, 50, std::nullopt, std::nullopt, 60, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Thermal, DeratedPower, testing::ValuesIn(kDeratingCases));

// ---- The catalogue's rows read as thermal data.

struct PartCase {
    const char* part;
    bool given;
    double ptot;
    double ratingTemperature;
    std::optional<double> rthJa;
    std::optional<double> derating;
    std::optional<CoefficientRange> coefficient;
};

void PrintTo(const PartCase& row, std::ostream* os) { *os << row.part; }

class PartThermalData : public testing::TestWithParam<PartCase> {};

TEST_P(PartThermalData, FromTheRow) {
    const PartCase& row = GetParam();
    const ZenerPart* part = findPart(row.part);
    ASSERT_NE(part, nullptr);
    const std::optional<ThermalData> data = thermalData(*part);
    ASSERT_EQ(data.has_value(), row.given);
    if (!data) return;
    EXPECT_EQ(data->ptot, row.ptot);
    EXPECT_EQ(data->ratingTemperature, row.ratingTemperature);
    EXPECT_EQ(data->rthJa, row.rthJa);
    EXPECT_EQ(data->derating, row.derating);
    EXPECT_EQ(data->testTemperature, 25);
    ASSERT_EQ(data->coefficient.has_value(), row.coefficient.has_value());
    if (row.coefficient) {
        EXPECT_EQ(data->coefficient->low, row.coefficient->low);
        EXPECT_EQ(data->coefficient->high, row.coefficient->high);
    }
}

const PartCase kPartCases[] = {
    {"1N4728A", true, 1, 50, 170, 6.67, CoefficientRange{-2.64, -1.65}},
    {"1N4733A", true, 1, 50, 170, 6.67, CoefficientRange{-0.51, 2.04}},
    {"1N5221B", true, 0.5, 50, 300, 4, CoefficientRange{-2.04, 0}},
    {"1N5235B", true, 0.5, 50, 300, 4, CoefficientRange{0, 3.4}},
    {"BZX84C5V1", true, 0.25, 25, 500, 2, CoefficientRange{-1.02, 1.02}},
    {"BZX84C24", true, 0.25, 25, 500, 2, std::nullopt},
    {"BZX79C5V1", true, 0.5, 50, std::nullopt, std::nullopt, CoefficientRange{-1.02, 1.02}},
};
INSTANTIATE_TEST_SUITE_P(Thermal, PartThermalData, testing::ValuesIn(kPartCases));

// Every row with a power rating names the temperature it holds to, and that
// temperature is one a datasheet rates at (25 C ambient or 50 C lead or
// tie-point): a condition the reading misses would drop a part's data.
TEST(PartThermalData, EveryRatedRowHasItsTemperature) {
    for (const ZenerPart& part : allParts()) {
        if (!part.ptot) continue;
        const std::optional<ThermalData> data = thermalData(part);
        ASSERT_TRUE(data) << part.part << ": " << part.ptotCondition;
        EXPECT_TRUE(data->ratingTemperature == 25 || data->ratingTemperature == 50)
            << part.part << ": " << data->ratingTemperature << " C from " << part.ptotCondition;
    }
}

// ---- The self-heated operating point.

struct HeatingCase {
    const char* name;
    double vin;
    double r1;
    double load;
    double ambient;
    HeatedDiode heated;
};

void PrintTo(const HeatingCase& row, std::ostream* os) { *os << row.name; }

std::string describe(const HeatingCase& row) {
    char text[300];
    std::snprintf(text, sizeof text,
                  "%s: Vin %.9g V, R1 %.9g ohm, IL %.9g mA, TA %.9g C, Uz %.9g V at %.9g mA, Rd %.9g ohm, "
                  "TC %.9g mV/K at %.9g C, %.9g K/W",
                  row.name, row.vin, row.r1, row.load, row.ambient, row.heated.diode.zenerVoltage,
                  row.heated.diode.referenceCurrent, row.heated.diode.dynamicResistance, row.heated.coefficient,
                  row.heated.testTemperature, row.heated.thermalResistance);
    return text;
}

// The loop's residual from the model with its cut-off: the junction a
// temperature `junction` would be driven to, less that temperature.
double residual(const HeatingCase& row, double junction) {
    ZenerDiode diode = row.heated.diode;
    diode.zenerVoltage = zenerVoltageAt(row.heated, junction);
    const OperatingPoint point = solveNode(row.vin, row.r1, row.load, diode);
    return row.ambient + row.heated.thermalResistance * point.outputVoltage * point.zenerCurrent / 1000 - junction;
}

// The junction's rise above the ambient where the residual, positive at the
// ambient, first falls below 0: a bracket doubled from 1 K, then bisection.
double bisectedRise(const HeatingCase& row) {
    double hot = 1;
    while (residual(row, row.ambient + hot) >= 0 && hot < 1e9) hot *= 2;
    double cold = 0;
    for (int step = 0; step < 200; ++step) {
        const double middle = (cold + hot) / 2;
        (residual(row, row.ambient + middle) > 0 ? cold : hot) = middle;
    }
    return (cold + hot) / 2;
}

// The loop gone round as a designer would by hand, from the ambient: the
// dissipation gives a temperature, the temperature a Zener voltage, the
// voltage a new dissipation; until the temperature no longer moves.
struct Iterated {
    double junction;
    bool settled;
};

Iterated iterateLoop(const HeatingCase& row, int rounds) {
    double junction = row.ambient;
    for (int round = 0; round < rounds; ++round) {
        const double next = junction + residual(row, junction);
        if (std::fabs(next - junction) <= 1e-13 * std::max(1.0, std::fabs(junction))) return {next, true};
        if (!(next < 1e12)) return {next, false};  // gone past any junction
        junction = next;
    }
    return {junction, false};
}

class SelfHeating : public testing::TestWithParam<HeatingCase> {};

TEST_P(SelfHeating, ClosedFormIsTheLoopsStablePoint) {
    const HeatingCase& row = GetParam();
    SCOPED_TRACE(describe(row));
    const SelfHeatedPoint heated = selfHeatedPoint(row.vin, row.r1, row.load, row.ambient, row.heated);
    ASSERT_EQ(heated.state, HeatingState::Settled);
    ASSERT_EQ(heated.point.state, NodeState::Regulating);
    const double rise = heated.junctionTemperature - row.ambient;

    const double bisected = bisectedRise(row);
    EXPECT_NEAR(rise, bisected, 1e-9 * bisected) << "closed form " << rise << " K, bisection " << bisected << " K";

    const Iterated loop = iterateLoop(row, 1000000);
    ASSERT_TRUE(loop.settled) << "the loop still moves at " << loop.junction << " C";
    EXPECT_NEAR(heated.junctionTemperature, loop.junction, 1e-9 * bisected)
        << "closed form " << heated.junctionTemperature << " C, loop " << loop.junction << " C";

    // The point is the node at that junction, and the junction is where
    // its own dissipation puts it.
    EXPECT_EQ(heated.zenerVoltage, zenerVoltageAt(row.heated, heated.junctionTemperature));
    EXPECT_NEAR(heated.power, heated.point.outputVoltage * heated.point.zenerCurrent / 1000, 1e-15);
    EXPECT_NEAR(heated.junctionTemperature, row.ambient + row.heated.thermalResistance * heated.power, 1e-9 * bisected);
    // Stable: a little hotter the loop pulls the junction back down, a
    // little colder it pushes it up.
    const double nudge = 1e-3 * std::max(1.0, bisected);
    EXPECT_LT(residual(row, heated.junctionTemperature + nudge), 0);
    EXPECT_GT(residual(row, heated.junctionTemperature - nudge), 0);
}

// The README's 24 V -> 12 V design: Un 12 V at the middle of 5 .. 60 mA,
// Rd 10 ohm, R1 255 ohm +-1 %, 100 K/W, +0.08 %/K of 12 V = 9.6 mV/K. Its
// least dissipation is at 21.6 V with R1 at its top and the full 30 mA load,
// its most at 26.4 V with R1 at its bottom and the load unplugged.
const ZenerDiode kTwelveVolt{12, 10, 32.5};
const ZenerDiode kTwelveVoltIdeal{12, 0, 32.5};
// A 1N4728A-like 3.3 V part at its test current, its coefficient negative.
const ZenerDiode kThreeVolt{3.3, 10, 76};
const ZenerDiode kThreeVoltIdeal{3.3, 0, 76};
// A 5.1 V part at 5 mA for the loops without a ballast resistor.
const ZenerDiode kFiveVolt{5.1, 10, 5};

const HeatingCase kHeatingCases[] = {
    {"12 V, most dissipation, 50 C", 26.4, 255 * 0.99, 0, 50, {kTwelveVolt, 9.6, 25, 100}},
    {"12 V, least dissipation, 0 C (junction below Ttest)", 21.6, 255 * 1.01, 30, 0, {kTwelveVolt, 9.6, 25, 100}},
    {"12 V, Rd 0, 25 C", 24, 255, 0, 25, {kTwelveVoltIdeal, 9.6, 25, 100}},
    {"12 V, Ttest 50 C, -20 C", 24, 255, 10, -20, {kTwelveVolt, 9.6, 50, 170}},
    {"3.3 V, negative TC, 25 C", 9, 47, 20, 25, {kThreeVolt, -2.64, 25, 170}},
    {"3.3 V, negative TC, Rd 0, 50 C", 9, 47, 20, 50, {kThreeVoltIdeal, -2.64, 25, 170}},
    {"3.3 V, negative TC, SOT-23 at 500 K/W", 6, 100, 5, 40, {kThreeVolt, -2.64, 25, 500}},
    // Half a milliampere at the ambient: the knee is near, one way or the other.
    {"just above the knee, positive TC", 21.6, 255 * 1.01, 38, 25, {kTwelveVolt, 9.6, 25, 100}},
    {"just above the knee, negative TC", 9, 47, 136.8, 25, {kThreeVolt, -2.64, 25, 170}},
    {"no coefficient: the rise is RthJA PD", 24, 255, 0, 25, {kTwelveVolt, 0, 25, 100}},
    // R1 = 0: loop gain RthJA Vin |tc| / Rd = 865 x 5.2 x 0.002 / 10 = 0.8996.
    {"near runaway: no ballast, loop gain 0.9", 5.2, 0, 0, 25, {kFiveVolt, -2, 25, 865}},
    // R1 = 2 ohm: the gain at the ambient is above 1 (the loop first runs
    // away), and only the ballast's share of the heating bends it back.
    {"near runaway: 2 ohm ballast, gain above 1 at the ambient", 5.2, 2, 0, 25, {kFiveVolt, -2, 25, 1200}},
};
INSTANTIATE_TEST_SUITE_P(Thermal, SelfHeating, testing::ValuesIn(kHeatingCases));

// Random designs, each a row of its own: a diode of 2.4 .. 75 V with either
// sign of coefficient and its knee above 0 V, an input above or below its knee, R1 from none to
// 2 kohm, 0 .. 600 K/W, ambients -40 .. 125 C. Wherever the diode conducts
// at the ambient the closed form agrees with bisection and the point is
// stable; where it is off the junction is the ambient; with no ballast the
// loop runs away exactly where its gain RthJA Vin |tc| / Rd reaches 1.
TEST(SelfHeating, RandomDesignsAgreeWithBisection) {
    std::mt19937 random(2027);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto between = [&](double low, double high) { return low + (high - low) * unit(random); };
    for (int design = 0; design < 3000; ++design) {
        HeatingCase row{"random", 0, 0, 0, 0, {{between(2.4, 75), 0, between(1, 100)}, 0, 25, 0}};
        // Rd up to 60 ohm, keeping the knee above half of Uz.
        row.heated.diode.dynamicResistance =
            between(0, std::min(60.0, 500 * row.heated.diode.zenerVoltage / row.heated.diode.referenceCurrent));
        row.heated.coefficient = between(-3, 0.1 * row.heated.diode.zenerVoltage);
        row.heated.testTemperature = unit(random) < 0.8 ? 25 : between(20, 50);
        row.heated.thermalResistance = between(0, 600);
        row.ambient = between(-40, 125);
        const bool ballast = unit(random) < 0.9;
        row.r1 = ballast ? between(10, 2000) : 0;
        if (!ballast && row.heated.diode.dynamicResistance < 1) row.heated.diode.dynamicResistance = 1;
        row.load = ballast ? between(0, 50) : 0;
        const double knee = kneeVoltage(row.heated.diode);
        row.vin = knee * between(0.8, 1.2) + row.r1 * row.load / 1000 + (ballast ? 0 : 0.05);
        SCOPED_TRACE(describe(row));

        const SelfHeatedPoint heated = selfHeatedPoint(row.vin, row.r1, row.load, row.ambient, row.heated);
        if (heated.point.state != NodeState::Regulating && heated.state == HeatingState::Settled &&
            heated.junctionTemperature == row.ambient) {
            EXPECT_LE(residual(row, row.ambient + 0.01), 0);
            continue;
        }
        const double tc = row.heated.coefficient / 1000;
        const double gain = row.heated.thermalResistance * row.vin * -tc / row.heated.diode.dynamicResistance;
        if (!ballast && gain >= 1) {
            EXPECT_EQ(heated.state, HeatingState::Runaway) << "loop gain " << gain;
            continue;
        }
        ASSERT_EQ(heated.state, HeatingState::Settled) << "loop gain " << gain;
        ASSERT_EQ(heated.point.state, NodeState::Regulating);
        const double rise = heated.junctionTemperature - row.ambient;
        const double bisected = bisectedRise(row);
        EXPECT_NEAR(rise, bisected, 1e-9 * std::max(bisected, 1e-3))
            << "closed form " << rise << " K, bisection " << bisected << " K";
        const double nudge = 1e-3 * std::max(1.0, bisected);
        EXPECT_LT(residual(row, heated.junctionTemperature + nudge), 0);
    }
}

// Worked by hand with Rd = 0, where Vout = Uz(TJ) and Iz = 1000 (Vin - Uz) / R1:
// 24 V, 255 ohm, no load, Uz = 12 + 0.0096 u at a rise u:
//   u = 100 (12 + 0.0096 u)(12 - 0.0096 u) / 255 = (14400 - 0.9216 u^2) / 255
//   0.9216 u^2 / 255 + u - 14400 / 255 = 0  ->  u = 56.3558047000675 K
// Uz = 12.5410157251206 V, Iz = 44.937193234821 mA. With no thermal
// resistance nothing heats: TJ = TA and Iz = 1000 (24 - 12) / 255 = 47.06 mA.
TEST(SelfHeating, WorkedByHand) {
    const HeatedDiode diode{kTwelveVoltIdeal, 9.6, 25, 100};
    const SelfHeatedPoint heated = selfHeatedPoint(24, 255, 0, 25, diode);
    EXPECT_EQ(heated.state, HeatingState::Settled);
    EXPECT_NEAR(heated.junctionTemperature, 25 + 56.3558047000675, 1e-9);
    EXPECT_NEAR(heated.zenerVoltage, 12.5410157251206, 1e-12);
    EXPECT_NEAR(heated.point.outputVoltage, 12.5410157251206, 1e-12);
    EXPECT_NEAR(heated.point.zenerCurrent, 44.937193234821, 1e-9);

    const SelfHeatedPoint cold = selfHeatedPoint(24, 255, 0, 25, HeatedDiode{kTwelveVoltIdeal, 9.6, 25, 0});
    EXPECT_EQ(cold.junctionTemperature, 25);
    EXPECT_EQ(cold.zenerVoltage, 12);
    EXPECT_NEAR(cold.point.zenerCurrent, 12000.0 / 255, 1e-12);
    EXPECT_NEAR(cold.power, 12 * 12.0 / 255, 1e-12);
}

// Off at the ambient the diode dissipates nothing and the junction is the
// ambient, whatever the sign of its coefficient: a positive one only takes
// the knee further away as it warms; a negative one would bring it nearer,
// but nothing warms it.
class SelfHeatingOff : public testing::TestWithParam<HeatingCase> {};

TEST_P(SelfHeatingOff, JunctionAtTheAmbient) {
    const HeatingCase& row = GetParam();
    SCOPED_TRACE(describe(row));
    const SelfHeatedPoint heated = selfHeatedPoint(row.vin, row.r1, row.load, row.ambient, row.heated);
    EXPECT_EQ(heated.state, HeatingState::Settled);
    EXPECT_NE(heated.point.state, NodeState::Regulating);
    EXPECT_EQ(heated.junctionTemperature, row.ambient);
    EXPECT_EQ(heated.point.zenerCurrent, 0);
    EXPECT_EQ(heated.power, 0);
    EXPECT_EQ(heated.point.outputVoltage, row.vin - row.r1 * row.load / 1000);
    EXPECT_EQ(residual(row, row.ambient), 0);
    EXPECT_LT(residual(row, row.ambient + 0.01), 0);
}

// 20 V less 255 ohm x 30 mA = 12.35 V, below the 24 V part's knee; the
// 3.3 V part's knee at 50 C is 3.3 - 0.76 - 0.0025 x 25 = 2.4775 V, and
// 6 V less 1500 ohm x 2.5 mA = 2.25 V is below it.
const HeatingCase kOffCases[] = {
    {"below the knee, positive TC", 20, 255, 30, 25, {{24, 10, 5}, 9.6, 25, 100}},
    {"below the knee, negative TC, hot ambient", 6, 1500, 2.5, 50, {kThreeVolt, -2.5, 25, 500}},
    {"the load not driven", 5, 1000, 10, 25, {kThreeVolt, -2.5, 25, 500}},
};
INSTANTIATE_TEST_SUITE_P(Thermal, SelfHeatingOff, testing::ValuesIn(kOffCases));

// No ballast resistor and a negative coefficient: the diode's current rises
// without limit as it warms, RthJA Vin |tc| / Rd of a kelvin more for every
// kelvin; from a gain of 1 the loop has no fixed point.
class Runaway : public testing::TestWithParam<HeatingCase> {};

TEST_P(Runaway, NoFixedPoint) {
    const HeatingCase& row = GetParam();
    SCOPED_TRACE(describe(row));
    const SelfHeatedPoint heated = selfHeatedPoint(row.vin, row.r1, row.load, row.ambient, row.heated);
    EXPECT_EQ(heated.state, HeatingState::Runaway);
    EXPECT_TRUE(std::isinf(heated.junctionTemperature));
    // The point is the start of the heating: the node at the ambient.
    EXPECT_EQ(heated.zenerVoltage, zenerVoltageAt(row.heated, row.ambient));
    EXPECT_GT(heated.power, 0);
    // The residual stays above 0 as far as one looks, and the loop gone
    // round climbs past any temperature.
    for (double rise = 1; rise <= 1e8; rise *= 10) EXPECT_GT(residual(row, row.ambient + rise), 0) << rise << " K";
    const Iterated loop = iterateLoop(row, 10000);
    EXPECT_FALSE(loop.settled);
    EXPECT_GT(loop.junction, 1e6);
}

const HeatingCase kRunawayCases[] = {
    {"no ballast, loop gain 1.2", 5.2, 0, 0, 25, {kFiveVolt, -2, 25, 1154}},
    {"no ballast, loop gain 1.04", 12, 0, 20, 25, {{5.1, 10, 20}, -2, 25, 433.4}},
    {"no ballast, loop gain 12", 12, 0, 0, 25, {{5.1, 10, 20}, -2, 25, 5000}},
};
INSTANTIATE_TEST_SUITE_P(Thermal, Runaway, testing::ValuesIn(kRunawayCases));

// ---- The worst cases over the ambient and coefficient ranges.

struct WorstCase {
    const char* name;
    double vin;
    double r1;
    double load;
    double ambientLow;
    double ambientHigh;
    CoefficientRange coefficient;
    HeatedDiode heated;
    // The corners expected: (TA, TC) of the lowest and the highest Uz(TJ).
    double lowestAmbient;
    double lowestCoefficient;
    double highestAmbient;
    double highestCoefficient;
};

void PrintTo(const WorstCase& row, std::ostream* os) { *os << row.name; }

HeatingCase heatingAt(const WorstCase& row, double ambient, double coefficient) {
    HeatingCase at{row.name, row.vin, row.r1, row.load, ambient, row.heated};
    at.heated.coefficient = coefficient;
    return at;
}

class TemperatureWorstCases : public testing::TestWithParam<WorstCase> {};

TEST_P(TemperatureWorstCases, CornersBoundTheBox) {
    const WorstCase& row = GetParam();
    const TemperatureWorstCase worst =
        temperatureWorstCase(row.vin, row.r1, row.load, row.ambientLow, row.ambientHigh, row.coefficient, row.heated);
    ASSERT_FALSE(worst.runaway);
    EXPECT_EQ(worst.lowestZenerVoltage.ambient, row.lowestAmbient);
    EXPECT_EQ(worst.lowestZenerVoltage.coefficient, row.lowestCoefficient);
    EXPECT_EQ(worst.highestZenerVoltage.ambient, row.highestAmbient);
    EXPECT_EQ(worst.highestZenerVoltage.coefficient, row.highestCoefficient);

    // Each corner reported is the self-heated point of its own ambient and
    // coefficient.
    for (const TemperatureCorner* corner : {&worst.lowestZenerVoltage, &worst.highestZenerVoltage}) {
        const HeatingCase at = heatingAt(row, corner->ambient, corner->coefficient);
        const SelfHeatedPoint again = selfHeatedPoint(at.vin, at.r1, at.load, at.ambient, at.heated);
        EXPECT_EQ(corner->heated.junctionTemperature, again.junctionTemperature);
        EXPECT_EQ(corner->heated.point.outputVoltage, again.point.outputVoltage);
        EXPECT_EQ(corner->heated.point.zenerCurrent, again.point.zenerCurrent);
    }

    // No point of a grid inside the box, heated to its own steady state,
    // lies beyond them in Vout or Iz.
    const OperatingPoint& low = worst.lowestZenerVoltage.heated.point;
    const OperatingPoint& high = worst.highestZenerVoltage.heated.point;
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        for (int j = 0; j <= steps; ++j) {
            const double ambient = row.ambientLow + (row.ambientHigh - row.ambientLow) * i / steps;
            const double coefficient = row.coefficient.low + (row.coefficient.high - row.coefficient.low) * j / steps;
            const HeatingCase at = heatingAt(row, ambient, coefficient);
            const SelfHeatedPoint p = selfHeatedPoint(at.vin, at.r1, at.load, at.ambient, at.heated);
            ASSERT_EQ(p.state, HeatingState::Settled);
            const double slack = 1e-12;
            EXPECT_GE(p.point.outputVoltage, low.outputVoltage - slack) << "TA " << ambient << " TC " << coefficient;
            EXPECT_LE(p.point.outputVoltage, high.outputVoltage + slack) << "TA " << ambient << " TC " << coefficient;
            EXPECT_LE(p.point.zenerCurrent, low.zenerCurrent + slack) << "TA " << ambient << " TC " << coefficient;
            EXPECT_GE(p.point.zenerCurrent, high.zenerCurrent - slack) << "TA " << ambient << " TC " << coefficient;
        }
    }
}

// TJ0 is the junction with no coefficient, TA + RthJA PD(Uz(Ttest)):
//   12 V, most dissipation: 0.6845 W, TJ0 68 C at 0 C: above Ttest at both ends.
//   12 V, least dissipation: 0.105 W, TJ0 10.5 C at 0 C: below Ttest there, so
//     the larger coefficient lowers Uz at the cold end.
//   3.3 V at 9 V, 47 ohm, 20 mA: 97 mA, 0.34 W, TJ0 58 C at 0 C; at 9 V, 47 ohm
//     and 123 mA the diode carries 11.9 mA: 0.032 W, TJ0 5.4 C at 0 C.
//   5.1 V at 12 V, 150 ohm, 10 mA: 0.19 W, TJ0 -8 C at -40 C, so the lowest
//     Uz is at the cold end with the larger coefficient.
const WorstCase kWorstCases[] = {
    {"12 V, most dissipation, TC 0 .. 9.6",
     26.4,
     255 * 0.99,
     0,
     0,
     50,
     {0, 9.6},
     {kTwelveVolt, 0, 25, 100},
     0,
     0,
     50,
     9.6},
    {"12 V, least dissipation, TC 0 .. 9.6",
     21.6,
     255 * 1.01,
     30,
     0,
     50,
     {0, 9.6},
     {kTwelveVolt, 0, 25, 100},
     0,
     9.6,
     50,
     9.6},
    {"12 V, least dissipation, TC 9.6 alone",
     21.6,
     255 * 1.01,
     30,
     0,
     50,
     {9.6, 9.6},
     {kTwelveVolt, 0, 25, 100},
     0,
     9.6,
     50,
     9.6},
    {"3.3 V, TC -2.64 .. -1.65, warm junction",
     9,
     47,
     20,
     0,
     50,
     {-2.64, -1.65},
     {kThreeVolt, 0, 25, 170},
     50,
     -2.64,
     0,
     -1.65},
    {"3.3 V, TC -2.64 .. -1.65, cold junction",
     9,
     47,
     123,
     0,
     50,
     {-2.64, -1.65},
     {kThreeVolt, 0, 25, 170},
     50,
     -2.64,
     0,
     -2.64},
    // 37 mA of load leaves the diode 1.5 mA at 25 C; warmer it turns off.
    {"12 V, off at the hot corners", 21.6, 255 * 1.01, 37, 0, 85, {0, 9.6}, {kTwelveVolt, 0, 25, 100}, 0, 9.6, 85, 9.6},
    {"12 V, TC straddling 0, Ttest 50 C",
     24,
     255,
     10,
     -20,
     70,
     {-1, 9.6},
     {kTwelveVolt, 0, 50, 100},
     -20,
     9.6,
     70,
     9.6},
    {"5.1 V, TC -0.51 .. 2.04, -40 .. 85 C",
     12,
     150,
     10,
     -40,
     85,
     {-0.51, 2.04},
     {{5.1, 7, 49}, 0, 25, 170},
     -40,
     2.04,
     85,
     2.04},
};
INSTANTIATE_TEST_SUITE_P(Thermal, TemperatureWorstCases, testing::ValuesIn(kWorstCases));

TEST(TemperatureWorstCases, RunawayAtACornerIsSaid) {
    const TemperatureWorstCase worst =
        temperatureWorstCase(5.2, 0, 0, 0, 50, CoefficientRange{-2, 0}, HeatedDiode{kFiveVolt, 0, 25, 1154});
    EXPECT_TRUE(worst.runaway);
}

}  // namespace
