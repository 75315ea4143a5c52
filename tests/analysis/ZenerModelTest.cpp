// The circuit model: operating points worked by hand, the node's own laws
// over many random circuits, and the tolerance box's claim that its corners
// bound every part inside it.

#include "analysis/ZenerModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

struct NodeCase {
    const char* name;
    double vin;
    double r1;
    double load;
    ZenerDiode diode;
    double zenerCurrent;   // mA
    double outputVoltage;  // V
    NodeState state;
};

void PrintTo(const NodeCase& row, std::ostream* os) { *os << row.name; }

class SolveNode : public testing::TestWithParam<NodeCase> {};

TEST_P(SolveNode, WorkedByHand) {
    const NodeCase& row = GetParam();
    const OperatingPoint point = solveNode(row.vin, row.r1, row.load, row.diode);
    EXPECT_NEAR(point.zenerCurrent, row.zenerCurrent, 1e-9 * std::max(1.0, std::fabs(row.zenerCurrent)));
    EXPECT_NEAR(point.outputVoltage, row.outputVoltage, 1e-12 * std::max(1.0, std::fabs(row.outputVoltage)));
    EXPECT_EQ(point.state, row.state);
}

// Knee Uk = Uz - Rd Izref; Iz = 1000 (Vin - Uk - R1 IL / 1000) / (R1 + Rd).
const NodeCase kNodeCases[] = {
    // Uk = 9 - 10 x 0.0225 = 8.775 V; (12.5 - 8.775 - 2) / 110 = 15.68 mA.
    {"Conducting", 12.5, 100, 20, {9, 10, 22.5}, 1000 * 1.725 / 110, 8.775 + 10 * 1.725 / 110, NodeState::Regulating},
    // Rd = 0: the ideal diode holds 9 V; (12.5 - 9 - 2) / 100 = 15 mA.
    {"IdealDiode", 12.5, 100, 20, {9, 0, 22.5}, 15, 9, NodeState::Regulating},
    // (9 - 9 - 0.2) / 30 < 0: off, the output is 9 - 20 x 0.01 = 8.8 V.
    {"DiodeOff", 9, 20, 10, {9, 10, 0}, 0, 8.8, NodeState::DiodeOff},
    // Exactly on the knee: 8.775 + 100 x 0.02 = 10.775 V leaves nothing for the diode.
    {"OnTheKnee", 10.775, 100, 20, {9, 10, 22.5}, 0, 8.775, NodeState::DiodeOff},
    // 1 kohm cannot pass 10 mA from 5 V: the output would be -5 V.
    {"LoadNotDriven", 5, 1000, 10, {3.3, 5, 10}, 0, -5, NodeState::LoadNotDriven},
    // Open load: all of R1's current in the diode, (15 - 8.775) / 110 = 56.59 mA.
    {"OpenLoad", 15, 100, 0, {9, 10, 22.5}, 1000 * 6.225 / 110, 8.775 + 10 * 6.225 / 110, NodeState::Regulating},
};

INSTANTIATE_TEST_SUITE_P(Rows, SolveNode, testing::ValuesIn(kNodeCases),
                         [](const testing::TestParamInfo<NodeCase>& row) { return row.param.name; });

std::string describe(double vin, double r1, double load, const ZenerDiode& d) {
    char text[200];
    std::snprintf(text, sizeof text, "Vin %.9g R1 %.9g IL %.9g Uz %.9g Rd %.9g Izref %.9g", vin, r1, load,
                  d.zenerVoltage, d.dynamicResistance, d.referenceCurrent);
    return text;
}

