// The design sheet's figures, against the circuit worked by hand and against
// the calculation itself.

#include "analysis/Sheet.h"
#include "report/SheetText.h"

#include "calc/FloatMode.h"
#include "calc/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

class SheetTest : public testing::Test {
protected:
    void SetUp() override { resetFloatUnit(); }
};

RegulatorInputs inputsOf(float un, float loadMax, float loadMin, float lower, float upper, float zenerMax,
                         float zenerMin, float rd) {
    return {un, loadMax, loadMin, lower, upper, zenerMax, zenerMin, rd};
}

std::string describe(const RegulatorInputs& in) {
    char text[200];
    std::snprintf(text, sizeof text, "entries %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g", in.outputVoltage,
                  in.loadCurrentMax, in.loadCurrentMin, in.inputDeviationLower, in.inputDeviationUpper,
                  in.zenerCurrentMax, in.zenerCurrentMin, in.zenerDynamicResistance);
    return text;
}

const RegulatorInputs kExample = inputsOf(9, 20, 5, 10, 10, 40, 5, 10);

// --- standard resistor values ---------------------------------------------

// IEC 60063 E24, one decade, as two-digit mantissas.
const int kE24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30, 33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

// E96: round(100 * 10^(k/96)), k = 0 .. 95, as three-digit mantissas.
std::vector<int> e96Decade() {
    std::vector<int> values;
    for (int k = 0; k < 96; ++k) values.push_back(static_cast<int>(std::lround(100 * std::pow(10.0, k / 96.0))));
    return values;
}

// The double nearest to mantissa x 10^exponent, read from its decimal text.
double decimal(int mantissa, int exponent) {
    return std::strtod((std::to_string(mantissa) + "e" + std::to_string(exponent)).c_str(), nullptr);
}

// Every value of the series in several decades is its own neighbour both
// ways, and a resistance between two neighbours of the series finds them.
void expectSeries(ResistorSeries series, const std::vector<int>& decade, const char* name) {
    const int firstOfNextDecade = decade.front() * 10;
    for (int exponent : {-4, -2, 0, 3, 6}) {
        for (std::size_t i = 0; i < decade.size(); ++i) {
            const double value = decimal(decade[i], exponent);
            const double next = decimal(i + 1 < decade.size() ? decade[i + 1] : firstOfNextDecade, exponent);
            const ResistorNeighbours same = standardNeighbours(value, series);
            EXPECT_EQ(same.below, value) << name << " at " << value;
            EXPECT_EQ(same.above, value) << name << " at " << value;
            const double between = (value + next) / 2;
            const ResistorNeighbours around = standardNeighbours(between, series);
            EXPECT_EQ(around.below, value) << name << " at " << between;
            EXPECT_EQ(around.above, next) << name << " at " << between;
        }
    }
}

TEST(StandardResistors, E24SeriesOfIec60063) {
    expectSeries(ResistorSeries::E24, std::vector<int>(std::begin(kE24), std::end(kE24)), "E24");
}

// IEC 60063 E12: every other value of E24.
TEST(StandardResistors, E12SeriesIsEveryOtherE24Value) {
    std::vector<int> e12;
    for (std::size_t i = 0; i < std::size(kE24); i += 2) e12.push_back(kE24[i]);
    expectSeries(ResistorSeries::E12, e12, "E12");
}

TEST(StandardResistors, ValuesInsideAWindow) {
    EXPECT_EQ(standardValuesIn(100, 160, ResistorSeries::E24), (std::vector<double>{100, 110, 120, 130, 150, 160}));
    EXPECT_TRUE(standardValuesIn(131, 149, ResistorSeries::E24).empty());
    EXPECT_EQ(standardValuesIn(237.8, 279.3, ResistorSeries::E96), (std::vector<double>{243, 249, 255, 261, 267, 274}));
    EXPECT_EQ(standardValuesIn(0.99, 1.21, ResistorSeries::E12), (std::vector<double>{1, 1.2}));
}

TEST(StandardResistors, E96SeriesRederived) { expectSeries(ResistorSeries::E96, e96Decade(), "E96"); }

struct NeighbourCase {
    double resistance;
    ResistorSeries series;
    double below;
    double above;
};

