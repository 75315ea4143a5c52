#include "analysis/SupplyFirst.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Uz at the top and at the bottom of its tolerance.
ZenerDiode diodeAt(const RegulatorCircuit& c, double factor) {
    ZenerDiode diode = c.diode;
    diode.zenerVoltage = c.diode.zenerVoltage * factor;
    return diode;
}

ZenerDiode topDiode(const RegulatorCircuit& c) { return diodeAt(c, 1 + c.tolerances.zener); }
ZenerDiode bottomDiode(const RegulatorCircuit& c) { return diodeAt(c, 1 - c.tolerances.zener); }

// The circuit at one end of Rd's range, Rd exact there, Uz and Izref kept:
// with two slopes both move together, (rdMin, rdMin) or (Rd below, Rd).
RegulatorCircuit atRd(const RegulatorCircuit& c, RdEnd end) {
    RegulatorCircuit changed = c;
    changed.diode = atRdEnd(c.diode, rdRange(c.diode, c.tolerances), end);
    changed.tolerances.rdMin.reset();
    return changed;
}

// The least and the largest of `f` (a figure of a circuit with Rd exact) over
// Rd's range: each figure here is monotonic in the slope of the segment its
// current lies on, so at one of the range's ends (ZenerModel.h).
template <typename Figure>
double lowestOverRd(const RegulatorCircuit& c, Figure f) {
    const RdRange rd = rdRange(c.diode, c.tolerances);
    if (rd.exact()) return f(c);
    return std::min(f(atRd(c, RdEnd::Low)), f(atRd(c, RdEnd::High)));
}

template <typename Figure>
double highestOverRd(const RegulatorCircuit& c, Figure f) {
    const RdRange rd = rdRange(c.diode, c.tolerances);
    if (rd.exact()) return f(c);
    return std::max(f(atRd(c, RdEnd::Low)), f(atRd(c, RdEnd::High)));
}

// The load at the corner of the most diode current: none when the load may
// be unplugged, else the smallest given.
double leastLoad(const RegulatorCircuit& c) { return c.loadMayBeUnplugged ? 0 : c.loadSmallest; }

// numerator / denominator for a bound of the form R' x denominator <= or >=
// numerator, denominator >= 0; a zero denominator holds for every R' or
// for none, by the numerator's sign.
double ratio(double numerator, double denominator) {
    if (denominator > 0) return numerator / denominator;
    return numerator >= 0 ? HUGE_VAL : -HUGE_VAL;
}

// The diode's current at which the output on its line reaches `voltage`
// from its knee, mA: 0 when the knee is already at or above it (the diode
// off or conducting, the output is at least the knee), infinite when Rd = 0
// and the knee is below it (the line never reaches it). With two slopes the
// line is the lower segment's for a voltage below Uz, the upper one's from
// Uz up: the diode's voltage rises with its current on both, and is Uz at
// Izref.
double currentToReach(double voltage, const ZenerDiode& diode) {
    const ZenerDiode line =
        segmentAt(diode, voltage < diode.zenerVoltage ? -HUGE_VAL : diode.referenceCurrent);
    const double above = voltage - kneeVoltage(line);
    if (!(above > 0)) return 0;
    return line.dynamicResistance > 0 ? 1000 * above / line.dynamicResistance : HUGE_VAL;
}

// The bounds on the resistance R' of a corner (R1 with its tolerance
// applied) that each limit sets, before the tolerance is taken out.
struct CornerBounds {
    double diodeMinimum;   // R' at most: the least current keeps Izmin
    double outputMinimum;  // R' at most: the lowest output keeps the output's lower limit
    double diodeMaximum;   // R' at least: the most current, smallest load, keeps Izmax
    double openLoad;       // R' at least: the same with the load unplugged; -inf when no corner
    double outputMaximum;  // R' at least: the highest output keeps the output's upper limit
    // With temperature, where a corner's output falls as its current rises
    // (HeatedLine): the lower limit bounds R1's bottom from below, at the
    // most current, and the upper limit R1's top from above, at the least.
    double outputMinimumBelow = -HUGE_VAL;  // R' at least
    double outputMaximumAbove = HUGE_VAL;   // R' at most
};

// The output limits' bounds with temperature. At each (TA, TC) corner the
// heated line's output is monotonic in the current (HeatedLine), and the
// current falls as R' rises, so each limit is one bound on R':
//   rising line, lower limit V: I >= I(V) at the least current (Vmin,
//     ILmax, R1 top, Uz bottom): R' (ILmax + I(V)) <= 1000 (Vmin - V), I(V)
//     0 when the knee is at or above V, no R1 when the line never gets there;
//   rising line, upper limit W: I <= I(W) at the most current (Vmax, IL0,
//     R1 bottom, Uz top): R' (IL0 + I(W)) >= 1000 (Vmax - W), I(W) 0 (the
//     diode off, the load dropping the rest) when the knee is above W, any
//     R1 when the line never gets there;
//   falling line, lower limit: while it conducts the output is below its
//     knee, so V at or above the knee is no R1; else I <= I(V) at the most
//     current, R' (IL0 + I(V)) >= 1000 (Vmax - V), nothing when the line
//     never falls to V; and off at the least current, R' ILmax <= 1000 (Vmin - V);
//   falling line, upper limit: nothing when W is at or above the knee; else
//     I >= I(W) at the least current, R' (ILmax + I(W)) <= 1000 (Vmin - W),
//     no R1 when the line never falls to W.
// The tightest over the four corners.
// With two slopes each corner takes the segment whose line reaches the
// limit: the lower segment's where its current there is at most Izref, else
// the upper one's (at Izref both lines meet).
struct SegmentLine {
    HeatedLine line;
    std::optional<double> at;  // the current at the limit, mA
};