// Kirchhoff's current law at the output, the diode's line while it conducts,
// and no conduction below the knee, for any circuit.
TEST(ZenerModel, NodeLawsHoldEverywhere) {
    std::mt19937 random(15);
    std::uniform_real_distribution<double> voltage(0.5, 60), resistance(0.1, 5000), current(0, 200), rd(0, 100);
    for (int round = 0; round < 20000; ++round) {
        const ZenerDiode d{voltage(random) / 2, round % 10 == 0 ? 0 : rd(random), current(random)};
        const double vin = voltage(random);
        const double r1 = resistance(random);
        const double load = round % 7 == 0 ? 0 : current(random);
        const OperatingPoint p = solveNode(vin, r1, load, d);
        const std::string what = describe(vin, r1, load, d);
        const double scale = 1e-9 * (1 + std::fabs(vin) * 1000 / r1 + load);
        EXPECT_NEAR(1000 * (vin - p.outputVoltage) / r1, p.zenerCurrent + load, scale) << what;
        if (p.state == NodeState::Regulating) {
            EXPECT_GT(p.zenerCurrent, 0) << what;
            EXPECT_NEAR(p.outputVoltage,
                        d.zenerVoltage + d.dynamicResistance * (p.zenerCurrent - d.referenceCurrent) / 1000,
                        1e-9 * (1 + d.zenerVoltage))
                << what;
        } else {
            EXPECT_EQ(p.zenerCurrent, 0) << what;
            EXPECT_LE(p.outputVoltage, kneeVoltage(d) + 1e-12 * (1 + std::fabs(vin))) << what;
            EXPECT_EQ(p.state == NodeState::LoadNotDriven, p.outputVoltage < 0) << what;
        }
    }
}

// The box's corners bound every part inside it: the current, the output,
// the diode's and R1's dissipation at any R1 and Uz within the tolerances.
// The diode's knee lies above 0 V (Rd Izref below Uz), as for any real diode:
// below, the line would hold a negative voltage.
TEST(ZenerModel, BoxCornersBoundEveryPartInside) {
    std::mt19937 random(60063);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 3000; ++round) {
        const double uz = 1 + 30 * unit(random);
        const double izref = 1 + 80 * unit(random);
        const double rd = round % 5 == 0 ? 0 : std::min(60 * unit(random), 0.95 * 1000 * uz / izref * unit(random));
        const ZenerDiode d{uz, rd, izref};
        const double r1 = 5 + 500 * unit(random);
        const double vin = d.zenerVoltage * (0.9 + 2 * unit(random));
        const double load = round % 4 == 0 ? 0 : 100 * unit(random);
        const Tolerances tol{0.2 * unit(random), 0.1 * unit(random)};
        const BoxedPoint box = solveBoxed(vin, r1, load, d, tol);
        const double loads[] = {load};
        const double r1Power = resistorPowerHighest(vin, r1, loads, 1, d, tol);
        const std::string what = describe(vin, r1, load, d);
        for (int inside = 0; inside < 40; ++inside) {
            ZenerDiode part = d;
            part.zenerVoltage = d.zenerVoltage * (1 + tol.zener * (2 * unit(random) - 1));
            const double r = r1 * (1 + tol.resistor * (2 * unit(random) - 1));
            const OperatingPoint p = solveNode(vin, r, load, part);
            const double slack = 1e-9 * (1 + 1000 * vin / r);
            EXPECT_GE(p.zenerCurrent, box.leastCurrent.zenerCurrent - slack) << what;
            EXPECT_LE(p.zenerCurrent, box.mostCurrent.zenerCurrent + slack) << what;
            EXPECT_GE(p.outputVoltage, box.outputVoltageLowest - 1e-9 * vin) << what;
            EXPECT_LE(p.outputVoltage, box.outputVoltageHighest + 1e-9 * vin) << what;
            EXPECT_LE(p.outputVoltage * p.zenerCurrent / 1000, box.zenerPowerHighest * (1 + 1e-9) + 1e-15) << what;
            EXPECT_LE(resistorPower(vin, r, p), r1Power * (1 + 1e-9) + 1e-15) << what;
        }
    }
}

// R1's dissipation is largest at R1 = Rd while the diode conducts: a box
// around Rd must find it, not only its ends.
TEST(ZenerModel, ResistorPowerPeaksInsideTheBoxWhenR1IsNearRd) {
    const ZenerDiode d{3.3, 10, 20};
    const double loads[] = {5};
    const double vin = 6;
    const double found = resistorPowerHighest(vin, 10, loads, 1, d, Tolerances{0.3, 0});
    // At R1 = Rd = 10: I = (6 - 3.1 + 0.05) / 20 A, P = 10 I^2.
    const double current = (vin - kneeVoltage(d) + 10 * 0.005) / 20;
    EXPECT_NEAR(found, 10 * current * current, 1e-12);
    const OperatingPoint atEnd = solveNode(vin, 7, 5, d);
    EXPECT_GT(found, resistorPower(vin, 7, atEnd));
}

}  // namespace
