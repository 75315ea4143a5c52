// The second opinion: the netlist voltira-calc writes, run by ngspice, must
// give the sheet's corners, and show each condition the verdict names broken
// by as much as the verdict says.
//
// The behavioural diode is the sheet's own model, so its operating points
// agree within 0.1 %. The junction diode is a real diode's exponential, sized
// to Rd at Izref (Netlist.h); its voltage lies off the model's line by the
// stated deviation
//   delta = line(Iz) - (BV + RS Iz + NBV Vt ln(Iz / IBV))
// (NBV Vt (x - 1 - ln x), x = Iz / Izref, wherever BV is not held at its
// least), so the node settles at most |delta| away and R1 passes at most
// |delta| / R1 more or less. It is held to 1.5 |delta| + 0.2 mV in the output
// and that over R1 in the current (the 1.5 covers delta's change over the
// small shift of the current itself; 0.2 mV ngspice's default tolerances and
// the junction's saturation current), at the corners where the model's
// diode conducts at least 5 % of Izref (below that, the exponential's foot
// is no line at all). Each row is printed, as the comparison table.

#include "analysis/Sheet.h"
#include "analysis/SupplyFirst.h"
#include "report/Netlist.h"

#include "calc/FloatMode.h"

#include "SpiceRun.h"
#include "SupplyQuestion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

struct SpiceDesign {
    std::string name;
    RegulatorCircuit circuit;
    CircuitAnalysis analysis;
};

SpiceDesign windowDesign(const char* name, const RegulatorInputs& in, const AnalysisOptions& options = {}) {
    resetFloatUnit();
    const RegulatorDesign design = calculateRegulator(in);
    EXPECT_EQ(design.outcome, CalculationOutcome::Computed) << name;
    const DesignSheet sheet = computeSheet(in, design, options);
    const ComputedSheet* computed = std::get_if<ComputedSheet>(&sheet);
    EXPECT_TRUE(computed) << name << ": no computed sheet";
    if (!computed) return {name, {}, {}};
    return {name, computed->circuit, computed->analysis};
}

SpiceDesign supplyDesign(const char* name, const SupplyFirstRequest& request) {
    EXPECT_EQ(supplyRequestProblem(request), "") << name;
    const SupplyFirstDesign d = designFromSupply(request);
    EXPECT_TRUE(d.analysis) << name;
    return {name, d.circuit, d.analysis ? *d.analysis : CircuitAnalysis{}};
}

bool boxed(const RegulatorCircuit& c) { return c.tolerances.resistor > 0 || c.tolerances.zener > 0; }

