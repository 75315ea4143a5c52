// The self-heating against ngspice: the heating loop of Thermal.h built as
// a circuit and solved by ngspice's own Newton iteration, against the
// closed form of selfHeatedPoint and the corners temperatureWorstCase picks.
//
// The circuit (kHeatedDiode): R1 from the input to the output, the
// piecewise-linear diode as a behavioural current source whose knee moves
// with the voltage of a thermal node,
//   Iz = max(V - (Uk + tc (TJ - Ttest)), 0) / Rd,
// the diode's dissipation V Iz as a behavioural current into that node, and
// RthJA from it to a source at the ambient. One volt on the thermal node is
// one degree, one ampere into it one watt, so its voltage is
//   TJ = TA + RthJA PD
// and the operating point is the loop's steady state, with nothing of the
// quadratic the closed form solves. ngspice's tolerances are tightened so
// that what is compared is the model and not where the solver stopped.
//
// The parts are the catalogue's with their own thermal data (thermalData):
// a low-voltage one with a soft knee, a 1 W one near the zero-coefficient
// voltage (in two designs, one turning the diode off), two more 1 W ones
// (the highest voltage the datasheets give a TC for, and 15 V without one),
// a 500 mW one and a SOT-23 one; each design at every corner of the input,
// the ambient, the coefficient and the tolerances of Uz and R1.

#include "analysis/Catalogue.h"
#include "analysis/Thermal.h"

#include "SpiceRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The self-heated diode, one instance per corner, each with its own
// ambient. Parameters: R1 (ohm), the load (A), the knee at Ttest (V), the
// coefficient (V/K), Ttest (C), RthJA (K/W), the ambient (C), Rd (ohm).
constexpr const char* kHeatedDiode =
    ".subckt zheat in out params: r=1 il=0 vk=0 tc=0 ttest=25 rth=0 ta=25 rd=1\n"
    "r1 in out {r}\n"
    "vm out z 0\n"
    "bz z 0 i = max(v(z) - ({vk} + {tc} * (v(tj) - {ttest})), 0) / {rd}\n"
    "bp 0 tj i = v(z) * i(vm)\n"
    "rth tj ta {rth}\n"
    "vta ta 0 dc {ta}\n"
    "il out 0 dc {il}\n"
    ".ends zheat\n";

constexpr const char* kTightTolerances = ".options reltol=1e-12 vntol=1e-12 abstol=1e-15\n";

// How near ngspice's steady state keeps to the closed form: the relative
// difference of Iz and Vout, and of TJ's rise above the ambient. The
// model's 0.1 % is what is asked; measured at most 1.4e-14 (the table the
// test prints), the bound holds it to 1e-9.
constexpr double kThermalAgreement = 1e-9;

// A design around a catalogue part: the supply's nominal voltage, spread
// +-10 %; R1 (ohm), +-5 %; the load (mA).
struct ThermalDesign {
    const char* part;
    double vin;
    double r1;
    double load;
};

constexpr double kSupplySpread = 0.1;
constexpr double kResistorTolerance = 0.05;
constexpr double kAmbientLow = -20;
constexpr double kAmbientHigh = 70;

const ThermalDesign kDesigns[] = {
    {"BZX84C3V3", 9, 180, 5},  // 3.3 V at 5 mA, Rd 95 ohm: the soft knee; TC -2.64 .. -1.65 mV/K; 500 K/W
    {"1N4733A", 12, 82, 20},   // 5.1 V, 1 W: TC -0.51 .. 2.04 mV/K, about 0 in the middle; 170 K/W
    {"1N4733A", 12, 82, 70},   // the same with a load that turns the diode off at the lowest input
    {"1N4738A", 15, 120, 10},  // 8.2 V, 1 W: the highest 1 W part the datasheets give a TC for, 2.46 .. 5.74
    {"1N4744A", 24, 330, 5},   // 15 V, 1 W: no TC in its datasheets, so the heating alone (TC 0)
    {"1N5242B", 20, 270, 5},   // 12 V, 500 mW: TC 0 .. 9.24 mV/K (one bound); 300 K/W
    {"BZX84C12", 18, 560, 2},  // 12 V, SOT-23: TC 3.6 .. 13.2 mV/K; 500 K/W
};

