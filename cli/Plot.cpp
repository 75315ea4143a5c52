/*
 * Builds the whole picture as one string of SVG markup. plotSvg first fixes the axes from the
 * sheet's values, then appends elements to an Svg in drawing order, so what comes later is painted
 * over what came before. makeAxis sets the range and tick step that drawAxes and ticks rely on,
 * and data values become pixels through Axis::toPixel. Numbers for the reader go through quantity
 * or tickLabel, which escape them, while coordinates go through px. Svg itself escapes nothing, so
 * text must be ready as markup when it arrives.
 */
#include "Plot.h"

#include "SheetText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

constexpr double kWidth = 820;
constexpr double kHeight = 940;
constexpr double kLeft = 100;   // plot area of both charts, in pixels
constexpr double kRight = 780;

constexpr const char* kLargestLoadColour = "#1f5fbf";
constexpr const char* kSmallestLoadColour = "#e07b00";
constexpr const char* kLimitColour = "#c8102e";
constexpr const char* kNominalColour = "#555555";

// The mark in the picture's numbers: the decimal mark when it is printable
// ASCII, '.' otherwise.
char labelMark(char decimalMark) { return decimalMark >= 0x21 && decimalMark <= 0x7e ? decimalMark : '.'; }

std::string escapeXml(const std::string& text)
{
    // One pass over the input, so the '&' that starts a replacement is not escaped again. Bytes of
    // UTF-8 beyond ASCII match no case and pass unchanged.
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
std::string px(double value)
{
    char digits[64];
    const std::to_chars_result converted =
        std::to_chars(digits, std::end(digits), value, std::chars_format::fixed, 2);
    return std::string(digits, converted.ptr);
}

std::string quantity(double value, const char* unit, char mark)
{
    return escapeXml(formatQuantity(value, mark)) + " " + unit;
}

// A linear axis: data range and pixel range, with "nice" ticks (1, 2 or 5
// times a power of ten, five to ten of them).
struct Axis {
    double low;
    double high;
    // For an upright axis pixelLow is the larger number, since y grows downwards in SVG.
    double pixelLow;
    double pixelHigh;
    double step = 0;

    // Linear and without clamping; low must differ from high. On an axis from -6 to 106 over
    // pixels 440 to 110, the value 50 gives 440 + 56 / 112 * -330 = 275.
    double toPixel(double value) const { return pixelLow + (value - low) / (high - low) * (pixelHigh - pixelLow); }
};

// Widens [low, high] a little on both sides, keeps `anchor` (when given)
// inside, and chooses the tick step.
Axis makeAxis(double low, double high, double pixelLow, double pixelHigh, double padding)
{
    double span = high - low;
    const double scale = std::max(std::fabs(low), std::fabs(high));
    // toPixel divides by the range and the tick step needs its logarithm, so a span of zero must
    // not get through. Two ends at 5 become 4.95 to 5.05; two ends at 0 become -1 to 1.
    if (!(span > 1e-9 * scale) || !(span > 0)) {
        // A flat line (Rd of nearly nothing): show it in a band around it.
        const double half = scale > 0 ? scale * 0.01 : 1;
        low -= half;
        high += half;
        span = high - low;
    }
    Axis axis{low - padding * span, high + padding * span, pixelLow, pixelHigh};
    // Aims at about seven steps. For 0 to 100 with padding 0.06 the axis runs from -6 to 106,
    // rough is 16 and power is 10; a step of 10 is too small, so 20 is taken.
    const double rough = (axis.high - axis.low) / 7;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double multiple : {1.0, 2.0, 5.0, 10.0}) {
        axis.step = multiple * power;
        if (axis.step >= rough) break;
    }
    return axis;
}

std::vector<double> ticks(const Axis& axis)
{
    std::vector<double> values;
    // The first multiple of the step inside the axis. For a low end of -6 and a step of 20 it is
    // ceil(-0.3), a negative zero, whose sign tickLabel later removes.
    const double first = std::ceil(axis.low / axis.step);
    // Each value is k times the step rather than a running sum, so rounding does not build up. The
    // small allowance keeps a tick that falls on the upper end.
    for (double k = first; k * axis.step <= axis.high + 1e-9 * axis.step; k += 1) {
        values.push_back(k * axis.step);
        // Ends the loop after 21 values whatever the axis holds.
        if (values.size() > 20) break;
    }
    return values;
}

