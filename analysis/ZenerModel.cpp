#include "analysis/ZenerModel.h"

#include <algorithm>
#include <cstring>

namespace {

double zenerPower(const OperatingPoint& point) { return point.outputVoltage * point.zenerCurrent / 1000; }

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The diode's dissipation at the bottom of R1's range, maximised over Uz in
// [low, high], given its values at both ends. While the diode conducts, Iz
// falls and Vout rises linearly with Uz, so Vout * Iz is a quadratic that
// opens downwards: its largest value is at an end or at its vertex. Ternary
// search finds the vertex of a concave function; where it is not concave the
// ends win. Without a Zener tolerance the range is one point and nothing
// more is solved.
double zenerPowerOverUz(double vin, double resistance, double load, const ZenerDiode& diode, double low, double high,
                        double powerAtLow, double powerAtHigh) {
    const auto power = [&](double uz) { return zenerPower(solveNode(vin, resistance, load, withZenerVoltage(diode, uz))); };
    const double best = std::max(powerAtLow, powerAtHigh);
    double a = low;
    double b = high;
    for (int step = 0; step < 100 && b > a; ++step) {
        const double left = a + (b - a) / 3;
        const double right = b - (b - a) / 3;
        if (power(left) < power(right)) {
            a = left;
        } else {
            b = right;
        }
    }
    const double middle = (a + b) / 2;
    return std::max(best, sameBits(middle, low) ? powerAtLow : power(middle));
}

// The largest of R1's dissipation over R1's and Uz's ranges, Rd exact.
double resistorPowerHighestAt(double inputVoltage, double resistance, const double* loads, int loadCount,
                              const ZenerDiode& diode, const Tolerances& tolerances);

}  // namespace

RdRange rdRange(const ZenerDiode& diode, const Tolerances& tolerances) {
    const double rd = diode.dynamicResistance;
    const double below = lowerSlope(diode);
    if (!tolerances.rdMin) return {rd, rd, below, below};
    return {std::min(*tolerances.rdMin, rd), std::max(*tolerances.rdMin, rd), std::min(*tolerances.rdMin, below),
            std::max(*tolerances.rdMin, below)};
}

ZenerDiode withZenerVoltage(const ZenerDiode& diode, double zenerVoltage) {
    ZenerDiode changed = diode;
    changed.zenerVoltage = zenerVoltage;
    return changed;
}

ZenerDiode withDynamicResistance(const ZenerDiode& diode, double rd) {
    ZenerDiode changed = diode;
    changed.dynamicResistance = rd;
    changed.lowerResistance.reset();
    return changed;
}

ZenerDiode atRdEnd(const ZenerDiode& diode, const RdRange& range, RdEnd end) {
    const bool high = end == RdEnd::High;
    ZenerDiode changed = diode;
    changed.dynamicResistance = high ? range.high : range.low;
    if (diode.lowerResistance) changed.lowerResistance = high ? range.highBelow : range.lowBelow;
    return changed;
}

double lowerSlope(const ZenerDiode& diode) { return diode.lowerResistance.value_or(diode.dynamicResistance); }

ZenerDiode segmentAt(const ZenerDiode& diode, double current) {
    if (!diode.lowerResistance) return diode;
    ZenerDiode line = diode;
    line.lowerResistance.reset();
    if (current < diode.referenceCurrent) line.dynamicResistance = *diode.lowerResistance;
    return line;
}

double lineVoltage(const ZenerDiode& diode, double current) {
    const ZenerDiode line = segmentAt(diode, current);
    return kneeVoltage(line) + line.dynamicResistance * current / 1000;
}

double kneeVoltage(const ZenerDiode& diode) {
    return diode.zenerVoltage - lowerSlope(diode) * diode.referenceCurrent / 1000;
}

ZenerDiode nodeSegment(double inputVoltage, double resistance, double loadCurrent, const ZenerDiode& diode) {
    if (!diode.lowerResistance) return diode;
    // The sign of Iz - Izref on either line: that of A - R Izref (ZenerModel.h).
    const double ideal = 1000 * (inputVoltage - diode.zenerVoltage) - resistance * loadCurrent;
    ZenerDiode line = diode;
    line.lowerResistance.reset();
    if (ideal < resistance * diode.referenceCurrent) line.dynamicResistance = *diode.lowerResistance;
    return line;
}