// The designs whose every corner is compared.
std::vector<SpiceDesign> designs() {
    AnalysisOptions tolerant;
    tolerant.resistorTolerance = 0.05;
    tolerant.zenerTolerance = 0.05;
    AnalysisOptions testCurrent;
    testCurrent.zenerTestCurrent = 10;
    AnalysisOptions rangeNeverUnplugged = tolerant;
    rangeNeverUnplugged.outputLimits = OutputLimits{8.5, 9.5};
    rangeNeverUnplugged.loadMayBeUnplugged = false;
    SupplyFirstRequest battery =
        fromRanges(ranges(SupplyVoltage::between(7, 9), 5.1, 30, 30, 1, zenerCurrentFromPower(0.5, 5.1), 7));
    SupplyFirstRequest tolerantSupply =
        fromRanges(ranges(SupplyVoltage::between(11, 15), 6.2, 2, 25, 2, 60, 4, ResistorSeries::E24));
    tolerantSupply.zenerTolerance = 0.02;
    SupplyRanges withTolerance = ranges(SupplyVoltage::about(24, 10, 10), 12, 5, 30, 5, 80, 5, ResistorSeries::E96);
    withTolerance.outputTolerance = 5;
    withTolerance.zenerTolerance = 1;
    // A datasheet diode's two slopes (1N4733A: ZzT 7 ohm at IzT 49 mA, below
    // it up to 35.54 ohm from ZzK 550 ohm at IzK 1 mA), Rd exact on both so
    // that every corner's instance is the sheet's: the least current on the
    // lower slope, the most on the upper.
    SupplyRanges twoSlopes = ranges(SupplyVoltage::about(12, 5, 5), 5.1, 0, 15, 1, 124.5, 7);
    twoSlopes.rdBelow = 35.54;
    twoSlopes.zenerTestCurrent = 49;
    twoSlopes.zenerTolerance = 5;
    SupplyRanges given = ranges(SupplyVoltage::between(7, 9), 5.1, 30, 30, 1, std::nullopt, 7);
    given.zenerPower = 0.5;
    given.givenResistance = 47;
    return {
        windowDesign("example", {9, 20, 5, 10, 10, 40, 5, 10}),
        windowDesign("rd-near-r1", {3.3f, 100, 50, 5, 5, 200, 10, 30}),
        windowDesign("cut-off-swapped-loads", {9, 5, 20, 10, 10, 40, 5, 10}),
        windowDesign("open-load-class", {10, 40, 20, 10, 10, 60, 5, 5}),
        windowDesign("tolerances", {9, 20, 5, 10, 10, 40, 5, 10}, tolerant),
        windowDesign("test-current", {12, 50, 0, 15, 15, 80, 2, 3}, testCurrent),
        // Rd below Vt / Izref (1.15 ohm at 22.5 mA): the junction's NBV below 1.
        windowDesign("rd-below-vt-over-izref", {9, 20, 5, 10, 10, 40, 5, 0.5f}),
        windowDesign("range-never-unplugged", {9, 20, 5, 10, 10, 40, 5, 10}, rangeNeverUnplugged),
        supplyDesign("supply-24V-E96",
                     fromRanges(ranges(SupplyVoltage::between(21.6, 26.4), 12, 0, 30, 5, 60, 10, ResistorSeries::E96))),
        supplyDesign("supply-battery", battery),
        supplyDesign("supply-tolerances", tolerantSupply),
        supplyDesign("supply-output-tolerance", fromRanges(withTolerance)),
        supplyDesign("supply-given-r1", fromRanges(given)),
        supplyDesign("supply-two-slopes", fromRanges(twoSlopes)),
        // Rd = 0: the ideal diode (a micro-ohm in the behavioural source, the
        // least NBV in the junction).
        supplyDesign("supply-ideal-diode",
                     fromRanges(ranges(SupplyVoltage::between(10, 14), 5.1, 0, 20, 2, 50, 0, ResistorSeries::E24))),
    };
}

struct Expected {
    const char* instance;
    const char* input;
    OperatingPoint point;
    double resistance;
};

// What the netlist's junction stands off the model's line at `current` (mA).
double junctionDeviation(const ZenerDiode& d, double current) {
    const SpiceJunction j = spiceJunction(d);
    const double i = current / 1000;
    const double line = d.zenerVoltage + d.dynamicResistance * (i - d.referenceCurrent / 1000);
    return line - (j.bv + j.rs * i + j.nbv * spiceThermalVoltage() * std::log(i / j.ibv));
}

void printCornerHeading() {
    std::printf("%-24s %-4s %-7s %12s %12s %9s %10s %10s %9s\n", "design", "inst", "input", "sheet mA", "spice mA",
                "diff", "sheet V", "spice V", "diff");
}

