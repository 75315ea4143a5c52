#include "report/Plot.h"

#include "report/DoubleText.h"
#include "report/SheetText.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr double kWidth = 820;
constexpr double kHeight = 940;
constexpr double kLeft = 100;  // plot area of both charts, in pixels
constexpr double kRight = 780;

constexpr const char* kLargestLoadColour = "#1f5fbf";
constexpr const char* kSmallestLoadColour = "#e07b00";
constexpr const char* kLimitColour = "#c8102e";
constexpr const char* kNominalColour = "#555555";

char labelMark(char mark) { return mark >= 0x21 && mark <= 0x7e ? mark : '.'; }

std::string escapeXml(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// A pixel coordinate: two decimals, always a point.
std::string px(double value) { return fixedText(value, 2); }

// "x,y" of a point in pixels, appended to a list of points.
void appendPoint(std::string& list, double x, double y) {
    appendFixedText(list, x, 2);
    list += ',';
    appendFixedText(list, y, 2);
}

std::string quantity(double value, const char* unit, char mark) {
    return escapeXml(formatQuantity(value, labelMark(mark))) + " " + unit;
}

// A linear axis: data range and pixel range, with "nice" ticks (1, 2 or 5
// times a power of ten, five to ten of them).
struct Axis {
    double low;
    double high;
    double pixelLow;
    double pixelHigh;
    double step = 0;

    double toPixel(double value) const { return pixelLow + (value - low) / (high - low) * (pixelHigh - pixelLow); }
};

// Widens [low, high] a little on both sides, keeps `anchor` (when given)
// inside, and chooses the tick step.
Axis makeAxis(double low, double high, double pixelLow, double pixelHigh, double padding) {
    double span = high - low;
    const double scale = std::max(std::fabs(low), std::fabs(high));
    if (!(span > 1e-9 * scale) || !(span > 0)) {
        // A flat line (Rd of nearly nothing): show it in a band around it.
        const double half = scale > 0 ? scale * 0.01 : 1;
        low -= half;
        high += half;
        span = high - low;
    }
    Axis axis{low - padding * span, high + padding * span, pixelLow, pixelHigh};
    const double rough = (axis.high - axis.low) / 7;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double multiple : {1.0, 2.0, 5.0, 10.0}) {
        axis.step = multiple * power;
        if (axis.step >= rough) break;
    }
    return axis;
}

std::vector<double> ticks(const Axis& axis) {
    std::vector<double> values;
    const double first = std::ceil(axis.low / axis.step);
    for (double k = first; k * axis.step <= axis.high + 1e-9 * axis.step; k += 1) {
        values.push_back(k * axis.step);
        if (values.size() > 20) break;
    }
    return values;
}

// A tick label: as many decimals as the step needs.
std::string tickLabel(double value, double step, char mark) {
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    const double magnitude = std::max(std::fabs(value), std::fabs(step));
    const bool fixed = magnitude < 1e7 && decimals <= 12;
    std::string text = fixed ? fixedText(value, decimals, labelMark(mark)) : generalText(value, 6, labelMark(mark));
    // A negative number that shows as zero ("-0", "-0.00") is shown as zero.
    // Only a fixed text has a mark among its zeros, and it has it at a known
    // place (the mark may itself be a '0').
    if (text[0] == '-') {
        const std::size_t point = fixed && decimals > 0 ? text.size() - static_cast<std::size_t>(decimals) - 1 : 0;
        bool zero = true;
        for (std::size_t i = 1; i < text.size(); ++i) zero = zero && (i == point || text[i] == '0');
        if (zero) text.erase(0, 1);
    }
    return escapeXml(text);
}

// A pixel coordinate written into the picture (px's text).
struct Px {
    double value;
};

// The picture's text, written piece by piece.
class Svg {
public:
    Svg& operator<<(std::string_view text) {
        text_ += text;
        return *this;
    }
    Svg& operator<<(Px coordinate) {
        appendFixedText(text_, coordinate.value, 2);
        return *this;
    }

    void line(const char* id, double x1, double y1, double x2, double y2, const char* colour, double width,
              const char* dash = nullptr, const char* cls = nullptr) {
        *this << "  <line";
        if (id) *this << " id=\"" << id << "\"";
        if (cls) *this << " class=\"" << cls << "\"";
        *this << " x1=\"" << Px{x1} << "\" y1=\"" << Px{y1} << "\" x2=\"" << Px{x2} << "\" y2=\"" << Px{y2}
              << "\" stroke=\"" << colour << "\" stroke-width=\"" << Px{width} << "\"";
        if (dash) *this << " stroke-dasharray=\"" << dash << "\"";
        *this << "/>\n";
    }