void segmentLines(const ZenerDiode& diode, const DiodeTemperature& temperature, double voltage,
                  SegmentLine (&lines)[4]) {
    const double rth = thermalResistanceOf(temperature);
    const ZenerDiode lower = segmentAt(diode, -HUGE_VAL);
    const ZenerDiode upper = segmentAt(diode, diode.referenceCurrent);
    HeatedLine below[4];
    HeatedLine above[4];
    heatedLines(lower, temperature, below);
    heatedLines(upper, temperature, above);
    for (int i = 0; i < 4; ++i) {
        lines[i] = {below[i], below[i].currentAt(voltage, lower.dynamicResistance, rth)};
        if (lines[i].at && *lines[i].at > diode.referenceCurrent) {
            lines[i] = {above[i], above[i].currentAt(voltage, upper.dynamicResistance, rth)};
            // Above Izref the conduction still starts at the lower segment's knee.
            lines[i].line.knee = below[i].knee;
        }
    }
}

void heatedOutputBounds(const RegulatorCircuit& c, const ZenerDiode& top, const ZenerDiode& bottom, CornerBounds& b) {
    const double il0 = leastLoad(c);
    const double v = c.outputLimits->min;
    const double w = c.outputLimits->max;
    SegmentLine low[4];
    SegmentLine high[4];
    segmentLines(bottom, *c.temperature, v, low);
    segmentLines(top, *c.temperature, w, high);
    for (int i = 0; i < 4; ++i) {
        const HeatedLine& line = low[i].line;
        const std::optional<double> at = low[i].at;
        if (line.rising) {
            const double reach = !(v > line.knee) ? 0 : at ? *at : HUGE_VAL;
            b.outputMinimum = std::min(b.outputMinimum, std::isinf(reach) ? -HUGE_VAL
                                                                          : ratio(1000 * (c.inputVoltageMin - v),
                                                                                  c.loadLargest + reach));
        } else if (!(v < line.knee)) {
            b.outputMinimum = -HUGE_VAL;
        } else {
            if (at) b.outputMinimumBelow = std::max(b.outputMinimumBelow, ratio(1000 * (c.inputVoltageMax - v), il0 + *at));
            b.outputMinimum = std::min(b.outputMinimum, ratio(1000 * (c.inputVoltageMin - v), c.loadLargest));
        }
    }
    if (!(c.inputVoltageMax > w)) return;
    for (int i = 0; i < 4; ++i) {
        const HeatedLine& line = high[i].line;
        const std::optional<double> at = high[i].at;
        if (line.rising) {
            const double allowed = line.knee > w ? 0 : at ? *at : HUGE_VAL;
            b.outputMaximum = std::max(b.outputMaximum, std::isinf(allowed)
                                                            ? 0
                                                            : ratio(1000 * (c.inputVoltageMax - w), il0 + allowed));
        } else if (w < line.knee) {
            b.outputMaximumAbove = std::min(b.outputMaximumAbove, at ? ratio(1000 * (c.inputVoltageMin - w),
                                                                              c.loadLargest + *at)
                                                                      : -HUGE_VAL);
        }
    }
}

// The segment of `diode` that a limit current lies on, and the knee of the
// corner that passes that current: moved by its heating at that current with
// temperature (heatedKnee: the highest of the (TA, TC) corners for a least
// current, `highest`, the lowest for a most), the segment's own without.
struct LimitLine {
    ZenerDiode segment;
    double knee;  // V
};

LimitLine lineAtLimit(const RegulatorCircuit& c, const ZenerDiode& diode, double current, bool highest) {
    const ZenerDiode segment = segmentAt(diode, current);
    return {segment, c.temperature ? heatedKnee(segment, current, *c.temperature, highest) : kneeVoltage(segment)};
}