// Every corner of `design` as ngspice's run of its netlist shows it: the
// behavioural instances within 0.1 %, the junction within its deviation,
// the lowest and highest output with an output range, the shorted output,
// and no open-load instance when the load is never unplugged.
void expectCornersAsTheSheets(const SpiceDesign& design, const SpiceRun& spice) {
    ASSERT_EQ(spice.vectors.size(), 3u) << design.name << "\n" << spice.log;
    const RegulatorCircuit& c = design.circuit;
    const CircuitAnalysis& a = design.analysis;

    const double r = c.ballastResistance;
    const double rTop = r * (1 + c.tolerances.resistor);
    const double rBottom = r * (1 - c.tolerances.resistor);
    std::vector<Expected> rows = {
        {"bl", "low", a.lowInputLargestLoad.nominal, r},
        {"bs", "low", a.lowInputSmallestLoad.nominal, r},
        {"bl", "high", a.highInputLargestLoad.nominal, r},
        {"bs", "high", a.highInputSmallestLoad.nominal, r},
    };
    if (c.loadMayBeUnplugged) rows.push_back({"bo", "high", a.openLoad.nominal, r});
    if (boxed(c)) {
        rows.push_back({"ll", "low", a.lowInputLargestLoad.leastCurrent, rTop});
        rows.push_back({"ms", "high", a.highInputSmallestLoad.mostCurrent, rBottom});
        if (c.loadMayBeUnplugged) rows.push_back({"mo", "high", a.openLoad.mostCurrent, rBottom});
    }
    // The junction diode beside the behavioural one, nominal parts.
    std::vector<Expected> junction = {
        {"jl", "low", a.lowInputLargestLoad.nominal, r},
        {"js", "low", a.lowInputSmallestLoad.nominal, r},
        {"jl", "high", a.highInputLargestLoad.nominal, r},
        {"js", "high", a.highInputSmallestLoad.nominal, r},
    };
    if (c.loadMayBeUnplugged) junction.push_back({"jo", "high", a.openLoad.nominal, r});
    const double izref = c.diode.referenceCurrent;

    const auto compare = [&](const Expected& row, bool isJunction) {
        const double spiceCurrent = 1000 * printed(spice, row.input, std::string("iz_") + row.instance);
        const double spiceVoltage = printed(spice, row.input, std::string("vout_") + row.instance);
        const std::string where = design.name + " " + row.instance + " at the " + row.input + " input";
        ASSERT_TRUE(std::isfinite(spiceCurrent) && std::isfinite(spiceVoltage)) << where << "\n" << spice.log;
        std::printf("%-24s %-4s %-7s %12.6g %12.6g %9.2e %10.6g %10.6g %9.2e\n", design.name.c_str(), row.instance,
                    row.input, row.point.zenerCurrent, spiceCurrent, spiceCurrent - row.point.zenerCurrent,
                    row.point.outputVoltage, spiceVoltage, spiceVoltage - row.point.outputVoltage);
        double currentTolerance = 1e-3 * std::fabs(row.point.zenerCurrent) + 1e-6;
        double voltageTolerance = 1e-3 * std::fabs(row.point.outputVoltage);
        if (isJunction) {
            voltageTolerance = 1.5 * std::fabs(junctionDeviation(c.diode, row.point.zenerCurrent)) + 2e-4;
            currentTolerance = 1000 * voltageTolerance / row.resistance;
        }
        EXPECT_NEAR(spiceCurrent, row.point.zenerCurrent, currentTolerance) << where;
        EXPECT_NEAR(spiceVoltage, row.point.outputVoltage, voltageTolerance) << where;
    };
    for (const Expected& row : rows) compare(row, false);
    // With two slopes the junction is fitted to the line above Izref; below
    // it the sheet's line is a bound from below that a real junction keeps:
    // the junction's output is at least the sheet's, its current at most.
    const bool twoSlopes = lowerSlope(c.diode) > c.diode.dynamicResistance;
    for (const Expected& row : junction) {
        if (twoSlopes && row.point.zenerCurrent < izref) {
            const std::string where = design.name + " " + row.instance + " at the " + row.input + " input";
            const double spiceVoltage = printed(spice, row.input, std::string("vout_") + row.instance);
            const double spiceCurrent = 1000 * printed(spice, row.input, std::string("iz_") + row.instance);
            EXPECT_GE(spiceVoltage, row.point.outputVoltage - 1e-6) << where;
            EXPECT_LE(spiceCurrent, row.point.zenerCurrent + 1e-6) << where;
            continue;
        }
        if (row.point.state == NodeState::Regulating && row.point.zenerCurrent >= 0.05 * izref) compare(row, true);
    }

    // With an output range, the lowest and the highest output over the box.
    if (c.outputLimits) {
        const double lowest = printed(spice, "low", "vout_lv");
        const double highest = printed(spice, "high", "vout_hv");
        const BoxedPoint& top = c.loadMayBeUnplugged ? a.openLoad : a.highInputSmallestLoad;
        std::printf("%-24s %-4s %-7s %12s %12s %9s %10.6g %10.6g %9.2e\n", design.name.c_str(), "lv", "low", "", "", "",
                    a.lowInputLargestLoad.outputVoltageLowest, lowest,
                    lowest - a.lowInputLargestLoad.outputVoltageLowest);
        std::printf("%-24s %-4s %-7s %12s %12s %9s %10.6g %10.6g %9.2e\n", design.name.c_str(), "hv", "high", "", "",
                    "", top.outputVoltageHighest, highest, highest - top.outputVoltageHighest);
        EXPECT_NEAR(lowest, a.lowInputLargestLoad.outputVoltageLowest, 1e-3 * a.lowInputLargestLoad.outputVoltageLowest)
            << design.name << ": the lowest output";
        EXPECT_NEAR(highest, top.outputVoltageHighest, 1e-3 * top.outputVoltageHighest)
            << design.name << ": the highest output";
    }

    // The output shorted at the highest input: R1 at the bottom of its
    // tolerance across the whole supply.
    const double shortCurrent = printed(spice, "high", "ir1_sh");
    const double shortPower = printed(spice, "high", "pr1_sh");
    std::printf("%-24s %-4s %-7s %12.6g %12.6g %9.2e %10.6g %10.6g %9.2e  (A, W)\n", design.name.c_str(), "sh", "high",
                c.inputVoltageMax / rBottom, shortCurrent, shortCurrent - c.inputVoltageMax / rBottom, a.shortedR1Power,
                shortPower, shortPower - a.shortedR1Power);
    EXPECT_NEAR(shortCurrent, c.inputVoltageMax / rBottom, 1e-3 * c.inputVoltageMax / rBottom) << design.name;
    EXPECT_NEAR(shortPower, a.shortedR1Power, 1e-3 * a.shortedR1Power) << design.name;

    // The load never unplugged: no open-load instance to read.
    EXPECT_EQ(std::isnan(printed(spice, "high", "iz_bo")), !c.loadMayBeUnplugged) << design.name;
    EXPECT_EQ(std::isnan(printed(spice, "high", "iz_jo")), !c.loadMayBeUnplugged) << design.name;
}

