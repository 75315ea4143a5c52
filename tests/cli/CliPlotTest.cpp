// voltira-calc --plot read back as XML: the data lines must end where the
// sheet's numbers (--json --sheet, from the same run) say, on axes whose
// tick labels are the scale.

#include "ChildProcess.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kProgram = VOLTIRA_CALC_PROGRAM;

// End points in SVG pixels, as the attributes give them; they mean volts or milliamperes once a
// Scale has converted them.
struct Line {
    double x1, y1, x2, y2;
};

struct Tick {
    double position;  // pixels
    double value;     // from the label
};

// One linear axis as the picture's tick labels give it.
struct Scale {
    // In the order the labels stand in the file, not sorted. Both methods below need at least two
    // ticks at different positions: front() and back() of an empty vector are undefined, so
    // expectReadableScale has to pass first.
    std::vector<Tick> ticks;

    // The data value at a pixel position, from the first and last tick.
    double valueAt(double position) const {
        // Linear through two ticks, and beyond them too. With 0 at pixel 300 and 40 at pixel 100,
        // position 250 gives 0 + (-50) * 40 / (-200) = 10, so an axis whose values fall as pixels
        // grow needs no special case.
        const Tick& a = ticks.front();
        const Tick& b = ticks.back();
        return a.value + (position - a.position) * (b.value - a.value) / (b.position - a.position);
    }
    double valuePerPixel() const {
        // The absolute value matters for such a falling axis: the result is used as a tolerance,
        // and EXPECT_NEAR needs one that is not negative.
        return std::fabs((ticks.back().value - ticks.front().value) / (ticks.back().position - ticks.front().position));
    }
};

struct Chart {
    Scale x;
    Scale y;
};

struct Point {
    double x, y;
};

// What one pass of readPicture collects, positions still in pixels. In the maps keyed by id, a
// repeated id keeps its last element.
struct Picture {
    std::map<std::string, Line> lines;                    // by id
    std::map<std::string, std::vector<Point>> polylines;  // by id
    std::map<std::string, Point> circles;                 // by id
    std::vector<std::string> polygons;                    // ids
    int limitsBroken = 0;                                 // circles of class limit-broken
    // Keyed by the id of the innermost g around the tick labels. An entry comes into being with
    // its first tick label, so a chart without labels is missing here.
    std::map<std::string, Chart> charts;
    std::string allText;
};

double number(const QXmlStreamAttributes& attributes, const char* name) {
    bool ok = false;
    const double value = attributes.value(QString::fromLatin1(name)).toDouble(&ok);
    EXPECT_TRUE(ok) << "attribute " << name << " is not a number";
    return value;
}