CornerBounds cornerBoundsAt(const RegulatorCircuit& c) {
    const ZenerDiode top = topDiode(c);
    const ZenerDiode bottom = bottomDiode(c);
    CornerBounds b{};
    // Iz = 1000 (Vin - Uk - R' IL / 1000) / (R' + Rd) against a limit I:
    //   R' (IL + I) <= or >= 1000 (Vin - Uk) - Rd I,
    // Uk and Rd those of the segment I lies on: the node's current is at
    // least I exactly when the supply side passes at least I at the diode's
    // voltage for I, the diode's voltage rising with its current. With two
    // slopes Izmin lies on the lower segment and Izmax on the upper one.
    // With temperature the corner on its limit passes I, so its junction and
    // its knee follow from I alone (heatedKnee, on that segment's line): the
    // highest knee of the (TA, TC) corners binds the least current, the
    // lowest the most.
    const LimitLine least = lineAtLimit(c, top, c.zenerCurrentMin, true);
    const LimitLine most = lineAtLimit(c, bottom, c.zenerCurrentMax, false);
    const double mostNumerator =
        1000 * (c.inputVoltageMax - most.knee) - most.segment.dynamicResistance * c.zenerCurrentMax;
    b.diodeMinimum =
        ratio(1000 * (c.inputVoltageMin - least.knee) - least.segment.dynamicResistance * c.zenerCurrentMin,
              c.loadLargest + c.zenerCurrentMin);
    b.diodeMaximum = ratio(mostNumerator, c.loadSmallest + c.zenerCurrentMax);
    b.openLoad = c.loadMayBeUnplugged ? ratio(mostNumerator, c.zenerCurrentMax) : -HUGE_VAL;
    b.outputMinimum = HUGE_VAL;
    b.outputMaximum = -HUGE_VAL;
    if (c.outputLimits) {
        // The lowest output (Vmin, largest load, R1 top, Uz bottom) at least
        // the minimum: on the diode's line Vout = Uk + Rd Iz, so the diode
        // must pass I = currentToReach(min), and the bound above with that I
        // is R' (IL + I) <= 1000 (Vmin - min); with the diode off Vout =
        // Vin - R' IL / 1000, the same with I = 0.
        // With temperature, heatedOutputBounds.
        if (c.temperature) {
            heatedOutputBounds(c, top, bottom, b);
            return b;
        }
        const double reach = currentToReach(c.outputLimits->min, bottom);
        b.outputMinimum = std::isinf(reach)
                              ? -HUGE_VAL
                              : ratio(1000 * (c.inputVoltageMin - c.outputLimits->min), c.loadLargest + reach);
        // The highest output (Vmax, the load unplugged or the smallest, R1
        // bottom, Uz top) at most the maximum: the diode may pass at most
        // currentToReach(max); with the knee above the maximum only the diode
        // off with enough load drop will do.
        if (c.inputVoltageMax > c.outputLimits->max) {
            const bool kneeAbove = kneeVoltage(top) > c.outputLimits->max;
            const double allowed = kneeAbove ? 0 : currentToReach(c.outputLimits->max, top);
            const double drop = 1000 * (c.inputVoltageMax - c.outputLimits->max);
            // Rd = 0 with the knee within its limits: any R1 keeps the output there.
            b.outputMaximum = std::isinf(allowed) ? 0 : ratio(drop, leastLoad(c) + allowed);
        }
    }
    return b;
}

// The bounds over Rd's range: an R1 works when it works at every Rd, and
// each corner's current and output is monotonic in Rd at a fixed R1, so
// when it works at both ends. The bounds from above are the smaller of the
// two ends', those from below the larger. With Izmin <= Izref <= Izmax the
// diode's own bounds, 1000 (Vin - Uz) + Rd (Izref - I) over IL + I, are
// tightest at Rd min.
CornerBounds cornerBounds(const RegulatorCircuit& c) {
    const RdRange rd = rdRange(c.diode, c.tolerances);
    if (rd.exact()) return cornerBoundsAt(c);
    const CornerBounds a = cornerBoundsAt(atRd(c, RdEnd::Low));
    const CornerBounds b = cornerBoundsAt(atRd(c, RdEnd::High));
    return {std::min(a.diodeMinimum, b.diodeMinimum),
            std::min(a.outputMinimum, b.outputMinimum),
            std::max(a.diodeMaximum, b.diodeMaximum),
            std::max(a.openLoad, b.openLoad),
            std::max(a.outputMaximum, b.outputMaximum),
            std::max(a.outputMinimumBelow, b.outputMinimumBelow),
            std::min(a.outputMaximumAbove, b.outputMaximumAbove)};
}

// The least diode current at the worst corner (lowest input, largest load,
// R1 and Uz at the top), with the diode's cut-off, as analyseCircuit finds it.
double leastCornerCurrent(const RegulatorCircuit& c, double resistance) {
    return lowestOverRd(c, [resistance](const RegulatorCircuit& at) {
        const double r = resistance * (1 + at.tolerances.resistor);
        if (at.temperature) {
            return heatedExtremes(at.inputVoltageMin, r, at.loadLargest, topDiode(at), *at.temperature)
                .highestZenerVoltage.heated.point.zenerCurrent;
        }
        return solveNode(at.inputVoltageMin, r, at.loadLargest, topDiode(at)).zenerCurrent;
    });
}

// The diode's current on its line (without the cut-off) at a corner, at
// the heated Uz that gives the least current (`least`) or the most.
double cornerLineCurrent(const RegulatorCircuit& c, double vin, double r, double load, const ZenerDiode& diode,
                         bool least) {
    if (!c.temperature) return linearZenerCurrent(vin, r, load, diode);
    const TemperatureWorstCase worst = heatedExtremes(vin, r, load, diode, *c.temperature);
    ZenerDiode heated = diode;
    heated.zenerVoltage =
        (least ? worst.highestZenerVoltage : worst.lowestZenerVoltage).heated.zenerVoltage;
    return linearZenerCurrent(vin, r, load, heated);
}

struct PickedValue {
    std::size_t index;
    bool marginKept;
};

// The pick's choice among `values` (ascending, not empty).
PickedValue pickAmong(const RegulatorCircuit& c, const std::vector<double>& values, ResistorPick pick) {
    if (pick == ResistorPick::LeastPower) {
        const double wanted = c.zenerCurrentMin * (1 + kLeastPowerMargin);
        for (std::size_t i = values.size(); i-- > 0;) {
            if (leastCornerCurrent(c, values[i]) >= wanted) return {i, true};
        }
    }
    std::size_t best = 0;
    double bestMargin = currentMargin(c, values[0]);
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double margin = currentMargin(c, values[i]);
        if (margin > bestMargin) {
            best = i;
            bestMargin = margin;
        }
    }
    return {best, pick == ResistorPick::MostMargin};
}