// A tick label: as many decimals as the step needs.
std::string tickLabel(double value, double step, char mark)
{
    // A step of 0.05 has the logarithm -1.3, floor -2, hence two decimals; a step of 20 gives
    // none. The 1e-9 keeps a power of ten whose logarithm comes out a hair low from gaining a
    // decimal.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    char digits[400];
    std::to_chars_result converted{};
    const double magnitude = std::max(std::fabs(value), std::fabs(step));
    if (magnitude < 1e7 && decimals <= 12) {
        converted = std::to_chars(digits, std::end(digits), value, std::chars_format::fixed, decimals);
    } else {
        converted = std::to_chars(digits, std::end(digits), value, std::chars_format::general, 6);
    }
    std::string text(digits, converted.ptr);
    if (text == "-0" || text.rfind("-0.", 0) == 0) {
        // Drops the minus only when all digits are zero: "-0.00" becomes "0.00", while "-0.05"
        // keeps its sign. The test looks for a point, so it must come before the mark is replaced.
        if (text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    }
    // Done before escaping, because the mark may itself be a character that XML reserves, such as
    // '&'.
    std::replace(text.begin(), text.end(), '.', mark);
    return escapeXml(text);
}

// Ids, classes, colours, extra attributes and content are inserted as given; a null id, class,
// dash or extra leaves that attribute out.
class Svg {
public:
    void raw(const std::string& text) { text_ += text; }

    void line(const char* id, double x1, double y1, double x2, double y2, const char* colour, double width,
              const char* dash = nullptr, const char* cls = nullptr)
    {
        text_ += "  <line";
        if (id) text_ += std::string(" id=\"") + id + "\"";
        if (cls) text_ += std::string(" class=\"") + cls + "\"";
        text_ += " x1=\"" + px(x1) + "\" y1=\"" + px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" + px(y2) +
                 "\" stroke=\"" + colour + "\" stroke-width=\"" + px(width) + "\"";
        if (dash) text_ += std::string(" stroke-dasharray=\"") + dash + "\"";
        text_ += "/>\n";
    }

    void text(double x, double y, const std::string& content, const char* anchor = "start", double size = 13,
              const char* cls = nullptr, const char* extra = nullptr)
    {
        text_ += "  <text";
        if (cls) text_ += std::string(" class=\"") + cls + "\"";
        text_ += " x=\"" + px(x) + "\" y=\"" + px(y) + "\" font-size=\"" + px(size) + "\" text-anchor=\"" + anchor +
                 "\"";
        if (extra) text_ += std::string(" ") + extra;
        text_ += ">" + content + "</text>\n";
    }

    // A data line with a dot at each end, where the corners of the design are.
    void dataLine(const char* id, double x1, double y1, double x2, double y2, const char* colour)
    {
        line(id, x1, y1, x2, y2, colour, 3);
        // The loop compares addresses, not values, so each dot gets its own y even when x1 equals
        // x2. Only the line carries the id.
        for (const double* end : {&x1, &x2}) {
            const double y = end == &x1 ? y1 : y2;
            text_ += "  <circle cx=\"" + px(*end) + "\" cy=\"" + px(y) + "\" r=\"4.5\" fill=\"" + colour + "\"/>\n";
        }
    }

    const std::string& str() const { return text_; }

private:
    std::string text_;
};

// Frame, grid, ticks and axis titles of one chart. Tick labels sit on the
// tick position: x labels centred under it, y labels with their baseline
// shifted down (dy) by about a third of the font size so they look centred.
void drawAxes(Svg& svg, const Axis& x, const Axis& y, const std::string& xTitle, const std::string& yTitle,
              char mark)
{
    const double top = y.pixelHigh;
    const double bottom = y.pixelLow;
    // The white fill covers what lies beneath, so drawAxes has to run before a chart's other
    // elements. The height is positive because bottom is the larger pixel value.
    svg.raw("  <rect x=\"" + px(x.pixelLow) + "\" y=\"" + px(top) + "\" width=\"" + px(x.pixelHigh - x.pixelLow) +
            "\" height=\"" + px(bottom - top) + "\" fill=\"#ffffff\" stroke=\"#222222\" stroke-width=\"1\"/>\n");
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
        // dy moves the text by 13 * 0.35 = 4.55 pixels and leaves the y attribute on the tick
        // itself. The temporary string lives until the call returns, and text copies it.
        svg.text(x.pixelLow - 10, at, tickLabel(value, y.step, mark), "end", 13, "tick-label-y",
                 ("dy=\"" + px(13 * 0.35) + "\"").c_str());
    }
    svg.text((x.pixelLow + x.pixelHigh) / 2, bottom + 46, xTitle, "middle", 14);
    const double middle = (top + bottom) / 2;
    // Rotated about its own anchor point, so the title turns in place and stays centred on the
    // chart's height.
    svg.text(x.pixelLow - 72, middle, yTitle, "middle", 14, nullptr,
             ("transform=\"rotate(-90 " + px(x.pixelLow - 72) + " " + px(middle) + ")\"").c_str());
}