TEST(SpiceComparison, OperatingPointsEqualTheSheetsCorners) {
    if (!ngspiceInstalled()) GTEST_SKIP() << "ngspice is not installed";
    printCornerHeading();
    for (const SpiceDesign& design : designs()) {
        const SpiceRun spice = runSpice(spiceNetlist(design.circuit, design.name));
        ASSERT_TRUE(spice.clean) << design.name << "\n" << spice.log;
        expectCornersAsTheSheets(design, spice);
    }
}

// What ngspice shows of a condition the verdict names: the figure its `by`
// is measured from (mA, V or W, as the verdict's), and on which side of the
// limit a broken condition puts it.
struct SpiceFigure {
    double value;
    bool aboveLimit;  // broken when value > limit; else when value < limit
    std::string where;
};

std::optional<SpiceFigure> spiceFigure(const VerdictItem& item, const RegulatorCircuit& c, const SpiceRun& run) {
    const bool box = boxed(c);
    const auto current = [&](const char* input, const char* instance) {
        return 1000 * printed(run, input, std::string("iz_") + instance);
    };
    const auto output = [&](const char* input, const char* instance) {
        return printed(run, input, std::string("vout_") + instance);
    };
    switch (item.what) {
    case Failure::DiodeBelowMinimum: {
        // The verdict counts from the current at that corner, 0 mA when the
        // diode is off; with a minimum of 0 mA, from what an off diode lacks
        // to conduct: its line's current at ngspice's output,
        // (Vout - Uk) / (R1 + Rd), R1 and Uz at the top.
        if (item.corner != Corner::LowInputLargestLoad) return std::nullopt;
        const char* instance = box ? "ll" : "bl";
        const double iz = current("low", instance);
        if (iz < c.zenerCurrentMin) return SpiceFigure{iz, false, std::string("iz_") + instance + ", low input"};
        ZenerDiode top = c.diode;
        top.zenerVoltage *= 1 + c.tolerances.zener;
        const double rTop = c.ballastResistance * (1 + c.tolerances.resistor);
        return SpiceFigure{1000 * (output("low", instance) - kneeVoltage(top)) / (rTop + c.diode.dynamicResistance),
                           false, std::string("off: vout_") + instance + ", low input"};
    }
    case Failure::DiodeAboveMaximum:
        // With loads of one current the largest is the smallest.
        if (item.corner == Corner::HighInputSmallestLoad ||
            (item.corner == Corner::HighInputLargestLoad && c.loadLargest == c.loadSmallest)) {
            return SpiceFigure{current("high", box ? "ms" : "bs"), true, "the smallest load, high input"};
        }
        if (item.corner == Corner::OpenLoad) {
            return SpiceFigure{current("high", box ? "mo" : "bo"), true, "no load, high input"};
        }
        return std::nullopt;
    case Failure::OutputBelowLimits:
        if (item.corner != Corner::LowInputLargestLoad) return std::nullopt;
        return SpiceFigure{output("low", "lv"), false, "vout_lv, low input"};
    case Failure::OutputAboveLimits: return SpiceFigure{output("high", "hv"), true, "vout_hv, high input"};
    case Failure::ZenerPowerAboveRating: {
        // Vout Iz where the diode takes the most current: R1 at the bottom,
        // and Uz too, which is the hottest corner only when Uz has no tolerance.
        if (c.tolerances.zener > 0) return std::nullopt;
        const bool open = item.corner == Corner::OpenLoad;
        const char* instance = box ? (open ? "mo" : "ms") : (open ? "bo" : "bs");
        return SpiceFigure{printed(run, "high", std::string("iz_") + instance) * output("high", instance), true,
                           std::string("Vout Iz of x") + instance + ", high input"};
    }
    case Failure::R1VoltageAboveLimit: {
        // The lowest output at the highest input: R1 at the top, Uz at the
        // bottom, the largest load; xll is that when Uz has no tolerance.
        if (item.corner != Corner::HighInputLargestLoad) return std::nullopt;
        const char* instance = !box ? "bl" : c.outputLimits ? "lv" : c.tolerances.zener == 0 ? "ll" : nullptr;
        if (!instance) return std::nullopt;
        return SpiceFigure{c.inputVoltageMax - output("high", instance), true,
                           std::string("Vin - vout_") + instance + ", high input"};
    }
    case Failure::ShortedR1PowerAboveRating:
        return SpiceFigure{printed(run, "high", "pr1_sh"), true, "pr1_sh, high input"};
    case Failure::ThermalRunaway:
    case Failure::ZenerPowerNoClass:
    case Failure::R1PowerNoRating: return std::nullopt;
    }
    return std::nullopt;
}