// The standard values of `series` in the window, within the range a search
// covers.
std::vector<double> valuesIn(const BallastWindow& window, ResistorSeries series) {
    if (!window.feasible) return {};
    return standardValuesIn(std::max(window.low, kSmallestSearched), std::min(window.high, kLargestSearched), series);
}

// The largest diode maximum current the remedies look at, mA (a kiloampere).
constexpr double kLargestCurrent = 1e6;

// A value in a message: four significant digits as the sheet shows them, a
// point as the decimal mark whatever the C locale says.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    std::string out = text;
    for (char& ch : out) {
        if (!(ch >= '0' && ch <= '9') && ch != '-' && ch != '+' && ch != 'e') ch = '.';
    }
    return out;
}

std::string rangeProblem(const char* what, double min, double max, const char* unit) {
    return std::string("the ") + what + "'s minimum " + number(min) + " " + unit + " is above its maximum " +
           number(max) + " " + unit;
}

std::string finiteProblem(const char* what, const char* unit) {
    return std::string("the ") + what + " must be a finite number of " + unit;
}

// Izref of a request: the test current given, or the middle of the range.
double referenceCurrentOf(const SupplyFirstRequest& request) {
    return request.zenerTestCurrent.value_or((request.zenerCurrentMin + request.zenerCurrentMax) / 2);
}

}  // namespace

const char* pickName(ResistorPick pick) {
    switch (pick) {
    case ResistorPick::LeastPower: return "least-power";
    case ResistorPick::MostMargin: return "most-margin";
    }
    return "least-power";
}

std::optional<ResistorPick> pickFromName(std::string_view name) {
    for (const ResistorPick pick : {ResistorPick::LeastPower, ResistorPick::MostMargin}) {
        if (name == pickName(pick)) return pick;
    }
    return std::nullopt;
}

SupplyVoltage SupplyVoltage::between(double end, double otherEnd) { return {end, (end + otherEnd) / 2, otherEnd}; }

SupplyVoltage SupplyVoltage::about(double nominal, double lowerPercent, double upperPercent) {
    return {nominal * (1 - lowerPercent / 100), nominal, nominal * (1 + upperPercent / 100)};
}

SupplyFirstRequest fromRanges(const SupplyRanges& ranges) {
    SupplyFirstRequest request{};
    request.supplyMin = ranges.supply.min;
    request.supplyNominal = ranges.supply.nominal;
    request.supplyMax = ranges.supply.max;
    request.outputVoltage = ranges.output;
    request.loadMin = ranges.loadEnd;
    request.loadMax = ranges.loadOtherEnd;
    request.zenerCurrentMin = ranges.zenerCurrentMin;
    request.zenerPower = ranges.zenerPower;
    if (ranges.zenerCurrentMax) {
        request.zenerCurrentMax = *ranges.zenerCurrentMax;
    } else {
        request.zenerCurrentMaxGiven = false;
        request.zenerCurrentMax = zenerCurrentFromPower(ranges.zenerPower.value_or(0), ranges.output,
                                                        ranges.zenerTolerance / 100, ranges.temperature);
    }
    request.dynamicResistance = ranges.rd;
    request.dynamicResistanceMin = ranges.rdMin;
    request.dynamicResistanceBelow = ranges.rdBelow;
    request.kneeImpedanceGiven = ranges.kneeImpedanceGiven;
    request.series = ranges.series;
    if (ranges.resistorTolerance) request.resistorTolerance = *ranges.resistorTolerance / 100;
    request.zenerTolerance = ranges.zenerTolerance / 100;
    request.zenerTestCurrent = ranges.zenerTestCurrent;
    request.givenResistance = ranges.givenResistance;
    if (ranges.outputTolerance) {
        const double p = *ranges.outputTolerance / 100;
        request.outputLimits = OutputLimits{ranges.output * (1 - p), ranges.output * (1 + p)};
        request.outputTolerance = p;
    } else if (ranges.outputRange) {
        request.outputLimits = ranges.outputRange;
    }
    request.pick = ranges.pick;
    request.loadMayBeUnplugged = ranges.loadMayBeUnplugged;
    request.temperature = ranges.temperature;
    return request;
}