double linearZenerCurrent(double inputVoltage, double resistance, double loadCurrent, const ZenerDiode& diode) {
    const ZenerDiode line = nodeSegment(inputVoltage, resistance, loadCurrent, diode);
    return 1000 * (inputVoltage - kneeVoltage(line) - resistance * loadCurrent / 1000) /
           (resistance + line.dynamicResistance);
}

OperatingPoint solveNode(double inputVoltage, double resistance, double loadCurrent, const ZenerDiode& diode) {
    const ZenerDiode line = nodeSegment(inputVoltage, resistance, loadCurrent, diode);
    const double current = linearZenerCurrent(inputVoltage, resistance, loadCurrent, line);
    if (current > 0) {
        return {current, kneeVoltage(line) + line.dynamicResistance * current / 1000, NodeState::Regulating};
    }
    const double output = inputVoltage - resistance * loadCurrent / 1000;
    return {0, output, output < 0 ? NodeState::LoadNotDriven : NodeState::DiodeOff};
}

BoxedPoint solveBoxed(double inputVoltage, double resistance, double loadCurrent, const ZenerDiode& diode,
                      const Tolerances& tolerances) {
    const double rLow = resistance * (1 - tolerances.resistor);
    const double rHigh = resistance * (1 + tolerances.resistor);
    const double uzLow = diode.zenerVoltage * (1 - tolerances.zener);
    const double uzHigh = diode.zenerVoltage * (1 + tolerances.zener);
    const RdRange rd = rdRange(diode, tolerances);

    BoxedPoint point{};
    point.inputVoltage = inputVoltage;
    point.loadCurrent = loadCurrent;
    point.nominal = solveNode(inputVoltage, resistance, loadCurrent, diode);
    // The corners of the box; without tolerances (or with one alone, or Rd
    // exact) some are the same resistance, voltage and Rd as another, and
    // are solved once.
    struct Corner {
        double resistance;
        double zenerVoltage;
        RdEnd end;
        OperatingPoint point;
    };
    Corner solved[9];
    int count = 0;
    // The nominal parts are the high end when Rd is exact or ends at the
    // diode's own slopes; solved once for both then.
    const ZenerDiode highEnd = atRdEnd(diode, rd, RdEnd::High);
    if (sameBits(highEnd.dynamicResistance, diode.dynamicResistance) &&
        sameBits(lowerSlope(highEnd), lowerSlope(diode))) {
        solved[count++] = {resistance, diode.zenerVoltage, RdEnd::High, point.nominal};
    }
    const auto corner = [&](double r, double uz, RdEnd end) {
        if (rd.exact()) end = RdEnd::High;
        for (int i = 0; i < count; ++i) {
            const Corner& s = solved[i];
            if (sameBits(s.resistance, r) && sameBits(s.zenerVoltage, uz) && s.end == end) return s.point;
        }
        const ZenerDiode part = atRdEnd(withZenerVoltage(diode, uz), rd, end);
        solved[count] = {r, uz, end, solveNode(inputVoltage, r, loadCurrent, part)};
        return solved[count++].point;
    };
    // Iz falls with R1 and with Uz; Vout falls with R1 and rises with Uz.
    // Over Rd each is monotonic (ZenerModel.h), so the extreme is at one of
    // the two ends, the low end first of equals.
    const auto less = [&](double r, double uz) {
        const OperatingPoint a = corner(r, uz, RdEnd::Low);
        const OperatingPoint b = corner(r, uz, RdEnd::High);
        return b.zenerCurrent < a.zenerCurrent ? b : a;
    };
    const auto more = [&](double r, double uz) {
        const OperatingPoint a = corner(r, uz, RdEnd::Low);
        const OperatingPoint b = corner(r, uz, RdEnd::High);
        return b.zenerCurrent > a.zenerCurrent ? b : a;
    };
    point.leastCurrent = less(rHigh, uzHigh);
    point.mostCurrent = more(rLow, uzLow);
    point.outputVoltageLowest =
        std::min(corner(rHigh, uzLow, RdEnd::Low).outputVoltage, corner(rHigh, uzLow, RdEnd::High).outputVoltage);
    point.outputVoltageHighest =
        std::max(corner(rLow, uzHigh, RdEnd::Low).outputVoltage, corner(rLow, uzHigh, RdEnd::High).outputVoltage);
    // Both Iz and Vout fall as R1 grows, so the dissipation is largest at
    // the bottom of R1's range.
    if (rd.exact()) {
        const OperatingPoint lowResistanceHighVoltage = corner(rLow, uzHigh, RdEnd::Low);
        point.zenerPowerHighest = zenerPowerOverUz(inputVoltage, rLow, loadCurrent, diode, uzLow, uzHigh,
                                                   zenerPower(point.mostCurrent), zenerPower(lowResistanceHighVoltage));
        return point;
    }
    // With Rd a range: at R1's bottom the output is Vin - R (Iz + IL) / 1000
    // whatever Uz and Rd, so the dissipation is the quadratic
    //   P(Iz) = (Vin - R (Iz + IL) / 1000) Iz / 1000,
    // opening downwards, over the currents that Uz and Rd reach: from the
    // least (Uz top) to the most (Uz bottom), each at an Rd end. Its largest
    // value is at an end of that interval or at its vertex
    // Iz* = (1000 Vin - R IL) / (2 R) when that lies inside.
    const OperatingPoint fewest = less(rLow, uzHigh);
    double highest = std::max(zenerPower(point.mostCurrent), zenerPower(fewest));
    const double vertex = (1000 * inputVoltage - rLow * loadCurrent) / (2 * rLow);
    if (vertex > fewest.zenerCurrent && vertex < point.mostCurrent.zenerCurrent) {
        highest = std::max(highest, (inputVoltage - rLow * (vertex + loadCurrent) / 1000) * vertex / 1000);
    }
    point.zenerPowerHighest = highest;
    return point;
}