struct VerdictCase {
    SpiceDesign design;
    std::vector<Failure> failures;  // in the verdict's order
    std::vector<Failure> warnings;
};

std::string names(const std::vector<Failure>& failures) {
    std::string text;
    for (Failure f : failures) text += std::string(text.empty() ? "" : " ") + failureName(f);
    return text.empty() ? "none" : text;
}

std::vector<Failure> whats(const std::vector<VerdictItem>& items) {
    std::vector<Failure> list;
    for (const VerdictItem& item : items) list.push_back(item.what);
    return list;
}

std::vector<VerdictCase> verdictCases() {
    const std::vector<Failure> shorted = {Failure::ShortedR1PowerAboveRating};
    AnalysisOptions narrowRange;
    narrowRange.outputLimits = OutputLimits{8.95, 9.05};
    SupplyRanges battery = ranges(SupplyVoltage::between(7, 9), 5.1, 30, 30, 1, std::nullopt, 7);
    battery.zenerPower = 0.5;
    SupplyRanges tooLarge = battery;
    tooLarge.givenResistance = 100;
    // A minimum of 0 mA: the diode off at the lowest supply fails by what it
    // lacks to conduct.
    SupplyRanges offNoMinimum = tooLarge;
    offNoMinimum.zenerCurrentMin = 0;
    SupplyRanges tooSmall = battery;
    tooSmall.givenResistance = 33;
    tooSmall.loadMayBeUnplugged = false;
    // A 0.5 W diode allowed 200 mA: at 33 ohm it takes over 0.6 W unloaded.
    SupplyRanges hot = tooSmall;
    hot.zenerCurrentMax = 200;
    hot.loadMayBeUnplugged = true;
    SupplyRanges openLoad = battery;
    openLoad.givenResistance = 47;
    // 1.6 kilohm at 5 %: R1 dissipates 1.56 W at most and 1.78 W shorted,
    // both held by a 5 W part with its margin of 2.
    SupplyRanges shortCovered = ranges(SupplyVoltage::between(44, 52), 3.3, 0, 20, 2, 100, 2);
    shortCovered.givenResistance = 1600;
    SupplyRanges tolerance = ranges(SupplyVoltage::about(24, 10, 10), 12, 5, 30, 5, 80, 5, ResistorSeries::E96);
    tolerance.outputTolerance = 5;
    tolerance.zenerTolerance = 1;
    SupplyRanges toleranceBroken = tolerance;
    toleranceBroken.outputTolerance = 0.5;
    toleranceBroken.givenResistance = 237;
    // Over 400 V across R1 for a part of 1 W or less: its limit is 350 V.
    SupplyRanges mains = ranges(SupplyVoltage::between(380, 420), 12, 0, 0.5, 0.5, 5, 20, ResistorSeries::E24);
    return {
        {supplyDesign("works-short-covered", fromRanges(shortCovered)), {}, {}},
        {supplyDesign("works-battery-shorted", fromRanges(battery)), {}, shorted},
        {supplyDesign("given-r1-too-large", fromRanges(tooLarge)), {Failure::DiodeBelowMinimum}, shorted},
        {supplyDesign("given-r1-off-no-minimum", fromRanges(offNoMinimum)), {Failure::DiodeBelowMinimum}, shorted},
        {supplyDesign("given-r1-too-small", fromRanges(tooSmall)), {Failure::DiodeAboveMaximum}, shorted},
        {supplyDesign("given-r1-open-load", fromRanges(openLoad)), {Failure::DiodeAboveMaximum}, shorted},
        {supplyDesign("zener-above-its-rating", fromRanges(hot)), {Failure::ZenerPowerAboveRating}, shorted},
        {windowDesign("window-open-load", {10, 40, 20, 10, 10, 60, 5, 5}), {Failure::DiodeAboveMaximum}, shorted},
        // The window's own example breaks its diode's maximum with the load
        // unplugged as well as the range of 8.95 .. 9.05 V.
        {windowDesign("window-narrow-range", {9, 20, 5, 10, 10, 40, 5, 10}, narrowRange),
         {Failure::DiodeAboveMaximum, Failure::OutputBelowLimits, Failure::OutputAboveLimits},
         shorted},
        {supplyDesign("output-tolerance-kept", fromRanges(tolerance)), {}, shorted},
        {supplyDesign("output-tolerance-broken", fromRanges(toleranceBroken)),
         {Failure::OutputBelowLimits, Failure::OutputAboveLimits},
         shorted},
        // Shorted, R1 takes (420 / 408)^2 of what it does in use: the same part.
        {supplyDesign("mains-r1-voltage", fromRanges(mains)), {Failure::R1VoltageAboveLimit}, {}},
    };
}