    void text(double x, double y, const std::string& content, const char* anchor = "start", double size = 13,
              const char* cls = nullptr, const char* extra = nullptr) {
        *this << "  <text";
        if (cls) *this << " class=\"" << cls << "\"";
        *this << " x=\"" << Px{x} << "\" y=\"" << Px{y} << "\" font-size=\"" << Px{size} << "\" text-anchor=\""
              << anchor << "\"";
        if (extra) *this << " " << extra;
        *this << ">" << content << "</text>\n";
    }

    const std::string& str() const { return text_; }

private:
    std::string text_;
};

// Frame, grid, ticks and axis titles of one chart. Tick labels sit on the
// tick position: x labels centred under it, y labels with their baseline
// shifted down (dy) by about a third of the font size so they look centred.
void drawAxes(Svg& svg, const Axis& x, const Axis& y, const std::string& xTitle, const std::string& yTitle, char mark) {
    const double top = y.pixelHigh;
    const double bottom = y.pixelLow;
    svg << "  <rect x=\"" << Px{x.pixelLow} << "\" y=\"" << Px{top} << "\" width=\"" << Px{x.pixelHigh - x.pixelLow}
        << "\" height=\"" << Px{bottom - top} << "\" fill=\"#ffffff\" stroke=\"#222222\" stroke-width=\"1\"/>\n";
    for (double value : ticks(x)) {
        const double at = x.toPixel(value);
        svg.line(nullptr, at, top, at, bottom, "#e4e4e4", 1);
        svg.line(nullptr, at, bottom, at, bottom + 6, "#222222", 1, nullptr, "tick-x");
        svg.text(at, bottom + 22, tickLabel(value, x.step, mark), "middle", 13, "tick-label-x");
    }
    for (double value : ticks(y)) {
        const double at = y.toPixel(value);
        svg.line(nullptr, x.pixelLow, at, x.pixelHigh, at, "#e4e4e4", 1);
        svg.line(nullptr, x.pixelLow - 6, at, x.pixelLow, at, "#222222", 1, nullptr, "tick-y");
        svg.text(x.pixelLow - 10, at, tickLabel(value, y.step, mark), "end", 13, "tick-label-y",
                 ("dy=\"" + px(13 * 0.35) + "\"").c_str());
    }
    svg.text((x.pixelLow + x.pixelHigh) / 2, bottom + 46, xTitle, "middle", 14);
    const double middle = (top + bottom) / 2;
    svg.text(x.pixelLow - 72, middle, yTitle, "middle", 14, nullptr,
             ("transform=\"rotate(-90 " + px(x.pixelLow - 72) + " " + px(middle) + ")\"").c_str());
}

// A label at the right end of a line, inside the chart, above the line.
void endLabel(Svg& svg, const Axis& x, double y, const std::string& label, const char* colour) {
    svg << "  <text x=\"" << Px{x.pixelHigh - 8} << "\" y=\"" << Px{y - 7}
        << "\" font-size=\"13\" text-anchor=\"end\" fill=\"" << colour << "\">" << label << "</text>\n";
}

// The nominal input voltage across a chart: a dotted upright line with its
// value at the foot.
void markNominal(Svg& svg, const char* id, const Axis& x, const Axis& y, double nominal, char mark) {
    const double at = x.toPixel(nominal);
    svg.line(id, at, y.pixelHigh, at, y.pixelLow, kNominalColour, 1.2, "3 3");
    svg.text(at + 5, y.pixelLow - 8, "nominal " + quantity(nominal, "V", mark), "start", 12, nullptr,
             "fill=\"#444444\"");
}