// Reads the file in one pass, with a stack of the open g elements to tell which chart a label
// belongs to. Problems are recorded as non-fatal failures and what could be read is still
// returned; mark is the decimal mark expected in the tick labels.
Picture readPicture(const std::string& path, char mark) {
    Picture picture;
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    QXmlStreamReader xml(&file);
    std::vector<std::string> groups;
    while (!xml.atEnd()) {
        xml.readNext();
        // Matches the push below. Groups without an id are pushed too, as an empty string, or this
        // pop would remove the wrong one. An empty g element also reports both a start and an end.
        if (xml.isEndElement() && xml.name() == QLatin1String("g")) groups.pop_back();
        if (!xml.isStartElement()) continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const std::string id = attributes.value(QLatin1String("id")).toString().toStdString();
        const std::string cls = attributes.value(QLatin1String("class")).toString().toStdString();
        const std::string chart = groups.empty() ? "" : groups.back();
        if (xml.name() == QLatin1String("g")) {
            groups.push_back(id);
        } else if (xml.name() == QLatin1String("line") && !id.empty()) {
            picture.lines[id] = {number(attributes, "x1"), number(attributes, "y1"), number(attributes, "x2"),
                                 number(attributes, "y2")};
        } else if (xml.name() == QLatin1String("polyline") && !id.empty()) {
            std::vector<Point> points;
            // Pairs must be parted by exactly one space: a doubled space leaves an empty piece,
            // which the size check reports and skips before xy[1] is touched.
            for (const QString& pair : attributes.value(QLatin1String("points")).toString().split(QLatin1Char(' '))) {
                const QStringList xy = pair.split(QLatin1Char(','));
                EXPECT_EQ(xy.size(), 2) << id << " point " << pair.toStdString();
                if (xy.size() == 2) points.push_back({xy[0].toDouble(), xy[1].toDouble()});
            }
            picture.polylines[id] = points;
        } else if (xml.name() == QLatin1String("circle")) {
            if (!id.empty()) picture.circles[id] = {number(attributes, "cx"), number(attributes, "cy")};
            // Counted apart from the id, so a marked circle without one still counts.
            if (cls == "limit-broken") ++picture.limitsBroken;
        } else if (xml.name() == QLatin1String("polygon")) {
            picture.polygons.push_back(id);
        } else if (xml.name() == QLatin1String("text")) {
            const double x = number(attributes, "x");
            const double y = number(attributes, "y");
            // Moves the reader on to the text's own end tag, which leaves the stack of groups
            // untouched. A child element inside the text would raise a reader error, reported
            // after the loop.
            std::string label = xml.readElementText().toStdString();
            // The line break keeps a search for an axis title from matching across two
            // neighbouring labels.
            picture.allText += label + "\n";
            if (cls != "tick-label-x" && cls != "tick-label-y") continue;
            // strtod wants a point, so the expected mark is turned into one: "2,5" under ','
            // becomes 2.5. Under '.' the same label stays as it is, strtod stops at the comma, and
            // the check on end reports the wrong mark.
            for (char& c : label) {
                if (c == mark) c = '.';
            }
            char* end = nullptr;
            const double value = std::strtod(label.c_str(), &end);
            EXPECT_EQ(*end, '\0') << "tick label " << label;
            // The label's own x or y stands for its tick's pixel, so a label set off from its tick
            // along the axis would shift the values read from that axis.
            Scale& scale = cls == "tick-label-x" ? picture.charts[chart].x : picture.charts[chart].y;
            scale.ticks.push_back({cls == "tick-label-x" ? x : y, value});
        }
    }
    // atEnd() is also true after a parse error, so the loop ends early on a broken file and this
    // check is what tells the two apart.
    EXPECT_FALSE(xml.hasError()) << "not well-formed XML: " << xml.errorString().toStdString() << " at line "
                                 << xml.lineNumber();
    return picture;
}

// Ticks: enough to read, evenly spaced, all on one straight scale.
void expectReadableScale(const Scale& scale, const std::string& what) {
    // Returns from this helper alone; the caller has to ask HasFatalFailure() before it uses the
    // scale.
    ASSERT_GE(scale.ticks.size(), 4u) << what;
    EXPECT_LE(scale.ticks.size(), 12u) << what;
    for (const Tick& tick : scale.ticks) {
        // The first and last tick define the scale and match it by construction; the check bites
        // on those between, each within a hundredth of a pixel.
        EXPECT_NEAR(scale.valueAt(tick.position), tick.value, 0.01 * scale.valuePerPixel())
            << what << ": tick " << tick.value << " off the scale";
    }
}

struct PlotCase {
    const char* name;
    std::vector<std::string> entries;
    char mark;
    // This and the two flags have defaults, so a plain row can end after its mark.
    std::vector<std::string> options = {};
    bool cutOff = false;       // the diode cuts off at the lowest input, largest load
    bool limitBroken = false;  // a corner beyond the diode's limits
};

void PrintTo(const PlotCase& row, std::ostream* os) { *os << row.name; }

class Plot : public testing::TestWithParam<PlotCase> {};