// One corner of a design: the circuit and the diode as the closed form takes them.
struct ThermalCorner {
    std::string part;
    std::string name;  // which end of each range
    double vin;
    double r1;
    double load;     // mA
    double ambient;  // C
    HeatedDiode heated;
    int condition;  // the corners of input, Uz and R1 that share one temperatureWorstCase
    CoefficientRange coefficients;
};

std::vector<ThermalCorner> corners() {
    std::vector<ThermalCorner> rows;
    int condition = 0;
    for (const ThermalDesign& design : kDesigns) {
        const ZenerPart* part = findPart(design.part);
        EXPECT_TRUE(part) << design.part;
        if (!part) continue;
        const std::optional<ThermalData> data = thermalData(*part);
        const std::optional<ThermalFigure> rth = data ? thermalResistance(*data) : std::nullopt;
        const std::optional<double> tolerance = voltageTolerance(*part);
        EXPECT_TRUE(rth && tolerance && part->vzNominal && part->zztMax && part->izt) << design.part;
        if (!rth || !tolerance || !part->vzNominal || !part->zztMax || !part->izt) continue;
        const CoefficientRange tc = data->coefficient.value_or(CoefficientRange{0, 0});
        for (int input = -1; input <= 1; input += 2) {
            for (int uz = -1; uz <= 1; uz += 2) {
                for (int r = -1; r <= 1; r += 2) {
                    for (double ambient : {kAmbientLow, kAmbientHigh}) {
                        for (double coefficient : {tc.low, tc.high}) {
                            ThermalCorner row;
                            row.part = design.part;
                            char name[80];
                            std::snprintf(name, sizeof name, "Vin%c Uz%c R1%c %g C %g mV/K", input < 0 ? '-' : '+',
                                          uz < 0 ? '-' : '+', r < 0 ? '-' : '+', ambient, coefficient);
                            row.name = name;
                            row.vin = design.vin * (1 + input * kSupplySpread);
                            row.r1 = design.r1 * (1 + r * kResistorTolerance);
                            row.load = design.load;
                            row.ambient = ambient;
                            const ZenerDiode diode{*part->vzNominal * (1 + uz * *tolerance), *part->zztMax, *part->izt};
                            row.heated = {diode, coefficient, data->testTemperature, rth->value};
                            row.condition = condition;
                            row.coefficients = tc;
                            rows.push_back(row);
                        }
                    }
                    ++condition;
                }
            }
        }
    }
    return rows;
}

// The deck: each corner an instance on a supply of its own; one operating
// point, every instance's Iz (A), Vout (V) and TJ (C) printed after "input thermal".
std::string thermalDeck(const std::vector<ThermalCorner>& rows) {
    std::ostringstream deck;
    deck.precision(17);
    deck << "* the self-heating loop at every corner\n" << kTightTolerances << kHeatedDiode;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const ThermalCorner& row = rows[k];
        deck << "v" << k << " a" << k << " 0 dc " << row.vin << "\n";
        deck << "x" << k << " a" << k << " o" << k << " zheat params: r=" << row.r1 << " il=" << row.load / 1000
             << " vk=" << kneeVoltage(row.heated.diode) << " tc=" << row.heated.coefficient / 1000
             << " ttest=" << row.heated.testTemperature << " rth=" << row.heated.thermalResistance
             << " ta=" << row.ambient << " rd=" << row.heated.diode.dynamicResistance << "\n";
    }
    // An analysis of the deck itself: without one ngspice -b exits with 1.
    deck << ".op\n.control\nset numdgt=17\nop\necho input thermal\n";
    for (std::size_t k = 0; k < rows.size(); ++k) {
        deck << "let iz" << k << " = i(v.x" << k << ".vm)\nlet vout" << k << " = v(o" << k << ")\nlet tj" << k
             << " = v(x" << k << ".tj)\nprint iz" << k << " vout" << k << " tj" << k << "\n";
    }
    deck << ".endc\n.end\n";
    return deck.str();
}

// ngspice's point of one corner: Iz in mA, Vout in V, TJ in C.
struct SpicePoint {
    double iz;
    double vout;
    double tj;
};