// A polyline through `points` (x, y in data units), with a dot at each end
// where the corners of the design are.
void dataPolyline(Svg& svg, const char* id, const Axis& x, const Axis& y,
                  const std::vector<std::pair<double, double>>& points, const char* colour) {
    std::string list;
    for (const auto& [vx, vy] : points) {
        if (!list.empty()) list += ' ';
        appendPoint(list, x.toPixel(vx), y.toPixel(vy));
    }
    svg << "  <polyline id=\"" << id << "\" points=\"" << list << "\" fill=\"none\" stroke=\"" << colour
        << "\" stroke-width=\"3.00\"/>\n";
    for (const auto* end : {&points.front(), &points.back()}) {
        svg << "  <circle cx=\"" << Px{x.toPixel(end->first)} << "\" cy=\"" << Px{y.toPixel(end->second)}
            << "\" r=\"4.5\" fill=\"" << colour << "\"/>\n";
    }
}

// A band between two polylines over the same x range.
void band(Svg& svg, const std::string& id, const Axis& x, const Axis& y,
          const std::vector<std::pair<double, double>>& lower, const std::vector<std::pair<double, double>>& upper,
          const char* colour) {
    std::string list;
    for (const auto& [vx, vy] : lower) {
        appendPoint(list, x.toPixel(vx), y.toPixel(vy));
        list += ' ';
    }
    for (auto point = upper.rbegin(); point != upper.rend(); ++point) {
        appendPoint(list, x.toPixel(point->first), y.toPixel(point->second));
        list += ' ';
    }
    list.pop_back();
    svg << "  <polygon id=\"" << id << "\" points=\"" << list << "\" fill=\"" << colour
        << "\" fill-opacity=\"0.15\" stroke=\"none\"/>\n";
}

// The diode current and the output voltage over the input range for one
// load and one set of parts: piecewise linear, with a kink where the diode
// cuts off (the input at which the linear current crosses 0) and, with two
// slopes, one where the current crosses Izref (the output at Uz).
struct Trace {
    std::vector<std::pair<double, double>> current;
    std::vector<std::pair<double, double>> output;
};

Trace trace(double vLow, double vHigh, double resistance, double load, const ZenerDiode& diode) {
    std::vector<double> inputs = {vLow};
    const double kink = kneeVoltage(diode) + resistance * load / 1000;
    if (kink > vLow && kink < vHigh) inputs.push_back(kink);
    if (diode.lowerResistance) {
        const double atIzref = diode.zenerVoltage + resistance * (load + diode.referenceCurrent) / 1000;
        if (atIzref > std::max(vLow, kink) && atIzref < vHigh) inputs.push_back(atIzref);
    }
    inputs.push_back(vHigh);
    Trace t;
    for (double vin : inputs) {
        const OperatingPoint point = solveNode(vin, resistance, load, diode);
        t.current.emplace_back(vin, point.zenerCurrent);
        t.output.emplace_back(vin, point.outputVoltage);
    }
    return t;
}

}  // namespace

