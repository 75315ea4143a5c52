// The second opinion: the netlist voltira-calc writes, run by ngspice, must
// give the sheet's corners. The behavioural diode is the sheet's own model,
// so its operating points agree within 0.1 %. The junction diode is a real
// diode's exponential, sized to Uz and Rd at Izref only: its voltage lies
// below the model's line by
//   delta = Vt (x - 1 - ln x),   x = Iz / Izref
// so the node settles at most delta lower (and R1 passes at most delta / R1
// more). It is held to 1.5 delta + 0.2 mV in the output and that over R1 in
// the current (the 1.5 covers delta's growth over the small shift of the
// current itself; 0.2 mV ngspice's default tolerances and the junction's
// saturation current), at the corners where the model's diode conducts at
// least 5 % of Izref (below that, the exponential's foot is no line at all).
// Each row is printed, as the comparison table.

#include "analysis/Sheet.h"
#include "analysis/SupplyFirst.h"
#include "report/Netlist.h"

#include "calc/FloatMode.h"

#include "SpiceRun.h"
#include "SupplyQuestion.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SpiceDesign {
    const char* name;
    RegulatorCircuit circuit;
    CircuitAnalysis analysis;
};

SpiceDesign windowDesign(const char* name, const RegulatorInputs& in, const AnalysisOptions& options = {}) {
    resetFloatUnit();
    const RegulatorDesign design = calculateRegulator(in);
    EXPECT_EQ(design.outcome, CalculationOutcome::Computed) << name;
    const ComputedSheet sheet = std::get<ComputedSheet>(computeSheet(in, design, options));
    return {name, sheet.circuit, sheet.analysis};
}

SpiceDesign supplyDesign(const char* name, const SupplyFirstRequest& request) {
    const SupplyFirstDesign d = designFromSupply(request);
    EXPECT_TRUE(d.analysis) << name;
    return {name, d.circuit, d.analysis ? *d.analysis : CircuitAnalysis{}};
}

std::vector<SpiceDesign> designs() {
    AnalysisOptions tolerant;
    tolerant.resistorTolerance = 0.05;
    tolerant.zenerTolerance = 0.05;
    AnalysisOptions testCurrent;
    testCurrent.zenerTestCurrent = 10;
    SupplyFirstRequest battery =
        fromRanges(ranges(SupplyVoltage::between(7, 9), 5.1, 30, 30, 1, zenerCurrentFromPower(0.5, 5.1), 7));
    SupplyFirstRequest tolerantSupply =
        fromRanges(ranges(SupplyVoltage::between(11, 15), 6.2, 2, 25, 2, 60, 4, ResistorSeries::E24));
    tolerantSupply.zenerTolerance = 0.02;
    return {
        windowDesign("example", {9, 20, 5, 10, 10, 40, 5, 10}),
        windowDesign("rd-near-r1", {3.3f, 100, 50, 5, 5, 200, 10, 30}),
        windowDesign("cut-off-swapped-loads", {9, 5, 20, 10, 10, 40, 5, 10}),
        windowDesign("open-load-class", {10, 40, 20, 10, 10, 60, 5, 5}),
        windowDesign("tolerances", {9, 20, 5, 10, 10, 40, 5, 10}, tolerant),
        windowDesign("test-current", {12, 50, 0, 15, 15, 80, 2, 3}, testCurrent),
        supplyDesign("supply-24V-E96",
                     fromRanges(ranges(SupplyVoltage::between(21.6, 26.4), 12, 0, 30, 5, 60, 10, ResistorSeries::E96))),
        supplyDesign("supply-battery", battery),
        supplyDesign("supply-tolerances", tolerantSupply),
        // Rd = 0: the ideal diode (a micro-ohm in the netlist); the junction
        // cannot be that steep and is not compared.
        supplyDesign("supply-ideal-diode",
                     fromRanges(ranges(SupplyVoltage::between(10, 14), 5.1, 0, 20, 2, 50, 0, ResistorSeries::E24))),
    };
}

struct Expected {
    const char* instance;
    const char* input;
    double inputVoltage;
    OperatingPoint point;
    double resistance;
};