SpicePoint spicePoint(const SpiceRun& run, std::size_t k) {
    const std::string n = std::to_string(k);
    return {1000 * printed(run, "thermal", "iz" + n), printed(run, "thermal", "vout" + n),
            printed(run, "thermal", "tj" + n)};
}

double relative(double value, double reference) {
    return reference == 0 ? std::fabs(value) : std::fabs(value - reference) / std::fabs(reference);
}

// TJ's difference relative to the rise it is the sum of; a diode off, no rise, in kelvin.
double relativeRise(double tj, const SelfHeatedPoint& heated, double ambient) {
    const double rise = heated.junctionTemperature - ambient;
    return rise > 0 ? std::fabs(tj - heated.junctionTemperature) / rise : std::fabs(tj - heated.junctionTemperature);
}

class SpiceThermal : public testing::Test {
protected:
    static void SetUpTestSuite() {
        rows_ = corners();
        if (ngspiceInstalled()) run_ = runSpice(thermalDeck(rows_));
    }
    static std::vector<ThermalCorner> rows_;
    static SpiceRun run_;
};
std::vector<ThermalCorner> SpiceThermal::rows_;
SpiceRun SpiceThermal::run_;

// At every corner ngspice's steady state is the closed form's: Iz, Vout
// and TJ; the table is printed with the relative differences.
TEST_F(SpiceThermal, SteadyStateIsTheClosedForms) {
    if (!ngspiceInstalled()) GTEST_SKIP() << "ngspice is not installed";
    ASSERT_TRUE(run_.clean) << run_.log;
    std::printf("%-10s %-32s %10s %10s %9s %9s %9s %9s %9s %9s %8s %8s %8s\n", "part", "corner", "Iz mA", "spice",
                "Vout V", "spice", "TJ C", "spice", "rel Iz", "rel Vout", "rel rise", "", "");
    double worst = 0;
    std::string worstAt;
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        const ThermalCorner& row = rows_[k];
        const SelfHeatedPoint heated = selfHeatedPoint(row.vin, row.r1, row.load, row.ambient, row.heated);
        ASSERT_EQ(heated.state, HeatingState::Settled) << row.part << " " << row.name;
        const SpicePoint spice = spicePoint(run_, k);
        const double iz = relative(spice.iz, heated.point.zenerCurrent);
        const double vout = relative(spice.vout, heated.point.outputVoltage);
        const double tj = relativeRise(spice.tj, heated, row.ambient);
        std::printf("%-10s %-32s %10.6f %10.6f %9.6f %9.6f %9.4f %9.4f %9.2g %9.2g %9.2g\n", row.part.c_str(),
                    row.name.c_str(), heated.point.zenerCurrent, spice.iz, heated.point.outputVoltage, spice.vout,
                    heated.junctionTemperature, spice.tj, iz, vout, tj);
        const std::string where = row.part + " " + row.name;
        EXPECT_LE(iz, kThermalAgreement) << where << ": Iz " << heated.point.zenerCurrent << " mA, ngspice " << spice.iz
                                         << " mA";
        EXPECT_LE(vout, kThermalAgreement)
            << where << ": Vout " << heated.point.outputVoltage << " V, ngspice " << spice.vout << " V";
        EXPECT_LE(tj, kThermalAgreement) << where << ": TJ " << heated.junctionTemperature << " C, ngspice " << spice.tj
                                         << " C";
        for (double d : {iz, vout, tj}) {
            if (d > worst) {
                worst = d;
                worstAt = where;
            }
        }
    }
    std::printf("ngspice's steady state against selfHeatedPoint: at most %.3g relative (%s)\n", worst, worstAt.c_str());
}

