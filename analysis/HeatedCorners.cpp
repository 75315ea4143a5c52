#include "analysis/HeatedCorners.h"

#include <algorithm>
#include <cmath>

namespace {

// The (TA, TC) corners, in the order temperatureWorstCase solves them.
struct AmbientCorner {
    double ambient;
    double coefficient;
};

void ambientCorners(const DiodeTemperature& t, AmbientCorner (&corners)[4]) {
    const CoefficientRange tc = coefficientOf(t);
    corners[0] = {t.ambientLow, tc.low};
    corners[1] = {t.ambientLow, tc.high};
    corners[2] = {t.ambientHigh, tc.low};
    corners[3] = {t.ambientHigh, tc.high};
}

}  // namespace

CoefficientRange coefficientOf(const DiodeTemperature& temperature) {
    return temperature.coefficient.value_or(CoefficientRange{0, 0});
}

double thermalResistanceOf(const DiodeTemperature& temperature) { return temperature.thermalResistance.value_or(0); }

HeatedDiode heatedDiode(const ZenerDiode& diode, const DiodeTemperature& temperature) {
    return HeatedDiode{diode, coefficientOf(temperature).low, temperature.testTemperature,
                       thermalResistanceOf(temperature)};
}

TemperatureWorstCase heatedExtremes(double inputVoltage, double resistance, double loadCurrent,
                                    const ZenerDiode& diode, const DiodeTemperature& temperature) {
    return temperatureWorstCase(inputVoltage, resistance, loadCurrent, temperature.ambientLow, temperature.ambientHigh,
                                coefficientOf(temperature), heatedDiode(diode, temperature));
}

HeatedBoxedPoint solveHeatedBoxed(double inputVoltage, double resistance, double loadCurrent, const ZenerDiode& diode,
                                  const Tolerances& tolerances, const DiodeTemperature& temperature) {
    const double rLow = resistance * (1 - tolerances.resistor);
    const double rHigh = resistance * (1 + tolerances.resistor);
    const double uzLow = diode.zenerVoltage * (1 - tolerances.zener);
    const double uzHigh = diode.zenerVoltage * (1 + tolerances.zener);
    const RdRange rd = rdRange(diode, tolerances);
    const RdEnd rdEnds[] = {RdEnd::Low, RdEnd::High};
    const int rdCount = rd.exact() ? 1 : 2;
    // The part at Uz0 `uz` and one end of Rd's range, both slopes moved together.
    const auto part = [&](double uz, RdEnd end) { return atRdEnd(withZenerVoltage(diode, uz), rd, end); };

    HeatedBoxedPoint result{};
    BoxedPoint& point = result.boxed;
    point.inputVoltage = inputVoltage;
    point.loadCurrent = loadCurrent;
    {
        const CoefficientRange tc = coefficientOf(temperature);
        HeatedDiode nominal = heatedDiode(diode, temperature);
        nominal.coefficient = (tc.low + tc.high) / 2;
        point.nominal = selfHeatedPoint(inputVoltage, resistance, loadCurrent,
                                        (temperature.ambientLow + temperature.ambientHigh) / 2, nominal)
                            .point;
    }

    // The currents the box reaches at R1's bottom, for the dissipation.
    double leastAtBottom = HUGE_VAL;
    double mostAtBottom = -HUGE_VAL;
    const auto extremes = [&](double r, double uz, RdEnd end) {
        return heatedExtremes(inputVoltage, r, loadCurrent, part(uz, end), temperature);
    };
    bool first = true;
    bool firstPower = true;
    for (int i = 0; i < rdCount; ++i) {
        const RdEnd d = rdEnds[i];
        // Every (TA, TC) corner at each end of R1 and Uz, solved once:
        // cases[r][uz], R1's bottom and top, Uz's bottom and top.
        TemperatureWorstCase cases[2][2];
        const double resistances[] = {rLow, rHigh};
        const double voltages[] = {uzLow, uzHigh};
        for (int ri = 0; ri < 2; ++ri) {
            for (int ui = 0; ui < 2; ++ui) cases[ri][ui] = extremes(resistances[ri], voltages[ui], d);
        }
        // The least current and the highest output at Uz's top, the most
        // current and the lowest output at its bottom, at both of R1's ends
        // (HeatedCorners.h).
        for (int ri = 0; ri < 2; ++ri) {
            const double r = resistances[ri];
            const TemperatureWorstCase& topCase = cases[ri][1];
            const TemperatureWorstCase& bottomCase = cases[ri][0];
            const TemperatureCorner& least = topCase.highestZenerVoltage;
            const TemperatureCorner& most = bottomCase.lowestZenerVoltage;
            const double line =
                linearZenerCurrent(inputVoltage, r, loadCurrent, part(least.heated.zenerVoltage, d));
            if (first || least.heated.point.zenerCurrent < point.leastCurrent.zenerCurrent) {
                point.leastCurrent = least.heated.point;
                result.least = least;
            }
            if (first || line < result.leastLineCurrent) result.leastLineCurrent = line;
            if (first || most.heated.point.zenerCurrent > point.mostCurrent.zenerCurrent) {
                point.mostCurrent = most.heated.point;
                result.most = most;
            }
            if (first || most.heated.point.outputVoltage < point.outputVoltageLowest) {
                point.outputVoltageLowest = most.heated.point.outputVoltage;
                result.lowestOutput = most;
            }
            if (first || least.heated.point.outputVoltage > point.outputVoltageHighest) {
                point.outputVoltageHighest = least.heated.point.outputVoltage;
                result.highestOutput = least;
            }
            first = false;
        }

        // The dissipation and the runaway: every corner.
        for (int ri = 0; ri < 2; ++ri) {
            const double r = resistances[ri];
            for (int ui = 0; ui < 2; ++ui) {
                for (const TemperatureCorner& solved : cases[ri][ui].corners) {
                    if (solved.heated.state == HeatingState::Runaway && !result.runaway) {
                        result.runaway = true;
                        result.runawayCorner = solved;
                    }
                    if (r == rLow) {
                        leastAtBottom = std::min(leastAtBottom, solved.heated.point.zenerCurrent);
                        mostAtBottom = std::max(mostAtBottom, solved.heated.point.zenerCurrent);
                    }
                    if (firstPower || solved.heated.power > point.zenerPowerHighest) {
                        point.zenerPowerHighest = solved.heated.power;
                        result.dissipating = solved;
                    }
                    if (firstPower || solved.heated.junctionTemperature > result.hottest.heated.junctionTemperature) {
                        result.hottest = solved;
                    }
                    firstPower = false;
                }
            }
        }
    }
    // At R1's bottom the output is Vin - R (Iz + IL) / 1000 whatever the
    // temperature, Uz and Rd, so the dissipation is the parabola
    //   P(Iz) = (Vin - R (Iz + IL) / 1000) Iz / 1000
    // over the currents the box reaches there, from the least to the most
    // (each at a corner: the heated current is monotonic in Uz0 and takes
    // its extremes over TA and TC at their corners); its largest value is
    // at an end or at its vertex Iz* = (1000 Vin - R IL) / (2 R) inside.
    const double vertex = (1000 * inputVoltage - rLow * loadCurrent) / (2 * rLow);
    if (vertex > leastAtBottom && vertex < mostAtBottom) {
        const double peak = (inputVoltage - rLow * (vertex + loadCurrent) / 1000) * vertex / 1000;
        point.zenerPowerHighest = std::max(point.zenerPowerHighest, peak);
    }
    // Without a TC the heating moves nothing: the box is ZenerModel's own,
    // its dissipation found as solveBoxed finds it.
    const CoefficientRange tc = coefficientOf(temperature);
    if (tc.low == 0 && tc.high == 0) {
        point.zenerPowerHighest = solveBoxed(inputVoltage, resistance, loadCurrent, diode, tolerances).zenerPowerHighest;
    }
    result.junctionHighest = temperature.ambientHigh + thermalResistanceOf(temperature) * point.zenerPowerHighest;
    if (result.runaway) result.junctionHighest = HUGE_VAL;
    return result;
}

