// The netlist with the temperature (SpiceTemperature), run by ngspice as
// voltira-calc writes it, with ngspice's default tolerances:
//   - its heated instances' operating points at the lowest, the middle and
//     the highest ambient are selfHeatedPoint's (Iz, Vout, TJ within 0.1 %);
//   - its behavioural diodes at each ambient are the model's node with Uz
//     moved by the middle coefficient, and its junction diodes follow them
//     within the deviation Netlist.h states (at that temperature's Vt);
//   - at Ttest it prints at each input what the netlist without the
//     temperature prints.

#include "analysis/Catalogue.h"
#include "analysis/Datasheet.h"
#include "analysis/DiodeChoice.h"
#include "analysis/SupplyFirst.h"
#include "analysis/Thermal.h"
#include "report/Netlist.h"

#include "SpiceRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kAgreement = 1e-3;  // the model's 0.1 %

struct TemperatureCase {
    const char* name;
    RegulatorCircuit circuit;
    SpiceTemperature temperature;
};

void PrintTo(const TemperatureCase& row, std::ostream* os) { *os << row.name; }

RegulatorCircuit circuit(double vMin, double vNominal, double vMax, double r1, Tolerances tolerances, ZenerDiode diode,
                         double loadSmallest, double loadLargest) {
    RegulatorCircuit c{};
    c.inputVoltageMin = vMin;
    c.inputVoltageNominal = vNominal;
    c.inputVoltageMax = vMax;
    c.ballastResistance = r1;
    c.tolerances = tolerances;
    c.diode = diode;
    c.loadSmallest = loadSmallest;
    c.loadLargest = loadLargest;
    c.zenerCurrentMin = 0.1 * diode.referenceCurrent;
    c.zenerCurrentMax = 3 * diode.referenceCurrent;
    return c;
}

// A catalogue part's temperature: its coefficient's range (0 .. 0 without
// one), Ttest and RthJA, over -20 .. 70 C.
SpiceTemperature partTemperature(const char* name) {
    const ZenerPart* part = findPart(name);
    const std::optional<ThermalData> data = part ? thermalData(*part) : std::nullopt;
    const std::optional<ThermalFigure> rth = data ? thermalResistance(*data) : std::nullopt;
    if (!rth) {
        ADD_FAILURE() << name << " has no thermal data";
        return {};
    }
    const CoefficientRange tc = data->coefficient.value_or(CoefficientRange{0, 0});
    return {-20, 70, tc.low, tc.high, data->testTemperature, rth->value};
}

std::vector<TemperatureCase> cases() {
    std::vector<TemperatureCase> rows;
    rows.push_back({"24 V to 12 V, R1 1 %, 100 K/W",
                    circuit(21.6, 24, 26.4, 255, {0.01, 0}, {12, 10, 32.5}, 0, 30),
                    {0, 50, 0, 9.6, 25, 100}});
    rows.push_back({"BZX84C3V3, negative TC, R1 and Uz tolerances",
                    circuit(8, 9, 10, 180, {0.05, 0.0606}, {3.3, 95, 5}, 2, 5), partTemperature("BZX84C3V3")});
    RegulatorCircuit limited = circuit(10.8, 12, 13.2, 82, {0.05, 0.05}, {5.1, 7, 49}, 5, 20);
    limited.outputLimits = OutputLimits{4.6, 5.6};
    limited.loadMayBeUnplugged = false;
    limited.tolerances.rdMin = 0;
    rows.push_back({"1N4733A, output limits, never unplugged, Rd 0 .. 7 ohm", limited, partTemperature("1N4733A")});
    // At the lowest input with R1 and Uz at the top the load takes all of
    // R1's current: the least-current instances are off, at the ambient.
    rows.push_back({"1N5242B, off at the least-current corner",
                    circuit(18, 20, 22, 270, {0.05, 0.05}, {12, 30, 20}, 0, 22), partTemperature("1N5242B")});
    rows.push_back({"BZX84C12, SOT-23, 500 K/W", circuit(16, 18, 20, 560, {0.02, 0.05}, {12, 25, 5}, 0, 2),
                    partTemperature("BZX84C12")});
    // The design voltira-calc makes of a catalogue part at an ambient range
    // (--diode 1N4733A --ambient -20:70), its two slopes included, with the
    // temperature the netlist takes from the design's circuit.
    {
        const ZenerPart* part = findPart("1N4733A");
        if (!part) {
            ADD_FAILURE() << "1N4733A is not in the catalogue";
            return rows;
        }
        SupplyRanges ranges{};
        ranges.supply = SupplyVoltage::about(12, 5, 5);
        ranges.loadEnd = 0;
        ranges.loadOtherEnd = 15;
        ranges.givenResistance = 220;
        applyDiodeFigures(diodeFigures(fromPart(*part), -20, 70, true), ranges);
        const SupplyFirstDesign design = designFromSupply(fromRanges(ranges));
        const std::optional<SpiceTemperature> t = spiceTemperatureOf(design.circuit);
        EXPECT_TRUE(t) << "the 1N4733A design carries no temperature";
        if (t) rows.push_back({"1N4733A as --diode designs it, -20 .. 70 C", design.circuit, *t});
    }
    return rows;
}