// temperatureWorstCase's two corners are those of ngspice's lowest and
// highest output among the four corners of the ambient and the coefficient
// at each condition, and the most and the least diode current.
TEST_F(SpiceThermal, WorstCaseCornersAreNgspicesExtremes) {
    if (!ngspiceInstalled()) GTEST_SKIP() << "ngspice is not installed";
    ASSERT_TRUE(run_.clean) << run_.log;
    for (std::size_t first = 0; first < rows_.size(); first += 4) {
        const ThermalCorner& row = rows_[first];
        ASSERT_EQ(rows_[first + 3].condition, row.condition);
        const TemperatureWorstCase worst =
            temperatureWorstCase(row.vin, row.r1, row.load, kAmbientLow, kAmbientHigh, row.coefficients, row.heated);
        ASSERT_FALSE(worst.runaway) << row.part << " " << row.name;
        // ngspice's extremes over the four corners of this condition.
        double lowest = INFINITY, highest = -INFINITY, most = -INFINITY, least = INFINITY;
        SpicePoint atLowest{}, atHighest{};
        for (std::size_t k = first; k < first + 4; ++k) {
            const ThermalCorner& c = rows_[k];
            const SpicePoint p = spicePoint(run_, k);
            lowest = std::min(lowest, p.vout);
            highest = std::max(highest, p.vout);
            most = std::max(most, p.iz);
            least = std::min(least, p.iz);
            if (c.ambient == worst.lowestZenerVoltage.ambient &&
                c.heated.coefficient == worst.lowestZenerVoltage.coefficient)
                atLowest = p;
            if (c.ambient == worst.highestZenerVoltage.ambient &&
                c.heated.coefficient == worst.highestZenerVoltage.coefficient)
                atHighest = p;
        }
        const std::string where = row.part + " condition " + std::to_string(row.condition) + " (" + row.name + ")";
        // Two corners may tie (TC 0 at both ends, or a diode off); the
        // picked one is then as extreme as ngspice's.
        EXPECT_LE(relative(atLowest.vout, lowest), kThermalAgreement)
            << where << ": the lowest-Uz corner (" << worst.lowestZenerVoltage.ambient << " C, "
            << worst.lowestZenerVoltage.coefficient << " mV/K) has Vout " << atLowest.vout << " V, ngspice's lowest "
            << lowest << " V";
        EXPECT_LE(relative(atHighest.vout, highest), kThermalAgreement)
            << where << ": the highest-Uz corner has Vout " << atHighest.vout << " V, ngspice's highest " << highest;
        EXPECT_LE(std::fabs(atLowest.iz - most), kThermalAgreement * most)
            << where << ": the lowest-Uz corner has Iz " << atLowest.iz << " mA, ngspice's most " << most;
        EXPECT_LE(std::fabs(atHighest.iz - least), kThermalAgreement * std::max(least, 1e-9))
            << where << ": the highest-Uz corner has Iz " << atHighest.iz << " mA, ngspice's least " << least;
        EXPECT_LE(relative(atLowest.vout, worst.lowestZenerVoltage.heated.point.outputVoltage), kThermalAgreement)
            << where;
        EXPECT_LE(relative(atHighest.vout, worst.highestZenerVoltage.heated.point.outputVoltage), kThermalAgreement)
            << where;
    }
}

// No ballast resistor and a negative coefficient (Thermal.h's example): a
// 5.1 V diode at 5 mA, Rd 10 ohm, -2 mV/K, straight across 5.2 V. Its
// current at the ambient is Ia = 15 mA, and each kelvin adds RthJA Vin |tc|
// / Rd = g kelvin more. With a heat capacity Cth (tau = RthJA Cth) and the
// junction at the ambient when the supply is switched on, the rise is
//   u(t) = U (exp((g - 1) t / tau) - 1) / (g - 1),   U = RthJA Vin Ia / 1000:
// settling at U / (1 - g) where g < 1 (the closed form's point), growing
// without bound where g > 1 (its Runaway). ngspice's transient follows the
// exponential, and its operating point is the closed form's where there
// is one.
struct RunawayCase {
    const char* name;
    double thermalResistance;  // K/W
    HeatingState state;
};

const RunawayCase kRunawayCases[] = {
    {"loop gain 0.8996: settles at 697 C", 865, HeatingState::Settled},
    {"loop gain 1.2: runs away", 1154, HeatingState::Runaway},
};

void PrintTo(const RunawayCase& row, std::ostream* os) { *os << row.name; }

class SpiceRunaway : public testing::TestWithParam<RunawayCase> {};