double resistorPower(double inputVoltage, double resistance, const OperatingPoint& point) {
    const double across = inputVoltage - point.outputVoltage;
    return across * across / resistance;
}

double resistorPowerHighest(double inputVoltage, double resistance, const double* loads, int loadCount,
                            const ZenerDiode& diode, const Tolerances& tolerances) {
    // R1 passes more as the diode passes more at a fixed R1, and the diode's
    // current is monotonic in Rd, so the largest dissipation is at one of
    // Rd's ends.
    const RdRange rd = rdRange(diode, tolerances);
    const double atLow = resistorPowerHighestAt(inputVoltage, resistance, loads, loadCount,
                                                atRdEnd(diode, rd, RdEnd::Low), tolerances);
    if (rd.exact()) return atLow;
    return std::max(atLow, resistorPowerHighestAt(inputVoltage, resistance, loads, loadCount,
                                                  atRdEnd(diode, rd, RdEnd::High), tolerances));
}

namespace {

double resistorPowerHighestAt(double inputVoltage, double resistance, const double* loads, int loadCount,
                              const ZenerDiode& diode, const Tolerances& tolerances) {
    // The drop across R1 grows as Uz falls, so the bottom of Uz's range. In
    // R1 the dissipation is not monotonic: while the diode conducts, R1
    // passes c / (R1 + Rd) and dissipates R1 c^2 / (R1 + Rd)^2, largest at
    // R1 = Rd; once the diode is off it dissipates R1 IL^2, rising with R1.
    // So the candidates are the ends of R1's range, Rd, and the R1 at which
    // the diode cuts off, each where it lies within the range. With two
    // slopes each segment's power has its own peak at its own Rd, and the
    // segments meet at the R1 whose current is Izref,
    // 1000 (Vin - Uz) / (IL + Izref): those are candidates too.
    const double rLow = resistance * (1 - tolerances.resistor);
    const double rHigh = resistance * (1 + tolerances.resistor);
    const ZenerDiode lowest = withZenerVoltage(diode, diode.zenerVoltage * (1 - tolerances.zener));
    double highest = 0;
    for (int i = 0; i < loadCount; ++i) {
        double candidates[] = {rLow, rHigh, diode.dynamicResistance, rHigh, rHigh, rHigh};
        if (loads[i] > 0) candidates[3] = 1000 * (inputVoltage - kneeVoltage(lowest)) / loads[i];
        if (diode.lowerResistance) {
            candidates[4] = *diode.lowerResistance;
            candidates[5] = 1000 * (inputVoltage - lowest.zenerVoltage) / (loads[i] + diode.referenceCurrent);
        }
        for (int k = 0; k < 6; ++k) {
            const double r = candidates[k];
            if (!(r >= rLow && r <= rHigh) || !(r > 0)) continue;
            // A candidate that is an earlier one (both ends without a
            // tolerance, rHigh twice without a load) gives the same power.
            bool seen = false;
            for (int j = 0; j < k; ++j) seen = seen || sameBits(candidates[j], r);
            if (seen) continue;
            highest = std::max(highest, resistorPower(inputVoltage, r, solveNode(inputVoltage, r, loads[i], lowest)));
        }
    }
    return highest;
}

}  // namespace
