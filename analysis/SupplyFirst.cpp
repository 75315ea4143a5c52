#include "analysis/SupplyFirst.h"

#include <algorithm>
#include <cmath>

namespace {

// Uz at the top and at the bottom of its tolerance.
ZenerDiode diodeAt(const RegulatorCircuit& c, double factor) {
    ZenerDiode diode = c.diode;
    diode.zenerVoltage = c.diode.zenerVoltage * factor;
    return diode;
}

// The numerators and denominators of the window's two ends, before the
// tolerance of R1: r1Max (1 + t) = lowNumerator / lowDenominator, and
// r1Min (1 - t) = highNumerator / highDenominator.
struct WindowTerms {
    double lowNumerator;
    double lowDenominator;
    double highNumerator;
    double highDenominator;
};

WindowTerms windowTerms(const RegulatorCircuit& c) {
    const double rd = c.diode.dynamicResistance;
    const ZenerDiode top = diodeAt(c, 1 + c.tolerances.zener);
    const ZenerDiode bottom = diodeAt(c, 1 - c.tolerances.zener);
    return {1000 * (c.inputVoltageMin - kneeVoltage(top)) - rd * c.zenerCurrentMin, c.loadLargest + c.zenerCurrentMin,
            1000 * (c.inputVoltageMax - kneeVoltage(bottom)) - rd * c.zenerCurrentMax,
            c.loadSmallest + c.zenerCurrentMax};
}

// The largest diode maximum current the remedies look at, mA (a kiloampere).
constexpr double kLargestCurrent = 1e6;

}  // namespace

SupplyVoltage SupplyVoltage::between(double end, double otherEnd) {
    const double low = std::min(end, otherEnd);
    const double high = std::max(end, otherEnd);
    return {low, (low + high) / 2, high};
}

SupplyVoltage SupplyVoltage::about(double nominal, double lowerPercent, double upperPercent) {
    return {nominal * (1 - lowerPercent / 100), nominal, nominal * (1 + upperPercent / 100)};
}

SupplyFirstRequest fromRanges(const SupplyRanges& ranges) {
    SupplyFirstRequest request{};
    request.supplyMin = ranges.supply.min;
    request.supplyNominal = ranges.supply.nominal;
    request.supplyMax = ranges.supply.max;
    request.outputVoltage = ranges.output;
    request.loadMin = std::min(ranges.loadEnd, ranges.loadOtherEnd);
    request.loadMax = std::max(ranges.loadEnd, ranges.loadOtherEnd);
    request.zenerCurrentMin = ranges.zenerCurrentMin;
    if (ranges.zenerCurrentMax) {
        request.zenerCurrentMax = *ranges.zenerCurrentMax;
    } else {
        request.zenerPower = ranges.zenerPower;
        request.zenerCurrentMax =
            zenerCurrentFromPower(ranges.zenerPower.value_or(0), ranges.output, ranges.zenerTolerance / 100);
    }
    request.dynamicResistance = ranges.rd;
    request.series = ranges.series;
    if (ranges.resistorTolerance) request.resistorTolerance = *ranges.resistorTolerance / 100;
    request.zenerTolerance = ranges.zenerTolerance / 100;
    request.zenerTestCurrent = ranges.zenerTestCurrent;
    return request;
}

std::string supplyRequestProblem(const SupplyFirstRequest& r) {
    if (!(r.supplyMin > 0)) return "the supply must be above 0 V";
    if (!(r.outputVoltage > 0)) return "the output voltage must be above 0 V";
    if (!(r.loadMin >= 0)) return "the load current must be at least 0 mA";
    if (!(r.zenerCurrentMin >= 0)) return "the diode's minimum current must be at least 0 mA";
    if (!(r.zenerCurrentMax > r.zenerCurrentMin)) return "the diode's maximum current must be above its minimum";
    if (!(r.dynamicResistance >= 0)) return "Rd must be at least 0 ohm";
    if (r.resistorTolerance && !(*r.resistorTolerance >= 0 && *r.resistorTolerance < 1)) {
        return "the resistor tolerance must be at least 0 % and below 100 %";
    }
    if (!(r.zenerTolerance >= 0 && r.zenerTolerance < 1))
        return "the Zener tolerance must be at least 0 % and below 100 %";
    if (r.zenerTestCurrent && !(*r.zenerTestCurrent > 0)) return "the Zener test current must be above 0 mA";
    return {};
}

