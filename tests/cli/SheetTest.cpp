// The design sheet's figures, against the circuit worked by hand and against
// the calculation itself.

#include "Sheet.h"
#include "SheetText.h"

#include "DecimalMark.h"
#include "FloatMode.h"
#include "Numbers.h"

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
                         float zenerMin, float rd)
{
    return {un, loadMax, loadMin, lower, upper, zenerMax, zenerMin, rd};
}

std::string describe(const RegulatorInputs& in)
{
    char text[200];
    std::snprintf(text, sizeof text, "entries %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g", in.outputVoltage,
                  in.loadCurrentMax, in.loadCurrentMin, in.inputDeviationLower, in.inputDeviationUpper,
                  in.zenerCurrentMax, in.zenerCurrentMin, in.zenerDynamicResistance);
    return text;
}

const RegulatorInputs kExample = inputsOf(9, 20, 5, 10, 10, 40, 5, 10);

// --- standard resistor values ---------------------------------------------

// IEC 60063 E24, one decade, as two-digit mantissas.
const int kE24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                    33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

// E96: round(100 * 10^(k/96)), k = 0 .. 95, as three-digit mantissas.
std::vector<int> e96Decade()
{
    std::vector<int> values;
    for (int k = 0; k < 96; ++k) values.push_back(static_cast<int>(std::lround(100 * std::pow(10.0, k / 96.0))));
    return values;
}

// The double nearest to mantissa x 10^exponent, read from its decimal text.
double decimal(int mantissa, int exponent)
{
    return std::strtod((std::to_string(mantissa) + "e" + std::to_string(exponent)).c_str(), nullptr);
}