// The heated instances as Netlist.h gives them.
struct HeatedCorner {
    const char* name;
    bool most;
    bool upperCoefficient;
};
const HeatedCorner kHeated[] = {{"hml", true, false}, {"hmh", true, true}, {"hll", false, false}, {"hlh", false, true}};

const char* const kAmbients[] = {"ambient low", "ambient middle", "ambient high"};

double ambientOf(const SpiceTemperature& t, int k) {
    return k == 0 ? t.ambientMin : k == 1 ? (t.ambientMin + t.ambientMax) / 2 : t.ambientMax;
}

double relative(double value, double reference) { return std::fabs(value - reference) / std::fabs(reference); }

class SpiceNetlistTemperature : public testing::TestWithParam<TemperatureCase> {};

TEST_P(SpiceNetlistTemperature, HeatedPointsAreSelfHeatedPoints) {
    if (!ngspiceInstalled()) GTEST_SKIP() << "ngspice is not installed";
    const TemperatureCase& row = GetParam();
    const RegulatorCircuit& c = row.circuit;
    const SpiceTemperature& t = row.temperature;
    const std::string netlist = spiceNetlist(c, row.name, t);
    const SpiceRun run = runSpice(netlist);
    ASSERT_TRUE(run.clean) << netlist << run.log;

    const ZenerDiode& d = c.diode;
    for (int k = 0; k < 3; ++k) {
        const double ambient = ambientOf(t, k);
        for (const HeatedCorner& h : kHeated) {
            HeatedDiode heated{d, h.upperCoefficient ? t.coefficientHigh : t.coefficientLow, t.testTemperature,
                               t.thermalResistance};
            heated.diode.zenerVoltage = d.zenerVoltage * (h.most ? 1 - c.tolerances.zener : 1 + c.tolerances.zener);
            const double vin = h.most ? c.inputVoltageMax : c.inputVoltageMin;
            const double r1 = c.ballastResistance * (h.most ? 1 - c.tolerances.resistor : 1 + c.tolerances.resistor);
            const double load = h.most ? (c.loadMayBeUnplugged ? 0 : c.loadSmallest) : c.loadLargest;
            const SelfHeatedPoint point = selfHeatedPoint(vin, r1, load, ambient, heated);
            ASSERT_EQ(point.state, HeatingState::Settled) << row.name << " " << h.name;
            const std::string n = h.name;
            const double iz = 1000 * printed(run, kAmbients[k], "iz_" + n);
            const double vout = printed(run, kAmbients[k], "vout_" + n);
            const double tj = printed(run, kAmbients[k], "tj_" + n);
            std::printf("%-52s %-14s %s  Iz %10.6f / %10.6f mA  Vout %9.6f / %9.6f V  TJ %9.4f / %9.4f C\n", row.name,
                        kAmbients[k], h.name, point.point.zenerCurrent, iz, point.point.outputVoltage, vout,
                        point.junctionTemperature, tj);
            const std::string where = std::string(row.name) + ", " + kAmbients[k] + ", x" + n;
            // Iz within 0.1 % of itself, or of Izref's share where the diode is off.
            EXPECT_NEAR(iz, point.point.zenerCurrent,
                        kAgreement * std::max(point.point.zenerCurrent, 1e-3 * d.referenceCurrent))
                << where;
            EXPECT_LE(relative(vout, point.point.outputVoltage), kAgreement) << where;
            EXPECT_NEAR(tj, point.junctionTemperature, kAgreement * (point.junctionTemperature - ambient) + 1e-3)
                << where;
        }
    }
}