double zenerCurrentFromPower(double power, double outputVoltage, double zenerTolerance) {
    return 1000 * power / (kZenerPowerMargin * outputVoltage * (1 + zenerTolerance));
}

BallastWindow ballastWindow(const RegulatorCircuit& c) {
    const WindowTerms terms = windowTerms(c);
    const double t = c.tolerances.resistor;
    BallastWindow window{};
    if (terms.lowDenominator > 0) {
        window.high = terms.lowNumerator / terms.lowDenominator / (1 + t);
    } else {
        window.high = terms.lowNumerator >= 0 ? HUGE_VAL : -HUGE_VAL;
    }
    window.low = std::max(0.0, terms.highNumerator / terms.highDenominator / (1 - t));
    window.feasible = window.high > 0 && window.low <= window.high;
    return window;
}

double currentMargin(const RegulatorCircuit& c, double resistance) {
    const double t = c.tolerances.resistor;
    const double least =
        linearZenerCurrent(c.inputVoltageMin, resistance * (1 + t), c.loadLargest, diodeAt(c, 1 + c.tolerances.zener));
    const double most =
        linearZenerCurrent(c.inputVoltageMax, resistance * (1 - t), c.loadSmallest, diodeAt(c, 1 - c.tolerances.zener));
    return std::min(least - c.zenerCurrentMin, c.zenerCurrentMax - most);
}

namespace {

// The circuit of a request, R1 not yet chosen.
RegulatorCircuit circuitOf(const SupplyFirstRequest& request) {
    RegulatorCircuit c{};
    c.inputVoltageMin = request.supplyMin;
    c.inputVoltageNominal = request.supplyNominal;
    c.inputVoltageMax = request.supplyMax;
    c.tolerances.resistor = request.resistorTolerance.value_or(seriesTolerance(request.series));
    c.tolerances.zener = request.zenerTolerance;
    c.diode.zenerVoltage = request.outputVoltage;
    c.diode.dynamicResistance = request.dynamicResistance;
    c.diode.referenceCurrent =
        request.zenerTestCurrent.value_or((request.zenerCurrentMin + request.zenerCurrentMax) / 2);
    c.loadSmallest = std::min(request.loadMin, request.loadMax);
    c.loadLargest = std::max(request.loadMin, request.loadMax);
    c.zenerCurrentMin = request.zenerCurrentMin;
    c.zenerCurrentMax = request.zenerCurrentMax;
    return c;
}

}  // namespace