std::string supplyRequestProblem(const SupplyFirstRequest& r) {
    // Step 1: every value a finite number, in the order the request lists them.
    if (!std::isfinite(r.supplyMin) || !std::isfinite(r.supplyNominal) || !std::isfinite(r.supplyMax)) {
        return finiteProblem("supply", "volts");
    }
    if (!std::isfinite(r.outputVoltage)) return finiteProblem("output voltage", "volts");
    if (!std::isfinite(r.loadMin) || !std::isfinite(r.loadMax)) return finiteProblem("load current", "milliamperes");
    if (!std::isfinite(r.zenerCurrentMin)) return finiteProblem("diode's minimum current", "milliamperes");
    if (!std::isfinite(r.zenerCurrentMax)) return finiteProblem("diode's maximum current", "milliamperes");
    if (r.zenerPower && !std::isfinite(*r.zenerPower)) return finiteProblem("diode's power rating", "watts");
    if (!std::isfinite(r.dynamicResistance)) return "Rd must be a finite number of ohms";
    if (r.dynamicResistanceMin && !std::isfinite(*r.dynamicResistanceMin)) {
        return "Rd's minimum must be a finite number of ohms";
    }
    if (r.resistorTolerance && !std::isfinite(*r.resistorTolerance))
        return "the resistor tolerance must be a finite percentage";
    if (!std::isfinite(r.zenerTolerance)) return "the Zener tolerance must be a finite percentage";
    if (r.zenerTestCurrent && !std::isfinite(*r.zenerTestCurrent)) {
        return finiteProblem("Zener test current", "milliamperes");
    }
    if (r.givenResistance && !std::isfinite(*r.givenResistance)) return "R1 must be a finite number of ohms";
    if (r.outputTolerance && !std::isfinite(*r.outputTolerance))
        return "the output tolerance must be a finite percentage";
    if (r.outputLimits && (!std::isfinite(r.outputLimits->min) || !std::isfinite(r.outputLimits->max))) {
        return finiteProblem("output's range", "volts");
    }

    // Step 2: each value within its own range, each range in order.
    if (!(r.supplyMin > 0)) return "the supply must be above 0 V";
    if (r.supplyMin > r.supplyMax) return rangeProblem("supply", r.supplyMin, r.supplyMax, "V");
    if (!(r.outputVoltage > 0)) return "the output voltage must be above 0 V";
    if (!(r.loadMin >= 0)) return "the load current must be at least 0 mA";
    if (r.loadMin > r.loadMax) return rangeProblem("load", r.loadMin, r.loadMax, "mA");
    if (!(r.zenerCurrentMin >= 0)) return "the diode's minimum current must be at least 0 mA";
    if (!(r.zenerCurrentMax > r.zenerCurrentMin)) return "the diode's maximum current must be above its minimum";
    if (r.zenerPower && !(*r.zenerPower > 0)) return "the diode's power rating must be above 0 W";
    if (!(r.dynamicResistance >= 0)) return "Rd must be at least 0 ohm";
    if (r.dynamicResistanceMin) {
        if (!(*r.dynamicResistanceMin >= 0)) return "Rd's minimum must be at least 0 ohm";
        if (*r.dynamicResistanceMin > r.dynamicResistance) {
            return "Rd's minimum " + number(*r.dynamicResistanceMin) + " ohm is above its maximum " +
                   number(r.dynamicResistance) + " ohm";
        }
    }
    if (r.resistorTolerance && !(*r.resistorTolerance >= 0 && *r.resistorTolerance < 1)) {
        return "the resistor tolerance must be at least 0 % and below 100 %";
    }
    if (!(r.zenerTolerance >= 0 && r.zenerTolerance < 1))
        return "the Zener tolerance must be at least 0 % and below 100 %";
    if (r.zenerTestCurrent) {
        if (!(*r.zenerTestCurrent > 0)) return "the Zener test current must be above 0 mA";
        if (*r.zenerTestCurrent < r.zenerCurrentMin || *r.zenerTestCurrent > r.zenerCurrentMax) {
            return "the Zener test current " + number(*r.zenerTestCurrent) + " mA is outside the diode's range " +
                   number(r.zenerCurrentMin) + " .. " + number(r.zenerCurrentMax) + " mA";
        }
    }
    if (r.givenResistance && !(*r.givenResistance > 0)) return "R1 must be above 0 ohm";
    if (r.outputTolerance && !(*r.outputTolerance > 0 && *r.outputTolerance < 1)) {
        return "the output tolerance must be above 0 % and below 100 %";
    }
    if (r.outputLimits) {
        if (!(r.outputLimits->min < r.outputVoltage)) {
            return "the output's minimum " + number(r.outputLimits->min) + " V must be below the output voltage " +
                   number(r.outputVoltage) + " V";
        }
        if (!(r.outputLimits->max > r.outputVoltage)) {
            return "the output's maximum " + number(r.outputLimits->max) + " V must be above the output voltage " +
                   number(r.outputVoltage) + " V";
        }
    }

    // Step 3: the model's limit. The diode's line Uz + Rd (Iz - Izref) must
    // stay above 0 V down to no current, at the bottom of Uz's tolerance and
    // the top of Rd's range, where its knee is lowest.
    const ZenerDiode diode{r.outputVoltage * (1 - r.zenerTolerance), r.dynamicResistance, referenceCurrentOf(r)};
    if (lineReachesZero(diode, 0)) {
        const double drop = r.dynamicResistance * diode.referenceCurrent / 1000;
        return "the diode's line reaches 0 V: Rd x Izref = " + number(r.dynamicResistance) + " ohm x " +
               number(diode.referenceCurrent) + " mA = " + number(drop) + " V is not below Uz " +
               number(diode.zenerVoltage) + " V; give the datasheet's test current, an Izref below " +
               number(1000 * diode.zenerVoltage / r.dynamicResistance) + " mA";
    }
    return {};
}

double zenerCurrentFromPower(double power, double outputVoltage, double zenerTolerance) {
    return 1000 * power / (kZenerPowerMargin * outputVoltage * (1 + zenerTolerance));
}