// The diode instances at each ambient, the diode at that temperature: the
// behavioural one is the model's node with Uz(TA) by the middle
// coefficient; the junction follows it within 1.5 times its deviation plus
// 0.2 mV. BV moves by TCV as Uz does, so at Izref the junction is at Uz(TA);
// but its exponential runs over Vt(TA) while RS was sized with Vt at 27 C,
// so off Izref it lies below the line by
//   NBV (Vt27 (x - 1) - Vt(TA) ln x),   x = Iz / Izref
// (Netlist.h's NBV Vt (x - 1 - ln x) at 27 C).
TEST_P(SpiceNetlistTemperature, DiodesFollowTheAmbient) {
    if (!ngspiceInstalled()) GTEST_SKIP() << "ngspice is not installed";
    const TemperatureCase& row = GetParam();
    const RegulatorCircuit& c = row.circuit;
    const SpiceTemperature& t = row.temperature;
    const SpiceRun run = runSpice(spiceNetlist(c, row.name, t));
    ASSERT_TRUE(run.clean) << run.log;
    const double middleTc = (t.coefficientLow + t.coefficientHigh) / 2;
    const SpiceJunction j = spiceJunction(c.diode);
    struct Basic {
        const char* pwl;
        const char* junction;
        double load;
    };
    std::vector<Basic> basics = {{"bl", "jl", c.loadLargest}, {"bs", "js", c.loadSmallest}};
    if (c.loadMayBeUnplugged) basics.push_back({"bo", "jo", 0});
    for (int k = 0; k < 3; ++k) {
        const double ambient = ambientOf(t, k);
        ZenerDiode warm = c.diode;
        warm.zenerVoltage += middleTc * (ambient - t.testTemperature) / 1000;
        const double vt = 1.380649e-23 * (ambient + 273.15) / 1.602176634e-19;
        for (const Basic& b : basics) {
            const OperatingPoint node = solveNode(c.inputVoltageNominal, c.ballastResistance, b.load, warm);
            const std::string where = std::string(row.name) + ", " + kAmbients[k] + ", x" + b.pwl;
            const double vout = printed(run, kAmbients[k], std::string("vout_") + b.pwl);
            EXPECT_LE(relative(vout, node.outputVoltage), kAgreement) << where;
            EXPECT_NEAR(1000 * printed(run, kAmbients[k], std::string("iz_") + b.pwl), node.zenerCurrent,
                        kAgreement * std::max(node.zenerCurrent, 1.0))
                << where;
            if (node.zenerCurrent < 0.05 * c.diode.referenceCurrent) continue;  // the exponential's foot
            const double junctionOut = printed(run, kAmbients[k], std::string("vout_") + b.junction);
            if (lowerSlope(c.diode) > c.diode.dynamicResistance && node.zenerCurrent < c.diode.referenceCurrent) {
                // Two slopes: the junction, fitted above Izref, keeps at or
                // above the lower line below it.
                EXPECT_GE(junctionOut, vout - 1e-6) << where << " against x" << b.junction;
                continue;
            }
            const double x = node.zenerCurrent / c.diode.referenceCurrent;
            const double deviation = j.nbv * (spiceThermalVoltage() * (x - 1) - vt * std::log(x));
            EXPECT_NEAR(junctionOut, vout, 1.5 * std::fabs(deviation) + 2e-4)
                << where << " against x" << b.junction;
        }
    }
}