SupplyFirstDesign designFromSupply(const SupplyFirstRequest& request) {
    SupplyFirstDesign design;
    design.request = request;
    design.circuit = circuitOf(request);
    RegulatorCircuit& c = design.circuit;
    design.window = ballastWindow(c);
    c.ballastResistance = design.window.feasible && std::isfinite(design.window.high)
                              ? (design.window.low + design.window.high) / 2
                              : std::max(design.window.low, 1.0);

    if (design.window.feasible) {
        // Step 1: the series' values inside the window; the one with the most
        // margin is chosen, the first of equals.
        const double high = std::min(design.window.high, kLargestSearched);
        const std::vector<double> inside = standardValuesIn(design.window.low, high, request.series);
        for (double value : inside) {
            const double margin = currentMargin(c, value);
            if (!design.chosen || margin > design.chosenMargin) {
                design.chosen = value;
                design.chosenMargin = margin;
            }
        }
        for (double value : inside) {
            if (value != *design.chosen) design.others.push_back(value);
        }
        if (design.chosen) {
            c.ballastResistance = *design.chosen;
            design.analysis = analyseCircuit(c);
            return design;
        }
        // Step 2: no value of the series fits; a finer series may.
        for (auto finer = finerSeries(request.series); finer; finer = finerSeries(*finer)) {
            RegulatorCircuit other = c;
            other.tolerances.resistor = request.resistorTolerance.value_or(seriesTolerance(*finer));
            const BallastWindow window = ballastWindow(other);
            if (!window.feasible) continue;
            const std::vector<double> values =
                standardValuesIn(window.low, std::min(window.high, kLargestSearched), *finer);
            if (values.empty()) continue;
            design.finerSeriesWithValue = *finer;
            design.finerSeriesValue = values[values.size() / 2];
            break;
        }
        return design;
    }

    // Step 3: no R1 works. What would, all else kept.
    const WindowTerms terms = windowTerms(c);
    const double t = c.tolerances.resistor;
    const double rd = c.diode.dynamicResistance;
    design.supplyMinTooLow = !(terms.lowNumerator > 0);
    if (design.supplyMinTooLow) {
        // The lowest supply must lift the knee of the top Uz by Rd Izmin.
        design.supplyMinNeeded = kneeVoltage(diodeAt(c, 1 + c.tolerances.zener)) + rd * c.zenerCurrentMin / 1000;
    }

    // The least diode maximum, by bisection on the request itself: a larger
    // maximum lowers r1Min and, through the middle of the range that Izref
    // follows unless the test current is given, raises r1Max, so the window
    // opens at one value and stays open above it.
    if (!design.supplyMinTooLow) {
        const auto opensWith = [&request](double maximum) {
            SupplyFirstRequest changed = request;
            changed.zenerCurrentMax = maximum;
            return ballastWindow(circuitOf(changed)).feasible;
        };
        double closed = c.zenerCurrentMax;
        double open = std::max(2 * closed, closed + 1);
        while (!opensWith(open) && open < kLargestCurrent) open *= 2;
        if (opensWith(open)) {
            for (int step = 0; step < 200 && open - closed > 1e-12 * open; ++step) {
                const double middle = (closed + open) / 2;
                (opensWith(middle) ? open : closed) = middle;
            }
            design.zenerCurrentMaxNeeded = open;
            SupplyFirstRequest changed = request;
            changed.zenerCurrentMax = open;
            RegulatorCircuit circuit = circuitOf(changed);
            const BallastWindow window = ballastWindow(circuit);
            circuit.ballastResistance = (window.low + window.high) / 2;
            if (std::isfinite(circuit.ballastResistance) && circuit.ballastResistance > 0) {
                design.zenerClassNeeded = zenerPowerClass(analyseCircuit(circuit).zenerPowerMax);
            }
        }
    }

    // The widest supply range about the same middle m: r1Max(m - h) = r1Min(m + h),
    // both linear in h.
    {
        const double a = terms.lowDenominator * (1 + t);
        const double b = terms.highDenominator * (1 - t);
        const double middle = (c.inputVoltageMin + c.inputVoltageMax) / 2;
        const double lowAtMiddle = terms.lowNumerator + 1000 * (middle - c.inputVoltageMin);
        const double highAtMiddle = terms.highNumerator + 1000 * (middle - c.inputVoltageMax);
        if (a > 0 && b > 0) {
            const double half = (b * lowAtMiddle - a * highAtMiddle) / (1000 * (a + b));
            // A part in 10^9 inside the boundary, so that the range given
            // opens the window under rounding too.
            const double inside = half * (1 - 1e-9);
            if (half >= 0 && lowAtMiddle - 1000 * inside > 0) {
                design.supplyRangeLow = middle - inside;
                design.supplyRangeHigh = middle + inside;
            }
        }
    }

    // The Rd at which r1Min = r1Max. Rd enters both ends through the knee
    // (Uk = Uz - Rd Izref) and through the Rd Iz terms:
    //   lowNumerator(Rd)  = lowNumerator(0)  + Rd (Izref - Izmin)
    //   highNumerator(Rd) = highNumerator(0) - Rd (Izmax - Izref)
    // and the window is open when a highNumerator <= b lowNumerator.
    {
        const double a = terms.lowDenominator * (1 + t);
        const double b = terms.highDenominator * (1 - t);
        const double izref = c.diode.referenceCurrent;
        const double low0 = terms.lowNumerator - rd * (izref - c.zenerCurrentMin);
        const double high0 = terms.highNumerator + rd * (c.zenerCurrentMax - izref);
        const double slope = a * (c.zenerCurrentMax - izref) + b * (izref - c.zenerCurrentMin);
        if (a > 0 && slope != 0) {
            // A part in 10^9 beyond the boundary, on the side that opens the window.
            const double boundary = (a * high0 - b * low0) / slope;
            const double needed = boundary * (slope > 0 ? 1 + 1e-9 : 1 - 1e-9);
            if (needed >= 0 && low0 + needed * (izref - c.zenerCurrentMin) > 0) {
                design.rdNeeded = needed;
                design.rdMustRise = slope > 0;
            }
        }
    }
    return design;
}
