// selfHeatedPoint's junction against the heating loop solved by bisection
// on TJ, with the node written out here from Kirchhoff's law rather than
// taken from solveNode, so that neither the closed form's quadratic nor the
// model's node solver is shared:
//   Uk(TJ) = Uz(Ttest) + TC (TJ - Ttest) / 1000 - Rd Izref / 1000
//   Iz(TJ) = max(0, 1000 (Vin - Uk(TJ) - R1 IL / 1000) / (R1 + Rd))
//   Vout   = Vin - R1 (Iz + IL) / 1000
//   f(TJ)  = TA + RthJA Vout Iz / 1000 - TJ
// f(TA) >= 0; the junction settles at the first TJ from the ambient up
// where f falls through 0, bracketed by doubling a rise from 1 K and then
// halved until the bracket is 1e-12 K wide. A diode off at the ambient
// (f(TA) = 0) stays there.

#include "analysis/Thermal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace {

struct LoopCase {
    const char* name;
    double vin;   // V
    double r1;    // ohm
    double load;  // mA
    double ambient;
    HeatedDiode heated;
};

void PrintTo(const LoopCase& row, std::ostream* os) { *os << row.name; }

struct Node {
    double iz;    // mA
    double vout;  // V
};

Node nodeAt(const LoopCase& row, double junction) {
    const ZenerDiode& d = row.heated.diode;
    const double knee = d.zenerVoltage + row.heated.coefficient * (junction - row.heated.testTemperature) / 1000 -
                        d.dynamicResistance * d.referenceCurrent / 1000;
    const double iz =
        std::max(0.0, 1000 * (row.vin - knee - row.r1 * row.load / 1000) / (row.r1 + d.dynamicResistance));
    return {iz, row.vin - row.r1 * (iz + row.load) / 1000};
}

double loopResidual(const LoopCase& row, double junction) {
    const Node n = nodeAt(row, junction);
    return row.ambient + row.heated.thermalResistance * n.vout * n.iz / 1000 - junction;
}

constexpr double kBracketWidth = 1e-12;  // K

// The settled junction, C; infinity where the residual stays above 0 as
// far as 1e9 K above the ambient.
double bisectedJunction(const LoopCase& row) {
    if (!(loopResidual(row, row.ambient) > 0)) return row.ambient;
    double cold = row.ambient;
    double rise = 1;
    while (loopResidual(row, row.ambient + rise) > 0) {
        cold = row.ambient + rise;
        rise *= 2;
        if (rise > 1e9) return INFINITY;
    }
    double hot = row.ambient + rise;
    while (hot - cold > kBracketWidth) {
        const double middle = cold + (hot - cold) / 2;
        if (middle == cold || middle == hot) break;  // the doubles between are used up
        (loopResidual(row, middle) > 0 ? cold : hot) = middle;
    }
    return cold + (hot - cold) / 2;
}

class SelfHeatingBisection : public testing::TestWithParam<LoopCase> {};

TEST_P(SelfHeatingBisection, ClosedFormFindsTheBisectedJunction) {
    const LoopCase& row = GetParam();
    const SelfHeatedPoint heated = selfHeatedPoint(row.vin, row.r1, row.load, row.ambient, row.heated);
    ASSERT_EQ(heated.state, HeatingState::Settled) << row.name;
    const double junction = bisectedJunction(row);
    const double rise = junction - row.ambient;
    std::printf("%-52s TJ %.15g C, bisection %.15g C, rise %.6g K\n", row.name, heated.junctionTemperature, junction,
                rise);
    if (rise == 0) {
        EXPECT_EQ(heated.junctionTemperature, row.ambient) << row.name << ": the diode off stays at the ambient";
        EXPECT_EQ(heated.power, 0) << row.name;
    } else {
        EXPECT_NEAR(heated.junctionTemperature, junction, 1e-9 * rise)
            << row.name << ": closed form " << heated.junctionTemperature << " C, bisection " << junction << " C";
    }
    const Node n = nodeAt(row, junction);
    EXPECT_NEAR(heated.point.zenerCurrent, n.iz, 1e-9 * std::max(n.iz, 1.0)) << row.name;
    EXPECT_NEAR(heated.point.outputVoltage, n.vout, 1e-9 * n.vout) << row.name;
}

const ZenerDiode kTwelveVolt{12, 10, 32.5};
const ZenerDiode kThreeVolt{3.3, 10, 76};
const ZenerDiode kFiveVolt{5.1, 10, 5};

const LoopCase kLoopCases[] = {
    {"positive TC, 24 V through 255 ohm", 24, 255, 0, 25, {kTwelveVolt, 9.6, 25, 100}},
    {"positive TC, cold ambient below Ttest", 21.6, 257.55, 30, -20, {kTwelveVolt, 9.6, 25, 100}},
    {"negative TC, 3.3 V at 170 K/W", 9, 47, 20, 25, {kThreeVolt, -2.64, 25, 170}},
    {"negative TC, SOT-23 at 500 K/W, 70 C", 6, 100, 5, 70, {kThreeVolt, -2.64, 25, 500}},
    {"Rd 0 with R1 > 0, positive TC", 24, 255, 0, 25, {{12, 0, 32.5}, 9.6, 25, 100}},
    {"Rd 0 with R1 > 0, negative TC", 9, 47, 20, 50, {{3.3, 0, 76}, -2.64, 25, 170}},
    {"off at the ambient: the load takes R1's current", 20, 255, 30, 25, {{24, 10, 5}, 9.6, 25, 100}},
    {"off at the ambient, negative TC", 9, 47, 140, 25, {kThreeVolt, -2.64, 25, 170}},
    {"no coefficient: the rise is RthJA PD", 24, 255, 0, 25, {kTwelveVolt, 0, 25, 100}},
    // R1 = 0: loop gain RthJA Vin |tc| / Rd = 865 x 5.2 x 0.002 / 10 = 0.8996.
    {"near runaway: no ballast, loop gain 0.8996", 5.2, 0, 0, 25, {kFiveVolt, -2, 25, 865}},
    {"near runaway: no ballast, loop gain 0.999", 5.2, 0, 0, 25, {kFiveVolt, -2, 25, 960.577}},
    // 2 ohm: the gain at the ambient above 1; only R1's share of the heating bends it back.
    {"near runaway: 2 ohm ballast, gain above 1 at the ambient", 5.2, 2, 0, 25, {kFiveVolt, -2, 25, 1200}},
};
INSTANTIATE_TEST_SUITE_P(Thermal, SelfHeatingBisection, testing::ValuesIn(kLoopCases));

}  // namespace