// Every value of the series in several decades is its own neighbour both
// ways, and a resistance between two neighbours of the series finds them.
void expectSeries(ResistorSeries series, const std::vector<int>& decade, const char* name)
{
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

TEST(StandardResistors, E24SeriesOfIec60063)
{
    expectSeries(ResistorSeries::E24, std::vector<int>(std::begin(kE24), std::end(kE24)), "E24");
}

TEST(StandardResistors, E96SeriesRederived)
{
    expectSeries(ResistorSeries::E96, e96Decade(), "E96");
}

struct NeighbourCase {
    double resistance;
    ResistorSeries series;
    double below;
    double above;
};

TEST(StandardResistors, NeighboursAcrossDecades)
{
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

// --- power ratings ----------------------------------------------------------

TEST(PowerRatings, SmallestWithTheMargin)
{
    struct Row {
        double power;
        std::optional<double> resistor;  // 2x margin
        std::optional<double> zener;     // 1.5x margin
    };
    const Row rows[] = {
        {0, 0.125, 0.5},
        {0.0625, 0.125, 0.5},
        {0.0626, 0.25, 0.5},
        {0.28038466, 1, 0.5},
        {1.0 / 3, 1, 0.5},
        {0.34, 1, 1},
        {0.36, 1, 1},
        {0.8, 2, 1.3},
        {0.87, 2, 3},
        {1.5, 3, 3},
        {2.0, 5, 3},
        {2.5, 5, 5},
        {3.34, 10, std::nullopt},
        {5, 10, std::nullopt},
        {5.01, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(resistorPowerRating(row.power), row.resistor) << row.power << " W";
        EXPECT_EQ(zenerPowerClass(row.power), row.zener) << row.power << " W";
    }
}

// --- the example design, worked by hand --------------------------------------
// 9 V, load 20 .. 5 mA, input -10 % / +10 %, diode 40 .. 5 mA, Rd 10 ohm:
// Uinput = 13.846154 V, R1 = 138.46153 ohm. Corners 12.4615 V and 15.2308 V;
// R1 passes (V - 9) / 138.46 = 25 mA and 45 mA there.

TEST_F(SheetTest, ExampleDesignByHand)
{
    const DesignSheet sheet = computeSheet(kExample, calculateRegulator(kExample));
    ASSERT_TRUE(std::holds_alternative<ComputedSheet>(sheet));
    const ComputedSheet& s = std::get<ComputedSheet>(sheet);
    constexpr double kClose = 1e-5;  // the design's singles round at a few parts in 10^8

    EXPECT_NEAR(s.inputVoltageMin, 12.461538, kClose);
    EXPECT_NEAR(s.inputVoltageMax, 15.230769, kClose);
    EXPECT_EQ(s.inputVoltageNominal, double{13.846154f});

    EXPECT_NEAR(s.lowInputLargestLoad.zenerCurrent, 5, kClose);     // the diode's minimum
    EXPECT_NEAR(s.lowInputSmallestLoad.zenerCurrent, 20, kClose);
    EXPECT_NEAR(s.highInputLargestLoad.zenerCurrent, 25, kClose);
    EXPECT_NEAR(s.highInputSmallestLoad.zenerCurrent, 40, kClose);  // the diode's maximum
    EXPECT_TRUE(sameCurrent(s.lowInputLargestLoad.zenerCurrent, 5, s.currentScale));
    EXPECT_TRUE(sameCurrent(s.highInputSmallestLoad.zenerCurrent, 40, s.currentScale));

    // Load unplugged: all 45 mA in the diode, 5 mA above its maximum; 9 V x 45 mA.
    EXPECT_NEAR(s.openLoadZenerCurrent, 45, kClose);
    EXPECT_NEAR(s.openLoadExcess, 5, kClose);
    EXPECT_NEAR(s.openLoadZenerPower, 0.405, kClose);

    // 9 V x 40 mA = 0.36 W, class 1 W (0.54 W needed); swing 10 ohm x 35 mA.
    EXPECT_NEAR(s.zenerPowerMax, 0.36, kClose);
    EXPECT_EQ(s.zenerPowerClass, 1.0);
    EXPECT_NEAR(s.outputSwing, 0.35, kClose);
    EXPECT_NEAR(s.outputVoltageMin, 9 - 0.175, kClose);
    EXPECT_NEAR(s.outputVoltageMax, 9 + 0.175, kClose);

    EXPECT_EQ(s.r1Power, double{0.28038466f});
    EXPECT_EQ(s.r1PowerRating, 1.0);

    // E24 130 ohm: 3.4615 V / 130 = 26.63 mA and 6.2308 V / 130 = 47.93 mA;
    // the diode gets 6.63 .. 42.93 mA, 2.93 mA too much, and no nominal input
    // helps: (9 + 0.130 x 25) / 0.9 = 13.61 V > (9 + 0.130 x 45) / 1.1 = 13.5 V.
    EXPECT_EQ(s.e24Below.resistance, 130);
    EXPECT_NEAR(s.e24Below.zenerCurrentLowest, 26.627219 - 20, kClose);
    EXPECT_NEAR(s.e24Below.zenerCurrentHighest, 47.928994 - 5, kClose);
    EXPECT_NEAR(s.e24Below.aboveMaximumBy, 2.928994, kClose);
    EXPECT_EQ(s.e24Below.belowMinimumBy, 0);
    EXPECT_FALSE(s.e24Below.nominalInputPossible);

    // E24 150 ohm: 3.08 .. 36.54 mA, 1.92 mA too little; nominal inputs from
    // (9 + 0.150 x 25) / 0.9 = 14.1667 V to (9 + 0.150 x 45) / 1.1 = 14.3182 V.
    EXPECT_EQ(s.e24Above.resistance, 150);
    EXPECT_NEAR(s.e24Above.belowMinimumBy, 5 - (23.076923 - 20), kClose);
    EXPECT_EQ(s.e24Above.aboveMaximumBy, 0);
    ASSERT_TRUE(s.e24Above.nominalInputPossible);
    EXPECT_NEAR(s.e24Above.nominalInputLowest, 12.75 / 0.9, kClose);
    EXPECT_NEAR(s.e24Above.nominalInputHighest, 15.75 / 1.1, kClose);

    EXPECT_EQ(s.e96Below.resistance, 137);
    EXPECT_FALSE(s.e96Below.nominalInputPossible);
    EXPECT_EQ(s.e96Above.resistance, 140);
    ASSERT_TRUE(s.e96Above.nominalInputPossible);
    EXPECT_NEAR(s.e96Above.nominalInputLowest, 12.5 / 0.9, kClose);
    EXPECT_NEAR(s.e96Above.nominalInputHighest, 15.3 / 1.1, kClose);

    // 9 V x 20 mA out of 13.846 V x 35 mA in.
    ASSERT_TRUE(s.efficiency);
    EXPECT_NEAR(*s.efficiency, 180 / (13.846154 * 35), kClose);
}

// --- properties over many computed designs -----------------------------------

// The diode current at one corner of the circuit, worked from the circuit
// with the output held at Un.
double cornerCurrent(const ComputedSheet& s, double resistance, double nominal, double factor, double load)
{
    return 1000 * (factor * nominal - s.outputVoltage) / resistance - load;
}

bool withinLimitsAtAllCorners(const ComputedSheet& s, double resistance, double nominal, double slack)
{
    for (double factor : {1 - s.deviationLower, 1 + s.deviationUpper}) {
        for (double load : {s.loadLargest, s.loadSmallest}) {
            const double current = cornerCurrent(s, resistance, nominal, factor, load);
            if (current < s.zenerCurrentMin - slack || current > s.zenerCurrentMax + slack) return false;
        }
    }
    return true;
}

TEST_F(SheetTest, RandomDesignsKeepTheirPromises)
{
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> voltage(1, 50), percent(1, 30), current(0.5f, 100), rd(0.5f, 50);
    int computed = 0;
    for (int round = 0; round < 3000; ++round) {
        // Minimum load at most the maximum, as the captions ask (SwappedLoads
        // below shows the other case).
        const float loadMax = current(random);
        const float loadMin = round % 5 == 0 ? 0 : loadMax * std::uniform_real_distribution<float>(0, 1)(random);
        const float zenerMin = round % 7 == 0 ? 0 : current(random) / 10;
        const RegulatorInputs in = inputsOf(voltage(random), loadMax, loadMin, percent(random), percent(random),
                                            current(random) * 4, zenerMin, rd(random));
        const RegulatorDesign design = calculateRegulator(in);
        if (design.outcome != CalculationOutcome::Computed) continue;
        ++computed;
        const ComputedSheet s = std::get<ComputedSheet>(computeSheet(in, design));
        const double slack = 1e-6 * s.currentScale;

        // The design sits on both limits and within them everywhere.
        EXPECT_TRUE(sameCurrent(s.lowInputLargestLoad.zenerCurrent, s.zenerCurrentMin, s.currentScale))
            << describe(in) << ": " << s.lowInputLargestLoad.zenerCurrent;
        EXPECT_TRUE(sameCurrent(s.highInputSmallestLoad.zenerCurrent, s.zenerCurrentMax, s.currentScale))
            << describe(in) << ": " << s.highInputSmallestLoad.zenerCurrent;
        EXPECT_TRUE(withinLimitsAtAllCorners(s, s.ballastResistance, s.inputVoltageNominal, slack)) << describe(in);

        // The open load adds the smallest load to the diode's maximum.
        EXPECT_NEAR(s.openLoadExcess, s.loadSmallest, 1e-6 * s.currentScale) << describe(in);
        EXPECT_NEAR(s.outputSwing, s.dynamicResistance * (s.zenerCurrentMax - s.zenerCurrentMin) / 1000,
                    s.dynamicResistance * 2 * slack / 1000 + 1e-12)
            << describe(in);
        EXPECT_FALSE(s.cornerOutsideLimits) << describe(in);
        ASSERT_TRUE(s.efficiency) << describe(in);
        EXPECT_GT(*s.efficiency, 0) << describe(in);
        EXPECT_LT(*s.efficiency, 1) << describe(in);

        for (const StandardResistorCheck* check : {&s.e24Below, &s.e24Above, &s.e96Below, &s.e96Above}) {
            const double r = check->resistance;
            // A resistor clearly below R1 swings more current over the input
            // range than the diode can take: no nominal input suits.
            if (r < s.ballastResistance * (1 - 1e-4)) {
                EXPECT_FALSE(check->nominalInputPossible) << describe(in) << " R " << r;
            }
            // More resistance, less current everywhere: it can only break the
            // minimum; less resistance only the maximum.
            if (r > s.ballastResistance * (1 + 1e-4)) {
                EXPECT_TRUE(check->nominalInputPossible) << describe(in) << " R " << r;
                EXPECT_EQ(check->aboveMaximumBy, 0) << describe(in) << " R " << r;
            }
            if (r < s.ballastResistance * (1 - 1e-4)) {
                EXPECT_EQ(check->belowMinimumBy, 0) << describe(in) << " R " << r;
            }
            if (!check->nominalInputPossible) continue;
            // Both ends and the middle of the suitable range keep the diode
            // within its limits; a little beyond either end does not.
            const double low = check->nominalInputLowest;
            const double high = check->nominalInputHighest;
            const double relSlack = 1e-6 * std::max(s.currentScale, 1000 * s.inputVoltageMax / r);
            for (double nominal : {low, (low + high) / 2, high}) {
                EXPECT_TRUE(withinLimitsAtAllCorners(s, r, nominal, relSlack))
                    << describe(in) << " R " << r << " nominal " << nominal;
            }
            const double beyond = 1e-3 * (high - low) + 1e-4 * high;
            EXPECT_FALSE(withinLimitsAtAllCorners(s, r, low - beyond, 0)) << describe(in) << " R " << r;
            EXPECT_FALSE(withinLimitsAtAllCorners(s, r, high + beyond, 0)) << describe(in) << " R " << r;
        }
    }
    EXPECT_GT(computed, 300) << "too few computed designs to say much";
}

// E3 above E2: the calculation takes the entries as named, so the diode sits
// on its limits at (lowest input, E2) and (highest input, E3), and the real
// largest load at the lowest input takes more than R1 passes.
TEST_F(SheetTest, SwappedLoadsShowTheCornersOutsideTheLimits)
{
    const RegulatorInputs in = inputsOf(12, 5, 20, 10, 10, 60, 5, 10);
    const RegulatorDesign design = calculateRegulator(in);
    ASSERT_EQ(design.outcome, CalculationOutcome::Computed);
    const ComputedSheet s = std::get<ComputedSheet>(computeSheet(in, design));
    EXPECT_TRUE(s.loadsSwapped);
    EXPECT_TRUE(s.cornerOutsideLimits);
    EXPECT_EQ(s.loadLargest, 20);
    EXPECT_NEAR(s.lowInputSmallestLoad.zenerCurrent, 5, 1e-4);  // (lowest input, E2 = 5 mA)
    EXPECT_NEAR(s.lowInputLargestLoad.zenerCurrent, 5 - 15, 1e-4);
    const std::string text = formatSheetText(s, '.');
    EXPECT_NE(text.find("WARNING: the diode leaves its limits of 5 mA to 60 mA at a corner: the minimum load current "
                        "(E3) is above the maximum (E2)\n"),
              std::string::npos)
        << text;
}

// --- designs that are not computed ------------------------------------------

struct InvalidCase {
    const char* name;
    RegulatorInputs inputs;
    int entry;
    bool mayBeZero;
};

void PrintTo(const InvalidCase& row, std::ostream* os) { *os << row.name; }

class InvalidEntry : public testing::TestWithParam<InvalidCase> {
protected:
    void SetUp() override { resetFloatUnit(); }
};

TEST_P(InvalidEntry, NamesTheFirstFailedCheck)
{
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

TEST_F(SheetTest, UnsuitableDiodeNeedsTheSmallestSuitableMaximum)
{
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

TEST_F(SheetTest, UnsuitableDiodeRandomBoundaries)
{
    std::mt19937 random(77);
    std::uniform_real_distribution<float> current(0, 200), percent(0.5f, 60);
    int checked = 0;
    for (int round = 0; round < 400; ++round) {
        const RegulatorInputs in = inputsOf(12, current(random) + 1, current(random), percent(random),
                                            percent(random), current(random) + 1, current(random), 5);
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

TEST_F(SheetTest, NoMaximumSuitsALowerDeviationOfAHundredPercent)
{
    const RegulatorInputs in = inputsOf(9, 20, 5, 100, 10, 40, 5, 10);
    const RegulatorDesign design = calculateRegulator(in);
    ASSERT_EQ(design.outcome, CalculationOutcome::DiodeUnsuitable);
    EXPECT_FALSE(std::get<UnsuitableDiodeSheet>(computeSheet(in, design)).zenerCurrentMaxNeeded);
}

// --- texts ---------------------------------------------------------------------

TEST_F(SheetTest, QuantitiesWithFourSignificantDigits)
{
    struct Row {
        double value;
        const char* text;
    };
    const Row rows[] = {
        {13.846154, "13.85"}, {45, "45"}, {0.28038466, "0.2804"}, {0.405, "0.405"}, {-9.5, "-9.5"},
        {0, "0"}, {0.00099999, "0.001"}, {0.000999, "9.99e-04"}, {9099999.4, "9100000"}, {138461.5, "138500"},
        {9999.6, "10000"}, {1e7, "1e+07"}, {4.7e-5, "4.7e-05"}, {-2.5e-9, "-2.5e-09"},
    };
    for (const Row& row : rows) EXPECT_EQ(formatQuantity(row.value, '.'), row.text) << row.value;
    EXPECT_EQ(formatQuantity(13.846154, ','), "13,85");
    EXPECT_EQ(shortestEntryText(30.555555f, ','), "30,555555");
}

TEST_F(SheetTest, EntryTextOfTheNeededMaximumReadsBack)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(1e-3f, 1e6f);
    for (int round = 0; round < 2000; ++round) {
        const float x = value(random);
        const std::string text = shortestEntryText(x, '.');
        EXPECT_EQ(readEntry(text, '.'), x) << text;
    }
}

TEST_F(SheetTest, MembersCarryTheNamedNumbersInSiUnits)
{
    const DesignSheet sheet = computeSheet(kExample, calculateRegulator(kExample));
    std::map<std::string, std::optional<double>> members;
    for (const SheetMember& member : sheetMembers(sheet)) {
        EXPECT_TRUE(members.emplace(member.name, member.value).second) << "twice: " << member.name;
    }
    for (const char* name : {"inputVoltageMin", "inputVoltageMax", "zenerPowerMax", "openLoadZenerCurrent",
                             "outputSwing", "r1Power", "r1PowerRating", "e24Below", "e24Above", "e96Below",
                             "e96Above", "efficiency"}) {
        ASSERT_TRUE(members.count(name)) << "no member " << name;
        EXPECT_TRUE(members[name].has_value()) << name;
    }
    EXPECT_NEAR(*members["openLoadZenerCurrent"], 0.045, 1e-8);  // amperes
    EXPECT_EQ(*members["e96Below"], 137);
    EXPECT_FALSE(members["e24BelowNominalInputMin"].has_value());
}

}  // namespace