// Each verdict of a table of designs, as ngspice sees the same circuit: a
// broken condition is broken in ngspice's operating point by the verdict's
// `by` (within 0.1 % of the figure), and a design that works keeps the
// diode within its limits at ngspice's least- and most-current instances.
TEST(SpiceComparison, VerdictsHoldInNgspicesOperatingPoints) {
    if (!ngspiceInstalled()) GTEST_SKIP() << "ngspice is not installed";
    std::printf("%-26s %-26s %-34s %12s %12s %10s\n", "design", "condition", "ngspice figure", "verdict by",
                "ngspice by", "limit");
    for (const VerdictCase& row : verdictCases()) {
        const SpiceDesign& design = row.design;
        const RegulatorCircuit& c = design.circuit;
        const Verdict& v = design.analysis.verdict;
        EXPECT_EQ(names(whats(v.failures)), names(row.failures)) << design.name << ": the verdict's failures";
        EXPECT_EQ(names(whats(v.warnings)), names(row.warnings)) << design.name << ": the verdict's warnings";
        EXPECT_EQ(v.works, row.failures.empty()) << design.name;

        const SpiceRun run = runSpice(spiceNetlist(c, design.name));
        ASSERT_TRUE(run.clean) << design.name << "\n" << run.log;
        expectCornersAsTheSheets(design, run);
        std::vector<VerdictItem> items = v.failures;
        items.insert(items.end(), v.warnings.begin(), v.warnings.end());
        for (const VerdictItem& item : items) {
            const std::optional<SpiceFigure> figure = spiceFigure(item, c, run);
            if (!figure) {
                ADD_FAILURE() << design.name << ": no ngspice figure for " << failureName(item.what) << " at "
                              << cornerName(item.corner);
                continue;
            }
            const double by = figure->aboveLimit ? figure->value - item.limit : item.limit - figure->value;
            std::printf("%-26s %-26s %-34s %12.6g %12.6g %10.6g\n", design.name.c_str(), failureName(item.what),
                        figure->where.c_str(), item.by, by, item.limit);
            EXPECT_GT(by, 0) << design.name << ": " << failureName(item.what) << " is not broken in ngspice ("
                             << figure->where << " " << figure->value << ", limit " << item.limit << ")";
            EXPECT_NEAR(by, item.by, 1e-3 * std::fabs(figure->value) + 1e-9)
                << design.name << ": " << failureName(item.what) << " at " << cornerName(item.corner);
        }
        if (v.works) {
            const bool box = boxed(c);
            const double least = 1000 * printed(run, "low", box ? "iz_ll" : "iz_bl");
            double most = 1000 * printed(run, "high", box ? "iz_ms" : "iz_bs");
            if (c.loadMayBeUnplugged) most = std::max(most, 1000 * printed(run, "high", box ? "iz_mo" : "iz_bo"));
            std::printf("%-26s %-26s %-34s %12.6g %12.6g %10s\n", design.name.c_str(), "works", "least, most mA", least,
                        most, "");
            EXPECT_GE(least, c.zenerCurrentMin * (1 - 1e-3)) << design.name << ": ngspice's least diode current";
            EXPECT_LE(most, c.zenerCurrentMax * (1 + 1e-3)) << design.name << ": ngspice's most diode current";
            if (c.outputLimits) {
                EXPECT_GE(printed(run, "low", "vout_lv"), c.outputLimits->min * (1 - 1e-3)) << design.name;
                EXPECT_LE(printed(run, "high", "vout_hv"), c.outputLimits->max * (1 + 1e-3)) << design.name;
            }
        }
    }
}

}  // namespace