TEST(StandardResistors, NeighboursAcrossDecades) {
    // clang-format off
    const NeighbourCase rows[] = {
        {138.46153, ResistorSeries::E24, 130, 150},
        {138.46153, ResistorSeries::E96, 137, 140},
        {95, ResistorSeries::E24, 91, 100},
        {980, ResistorSeries::E96, 976, 1000},
        {0.5, ResistorSeries::E24, 0.47, 0.51},
        {99999, ResistorSeries::E24, 91000, 100000},
        {1e-3, ResistorSeries::E24, 1e-3, 1e-3},
    };
    for (const NeighbourCase& row : rows) {
        const ResistorNeighbours found = standardNeighbours(row.resistance, row.series);
        EXPECT_DOUBLE_EQ(found.below, row.below) << row.resistance;
        EXPECT_DOUBLE_EQ(found.above, row.above) << row.resistance;
    }
}

// The neighbours found by bisection within each decade are those of a scan
// through every value of the decades around: on exact standard values,
// their neighbouring doubles, and resistances spread over ten decades.
TEST(StandardResistors, NeighboursAgreeWithAScanOfTheSeries) {
    std::vector<double> resistances;
    for (int i = 0; i <= 4000; ++i) resistances.push_back(1e-3 * std::pow(10.0, i / 400.0));
    for (ResistorSeries series : {ResistorSeries::E12, ResistorSeries::E24, ResistorSeries::E96}) {
        for (double value : standardValuesIn(0.01, 1e6, series)) {
            resistances.insert(resistances.end(), {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)});
        }
    }
    for (ResistorSeries series : {ResistorSeries::E12, ResistorSeries::E24, ResistorSeries::E96}) {
        for (double r : resistances) {
            double below = -HUGE_VAL;
            double above = HUGE_VAL;
            for (double value : standardValuesIn(r / 100, r * 100, series)) {
                if (value <= r) below = std::max(below, value);
                if (value >= r) above = std::min(above, value);
            }
            const ResistorNeighbours found = standardNeighbours(r, series);
            ASSERT_EQ(found.below, below) << seriesName(series) << " at " << r;
            ASSERT_EQ(found.above, above) << seriesName(series) << " at " << r;
        }
    }
}

// --- power ratings ----------------------------------------------------------