double heatedKnee(const ZenerDiode& diode, double current, const DiodeTemperature& temperature, bool highest) {
    AmbientCorner corners[4];
    ambientCorners(temperature, corners);
    const double k = thermalResistanceOf(temperature) / 1000;
    const double rd = diode.dynamicResistance;
    double best = highest ? -HUGE_VAL : HUGE_VAL;
    for (const AmbientCorner& corner : corners) {
        const double tc = corner.coefficient / 1000;
        const double q = tc * k * current;
        double x = 0;
        if (!(1 - q > 0)) {
            x = highest ? HUGE_VAL : -HUGE_VAL;
        } else {
            x = (diode.zenerVoltage + tc * (corner.ambient - temperature.testTemperature) +
                 q * rd * (current - diode.referenceCurrent) / 1000) /
                (1 - q);
        }
        best = highest ? std::max(best, x) : std::min(best, x);
    }
    if (std::isinf(best)) return best;
    return kneeVoltage(withZenerVoltage(diode, best));
}

std::optional<double> HeatedLine::currentAt(double voltage, double dynamicResistance, double thermalResistance) const {
    const double slope = dynamicResistance + coefficient / 1000 * thermalResistance * voltage;
    if (slope == 0) return std::nullopt;
    const double current = 1000 * (voltage - knee) / slope;
    if (!(current > 0)) return std::nullopt;
    return current;
}

void heatedLines(const ZenerDiode& diode, const DiodeTemperature& temperature, HeatedLine (&lines)[4]) {
    AmbientCorner corners[4];
    ambientCorners(temperature, corners);
    const double rth = thermalResistanceOf(temperature);
    for (int i = 0; i < 4; ++i) {
        const double tc = corners[i].coefficient / 1000;
        const double knee =
            kneeVoltage(withZenerVoltage(diode, diode.zenerVoltage + tc * (corners[i].ambient - temperature.testTemperature)));
        lines[i] = {corners[i].ambient, corners[i].coefficient, knee, diode.dynamicResistance + tc * rth * knee > 0};
    }
}