double heatedZenerVoltageMax(double power, double outputVoltage, double zenerTolerance,
                             const std::optional<DiodeTemperature>& temperature) {
    const double vzMax = outputVoltage * (1 + zenerTolerance);
    if (!temperature || (!temperature->coefficient && !temperature->thermalResistance)) return vzMax;
    const double dissipation = power / kZenerPowerMargin;
    const CoefficientRange tc = coefficientOf(*temperature);
    double highest = -HUGE_VAL;
    for (const double ambient : {temperature->ambientLow, temperature->ambientHigh}) {
        const double junction = ambient + thermalResistanceOf(*temperature) * dissipation;
        for (const double coefficient : {tc.low, tc.high}) {
            highest = std::max(highest, vzMax + coefficient * (junction - temperature->testTemperature) / 1000);
        }
    }
    return highest;
}

double zenerCurrentFromPower(double power, double outputVoltage, double zenerTolerance,
                             const std::optional<DiodeTemperature>& temperature) {
    // Without a TC, or with TC 0, Vz does not move: the current of Vz max.
    const CoefficientRange tc = temperature ? coefficientOf(*temperature) : CoefficientRange{0, 0};
    if (tc.low == 0 && tc.high == 0) return zenerCurrentFromPower(power, outputVoltage, zenerTolerance);
    return 1000 * power / (kZenerPowerMargin * heatedZenerVoltageMax(power, outputVoltage, zenerTolerance, temperature));
}

BallastWindow ballastWindow(const RegulatorCircuit& c) {
    const CornerBounds b = cornerBounds(c);
    const double t = c.tolerances.resistor;
    BallastWindow window{};

    // The high end: the smaller of the two bounds from above, the diode's
    // minimum first of equals.
    double high = b.diodeMinimum;
    window.highSetBy = WindowBound::DiodeMinimum;
    if (b.outputMinimum < high) {
        high = b.outputMinimum;
        window.highSetBy = WindowBound::OutputMinimum;
    }
    if (b.outputMaximumAbove < high) {
        high = b.outputMaximumAbove;
        window.highSetBy = WindowBound::OutputMaximum;
    }
    if (high == HUGE_VAL) {
        window.high = kLargestSearched;
        window.unboundedAbove = true;
        window.highSetBy = WindowBound::None;
    } else {
        window.high = high / (1 + t);
    }

    // The low end: the largest of the bounds from below; the open load only
    // where it asks for more than the smallest load does.
    double low = b.diodeMaximum;
    window.lowSetBy = WindowBound::DiodeMaximum;
    if (b.openLoad > low) {
        low = b.openLoad;
        window.lowSetBy = WindowBound::OpenLoad;
    }
    if (b.outputMaximum > low) {
        low = b.outputMaximum;
        window.lowSetBy = WindowBound::OutputMaximum;
    }
    if (b.outputMinimumBelow > low) {
        low = b.outputMinimumBelow;
        window.lowSetBy = WindowBound::OutputMinimum;
    }
    if (low > 0) {
        window.low = low / (1 - t);
    } else {
        window.low = 0;
        window.lowSetBy = WindowBound::None;
    }
    window.feasible = window.high > 0 && window.low <= window.high;
    // A corner that no R1 keeps: the end it sets at the edge of the search
    // rather than an infinity, the window not feasible.
    if (window.high == -HUGE_VAL) window.high = 0;
    if (window.low == HUGE_VAL) window.low = kLargestSearched;
    return window;
}

double currentMargin(const RegulatorCircuit& c, double resistance) {
    // The least current's lowest and the most current's highest over Rd are
    // each at an end, so the margin is the smaller of the two ends' margins.
    return lowestOverRd(c, [resistance](const RegulatorCircuit& at) {
        const double t = at.tolerances.resistor;
        const double least =
            cornerLineCurrent(at, at.inputVoltageMin, resistance * (1 + t), at.loadLargest, topDiode(at), true);
        const double most =
            cornerLineCurrent(at, at.inputVoltageMax, resistance * (1 - t), leastLoad(at), bottomDiode(at), false);
        return std::min(least - at.zenerCurrentMin, at.zenerCurrentMax - most);
    });
}