// A label at the right end of a line, inside the chart, above the line.
void endLabel(Svg& svg, const Axis& x, double y, const std::string& label, const char* colour)
{
    svg.raw("  <text x=\"" + px(x.pixelHigh - 8) + "\" y=\"" + px(y - 7) +
            "\" font-size=\"13\" text-anchor=\"end\" fill=\"" + colour + "\">" + label + "</text>\n");
}

// The nominal input voltage across a chart: a dotted upright line with its
// value at the foot.
void markNominal(Svg& svg, const char* id, const Axis& x, const Axis& y, double nominal, char mark)
{
    const double at = x.toPixel(nominal);
    // The id comes from the caller because both charts draw this line and an id must be unique
    // within the document.
    svg.line(id, at, y.pixelHigh, at, y.pixelLow, kNominalColour, 1.2, "3 3");
    svg.text(at + 5, y.pixelLow - 8, "nominal " + quantity(nominal, "V", mark), "start", 12, nullptr,
             "fill=\"#444444\"");
}

}  // namespace

std::string plotSvg(const ComputedSheet& s, char decimalMark)
{
    const char mark = labelMark(decimalMark);
    const double vLow = s.inputVoltageMin;
    const double vHigh = s.inputVoltageMax;

    // The upper chart: diode current. Zero is on the scale, and both limits.
    const double currents[] = {s.lowInputLargestLoad.zenerCurrent, s.lowInputSmallestLoad.zenerCurrent,
                               s.highInputLargestLoad.zenerCurrent, s.highInputSmallestLoad.zenerCurrent,
                               s.zenerCurrentMin, s.zenerCurrentMax, 0.0};
    // The limits and zero join the four corners in this search, so the limit lines and both data
    // lines stay inside the frame.
    const double currentLow = *std::min_element(std::begin(currents), std::end(currents));
    const double currentHigh = *std::max_element(std::begin(currents), std::end(currents));

    const Axis inputTop = makeAxis(vLow, vHigh, kLeft, kRight, 0.06);
    const Axis current = makeAxis(currentLow, currentHigh, 440, 110, 0.06);
    // Same arguments as inputTop, so an input voltage stands at the same x in both charts.
    const Axis inputBottom = makeAxis(vLow, vHigh, kLeft, kRight, 0.06);
    // Zero is not forced into this range, so a swing of millivolts on an output of several volts
    // still fills the chart.
    const Axis output = makeAxis(s.outputVoltageMin, s.outputVoltageMax, 840, 560, 0.12);

    Svg svg;
    svg.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg.raw("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px(kWidth) + "\" height=\"" + px(kHeight) +
            "\" viewBox=\"0 0 " + px(kWidth) + " " + px(kHeight) +
            "\" font-family=\"Liberation Sans, DejaVu Sans, Arial, Helvetica, sans-serif\">\n");
    svg.raw("  <rect width=\"100%\" height=\"100%\" fill=\"#fafafa\"/>\n");

    svg.text(kWidth / 2, 32,
             "Zener shunt regulator: Un = " + quantity(s.outputVoltage, "V", mark) + ", R1 = " +
                 quantity(s.ballastResistance, "\u03a9", mark) + ", Rd = " + quantity(s.dynamicResistance, "\u03a9", mark),
             "middle", 18, nullptr, "font-weight=\"bold\"");
    svg.text(kWidth / 2, 56,
             "input " + quantity(vLow, "V", mark) + " to " + quantity(vHigh, "V", mark) + ", nominal " +
                 quantity(s.inputVoltageNominal, "V", mark) + "; load " + quantity(s.loadSmallest, "mA", mark) + " to " +
                 quantity(s.loadLargest, "mA", mark),
             "middle", 14);
    // Legend.
    const double legendY = 84;
    svg.line(nullptr, 190, legendY, 230, legendY, kLargestLoadColour, 3);
    svg.text(238, legendY + 5, "largest load " + quantity(s.loadLargest, "mA", mark));
    svg.line(nullptr, 420, legendY, 460, legendY, kSmallestLoadColour, 3);
    svg.text(468, legendY + 5, "smallest load " + quantity(s.loadSmallest, "mA", mark));

    // Upper chart.
    svg.raw("<g id=\"current-chart\">\n");
    drawAxes(svg, inputTop, current, "Input voltage, V", "Diode current, mA", mark);
    svg.line("zener-limit-max", inputTop.pixelLow, current.toPixel(s.zenerCurrentMax), inputTop.pixelHigh,
             current.toPixel(s.zenerCurrentMax), kLimitColour, 1.5, "7 4");
    endLabel(svg, inputTop, current.toPixel(s.zenerCurrentMax), "diode maximum " + quantity(s.zenerCurrentMax, "mA", mark),
             kLimitColour);
    svg.line("zener-limit-min", inputTop.pixelLow, current.toPixel(s.zenerCurrentMin), inputTop.pixelHigh,
             current.toPixel(s.zenerCurrentMin), kLimitColour, 1.5, "7 4");
    endLabel(svg, inputTop, current.toPixel(s.zenerCurrentMin), "diode minimum " + quantity(s.zenerCurrentMin, "mA", mark),
             kLimitColour);
    markNominal(svg, "nominal-input-current", inputTop, current, s.inputVoltageNominal, mark);
    // Two end points are enough: at a fixed load zenerCurrentAt is linear in the input voltage.
    svg.dataLine("zener-largest-load", inputTop.toPixel(vLow), current.toPixel(s.lowInputLargestLoad.zenerCurrent),
             inputTop.toPixel(vHigh), current.toPixel(s.highInputLargestLoad.zenerCurrent), kLargestLoadColour);
    // With equal loads both lines coincide, and this one, drawn later, hides the other.
    svg.dataLine("zener-smallest-load", inputTop.toPixel(vLow), current.toPixel(s.lowInputSmallestLoad.zenerCurrent),
             inputTop.toPixel(vHigh), current.toPixel(s.highInputSmallestLoad.zenerCurrent), kSmallestLoadColour);
    svg.raw("</g>\n");

    // Lower chart.
    svg.raw("<g id=\"output-chart\">\n");
    drawAxes(svg, inputBottom, output, "Input voltage, V", "Output voltage, V", mark);
    markNominal(svg, "nominal-input-output", inputBottom, output, s.inputVoltageNominal, mark);
    // The output is Un plus Rd times the current's distance from the middle current, so it is a
    // straight line too. With Rd at zero both lines are flat and makeAxis supplies the band around
    // them.
    svg.dataLine("output-largest-load", inputBottom.toPixel(vLow), output.toPixel(s.lowInputLargestLoad.outputVoltage),
             inputBottom.toPixel(vHigh), output.toPixel(s.highInputLargestLoad.outputVoltage), kLargestLoadColour);
    svg.dataLine("output-smallest-load", inputBottom.toPixel(vLow), output.toPixel(s.lowInputSmallestLoad.outputVoltage),
             inputBottom.toPixel(vHigh), output.toPixel(s.highInputSmallestLoad.outputVoltage), kSmallestLoadColour);
    // Stands 10 pixels above the frame, at y = 550. The middle current is named because it is
    // where outputVoltageAt gives exactly Un.
    svg.text(inputBottom.pixelLow, output.pixelHigh - 10,
             "swing " + quantity(s.outputSwing, "V", mark) + " through Rd; Un taken at " +
                 quantity(s.zenerCurrentMiddle, "mA", mark),
             "start", 12, nullptr, "fill=\"#444444\"");
    svg.raw("</g>\n");
    svg.raw("</svg>\n");
    return svg.str();
}