TEST(PowerRatings, SmallestWithTheMargin)
{
    struct Row {
        double power;
        std::optional<double> resistor;  // 2x margin
        std::optional<double> zener;     // 1.5x margin
    };
    const Row rows[] = {
        {0, 0.125, 0.2},
        {0.0625, 0.125, 0.2},
        {0.0626, 0.25, 0.2},
        {0.15, 0.5, 0.25},
        {0.2, 0.5, 0.3},
        {0.28038466, 1, 0.5},
        {1.0 / 3, 1, 0.5},
        {0.34, 1, 1},
        {0.36, 1, 1},
        {0.8, 2, 1.3},
        {0.87, 2, 1.5},
        {1.5, 3, 3},
        {2.0, 5, 3},
        {2.5, 5, 5},
        {3.34, 10, 10},
        {5, 10, 10},
        {5.01, std::nullopt, 10},
        {6.67, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(resistorPowerRating(row.power), row.resistor) << row.power << " W";
        EXPECT_EQ(zenerPowerClass(row.power), row.zener) << row.power << " W";
    }
}

// --- the example design, worked by hand --------------------------------------
// 9 V, load 20 .. 5 mA, input -10 % / +10 %, diode 40 .. 5 mA, Rd 10 ohm:
// Uinput = 13.846154 V, R1 = 138.46153 ohm, input 12.4615 .. 15.2308 V.
// The diode at Izref = 22.5 mA, its knee Uk = 9 - 10 x 0.0225 = 8.775 V;
// Iz = 1000 (Vin - 8.775 - R1 IL / 1000) / (R1 + 10).

TEST_F(SheetTest, ExampleDesignByHand)
{
    const DesignSheet sheet = computeSheet(kExample, calculateRegulator(kExample));
    ASSERT_TRUE(std::holds_alternative<ComputedSheet>(sheet));
    const ComputedSheet& s = std::get<ComputedSheet>(sheet);
    const RegulatorCircuit& c = s.circuit;
    const CircuitAnalysis& a = s.analysis;
    constexpr double kClose = 1e-5;  // the design's singles round at a few parts in 10^8

    EXPECT_NEAR(c.inputVoltageMin, 12.461538, kClose);
    EXPECT_NEAR(c.inputVoltageMax, 15.230769, kClose);
    EXPECT_EQ(c.inputVoltageNominal, double{13.846154f});
    EXPECT_EQ(c.ballastResistance, double{138.46153f});
    EXPECT_EQ(c.diode.referenceCurrent, 22.5);
    EXPECT_NEAR(kneeVoltage(c.diode), 8.775, 1e-12);

    // (12.461538 - 8.775 - 2.769231) / 148.46153 = 6.1788 mA: not the 5 mA the
    // window's formulas assume, which leave Rd out of the currents.
    EXPECT_NEAR(a.lowInputLargestLoad.nominal.zenerCurrent, 6.178760, kClose);
    EXPECT_NEAR(a.lowInputLargestLoad.nominal.outputVoltage, 8.836788, kClose);
    EXPECT_NEAR(a.lowInputSmallestLoad.nominal.zenerCurrent, 20.168398, kClose);
    EXPECT_NEAR(a.highInputLargestLoad.nominal.zenerCurrent, 24.831610, kClose);
    EXPECT_NEAR(a.highInputSmallestLoad.nominal.zenerCurrent, 38.821247, kClose);
    EXPECT_NEAR(a.highInputSmallestLoad.nominal.outputVoltage, 9.163212, kClose);

    // Load unplugged: (15.230769 - 8.775) / 148.46153 = 43.48 mA, 3.48 above
    // the maximum; the diode dissipates 9.2098 V x 43.48 mA, its worst case.
    EXPECT_NEAR(a.openLoad.nominal.zenerCurrent, 43.484460, kClose);
    EXPECT_NEAR(a.openLoadAboveMaximumBy, 3.484460, kClose);
    EXPECT_NEAR(a.openLoad.zenerPowerHighest, 0.400485, kClose);
    EXPECT_NEAR(a.zenerPowerMax, 0.400485, kClose);
    EXPECT_EQ(a.zenerPowerClass, 1.0);
    EXPECT_EQ(a.belowMinimumBy, 0);
    EXPECT_EQ(a.aboveMaximumBy, 0);
    EXPECT_NEAR(a.outputVoltageMin, 8.836788, kClose);
    EXPECT_NEAR(a.outputVoltageMax, 9.163212, kClose);

    // R1 at the highest input and the largest load: (15.2308 - 9.0233)^2 / 138.46.
    EXPECT_NEAR(a.r1PowerMax, 0.278290, kClose);
    EXPECT_EQ(a.r1PowerRating, 1.0);  // 2 x 0.2783 W needs more than 0.5 W
    EXPECT_EQ(s.window.ballastPower, 0.28038466f);
    ASSERT_TRUE(a.efficiency);
    EXPECT_NEAR(*a.efficiency, 0.363298, kClose);
    EXPECT_NEAR(s.rdShare, 10 / 138.46153, 1e-7);

    // E24 150 ohm at 5 %: the least corner needs (8.775 + 0.1575 x 25 + 0.05) / 0.9
    // = 14.1806 V, the most allows (8.775 + 0.1425 x 45 + 0.4) / 1.1 = 14.1705 V:
    // no nominal input suits both.
    EXPECT_EQ(s.e24Below.resistance, 130);
    EXPECT_EQ(s.e24Above.resistance, 150);
    EXPECT_EQ(s.e24Above.tolerance, 0.05);
    EXPECT_FALSE(s.e24Above.nominalInputs.possible);
    EXPECT_NEAR(s.e24Above.nominalInputs.lowest, 12.7625 / 0.9, kClose);
    EXPECT_NEAR(s.e24Above.nominalInputs.highest, 15.5875 / 1.1, kClose);
    // E96 140 ohm at 1 %: (8.775 + 0.1414 x 25 + 0.05) / 0.9 = 13.7333 V to
    // (8.775 + 0.1386 x 45 + 0.4) / 1.1 = 14.0109 V.
    EXPECT_EQ(s.e96Below.resistance, 137);
    EXPECT_EQ(s.e96Above.resistance, 140);
    EXPECT_EQ(s.e96Above.tolerance, 0.01);
    ASSERT_TRUE(s.e96Above.nominalInputs.possible);
    EXPECT_NEAR(s.e96Above.nominalInputs.lowest, 12.36 / 0.9, kClose);
    EXPECT_NEAR(s.e96Above.nominalInputs.highest, 15.412 / 1.1, kClose);
}

// --- properties over many computed designs -----------------------------------

// The window chose R1 and Uinput so that R1 passes exactly Izmin + ILmax at
// the lowest input and Izmax + ILmin at the highest with the output at Un.
// With the diode's line through Un at Izref, the node then settles where
//   Iz = (R1 x Iwindow + Rd x Izref) / (R1 + Rd)
// the window's current Iwindow and Izref weighted by R1 and Rd: a closed form
// for every corner, derived apart from the node solver.
double weighted(const RegulatorCircuit& c, double windowCurrent)
{
    const double r = c.ballastResistance;
    const double rd = c.diode.dynamicResistance;
    return std::max(0.0, (r * windowCurrent + rd * c.diode.referenceCurrent) / (r + rd));
}

TEST_F(SheetTest, RandomDesignsMatchTheWeightedClosedForm)
{
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> voltage(1, 50), percent(1, 30), current(0.5f, 100), rd(0.5f, 50);
    int computed = 0;
    for (int round = 0; round < 3000; ++round) {
        const float loadMax = current(random);
        const float loadMin = round % 5 == 0 ? 0 : loadMax * std::uniform_real_distribution<float>(0, 1)(random);
        const float zenerMin = round % 7 == 0 ? 0 : current(random) / 10;
        const RegulatorInputs in = inputsOf(voltage(random), loadMax, loadMin, percent(random), percent(random),
                                            current(random) * 4, zenerMin, rd(random));
        const RegulatorDesign design = calculateRegulator(in);
        if (design.outcome != CalculationOutcome::Computed) continue;
        const DesignSheet sheet = computeSheet(in, design);
        if (const auto* limit = std::get_if<ModelLimitSheet>(&sheet)) {
            // The model's limit: Rd x Izref reaches Uz, and only then.
            EXPECT_GE(limit->dynamicResistance * limit->referenceCurrent / 1000, limit->zenerVoltage) << describe(in);
            continue;
        }
        ++computed;
        ASSERT_TRUE(std::holds_alternative<ComputedSheet>(sheet)) << describe(in);
        const ComputedSheet& s = std::get<ComputedSheet>(sheet);
        const RegulatorCircuit& c = s.circuit;
        const CircuitAnalysis& a = s.analysis;
        const double spread = c.loadLargest - c.loadSmallest;
        const double slack = 1e-5 * std::max({1000 * c.inputVoltageMax / c.ballastResistance, c.zenerCurrentMax,
                                              c.loadLargest});

        EXPECT_NEAR(a.lowInputLargestLoad.nominal.zenerCurrent, weighted(c, c.zenerCurrentMin), slack) << describe(in);
        EXPECT_NEAR(a.lowInputSmallestLoad.nominal.zenerCurrent, weighted(c, c.zenerCurrentMin + spread), slack)
            << describe(in);
        EXPECT_NEAR(a.highInputLargestLoad.nominal.zenerCurrent, weighted(c, c.zenerCurrentMax - spread), slack)
            << describe(in);
        EXPECT_NEAR(a.highInputSmallestLoad.nominal.zenerCurrent, weighted(c, c.zenerCurrentMax), slack)
            << describe(in);
        EXPECT_NEAR(a.openLoad.nominal.zenerCurrent, weighted(c, c.zenerCurrentMax + c.loadSmallest), slack)
            << describe(in);
        // Between Izmin and Izmax, Izref pulls every corner inside the limits.
        EXPECT_EQ(a.belowMinimumBy, 0) << describe(in);
        EXPECT_EQ(a.aboveMaximumBy, 0) << describe(in);
        // The output over the corners follows the diode's line.
        EXPECT_NEAR(a.outputVoltageMax - a.outputVoltageMin,
                    c.diode.dynamicResistance *
                        (a.highInputSmallestLoad.nominal.zenerCurrent - a.lowInputLargestLoad.nominal.zenerCurrent) /
                        1000,
                    1e-9 * c.inputVoltageMax + c.diode.dynamicResistance * 2 * slack / 1000)
            << describe(in);

        // Each standard part's nominal-input window: at its ends the worst
        // corner sits on its limit. A computed sheet's diode has its knee
        // above 0 V (Rd x Izref below Un), as a real diode's does.
        EXPECT_GT(kneeVoltage(c.diode), 0) << describe(in);
        for (const StandardResistorCheck* check : {&s.e24Below, &s.e24Above, &s.e96Below, &s.e96Above}) {
            if (!check->nominalInputs.possible) continue;
            RegulatorCircuit part = c;
            part.ballastResistance = check->resistance;
            part.tolerances.resistor = check->tolerance;
            const double partSlack = 1e-6 * (1000 * c.inputVoltageMax / check->resistance + c.zenerCurrentMax);
            const double low = check->nominalInputs.lowest;
            part.inputVoltageMin = low * (1 - s.deviationLower);
            part.inputVoltageMax = low * (1 + s.deviationUpper);
            EXPECT_NEAR(analyseCircuit(part).zenerCurrentLowest, c.zenerCurrentMin, partSlack)
                << describe(in) << " R " << check->resistance;
            const double high = check->nominalInputs.highest;
            part.inputVoltageMin = high * (1 - s.deviationLower);
            part.inputVoltageMax = high * (1 + s.deviationUpper);
            EXPECT_NEAR(analyseCircuit(part).zenerCurrentHighest, c.zenerCurrentMax, partSlack)
                << describe(in) << " R " << check->resistance;
        }
    }
    EXPECT_GT(computed, 300) << "too few computed designs to say much";
}

// E3 above E2: the calculation takes the entries as named, so its R1 feeds
// E2 + Izmin at the lowest input, and the real largest load (E3) leaves the
// diode off there: 20 - 5 = 15 mA more than R1 passes.
TEST_F(SheetTest, SwappedLoadsCutTheDiodeOff)
{
    const RegulatorInputs in = inputsOf(9, 5, 20, 10, 10, 40, 5, 10);
    const RegulatorDesign design = calculateRegulator(in);
    ASSERT_EQ(design.outcome, CalculationOutcome::Computed);
    const ComputedSheet s = std::get<ComputedSheet>(computeSheet(in, design));
    EXPECT_TRUE(s.loadsSwapped);
    EXPECT_EQ(s.circuit.loadLargest, 20);
    const OperatingPoint& off = s.analysis.lowInputLargestLoad.nominal;
    EXPECT_EQ(off.state, NodeState::DiodeOff);
    EXPECT_EQ(off.zenerCurrent, 0);
    // 9.4188 V - 41.86 ohm x 20 mA = 8.581 V, below the knee.
    EXPECT_NEAR(off.outputVoltage, s.circuit.inputVoltageMin - s.circuit.ballastResistance * 0.02, 1e-12);
    EXPECT_NEAR(off.outputVoltage, 8.5814, 1e-4);
    EXPECT_TRUE(s.analysis.diodeOffAtACorner);
    EXPECT_EQ(s.analysis.belowMinimumBy, 5);
    const std::string text = formatSheetText(s, '.');
    EXPECT_NE(text.find("lowest input 9.419 V, largest load 20 mA: diode off, out of regulation"), std::string::npos)
        << text;
    EXPECT_NE(text.find("the minimum load current (E3) is above the maximum (E2)"), std::string::npos) << text;
}

// Tolerances widen every corner over the box: R1 at 5 % and Uz at 2 %.
TEST_F(SheetTest, TolerancesSpanTheBox)
{
    AnalysisOptions options;
    options.resistorTolerance = 0.05;
    options.zenerTolerance = 0.02;
    const ComputedSheet s = std::get<ComputedSheet>(computeSheet(kExample, calculateRegulator(kExample), options));
    const BoxedPoint& low = s.analysis.lowInputLargestLoad;
    // R1 145.38 ohm, Uz 9.18 V: (12.461538 - 8.955 - 2.907692) / 155.38 = 3.853 mA.
    const double r = 138.46153 * 1.05;
    EXPECT_NEAR(low.leastCurrent.zenerCurrent, 1000 * (12.461538 - 8.955 - r * 0.02) / (r + 10), 1e-5);
    EXPECT_LT(low.leastCurrent.zenerCurrent, low.nominal.zenerCurrent);
    EXPECT_GT(low.mostCurrent.zenerCurrent, low.nominal.zenerCurrent);
    EXPECT_NEAR(s.analysis.belowMinimumBy, 5 - low.leastCurrent.zenerCurrent, 1e-9);
    const std::string text = formatSheetText(s, '.');
    EXPECT_NE(text.find("Tolerances: R1 +-5 %, Uz +-2 %"), std::string::npos) << text;
}

// Designs that work on paper but not on a bench: a 2 V output from an input
// of 119 V +-50 % (D = 0.5 x 310 - 1.5 x 101 = 3.5 mA, F = 209 mA), R1 of
// 570 ohm dropping 177 V.
TEST_F(SheetTest, BenchFlags)
{
    const RegulatorInputs in = inputsOf(2, 100, 0, 50, 50, 310, 1, 1);
    const RegulatorDesign design = calculateRegulator(in);
    ASSERT_EQ(design.outcome, CalculationOutcome::Computed);
    const ComputedSheet s = std::get<ComputedSheet>(computeSheet(in, design));
    EXPECT_TRUE(s.analysis.r1PowerTooHigh) << s.analysis.r1PowerMax;
    EXPECT_TRUE(s.analysis.inputTooHigh) << s.circuit.inputVoltageMax;
    EXPECT_FALSE(std::get<ComputedSheet>(computeSheet(kExample, calculateRegulator(kExample))).analysis.inputTooHigh);
    const std::string text = formatSheetText(s, '.');
    EXPECT_NE(text.find("NOT FOR A BENCH: R1 dissipates"), std::string::npos) << text;
    EXPECT_NE(text.find("above 10 x Un"), std::string::npos) << text;
    ASSERT_TRUE(s.analysis.efficiency);
    EXPECT_TRUE(s.analysis.efficiencyTooLow) << *s.analysis.efficiency;
}

// --- designs that are not computed ------------------------------------------

struct InvalidCase {
    const char* name;
    RegulatorInputs inputs;
    int entry;
    bool mayBeZero;
};
// clang-format on

void PrintTo(const InvalidCase& row, std::ostream* os) { *os << row.name; }

class InvalidEntry : public testing::TestWithParam<InvalidCase> {
protected:
    void SetUp() override { resetFloatUnit(); }
};

TEST_P(InvalidEntry, NamesTheFirstFailedCheck) {
    const InvalidCase& row = GetParam();
    const RegulatorDesign design = calculateRegulator(row.inputs);
    ASSERT_EQ(design.outcome, CalculationOutcome::InvalidInput) << describe(row.inputs);
    const DesignSheet sheet = computeSheet(row.inputs, design);
    ASSERT_TRUE(std::holds_alternative<InvalidEntrySheet>(sheet));
    EXPECT_EQ(std::get<InvalidEntrySheet>(sheet).entry, row.entry) << describe(row.inputs);
    EXPECT_EQ(std::get<InvalidEntrySheet>(sheet).mayBeZero, row.mayBeZero) << describe(row.inputs);
}

// The calculation checks E4, E5, E1, E2, E3, E7, E6, E8 in this order.
const InvalidCase kInvalidCases[] = {
    {"AllZeroFailsLowerDeviationFirst", inputsOf(0, 0, 0, 0, 0, 0, 0, 0), 4, false},
    {"UpperDeviation", inputsOf(-9, 20, 5, 10, 0, 40, 5, 10), 5, false},
    {"OutputVoltageBeforeLoad", inputsOf(-9, -20, 5, 10, 10, 40, 5, 10), 1, false},
    {"MaximumLoad", inputsOf(9, 0, -5, 10, 10, 40, 5, 10), 2, false},
    {"NegativeMinimumLoad", inputsOf(9, 20, -5, 10, 10, 40, -5, 10), 3, true},
    {"NegativeMinimumZenerBeforeMaximum", inputsOf(9, 20, 5, 10, 10, 0, -5, 10), 7, true},
    {"MaximumZener", inputsOf(9, 20, 5, 10, 10, 0, 5, 0), 6, false},
    {"DynamicResistance", inputsOf(9, 20, 5, 10, 10, 40, 5, -0.0f), 8, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, InvalidEntry, testing::ValuesIn(kInvalidCases),
                         [](const testing::TestParamInfo<InvalidCase>& row) { return row.param.name; });

TEST_F(SheetTest, UnsuitableDiodeNeedsTheSmallestSuitableMaximum) {
    // D = 0.9 x (20 + 0) - 1.1 x (5 + 20) = -9.5 mA; Izmax must pass 27.5 / 0.9 = 30.56 mA.
    const RegulatorInputs in = inputsOf(9, 20, 0, 10, 10, 20, 5, 10);
    const RegulatorDesign design = calculateRegulator(in);
    ASSERT_EQ(design.outcome, CalculationOutcome::DiodeUnsuitable);
    const auto sheet = std::get<UnsuitableDiodeSheet>(computeSheet(in, design));
    EXPECT_NEAR(sheet.designCondition, -9.5, 1e-5);
    ASSERT_TRUE(sheet.zenerCurrentMaxNeeded);
    const float needed = *sheet.zenerCurrentMaxNeeded;
    EXPECT_NEAR(needed, 30.5556, 1e-3);

    // Exactly the boundary of the calculation itself, bit for bit.
    RegulatorInputs changed = in;
    changed.zenerCurrentMax = needed;
    EXPECT_EQ(calculateRegulator(changed).outcome, CalculationOutcome::Computed) << needed;
    changed.zenerCurrentMax = std::nextafter(needed, 0.0f);
    EXPECT_EQ(calculateRegulator(changed).outcome, CalculationOutcome::DiodeUnsuitable) << changed.zenerCurrentMax;
    EXPECT_EQ(currentFloatMode(), programFloatMode);
}

TEST_F(SheetTest, UnsuitableDiodeRandomBoundaries) {
    std::mt19937 random(77);
    std::uniform_real_distribution<float> current(0, 200), percent(0.5f, 60);
    int checked = 0;
    for (int round = 0; round < 400; ++round) {
        const RegulatorInputs in = inputsOf(12, current(random) + 1, current(random), percent(random), percent(random),
                                            current(random) + 1, current(random), 5);
        const RegulatorDesign design = calculateRegulator(in);
        if (design.outcome != CalculationOutcome::DiodeUnsuitable) continue;
        const auto sheet = std::get<UnsuitableDiodeSheet>(computeSheet(in, design));
        EXPECT_LE(sheet.designCondition, 0) << describe(in);
        ASSERT_TRUE(sheet.zenerCurrentMaxNeeded) << describe(in);
        RegulatorInputs changed = in;
        changed.zenerCurrentMax = *sheet.zenerCurrentMaxNeeded;
        EXPECT_EQ(calculateRegulator(changed).outcome, CalculationOutcome::Computed) << describe(changed);
        changed.zenerCurrentMax = std::nextafter(changed.zenerCurrentMax, 0.0f);
        EXPECT_NE(calculateRegulator(changed).outcome, CalculationOutcome::Computed) << describe(changed);
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

TEST_F(SheetTest, NoMaximumSuitsALowerDeviationOfAHundredPercent) {
    const RegulatorInputs in = inputsOf(9, 20, 5, 100, 10, 40, 5, 10);
    const RegulatorDesign design = calculateRegulator(in);
    ASSERT_EQ(design.outcome, CalculationOutcome::DiodeUnsuitable);
    EXPECT_FALSE(std::get<UnsuitableDiodeSheet>(computeSheet(in, design)).zenerCurrentMaxNeeded);
}

// --- texts ---------------------------------------------------------------------

TEST_F(SheetTest, QuantitiesWithFourSignificantDigits) {
    struct Row {
        double value;
        const char* text;
    };
    const Row rows[] = {
        {13.846154, "13.85"},   {45, "45"},
        {0.28038466, "0.2804"}, {0.405, "0.405"},
        {-9.5, "-9.5"},         {0, "0"},
        {0.00099999, "0.001"},  {0.000999, "9.99e-04"},
        {9099999.4, "9100000"}, {138461.5, "138500"},
        {9999.6, "10000"},      {1e7, "1e+07"},
        {4.7e-5, "4.7e-05"},    {-2.5e-9, "-2.5e-09"},
    };
    for (const Row& row : rows) EXPECT_EQ(formatQuantity(row.value, '.'), row.text) << row.value;
    EXPECT_EQ(formatQuantity(13.846154, '.', 6), "13.8462");
    EXPECT_EQ(formatQuantity(13.846154, ','), "13,85");
    EXPECT_EQ(shortestEntryText(30.555555f, ','), "30,555555");
}

// The mark is written where the point goes, whatever byte it is: a digit or
// an 'e' too (--decimal-mark takes any), and the fraction's trailing zeros
// are found by their places, not by looking for the mark.
TEST_F(SheetTest, QuantitiesWriteTheirMarkInPlace) {
    struct Row {
        double value;
        char mark;
        const char* text;
    };
    // clang-format off
    const Row rows[] = {
        {13.846154, ',', "13,85"},  {0.405, ',', "0,405"},     {4.7e-5, ',', "4,7e-05"},
        {13.846154, '5', "13585"},  {0.1, '0', "001"},          {4.7e-5, 'e', "4e7e-05"},
        {4e-5, 'e', "4e-05"},       {9099999.4, ',', "9100000"}, {-0.0, ',', "-0"},
    };
    // clang-format on
    for (const Row& row : rows) {
        EXPECT_EQ(formatQuantity(row.value, row.mark), row.text) << row.value << " with '" << row.mark << "'";
    }
}

// The ends of a range print alike at four digits: more until they differ.
TEST_F(SheetTest, RangeEndsThatWouldPrintAlikeGetMoreDigits) {
    struct Row {
        double low;
        double high;
        const char* lowText;
        const char* highText;
    };
    const Row rows[] = {
        {12.46, 15.23, "12.46", "15.23"},
        {268.052, 268.098, "268.05", "268.1"},
        {1.00001, 1.00002, "1.00001", "1.00002"},
        {5, 5, "5", "5"},
    };
    for (const Row& row : rows) {
        const RangeTexts texts = formatRange(row.low, row.high, '.');
        EXPECT_EQ(texts.low, row.lowText) << row.low;
        EXPECT_EQ(texts.high, row.highText) << row.high;
    }
}

TEST_F(SheetTest, EntryTextOfTheNeededMaximumReadsBack) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(1e-3f, 1e6f);
    for (int round = 0; round < 2000; ++round) {
        const float x = value(random);
        const std::string text = shortestEntryText(x, '.');
        EXPECT_EQ(readEntry(text, '.'), x) << text;
    }
}

TEST_F(SheetTest, MembersCarryTheNamedNumbersInSiUnits) {
    const DesignSheet sheet = computeSheet(kExample, calculateRegulator(kExample));
    std::map<std::string, std::optional<double>> members;
    for (const SheetMember& member : sheetMembers(sheet)) {
        EXPECT_TRUE(members.emplace(member.name, member.value).second) << "twice: " << member.name;
    }
    for (const char* name : {"ballastResistance", "inputVoltageMin", "inputVoltageMax", "zenerPowerMax",
                             "openLoadZenerCurrent", "outputSwing", "r1Power", "r1PowerRating", "e24Below", "e24Above",
                             "e96Below", "e96Above", "efficiency", "e24AbovePower"}) {
        ASSERT_TRUE(members.count(name)) << "no member " << name;
        EXPECT_TRUE(members[name].has_value()) << name;
    }
    EXPECT_NEAR(*members["openLoadZenerCurrent"], 0.04348446, 1e-8);  // amperes
    EXPECT_EQ(*members["ballastResistance"], double{138.46153f});
    EXPECT_EQ(*members["e96Below"], 137);
    EXPECT_FALSE(members["e24BelowNominalInputMin"].has_value());
}

}  // namespace
