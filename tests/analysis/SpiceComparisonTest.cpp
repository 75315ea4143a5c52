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
    AnalysisOptions specNeverUnplugged = tolerant;
    specNeverUnplugged.outputSpec = OutputSpec{8.5, 9.5};
    specNeverUnplugged.loadMayBeUnplugged = false;
    SupplyFirstRequest battery =
        fromRanges(ranges(SupplyVoltage::between(7, 9), 5.1, 30, 30, 1, zenerCurrentFromPower(0.5, 5.1), 7));
    SupplyFirstRequest tolerantSupply =
        fromRanges(ranges(SupplyVoltage::between(11, 15), 6.2, 2, 25, 2, 60, 4, ResistorSeries::E24));
    tolerantSupply.zenerTolerance = 0.02;
    SupplyRanges spec = ranges(SupplyVoltage::about(24, 10, 10), 12, 5, 30, 5, 80, 5, ResistorSeries::E96);
    spec.outputTolerance = 5;
    spec.zenerTolerance = 1;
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
        windowDesign("spec-never-unplugged", {9, 20, 5, 10, 10, 40, 5, 10}, specNeverUnplugged),
        supplyDesign("supply-24V-E96",
                     fromRanges(ranges(SupplyVoltage::between(21.6, 26.4), 12, 0, 30, 5, 60, 10, ResistorSeries::E96))),
        supplyDesign("supply-battery", battery),
        supplyDesign("supply-tolerances", tolerantSupply),
        supplyDesign("supply-output-spec", fromRanges(spec)),
        supplyDesign("supply-given-r1", fromRanges(given)),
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

TEST(SpiceComparison, OperatingPointsEqualTheSheetsCorners) {
    if (!ngspiceInstalled()) GTEST_SKIP() << "ngspice is not installed";
    std::printf("%-24s %-4s %-7s %12s %12s %9s %10s %10s %9s\n", "design", "inst", "input", "sheet mA", "spice mA",
                "diff", "sheet V", "spice V", "diff");
    for (const SpiceDesign& design : designs()) {
        const RegulatorCircuit& c = design.circuit;
        const CircuitAnalysis& a = design.analysis;
        const SpiceRun spice = runSpice(spiceNetlist(c, design.name));
        ASSERT_TRUE(spice.clean) << design.name << "\n" << spice.log;
        ASSERT_EQ(spice.vectors.size(), 3u) << design.name << "\n" << spice.log;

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
            std::printf("%-24s %-4s %-7s %12.6g %12.6g %9.2e %10.6g %10.6g %9.2e\n", design.name.c_str(),
                        row.instance, row.input, row.point.zenerCurrent, spiceCurrent,
                        spiceCurrent - row.point.zenerCurrent, row.point.outputVoltage, spiceVoltage,
                        spiceVoltage - row.point.outputVoltage);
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
        for (const Expected& row : junction) {
            if (row.point.state == NodeState::Regulating && row.point.zenerCurrent >= 0.05 * izref) compare(row, true);
        }

        // With an output spec, the lowest and the highest output over the box.
        if (c.outputSpec) {
            const double lowest = printed(spice, "low", "vout_lv");
            const double highest = printed(spice, "high", "vout_hv");
            const BoxedPoint& top = c.loadMayBeUnplugged ? a.openLoad : a.highInputSmallestLoad;
            std::printf("%-24s %-4s %-7s %12s %12s %9s %10.6g %10.6g %9.2e\n", design.name.c_str(), "lv", "low", "",
                        "", "", a.lowInputLargestLoad.outputVoltageLowest, lowest,
                        lowest - a.lowInputLargestLoad.outputVoltageLowest);
            std::printf("%-24s %-4s %-7s %12s %12s %9s %10.6g %10.6g %9.2e\n", design.name.c_str(), "hv", "high", "",
                        "", "", top.outputVoltageHighest, highest, highest - top.outputVoltageHighest);
            EXPECT_NEAR(lowest, a.lowInputLargestLoad.outputVoltageLowest,
                        1e-3 * a.lowInputLargestLoad.outputVoltageLowest)
                << design.name << ": the lowest output";
            EXPECT_NEAR(highest, top.outputVoltageHighest, 1e-3 * top.outputVoltageHighest)
                << design.name << ": the highest output";
        }

        // The output shorted at the highest input: R1 at the bottom of its
        // tolerance across the whole supply.
        const double shortCurrent = printed(spice, "high", "ir1_sh");
        const double shortPower = printed(spice, "high", "pr1_sh");
        std::printf("%-24s %-4s %-7s %12.6g %12.6g %9.2e %10.6g %10.6g %9.2e  (A, W)\n", design.name.c_str(), "sh",
                    "high", c.inputVoltageMax / rBottom, shortCurrent, shortCurrent - c.inputVoltageMax / rBottom,
                    a.shortedR1Power, shortPower, shortPower - a.shortedR1Power);
        EXPECT_NEAR(shortCurrent, c.inputVoltageMax / rBottom, 1e-3 * c.inputVoltageMax / rBottom) << design.name;
        EXPECT_NEAR(shortPower, a.shortedR1Power, 1e-3 * a.shortedR1Power) << design.name;

        // The load never unplugged: no open-load instance to read.
        EXPECT_EQ(std::isnan(printed(spice, "high", "iz_bo")), !c.loadMayBeUnplugged) << design.name;
        EXPECT_EQ(std::isnan(printed(spice, "high", "iz_jo")), !c.loadMayBeUnplugged) << design.name;
    }
}

}  // namespace