namespace {

// The circuit of a request, R1 not yet chosen.
RegulatorCircuit circuitOf(const SupplyFirstRequest& request) {
    RegulatorCircuit c{};
    c.inputVoltageMin = request.supplyMin;
    c.inputVoltageNominal = request.supplyNominal;
    c.inputVoltageMax = request.supplyMax;
    const double ownTolerance = request.givenResistance ? kGivenResistorTolerance : seriesTolerance(request.series);
    c.tolerances.resistor = request.resistorTolerance.value_or(ownTolerance);
    c.tolerances.zener = request.zenerTolerance;
    c.diode.zenerVoltage = request.outputVoltage;
    c.diode.dynamicResistance = request.dynamicResistance;
    c.diode.lowerResistance = request.dynamicResistanceBelow;
    c.diode.kneeImpedanceGiven = request.kneeImpedanceGiven;
    c.tolerances.rdMin = request.dynamicResistanceMin;
    c.diode.referenceCurrent = referenceCurrentOf(request);
    c.loadSmallest = request.loadMin;
    c.loadLargest = request.loadMax;
    c.zenerCurrentMin = request.zenerCurrentMin;
    c.zenerCurrentMax = request.zenerCurrentMax;
    c.outputLimits = request.outputLimits;
    c.loadMayBeUnplugged = request.loadMayBeUnplugged;
    c.zenerPowerRating = request.zenerPower;
    c.temperature = request.temperature;
    return c;
}

// A resistance to show the circuit at when there is no value: the middle of
// a bounded window, else its low end (at least 1 ohm).
double resistanceToShow(const BallastWindow& window) {
    if (window.feasible && !window.unboundedAbove) return (window.low + window.high) / 2;
    return std::max(window.low, 1.0);
}

// The largest h in [0, hFails) for which `holds(h)`, by bisection; `holds`
// is true at 0 and false at hFails, and holds on one interval from 0.
template <typename Holds>
double largestHolding(double hFails, Holds holds) {
    double yes = 0;
    double no = hFails;
    for (int step = 0; step < 200 && no - yes > 0; ++step) {
        const double middle = yes + (no - yes) / 2;
        if (middle == yes || middle == no) break;
        (holds(middle) ? yes : no) = middle;
    }
    return yes;
}

// The largest nominal R1 that keeps the least diode current, at the lowest
// input, the largest load, R1 and Uz at the top of their ranges, at Izmin;
// +inf when neither the load nor the diode's minimum asks for current.
double diodeMinimumBound(const RegulatorCircuit& c) {
    return lowestOverRd(c, [](const RegulatorCircuit& at) {
        const LimitLine least = lineAtLimit(at, topDiode(at), at.zenerCurrentMin, true);
        const double numerator =
            1000 * (at.inputVoltageMin - least.knee) - least.segment.dynamicResistance * at.zenerCurrentMin;
        const double denominator = (at.loadLargest + at.zenerCurrentMin) * (1 + at.tolerances.resistor);
        if (!(denominator > 0)) return HUGE_VAL;
        return numerator / denominator;
    });
}

// What would open an empty window, each change alone, the diode's line
// (Uz at Izref, Rd) kept.
void findRemedies(SupplyFirstDesign& design) {
    const RegulatorCircuit& c = design.circuit;
    SupplyFirstRequest base = design.request;
    base.zenerTestCurrent = c.diode.referenceCurrent;
    const auto opens = [&base](auto change) {
        SupplyFirstRequest changed = base;
        change(changed);
        return ballastWindow(circuitOf(changed)).feasible;
    };
    const double rd = c.diode.dynamicResistance;

    // The lowest supply: the high end of the window is at or below 0 ohm.
    // The least current at the top of Uz needs Vmin above its knee by
    // Rd Izmin; the lowest output needs Vmin above the output's lower limit.
    // Over Rd's range, the larger need at its two ends.
    if (!(design.window.high > 0)) {
        double needed = highestOverRd(c, [](const RegulatorCircuit& at) {
            const LimitLine least = lineAtLimit(at, topDiode(at), at.zenerCurrentMin, true);
            return least.knee + least.segment.dynamicResistance * at.zenerCurrentMin / 1000;
        });
        bool reachable = true;
        if (c.outputLimits) {
            needed = std::max(needed, c.outputLimits->min);
            reachable = !std::isinf(highestOverRd(
                c, [](const RegulatorCircuit& at) { return currentToReach(at.outputLimits->min, bottomDiode(at)); }));
        }
        if (reachable && needed >= c.inputVoltageMin) {
            design.supplyMinTooLow = true;
            design.supplyMinNeeded = needed;
        }
    }

    // The least diode maximum, by bisection: a larger maximum lowers the low
    // end (Izref held, so the high end stays), so the window opens at one
    // value and stays open above it.
    if (!design.supplyMinTooLow) {
        const auto opensWith = [&opens](double maximum) {
            return opens([maximum](SupplyFirstRequest& r) { r.zenerCurrentMax = maximum; });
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
            SupplyFirstRequest changed = base;
            changed.zenerCurrentMax = open;
            RegulatorCircuit circuit = circuitOf(changed);
            circuit.ballastResistance = resistanceToShow(ballastWindow(circuit));
            if (std::isfinite(circuit.ballastResistance) && circuit.ballastResistance > 0) {
                design.zenerClassNeeded = zenerPowerClass(analyseCircuit(circuit).zenerPowerMax);
            }
        }
    }

    // The widest supply range about the same middle m: the high end rises
    // and the low end falls as the range narrows, so it opens below one
    // half-width and stays closed above it.
    {
        const double middle = (c.inputVoltageMin + c.inputVoltageMax) / 2;
        const auto opensAt = [&opens, middle](double half) {
            return opens([middle, half](SupplyFirstRequest& r) {
                r.supplyMin = middle - half;
                r.supplyMax = middle + half;
            });
        };
        if (opensAt(0)) {
            const double half = largestHolding(middle, opensAt);
            design.supplyRangeLow = middle - half;
            design.supplyRangeHigh = middle + half;
        }
    }

    // The Rd at which the diode's limits open the window. Rd enters both ends
    // through the knee (Uk = Uz - Rd Izref) and through the Rd Iz terms:
    //   lowNumerator(Rd)  = lowNumerator(0)  + Rd (Izref - Izmin)
    //   highNumerator(Rd) = highNumerator(0) - Rd (Izmax - Izref)
    // and they are open when a highNumerator <= b lowNumerator. Reported
    // when that Rd is above the diode's and opens the whole window, the
    // output limits included; not when Rd is a range, whose lower end, not the
    // part's own Rd, binds the diode's limits.
    if (rdRange(c.diode, c.tolerances).exact() && !c.diode.lowerResistance) {
        const double t = c.tolerances.resistor;
        const double izref = c.diode.referenceCurrent;
        const double lowNumerator = 1000 * (c.inputVoltageMin - kneeVoltage(topDiode(c))) - rd * c.zenerCurrentMin;
        const double highNumerator = 1000 * (c.inputVoltageMax - kneeVoltage(bottomDiode(c))) - rd * c.zenerCurrentMax;
        const double a = (c.loadLargest + c.zenerCurrentMin) * (1 + t);
        const double b = (leastLoad(c) + c.zenerCurrentMax) * (1 - t);
        const double low0 = lowNumerator - rd * (izref - c.zenerCurrentMin);
        const double high0 = highNumerator + rd * (c.zenerCurrentMax - izref);
        const double slope = a * (c.zenerCurrentMax - izref) + b * (izref - c.zenerCurrentMin);
        if (a > 0 && slope > 0) {
            // A part in 10^9 beyond the boundary, on the side that opens the window.
            const double needed = (a * high0 - b * low0) / slope * (1 + 1e-9);
            const bool opensThere = opens([needed](SupplyFirstRequest& r) { r.dynamicResistance = needed; });
            if (needed > rd && low0 + needed * (izref - c.zenerCurrentMin) > 0 && opensThere) {
                design.rdNeeded = needed;
                design.rdMustRise = true;
            }
        }
    }
}

// The candidates table: up to kCandidateRows values around `chosen`, and
// the design's analysis, the chosen's row.
void fillCandidates(SupplyFirstDesign& design, const std::vector<double>& inside, std::size_t chosen) {
    const std::size_t rows = std::min<std::size_t>(inside.size(), kCandidateRows);
    const std::size_t before = (rows - 1) / 2;
    const std::size_t first = std::min(chosen > before ? chosen - before : 0, inside.size() - rows);
    RegulatorCircuit circuit = design.circuit;
    design.candidates.reserve(rows);
    for (std::size_t i = first; i < first + rows; ++i) {
        circuit.ballastResistance = inside[i];
        // The chosen value's analysis is the design's, its temperature block
        // whole; the other rows show none of that block's comparisons.
        const TemperatureDetail detail = i == chosen ? TemperatureDetail::Full : TemperatureDetail::CornersOnly;
        design.candidates.push_back({inside[i], currentMargin(circuit, inside[i]), analyseCircuit(circuit, detail)});
        if (i == chosen) design.analysis = design.candidates.back().analysis;
    }
}

}  // namespace