TEST_P(SpiceRunaway, TransientFollowsTheLoopGain) {
    if (!ngspiceInstalled()) GTEST_SKIP() << "ngspice is not installed";
    const RunawayCase& row = GetParam();
    const double vin = 5.2, ambient = 25, capacity = 1e-3;  // V, C, J/K
    const HeatedDiode heated{{5.1, 10, 5}, -2, 25, row.thermalResistance};
    const SelfHeatedPoint closed = selfHeatedPoint(vin, 0, 0, ambient, heated);
    ASSERT_EQ(closed.state, row.state) << row.name;

    const double tau = row.thermalResistance * capacity;
    const double ia = (vin - kneeVoltage(heated.diode)) / heated.diode.dynamicResistance * 1000;
    const double gain = row.thermalResistance * vin * 2e-3 / heated.diode.dynamicResistance;
    const double start = row.thermalResistance * vin * ia / 1000;
    const double times[] = {1, 2, 5, 10, 20};  // in tau
    std::ostringstream deck;
    deck.precision(17);
    deck << "* no ballast: the diode straight across the supply\n"
         << kTightTolerances << "vin z 0 dc " << vin << "\nvm z d 0\n"
         << "bz d 0 i = max(v(d) - (" << kneeVoltage(heated.diode) << " + " << heated.coefficient / 1000
         << " * (v(tj) - " << heated.testTemperature << ")), 0) / " << heated.diode.dynamicResistance << "\n"
         << "bp 0 tj i = v(d) * i(vm)\nrth tj ta " << row.thermalResistance << "\ncth tj ta " << capacity
         << "\nvta ta 0 dc " << ambient << "\n.control\nset numdgt=17\nop\necho input op\nlet tj = v(tj)\n"
         << "let iz = i(vm)\nprint tj iz\ntran " << tau / 100 << " " << 20 * tau << " 0 " << tau / 1000
         << " uic\necho input tran\n";
    for (std::size_t k = 0; k < std::size(times); ++k) {
        deck << "meas tran tj" << k << " find v(tj) at=" << times[k] * tau << "\n";
    }
    deck << "print";
    for (std::size_t k = 0; k < std::size(times); ++k) deck << " tj" << k;
    deck << "\n.endc\n.end\n";
    const SpiceRun run = runSpice(deck.str());
    // ngspice's exit code says nothing here: the deck has no analysis of its
    // own, and the runaway's operating point fails; the transient is printed.

    for (std::size_t k = 0; k < std::size(times); ++k) {
        const double expected = ambient + start * std::expm1((gain - 1) * times[k]) / (gain - 1);
        const double spice = printed(run, "tran", "tj" + std::to_string(k));
        ASSERT_TRUE(std::isfinite(spice)) << deck.str() << run.log;
        std::printf("%-36s t %4g tau: TJ %12.6f C, ngspice %12.6f C\n", row.name, times[k], expected, spice);
        EXPECT_NEAR(spice, expected, 1e-3 * (expected - ambient)) << row.name << " at " << times[k] << " tau";
    }
    const double opJunction = printed(run, "op", "tj");
    const double opCurrent = 1000 * printed(run, "op", "iz");
    if (row.state == HeatingState::Settled) {
        EXPECT_LE(relativeRise(opJunction, closed, ambient), kThermalAgreement)
            << "TJ " << closed.junctionTemperature << " C, ngspice " << opJunction << " C";
        EXPECT_LE(relative(opCurrent, closed.point.zenerCurrent), kThermalAgreement);
    } else {
        // No steady state: ngspice's operating point fails (its Newton
        // iteration runs the junction off without end), or whatever point it
        // stops at, the junction is not where its own dissipation puts it.
        const double loop = ambient + row.thermalResistance * vin * opCurrent / 1000;
        std::printf("%-36s ngspice's operating point: TJ %g C, Iz %g mA; its dissipation puts TJ at %g C\n", row.name,
                    opJunction, opCurrent, loop);
        EXPECT_FALSE(std::isfinite(opJunction) && std::fabs(loop - opJunction) <= 1)
            << "ngspice found a steady state at " << opJunction << " C";
        EXPECT_GT(printed(run, "tran", "tj4"), 1e4) << "TJ after 20 tau";
    }
}

INSTANTIATE_TEST_SUITE_P(SpiceThermal, SpiceRunaway, testing::ValuesIn(kRunawayCases),
                         [](const testing::TestParamInfo<RunawayCase>& param) {
                             return param.param.state == HeatingState::Settled ? "Settles" : "RunsAway";
                         });

}  // namespace