// Runs the program once for both the JSON sheet and the picture, then converts pixels back to data
// units through the tick labels and compares the two.
TEST_P(Plot, LinesEndWhereTheSheetSays) {
    const PlotCase& row = GetParam();
    // An array, not a pointer to a literal, because mkdtemp writes the directory's name over the
    // X's. A fresh directory keeps tests running at the same time apart.
    char pattern[] = "/tmp/voltira-plot-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/design.svg";

    std::vector<std::string> arguments = {"--json", "--sheet",        "--plot",
                                          path,     "--decimal-mark", std::string(1, row.mark)};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    arguments.insert(arguments.end(), row.entries.begin(), row.entries.end());
    const ProgramRun run = runProgram(kProgram, arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json sheet = nlohmann::json::parse(run.out)["sheet"];
    // at() throws on a missing name and get<double>() on a null, so a renamed or empty field fails
    // the test instead of reading as 0.
    const auto at = [&](const char* name) { return sheet.at(name).get<double>(); };

    const Picture picture = readPicture(path, row.mark);
    // The file goes first, since rmdir removes just an empty directory, and both go before the
    // comparisons, so that a failed one leaves nothing behind.
    std::remove(path.c_str());
    ::rmdir(pattern);
    ASSERT_TRUE(picture.charts.count("current-chart") && picture.charts.count("output-chart"));
    const Chart& current = picture.charts.at("current-chart");
    const Chart& output = picture.charts.at("output-chart");
    expectReadableScale(current.x, "input voltage (upper chart)");
    expectReadableScale(current.y, "diode current");
    expectReadableScale(output.x, "input voltage (lower chart)");
    expectReadableScale(output.y, "output voltage");
    // Without this stop, valueAt could run on a scale with no ticks.
    if (HasFatalFailure()) return;

    // A data line's ends in data units, against the sheet's numbers; between
    // them at most one kink, where the diode cuts off (0 mA in the upper chart).
    const auto expectLine = [&](const char* id, const Chart& chart, double x1, double y1, double x2, double y2) {
        ASSERT_TRUE(picture.polylines.count(id)) << "no polyline " << id;
        const std::vector<Point>& points = picture.polylines.at(id);
        ASSERT_GE(points.size(), 2u) << id;
        ASSERT_LE(points.size(), 3u) << id;
        // Two hundredths of a pixel in data units: at 0.05 V per pixel the tolerance is 0.001 V.
        const double dx = 0.02 * chart.x.valuePerPixel();  // coordinates are written to 0.01 pixel
        const double dy = 0.02 * chart.y.valuePerPixel();
        EXPECT_NEAR(chart.x.valueAt(points.front().x), x1, dx) << id << " start, input voltage";
        EXPECT_NEAR(chart.y.valueAt(points.front().y), y1, dy) << id << " start";
        EXPECT_NEAR(chart.x.valueAt(points.back().x), x2, dx) << id << " end, input voltage";
        EXPECT_NEAR(chart.y.valueAt(points.back().y), y2, dy) << id << " end";
    };
    const double vMin = at("inputVoltageMin");
    const double vMax = at("inputVoltageMax");
    const double vNominal = at("inputVoltageNominal");
    // The sheet gives currents in amperes, the chart in milliamperes, hence the factor 1000.
    expectLine("zener-largest-load", current, vMin, 1000 * at("zenerCurrentLowInputLargestLoad"), vMax,
               1000 * at("zenerCurrentHighInputLargestLoad"));
    expectLine("zener-smallest-load", current, vMin, 1000 * at("zenerCurrentLowInputSmallestLoad"), vMax,
               1000 * at("zenerCurrentHighInputSmallestLoad"));
    expectLine("output-largest-load", output, vMin, at("outputVoltageLowInputLargestLoad"), vMax,
               at("outputVoltageHighInputLargestLoad"));
    expectLine("output-smallest-load", output, vMin, at("outputVoltageLowInputSmallestLoad"), vMax,
               at("outputVoltageHighInputSmallestLoad"));
    // An ASSERT inside expectLine leaves the lambda, not the test, and the lookup below would
    // throw on a missing polyline.
    if (HasFatalFailure()) return;
    const std::vector<Point>& largest = picture.polylines.at("zener-largest-load");
    EXPECT_EQ(largest.size(), row.cutOff ? 3u : 2u);
    // The size is asked again because the EXPECT above does not stop the test, and the kink is
    // read by index.
    if (row.cutOff && largest.size() == 3) {
        EXPECT_NEAR(current.y.valueAt(largest[0].y), 0, 0.02 * current.y.valuePerPixel()) << "off at the start";
        EXPECT_NEAR(current.y.valueAt(largest[1].y), 0, 0.02 * current.y.valuePerPixel()) << "the kink at 0 mA";
        EXPECT_GT(current.x.valueAt(largest[1].x), vMin);
        EXPECT_LT(current.x.valueAt(largest[1].x), vMax);
    }
    // The row says whether some corner breaks a limit, not how many do; the count is printed for a
    // failure.
    EXPECT_EQ(picture.limitsBroken > 0, row.limitBroken) << picture.limitsBroken;

    // The load unplugged at the highest input, and Un across the output chart.
    ASSERT_TRUE(picture.circles.count("open-load"));
    EXPECT_NEAR(current.x.valueAt(picture.circles.at("open-load").x), vMax, 0.02 * current.x.valuePerPixel());
    EXPECT_NEAR(current.y.valueAt(picture.circles.at("open-load").y), 1000 * at("openLoadZenerCurrent"),
                0.02 * current.y.valuePerPixel());
    ASSERT_TRUE(picture.lines.count("output-un"));
    // strtod stops at a comma, so "5,6" would give 5; the check below therefore writes out 5.6 for
    // the comma row. Another row with a comma needs the same E1 or a change there.
    const double un = std::strtod(row.entries[0].c_str(), nullptr);
    EXPECT_NEAR(output.y.valueAt(picture.lines.at("output-un").y1), row.mark == ',' ? 5.6 : un,
                0.02 * output.y.valuePerPixel());

    // With tolerances, a band around each data line.
    const bool tolerant = std::any_of(row.options.begin(), row.options.end(), [](const std::string& option) {
        // Matches the option as an argument of its own; a row that wrote --zener-tolerance=2 would
        // count as having no tolerance.
        return option == "--resistor-tolerance" || option == "--zener-tolerance";
    });
    for (const char* band : {"zener-largest-load-band", "zener-smallest-load-band", "output-largest-load-band",
                             "output-smallest-load-band"}) {
        // Checked both ways: a band drawn without tolerances fails as well as a missing one.
        const bool found = std::find(picture.polygons.begin(), picture.polygons.end(), band) != picture.polygons.end();
        EXPECT_EQ(found, tolerant) << band;
    }

    // The diode's limits are the entries E6 and E7, across the whole chart.
    const double zenerMax = std::strtod(row.entries[5].c_str(), nullptr);
    const double zenerMin = std::strtod(row.entries[6].c_str(), nullptr);
    const Line& top = picture.lines.at("zener-limit-max");
    const Line& bottom = picture.lines.at("zener-limit-min");
    const double dy = 0.02 * current.y.valuePerPixel();
    EXPECT_NEAR(current.y.valueAt(top.y1), zenerMax, dy);
    EXPECT_NEAR(current.y.valueAt(top.y2), zenerMax, dy);
    EXPECT_NEAR(current.y.valueAt(bottom.y1), zenerMin, dy);
    EXPECT_NEAR(current.y.valueAt(bottom.y2), zenerMin, dy);
    // Expects the line drawn from left to right; it may reach past the input range but not fall
    // short of it.
    EXPECT_LE(current.x.valueAt(top.x1), vMin);
    EXPECT_GE(current.x.valueAt(top.x2), vMax);

    // The nominal input, marked in both charts.
    for (const auto& [id, chart] : {std::pair<const char*, const Chart*>{"nominal-input-current", &current},
                                    std::pair<const char*, const Chart*>{"nominal-input-output", &output}}) {
        ASSERT_TRUE(picture.lines.count(id)) << id;
        const Line& line = picture.lines.at(id);
        EXPECT_NEAR(chart->x.valueAt(line.x1), vNominal, 0.02 * chart->x.valuePerPixel()) << id;
        // Exact equality is meant: a vertical line has the same number written for both ends.
        EXPECT_EQ(line.x1, line.x2) << id;
    }

    for (const char* title : {"Input voltage, V", "Diode current, mA", "Output voltage, V"}) {
        EXPECT_NE(picture.allText.find(title), std::string::npos) << "no axis title " << title;
    }
}

// clang-format off
const PlotCase kPlotCases[] = {
    {"Example", {"9", "20", "5", "10", "10", "40", "5", "10"}, '.'},
    {"NoMinimumLoad", {"5.6", "10", "0", "10", "15", "30", "3", "20"}, '.'},
    {"CommaLabels", {"5,6", "10", "0", "10", "15", "30", "3", "20"}, ','},
    {"SmallCurrents", {"3.3", "0.2", "0.05", "5", "20", "1.5", "0.1", "80"}, '.'},
    // Izref at IzT 100 mA: Rd x Izref is 40 V, the diode's line above 0 V over its range.
    {"HighVoltage", {"150", "300", "100", "15", "15", "900", "10", "400"}, '.', {"--zener-test-current", "100"}},
    // E3 above E2: the diode is off at the lowest input with the real largest load.
    {"CutOff", {"9", "5", "20", "10", "10", "40", "5", "10"}, '.', {}, true, true},
    {"Tolerances", {"9", "20", "5", "10", "10", "40", "5", "10"}, '.',
     {"--resistor-tolerance", "5", "--zener-tolerance", "2"}, false, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, Plot, testing::ValuesIn(kPlotCases),
                         [](const testing::TestParamInfo<PlotCase>& row) { return row.param.name; });

}  // namespace