SupplyFirstDesign designFromSupply(const SupplyFirstRequest& request) {
    SupplyFirstDesign design;
    design.request = request;
    design.circuit = circuitOf(request);
    RegulatorCircuit& c = design.circuit;
    design.window = ballastWindow(c);
    c.ballastResistance = resistanceToShow(design.window);

    if (request.givenResistance) {
        // Step 1: R1 given. It is checked where it is; the window and, when
        // it is empty, what would open it, are shown beside it.
        const double r1 = *request.givenResistance;
        design.resistanceGiven = true;
        design.givenInWindow = design.window.feasible && r1 >= design.window.low && r1 <= design.window.high;
        design.chosen = r1;
        design.chosenMargin = currentMargin(c, r1);
        design.marginKept = leastCornerCurrent(c, r1) >= c.zenerCurrentMin * (1 + kLeastPowerMargin);
        c.ballastResistance = r1;
        design.analysis = analyseCircuit(c);
        if (!design.window.feasible) findRemedies(design);
        return design;
    }

    if (design.window.feasible) {
        // Step 2: the series' values inside the window, and the pick's choice.
        const std::vector<double> inside = valuesIn(design.window, request.series);
        design.valuesInWindow = inside.size();
        if (!inside.empty()) {
            const PickedValue picked = pickAmong(c, inside, request.pick);
            design.chosen = inside[picked.index];
            design.chosenMargin = currentMargin(c, *design.chosen);
            design.marginKept = picked.marginKept;
            for (std::size_t i = 0; i < inside.size(); ++i) {
                if (i != picked.index) design.others.push_back(inside[i]);
            }
            c.ballastResistance = *design.chosen;
            if (request.candidatesWanted) {
                fillCandidates(design, inside, picked.index);
            } else {
                design.analysis = analyseCircuit(c);
            }
            return design;
        }
        // Step 3: no value of the series fits; a finer series may, and the
        // pick chooses among its values as it would have here.
        for (auto finer = finerSeries(request.series); finer; finer = finerSeries(*finer)) {
            RegulatorCircuit other = c;
            other.tolerances.resistor = request.resistorTolerance.value_or(seriesTolerance(*finer));
            const std::vector<double> values = valuesIn(ballastWindow(other), *finer);
            if (values.empty()) continue;
            design.finerSeriesWithValue = *finer;
            design.finerSeriesValue = values[pickAmong(other, values, request.pick).index];
            break;
        }
        return design;
    }

    // Step 4: no R1 works. What would, all else kept; and the design at the
    // value nearest to working, for its verdict.
    findRemedies(design);
    const double bound = diodeMinimumBound(c);
    if (bound > 0 && std::isfinite(bound)) {
        const double value = standardNeighbours(bound, request.series).below;
        if (value >= kSmallestSearched) {
            design.nearest = value;
            c.ballastResistance = value;
            design.analysis = analyseCircuit(c);
        }
    }
    return design;
}