std::string plotSvg(const RegulatorCircuit& c, const CircuitAnalysis& a, char mark) {
    const double vLow = c.inputVoltageMin;
    const double vHigh = c.inputVoltageMax;
    const bool tolerant = c.tolerances.resistor > 0 || c.tolerances.zener > 0;
    ZenerDiode top = c.diode;
    top.zenerVoltage = c.diode.zenerVoltage * (1 + c.tolerances.zener);
    ZenerDiode bottom = c.diode;
    bottom.zenerVoltage = c.diode.zenerVoltage * (1 - c.tolerances.zener);
    const double rTop = c.ballastResistance * (1 + c.tolerances.resistor);
    const double rBottom = c.ballastResistance * (1 - c.tolerances.resistor);

    const Trace largest = trace(vLow, vHigh, c.ballastResistance, c.loadLargest, c.diode);
    const Trace smallest = trace(vLow, vHigh, c.ballastResistance, c.loadSmallest, c.diode);
    // The band's edges: the least current (R1 and Uz at the top) and the most
    // (both at the bottom); the lowest output (R1 top, Uz bottom) and the highest.
    const Trace largestLeast = trace(vLow, vHigh, rTop, c.loadLargest, top);
    const Trace largestMost = trace(vLow, vHigh, rBottom, c.loadLargest, bottom);
    const Trace smallestLeast = trace(vLow, vHigh, rTop, c.loadSmallest, top);
    const Trace smallestMost = trace(vLow, vHigh, rBottom, c.loadSmallest, bottom);
    const Trace largestLowOut = trace(vLow, vHigh, rTop, c.loadLargest, bottom);
    const Trace largestHighOut = trace(vLow, vHigh, rBottom, c.loadLargest, top);
    const Trace smallestLowOut = trace(vLow, vHigh, rTop, c.loadSmallest, bottom);
    const Trace smallestHighOut = trace(vLow, vHigh, rBottom, c.loadSmallest, top);

    // The upper chart: diode current. Zero is on the scale, both limits and
    // the open load.
    double currentLow = std::min({0.0, c.zenerCurrentMin, a.zenerCurrentLowest});
    double currentHigh = std::max({c.zenerCurrentMax, a.zenerCurrentHighest, a.openLoad.mostCurrent.zenerCurrent});
    const double outputLow = std::min(a.outputVoltageMin, c.diode.zenerVoltage);
    const double outputHigh = std::max({a.outputVoltageMax, c.diode.zenerVoltage, a.openLoad.outputVoltageHighest});

    const Axis inputTop = makeAxis(vLow, vHigh, kLeft, kRight, 0.06);
    const Axis current = makeAxis(currentLow, currentHigh, 440, 110, 0.06);
    const Axis inputBottom = makeAxis(vLow, vHigh, kLeft, kRight, 0.06);
    const Axis output = makeAxis(outputLow, outputHigh, 840, 560, 0.12);

    Svg svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Px{kWidth} << "\" height=\"" << Px{kHeight}
        << "\" viewBox=\"0 0 " << Px{kWidth} << " " << Px{kHeight}
        << "\" font-family=\"Liberation Sans, DejaVu Sans, Arial, Helvetica, sans-serif\">\n";
    svg << "  <rect width=\"100%\" height=\"100%\" fill=\"#fafafa\"/>\n";

    svg.text(kWidth / 2, 32,
             "Zener shunt regulator: Un = " + quantity(c.diode.zenerVoltage, "V", mark) +
                 ", R1 = " + quantity(c.ballastResistance, "\u03a9", mark) +
                 ", Rd = " + quantity(c.diode.dynamicResistance, "\u03a9", mark),
             "middle", 18, nullptr, "font-weight=\"bold\"");
    std::string subtitle = "input " + quantity(vLow, "V", mark) + " to " + quantity(vHigh, "V", mark) + ", nominal " +
                           quantity(c.inputVoltageNominal, "V", mark) + "; load " +
                           quantity(c.loadSmallest, "mA", mark) + " to " + quantity(c.loadLargest, "mA", mark);
    if (tolerant) {
        subtitle += "; bands: R1 \u00b1" + quantity(100 * c.tolerances.resistor, "%", mark) + ", Uz \u00b1" +
                    quantity(100 * c.tolerances.zener, "%", mark);
    }
    svg.text(kWidth / 2, 56, subtitle, "middle", 14);
    // Legend.
    const double legendY = 84;
    svg.line(nullptr, 190, legendY, 230, legendY, kLargestLoadColour, 3);
    svg.text(238, legendY + 5, "largest load " + quantity(c.loadLargest, "mA", mark));
    svg.line(nullptr, 420, legendY, 460, legendY, kSmallestLoadColour, 3);
    svg.text(468, legendY + 5, "smallest load " + quantity(c.loadSmallest, "mA", mark));

    // Upper chart.
    svg << "<g id=\"current-chart\">\n";
    drawAxes(svg, inputTop, current, "Input voltage, V", "Diode current, mA", mark);
    if (tolerant) {
        band(svg, "zener-largest-load-band", inputTop, current, largestLeast.current, largestMost.current,
             kLargestLoadColour);
        band(svg, "zener-smallest-load-band", inputTop, current, smallestLeast.current, smallestMost.current,
             kSmallestLoadColour);
    }
    svg.line("zener-limit-max", inputTop.pixelLow, current.toPixel(c.zenerCurrentMax), inputTop.pixelHigh,
             current.toPixel(c.zenerCurrentMax), kLimitColour, 1.5, "7 4");
    endLabel(svg, inputTop, current.toPixel(c.zenerCurrentMax),
             "diode maximum " + quantity(c.zenerCurrentMax, "mA", mark), kLimitColour);
    svg.line("zener-limit-min", inputTop.pixelLow, current.toPixel(c.zenerCurrentMin), inputTop.pixelHigh,
             current.toPixel(c.zenerCurrentMin), kLimitColour, 1.5, "7 4");
    endLabel(svg, inputTop, current.toPixel(c.zenerCurrentMin),
             "diode minimum " + quantity(c.zenerCurrentMin, "mA", mark), kLimitColour);
    markNominal(svg, "nominal-input-current", inputTop, current, c.inputVoltageNominal, mark);
    dataPolyline(svg, "zener-largest-load", inputTop, current, largest.current, kLargestLoadColour);
    dataPolyline(svg, "zener-smallest-load", inputTop, current, smallest.current, kSmallestLoadColour);
    // The corners that break a limit, over the tolerances.
    const BoxedPoint* corners[] = {&a.lowInputLargestLoad, &a.lowInputSmallestLoad, &a.highInputLargestLoad,
                                   &a.highInputSmallestLoad};
    for (const BoxedPoint* corner : corners) {
        const double least = corner->leastCurrent.zenerCurrent;
        const double most = corner->mostCurrent.zenerCurrent;
        const bool below = a.belowMinimumBy > 0 && least < c.zenerCurrentMin;
        const bool above = a.aboveMaximumBy > 0 && most > c.zenerCurrentMax;
        if (!below && !above) continue;
        svg << "  <circle class=\"limit-broken\" cx=\"" << Px{inputTop.toPixel(corner->inputVoltage)} << "\" cy=\""
            << Px{current.toPixel(below ? least : most)} << "\" r=\"9\" fill=\"none\" stroke=\"" << kLimitColour
            << "\" stroke-width=\"2.50\"/>\n";
    }
    svg << "  <circle id=\"open-load\" cx=\"" << Px{inputTop.toPixel(vHigh)} << "\" cy=\""
        << Px{current.toPixel(a.openLoad.nominal.zenerCurrent)} << "\" r=\"5\" fill=\"#ffffff\" stroke=\""
        << kNominalColour << "\" stroke-width=\"2.00\"/>\n";
    svg << "  <text x=\"" << Px{inputTop.toPixel(vHigh) - 10} << "\" y=\""
        << Px{current.toPixel(a.openLoad.nominal.zenerCurrent) + 4}
        << "\" font-size=\"12\" text-anchor=\"end\" fill=\"#444444\">load unplugged "
        << quantity(a.openLoad.nominal.zenerCurrent, "mA", mark) << "</text>\n";
    svg << "</g>\n";

    // Lower chart.
    svg << "<g id=\"output-chart\">\n";
    drawAxes(svg, inputBottom, output, "Input voltage, V", "Output voltage, V", mark);
    if (tolerant) {
        band(svg, "output-largest-load-band", inputBottom, output, largestLowOut.output, largestHighOut.output,
             kLargestLoadColour);
        band(svg, "output-smallest-load-band", inputBottom, output, smallestLowOut.output, smallestHighOut.output,
             kSmallestLoadColour);
    }
    svg.line("output-un", inputBottom.pixelLow, output.toPixel(c.diode.zenerVoltage), inputBottom.pixelHigh,
             output.toPixel(c.diode.zenerVoltage), kNominalColour, 1.2, "7 4");
    // At the left end: the right end holds the corners' dots.
    svg.text(
        inputBottom.pixelLow + 8, output.toPixel(c.diode.zenerVoltage) - 7,
        "Un " + quantity(c.diode.zenerVoltage, "V", mark) + " at " + quantity(c.diode.referenceCurrent, "mA", mark),
        "start", 13, nullptr, ("fill=\"" + std::string(kNominalColour) + "\"").c_str());
    markNominal(svg, "nominal-input-output", inputBottom, output, c.inputVoltageNominal, mark);
    dataPolyline(svg, "output-largest-load", inputBottom, output, largest.output, kLargestLoadColour);
    dataPolyline(svg, "output-smallest-load", inputBottom, output, smallest.output, kSmallestLoadColour);
    svg.text(inputBottom.pixelLow, output.pixelHigh - 10,
             "swing " + quantity(a.outputVoltageMax - a.outputVoltageMin, "V", mark) +
                 " over the corners; " +
                 (c.diode.lowerResistance
                      ? "regulation holds from " + std::string(c.diode.kneeImpedanceGiven ? "IzK " : "Izmin ") +
                            quantity(c.zenerCurrentMin, "mA", mark) + ", no voltage guaranteed below"
                      : "the diode conducts nothing below " + quantity(kneeVoltage(c.diode), "V", mark)),
             "start", 12, nullptr, "fill=\"#444444\"");
    svg << "</g>\n";
    svg << "</svg>\n";
    return svg.str();
}
