#include "analysis/Thermal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

// The figure a model takes from two that should agree, a (given) and
// 1000 / b (converted): the larger, as the conservative choice for both
// the thermal resistance and the derating.
std::optional<ThermalFigure> larger(std::optional<double> given, std::optional<double> other) {
    std::optional<ThermalFigure> figure;
    if (given) figure = ThermalFigure{*given, ThermalSource::Given};
    if (other && *other > 0) {
        const double converted = 1000 / *other;
        if (!figure || converted > figure->value) figure = ThermalFigure{converted, ThermalSource::Converted};
    }
    return figure;
}

// The point of `heated` with its junction at `junction`.
SelfHeatedPoint pointAt(double vin, double resistance, double load, const HeatedDiode& heated, double junction,
                        HeatingState state) {
    SelfHeatedPoint result{};
    result.zenerVoltage = zenerVoltageAt(heated, junction);
    result.point = solveNode(vin, resistance, load, withZenerVoltage(heated.diode, result.zenerVoltage));
    result.power = result.point.outputVoltage * result.point.zenerCurrent / 1000;
    result.junctionTemperature = junction;
    result.state = state;
    return result;
}

}  // namespace

std::optional<ThermalFigure> thermalResistance(const ThermalData& data) { return larger(data.rthJa, data.derating); }

std::optional<ThermalFigure> powerDerating(const ThermalData& data) { return larger(data.derating, data.rthJa); }

std::optional<double> deratedPower(const ThermalData& data, double ambient) {
    if (ambient <= data.ratingTemperature) return data.ptot;
    const std::optional<ThermalFigure> derating = powerDerating(data);
    if (!derating) return std::nullopt;
    const double power = data.ptot - derating->value * (ambient - data.ratingTemperature) / 1000;
    return power > 0 ? power : 0;
}

std::optional<ThermalData> thermalData(const ZenerPart& part) {
    if (!part.ptot) return std::nullopt;
    const std::string_view condition = part.ptotCondition;
    const std::size_t at = condition.find("<=");
    if (at == std::string_view::npos) return std::nullopt;
    const char* first = condition.data() + at + 2;
    const char* last = condition.data() + condition.size();
    int degrees = 0;
    const auto [end, error] = std::from_chars(first, last, degrees);
    if (error != std::errc() || end == last || *end != 'C') return std::nullopt;

    ThermalData data;
    data.rthJa = part.rthJa;
    data.derating = part.derating;
    data.ptot = *part.ptot;
    data.ratingTemperature = degrees;
    data.coefficient = temperatureCoefficient(part);
    return data;
}

double zenerVoltageAt(const HeatedDiode& heated, double junctionTemperature) {
    return heated.diode.zenerVoltage + heated.coefficient * (junctionTemperature - heated.testTemperature) / 1000;
}

namespace {

// The rise u = TJ - TA where the loop settles on one line of the diode (one
// slope), from the quadratic in Thermal.h's step 3: its larger root, where
// the concave residual falls through 0. None where nothing limits the
// current (Runaway).
std::optional<double> loopRise(double inputVoltage, double resistance, double loadCurrent, const ZenerDiode& line,
                               const HeatedDiode& heated) {
    const double ia = linearZenerCurrent(inputVoltage, resistance, loadCurrent, line);
    const double va = kneeVoltage(line) + line.dynamicResistance * ia / 1000;
    const double tc = heated.coefficient / 1000;
    const double sum = resistance + line.dynamicResistance;
    const double a = 1000 * tc / sum;
    const double b = tc * resistance / sum;
    const double k = heated.thermalResistance / 1000;
    const double alpha = k * a * b;
    const double beta = 1 - k * (b * ia - a * va);
    const double gamma = -k * va * ia;
    const double root = std::sqrt(beta * beta - 4 * alpha * gamma);
    const double denominator = beta + root;
    if (denominator > 0) return -2 * gamma / denominator;
    // Only on the second segment of two (the line extended back to the
    // ambient passes no current there, gamma >= 0): both roots above 0, the
    // larger one the settled point.
    if (alpha > 0 && root >= 0) return (root - beta) / (2 * alpha);
    return std::nullopt;
}

}  // namespace

SelfHeatedPoint selfHeatedPoint(double inputVoltage, double resistance, double loadCurrent, double ambient,
                                const HeatedDiode& heated) {
    // Step 1: the node at the ambient.
    const ZenerDiode atAmbient = withZenerVoltage(heated.diode, zenerVoltageAt(heated, ambient));
    const double ia = linearZenerCurrent(inputVoltage, resistance, loadCurrent, atAmbient);
    // Step 2: off at the ambient, it stays there.
    if (!(ia > 0)) return pointAt(inputVoltage, resistance, loadCurrent, heated, ambient, HeatingState::Settled);
    // Step 3: the loop's quadratic in the rise u, on the segment the current
    // at the ambient lies on; with two slopes, if the settled current lies on
    // the other segment, the quadratic of that segment's line instead.
    const ZenerDiode line = nodeSegment(inputVoltage, resistance, loadCurrent, atAmbient);
    std::optional<double> rise = loopRise(inputVoltage, resistance, loadCurrent, line, heated);
    if (rise && heated.diode.lowerResistance) {
        const ZenerDiode settled = withZenerVoltage(heated.diode, zenerVoltageAt(heated, ambient + *rise));
        // The two lines differ in their slopes alone (both through Izref, Uz).
        const double settledSlope = nodeSegment(inputVoltage, resistance, loadCurrent, settled).dynamicResistance;
        if (settledSlope != line.dynamicResistance) {
            ZenerDiode other = line;
            other.dynamicResistance = settledSlope;
            rise = loopRise(inputVoltage, resistance, loadCurrent, other, heated);
        }
    }
    if (!rise) {
        SelfHeatedPoint start = pointAt(inputVoltage, resistance, loadCurrent, heated, ambient, HeatingState::Runaway);
        start.junctionTemperature = std::numeric_limits<double>::infinity();
        return start;
    }
    // Step 4: the node at the settled junction.
    return pointAt(inputVoltage, resistance, loadCurrent, heated, ambient + *rise, HeatingState::Settled);
}

TemperatureWorstCase temperatureWorstCase(double inputVoltage, double resistance, double loadCurrent, double ambientLow,
                                          double ambientHigh, CoefficientRange coefficient, const HeatedDiode& heated) {
    const auto corner = [&](double ambient, double tc) {
        HeatedDiode at = heated;
        at.coefficient = tc;
        return TemperatureCorner{ambient, tc, selfHeatedPoint(inputVoltage, resistance, loadCurrent, ambient, at)};
    };
    TemperatureWorstCase worst{};
    worst.corners[0] = corner(ambientLow, coefficient.low);
    worst.corners[1] = corner(ambientLow, coefficient.high);
    worst.corners[2] = corner(ambientHigh, coefficient.low);
    worst.corners[3] = corner(ambientHigh, coefficient.high);
    worst.lowestZenerVoltage = worst.corners[0];
    worst.highestZenerVoltage = worst.corners[0];
    for (const TemperatureCorner& c : worst.corners) {
        worst.runaway = worst.runaway || c.heated.state == HeatingState::Runaway;
        if (c.heated.zenerVoltage < worst.lowestZenerVoltage.heated.zenerVoltage) worst.lowestZenerVoltage = c;
        if (c.heated.zenerVoltage > worst.highestZenerVoltage.heated.zenerVoltage) worst.highestZenerVoltage = c;
    }
    return worst;
}