TEST(SpiceComparison, OperatingPointsEqualTheSheetsCorners) {
    if (!ngspiceInstalled()) GTEST_SKIP() << "ngspice is not installed";
    std::printf("%-22s %-4s %-7s %12s %12s %9s %10s %10s %9s\n", "design", "inst", "input", "sheet mA", "spice mA",
                "diff", "sheet V", "spice V", "diff");
    for (const SpiceDesign& design : designs()) {
        const RegulatorCircuit& c = design.circuit;
        const CircuitAnalysis& a = design.analysis;
        const SpiceRun spice = runSpice(spiceNetlist(c, design.name));
        const SpiceVectors& run = spice.vectors;
        const std::string& log = spice.log;
        ASSERT_TRUE(spice.clean) << design.name << "\n" << log;
        ASSERT_EQ(run.size(), 3u) << design.name << "\n" << log;

        const double r = c.ballastResistance;
        std::vector<Expected> rows = {
            {"bl", "low", c.inputVoltageMin, a.lowInputLargestLoad.nominal, r},
            {"bs", "low", c.inputVoltageMin, a.lowInputSmallestLoad.nominal, r},
            {"bl", "high", c.inputVoltageMax, a.highInputLargestLoad.nominal, r},
            {"bs", "high", c.inputVoltageMax, a.highInputSmallestLoad.nominal, r},
            {"bo", "high", c.inputVoltageMax, a.openLoad.nominal, r},
        };
        if (c.tolerances.resistor > 0 || c.tolerances.zener > 0) {
            rows.push_back(
                {"ll", "low", c.inputVoltageMin, a.lowInputLargestLoad.leastCurrent, r * (1 + c.tolerances.resistor)});
            rows.push_back({"ms", "high", c.inputVoltageMax, a.highInputSmallestLoad.mostCurrent,
                            r * (1 - c.tolerances.resistor)});
            rows.push_back({"mo", "high", c.inputVoltageMax, a.openLoad.mostCurrent, r * (1 - c.tolerances.resistor)});
        }
        // The junction diode beside the behavioural one, nominal parts.
        const std::vector<Expected> junction = {
            {"jl", "low", c.inputVoltageMin, a.lowInputLargestLoad.nominal, r},
            {"js", "low", c.inputVoltageMin, a.lowInputSmallestLoad.nominal, r},
            {"jl", "high", c.inputVoltageMax, a.highInputLargestLoad.nominal, r},
            {"js", "high", c.inputVoltageMax, a.highInputSmallestLoad.nominal, r},
            {"jo", "high", c.inputVoltageMax, a.openLoad.nominal, r},
        };
        const double vt = spiceThermalVoltage();
        const double izref = c.diode.referenceCurrent;
        const bool junctionSized = c.diode.dynamicResistance >= 1000 * vt / izref;

        const auto compare = [&](const Expected& row, bool isJunction) {
            const auto& printed = run.at(row.input);
            const std::string iz = std::string("iz_") + row.instance;
            const std::string vout = std::string("vout_") + row.instance;
            ASSERT_TRUE(printed.count(iz) && printed.count(vout)) << design.name << " " << row.instance << "\n" << log;
            const double spiceCurrent = 1000 * printed.at(iz);
            const double spiceVoltage = printed.at(vout);
            std::printf("%-22s %-4s %-7s %12.6g %12.6g %9.2e %10.6g %10.6g %9.2e\n", design.name, row.instance,
                        row.input, row.point.zenerCurrent, spiceCurrent, spiceCurrent - row.point.zenerCurrent,
                        row.point.outputVoltage, spiceVoltage, spiceVoltage - row.point.outputVoltage);
            double currentTolerance = 1e-3 * std::fabs(row.point.zenerCurrent) + 1e-6;
            double voltageTolerance = 1e-3 * std::fabs(row.point.outputVoltage);
            if (isJunction) {
                const double x = row.point.zenerCurrent / izref;
                const double delta = vt * (x - 1 - std::log(x));
                voltageTolerance = 1.5 * delta + 2e-4;
                currentTolerance = 1000 * voltageTolerance / row.resistance;
            }
            const std::string where = std::string(design.name) + " " + row.instance + " at the " + row.input + " input";
            EXPECT_NEAR(spiceCurrent, row.point.zenerCurrent, currentTolerance) << where;
            EXPECT_NEAR(spiceVoltage, row.point.outputVoltage, voltageTolerance) << where;
        };
        for (const Expected& row : rows) compare(row, false);
        if (!junctionSized) continue;
        for (const Expected& row : junction) {
            if (row.point.state == NodeState::Regulating && row.point.zenerCurrent >= 0.05 * izref) compare(row, true);
        }
    }
}

}  // namespace