// At Ttest the netlist with the temperature prints at each input what the
// netlist without it prints: the behavioural diodes and R1 shorted within
// ngspice's printed digits; the junction, which runs at Ttest and not at the
// 27 C its Vt was sized at, and with TNOM at Ttest, within kJunctionAtTtest
// in its output and that over R1 in its current.
constexpr double kJunctionAtTtest = 1e-3;  // V; measured at most 0.40 mV (1N5242B, Rd 30 ohm)
TEST_P(SpiceNetlistTemperature, AtTtestAsWithoutTheTemperature) {
    if (!ngspiceInstalled()) GTEST_SKIP() << "ngspice is not installed";
    const TemperatureCase& row = GetParam();
    const SpiceRun with = runSpice(spiceNetlist(row.circuit, row.name, row.temperature));
    const SpiceRun without = runSpice(spiceNetlist(row.circuit, row.name));
    ASSERT_TRUE(with.clean && without.clean) << with.log << without.log;
    double worstJunction = 0;
    for (const char* input : {"low", "nominal", "high"}) {
        const auto& plain = without.vectors.at(input);
        ASSERT_FALSE(plain.empty());
        for (const auto& [vector, value] : plain) {
            // The print lines' vectors, not ngspice's own reports ("Stack = 0 bytes").
            const bool ours = vector.rfind("iz_", 0) == 0 || vector.rfind("vout_", 0) == 0 ||
                              vector.rfind("ir1_", 0) == 0 || vector.rfind("pr1_", 0) == 0;
            if (!ours) continue;
            const double heated = printed(with, input, vector);
            double bound = 1e-6 * std::fabs(value) + 1e-12;
            if (vector.find("_j") != std::string::npos) {
                bound = kJunctionAtTtest;
                if (vector.rfind("iz_", 0) == 0) bound /= row.circuit.ballastResistance;
                if (vector.rfind("vout_", 0) == 0) worstJunction = std::max(worstJunction, std::fabs(heated - value));
            }
            EXPECT_NEAR(heated, value, bound) << row.name << ": " << vector << " at the " << input << " input";
        }
    }
    std::printf("%s: the junction at Ttest against the netlist without the temperature: at most %.3g mV\n", row.name,
                1000 * worstJunction);
}

INSTANTIATE_TEST_SUITE_P(Spice, SpiceNetlistTemperature, testing::ValuesIn(cases()));

// Rd as a range: the instances at its lower end are the model's corners
// with that Rd, the line still through (Izref, Uz), at every input; with
// the temperature and without.
TEST(SpiceNetlistRdRange, InstancesAtRdMinAreTheModelsCorners) {
    if (!ngspiceInstalled()) GTEST_SKIP() << "ngspice is not installed";
    RegulatorCircuit c = circuit(10.8, 12, 13.2, 82, {0.05, 0.05}, {5.1, 7, 49}, 5, 20);
    c.outputLimits = OutputLimits{4.6, 5.6};
    c.tolerances.rdMin = 2;
    ZenerDiode top = withDynamicResistance(c.diode, 2);
    top.zenerVoltage *= 1.05;
    ZenerDiode bottom = withDynamicResistance(c.diode, 2);
    bottom.zenerVoltage *= 0.95;
    const double rTop = 82 * 1.05, rBottom = 82 * 0.95;
    struct Corner {
        const char* name;
        double r1;
        double load;
        const ZenerDiode& diode;
    };
    const Corner corners[] = {{"llr", rTop, 20, top},
                              {"msr", rBottom, 5, bottom},
                              {"mor", rBottom, 0, bottom},
                              {"lvr", rTop, 20, bottom},
                              {"hvr", rBottom, 0, top}};
    const std::pair<const char*, double> inputs[] = {{"low", 10.8}, {"nominal", 12}, {"high", 13.2}};
    for (const bool heated : {false, true}) {
        const std::string netlist =
            heated ? spiceNetlist(c, "Rd 2 .. 7 ohm", partTemperature("1N4733A")) : spiceNetlist(c, "Rd 2 .. 7 ohm");
        const SpiceRun run = runSpice(netlist);
        ASSERT_TRUE(run.clean) << netlist << run.log;
        for (const auto& [input, vin] : inputs) {
            for (const Corner& k : corners) {
                const OperatingPoint node = solveNode(vin, k.r1, k.load, k.diode);
                const std::string where = std::string(heated ? "with" : "without") + " the temperature, x" + k.name +
                                          " at the " + input + " input";
                EXPECT_LE(relative(printed(run, input, std::string("vout_") + k.name), node.outputVoltage), kAgreement)
                    << where;
                EXPECT_NEAR(1000 * printed(run, input, std::string("iz_") + k.name), node.zenerCurrent,
                            kAgreement * std::max(node.zenerCurrent, 1.0))
                    << where;
            }
        }
    }
}

}  // namespace
