// The netlist's junction diode against ngspice itself, for every diode the
// model describes and for those it does not: each netlist voltira-calc
// writes runs and is a solution, and the junction has the slope Rd at Izref
// and lies off the piecewise-linear line by the deviation Netlist.h states,
//   line(Iz) - (BV + RS Iz + NBV Vt ln(Iz / IBV))
// which is NBV Vt (x - 1 - ln x), x = Iz / Izref, wherever RS and NBV take
// Rd between them and BV is not held at its least.
//
// The junction is probed alone, fed from voltage sources through resistors
// at shares of Izref, with ngspice's tolerances tightened so that what is
// measured is the model and not the solver's stopping point; the netlist's
// own runs, with the default tolerances, are compared with the sheet in
// SpiceComparisonTest.cpp.

#include "report/Netlist.h"

#include "SpiceRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// How near ngspice's junction, probed with tight tolerances, keeps to the
// curve Netlist.h states, V, over 0.05 .. 2 Izref: its saturation current,
// gmin and the probe's tolerances; measured at most 4 uV (400 V, 50 uA).
constexpr double kJunctionAgreement = 1e-5;

// The line's voltage minus the junction's at `current` (mA), as Netlist.h
// states the junction: BV + RS Iz + NBV Vt ln(Iz / IBV).
double statedDeviation(const ZenerDiode& d, const SpiceJunction& j, double current) {
    const double i = current / 1000;
    const double line = d.zenerVoltage + d.dynamicResistance * (i - d.referenceCurrent / 1000);
    return line - (j.bv + j.rs * i + j.nbv * spiceThermalVoltage() * std::log(i / j.ibv));
}

// The netlist's ".model dzener ..." card, as voltira-calc writes it for a
// circuit with `diode`.
std::string modelCard(const ZenerDiode& diode) {
    RegulatorCircuit c{};
    c.inputVoltageMin = 2 * diode.zenerVoltage;
    c.inputVoltageNominal = 2 * diode.zenerVoltage;
    c.inputVoltageMax = 2 * diode.zenerVoltage;
    c.ballastResistance = 1000 * diode.zenerVoltage / diode.referenceCurrent;
    c.diode = diode;
    const std::string netlist = spiceNetlist(c, "probe");
    const std::size_t start = netlist.find(".model dzener ");
    return netlist.substr(start, netlist.find('\n', start) - start + 1);
}

// The shares of Izref the junction is probed at; 0.99 and 1.01 give its slope.
constexpr double kShares[] = {0.05, 0.1, 0.25, 0.5, 0.99, 1, 1.01, 1.5, 2};
constexpr std::size_t kAboveIzref = 6;

// The shares where the model's line is above 0 V: all of them for a diode
// the model describes; from near Izref up for one whose line reaches 0 V,
// where a junction below that is no Zener at all.
std::vector<double> sharesOnTheLine(const ZenerDiode& d) {
    std::vector<double> shares;
    for (double share : kShares) {
        if (d.zenerVoltage + d.dynamicResistance * (share - 1) * d.referenceCurrent / 1000 > 0) shares.push_back(share);
    }
    return shares;
}

// The diode fed at each share from a source Uz + share Izref Rf through Rf,
// Rf large beside Rd so the current is near the share asked.
std::string probeDeck(const ZenerDiode& d, const std::vector<double>& shares) {
    const double izref = d.referenceCurrent / 1000;
    const double rf = 10 * d.zenerVoltage / izref + 10 * d.dynamicResistance;
    std::ostringstream deck;
    deck.precision(17);
    deck << "* junction probe\n.options reltol=1e-9 vntol=1e-12 abstol=1e-18\n" << modelCard(d);
    for (std::size_t k = 0; k < shares.size(); ++k) {
        deck << "v" << k << " a" << k << " 0 dc " << d.zenerVoltage + shares[k] * izref * rf << "\n";
        deck << "r" << k << " a" << k << " b" << k << " " << rf << "\n";
        deck << "vm" << k << " b" << k << " c" << k << " 0\n";
        deck << "d" << k << " 0 c" << k << " dzener\n";
    }
    // An analysis of the deck itself: without one ngspice -b exits with 1.
    deck << ".op\n.control\nset numdgt=15\nop\necho input probe\n";
    for (std::size_t k = 0; k < shares.size(); ++k) {
        deck << "let i" << k << " = i(vm" << k << ")\nlet v" << k << " = v(c" << k << ")\nprint i" << k << " v" << k
             << "\n";
    }
    deck << ".endc\n.end\n";
    return deck.str();
}

// The diodes of the sweep: Rd from 0 (the ideal diode) through below and at
// Vt / Izref to far above; and by the knee Uk: well above 0 V, just above,
// at 0 V and below (the line reaching 0 V inside the current range).
std::vector<ZenerDiode> sweptDiodes() {
    const double vt = spiceThermalVoltage();
    std::vector<ZenerDiode> diodes;
    for (double uz : {1.8, 3.3, 12.0, 150.0, 400.0}) {
        for (double izref : {0.05, 1.0, 20.0, 500.0, 2000.0}) {
            const double a = izref / 1000;
            for (double rho : {0.0, 1e-4, 0.01, 0.5, 1.0, 2.0, 50.0}) diodes.push_back({uz, rho * vt / a, izref});
            for (double knee : {20 * vt, 4 * vt, 2 * vt, 0.0, -2 * uz}) diodes.push_back({uz, (uz - knee) / a, izref});
        }
    }
    return diodes;
}

std::string describe(const ZenerDiode& d) {
    char text[120];
    std::snprintf(text, sizeof text, "Uz %g V, Rd %g ohm, Izref %g mA", d.zenerVoltage, d.dynamicResistance,
                  d.referenceCurrent);
    return text;
}

// Every model card is one ngspice accepts: BV above 0 V, RS not negative,
// NBV above 0; and RS with NBV give Rd at Izref, but for the ideal diode's
// least NBV.
TEST(SpiceJunction, ParametersHoldRdAndKeepBreakdownAbove0V) {
    const double vt = spiceThermalVoltage();
    for (const ZenerDiode& d : sweptDiodes()) {
        const SpiceJunction j = spiceJunction(d);
        const double izref = d.referenceCurrent / 1000;
        EXPECT_GT(j.bv, 0) << describe(d);
        EXPECT_GE(j.rs, 0) << describe(d);
        EXPECT_GE(j.nbv, spiceLeastNbv(d.zenerVoltage) * (1 - 1e-12)) << describe(d);
        EXPECT_DOUBLE_EQ(j.ibv, izref) << describe(d);
        const double slope = j.rs + j.nbv * vt / izref;
        EXPECT_NEAR(slope, std::max(d.dynamicResistance, spiceLeastNbv(d.zenerVoltage) * vt / izref), 1e-12 * slope)
            << describe(d);
        // At Izref the junction stands at Uz, but where BV is held at its least.
        const double least = std::min(kSpiceLeastBv * vt, d.zenerVoltage);
        const double atIzref = j.bv + j.rs * izref;
        if (j.bv > least) {
            EXPECT_NEAR(atIzref, d.zenerVoltage, 1e-12 * d.zenerVoltage) << describe(d);
        } else {
            EXPECT_GE(atIzref, d.zenerVoltage * (1 - 1e-12)) << describe(d);
        }
    }
}

// ngspice's junction: its slope at Izref is Rd within 0.1 % (plus the least
// NBV's slope for the ideal diode and the probe's 1e-9 of Uz over the step),
// and its voltage lies below the line by the stated deviation.
TEST(SpiceJunction, SlopeIsRdAtIzrefAndDeviationAsStated) {
    if (!ngspiceInstalled()) GTEST_SKIP() << "ngspice is not installed";
    const double vt = spiceThermalVoltage();
    double worst = 0;
    std::string worstAt;
    std::printf("%-48s %12s %12s %10s %10s\n", "diode", "slope ohm", "spice ohm", "dev(0.1) mV", "worst uV");
    for (const ZenerDiode& d : sweptDiodes()) {
        const std::vector<double> shares = sharesOnTheLine(d);
        const SpiceRun run = runSpice(probeDeck(d, shares));
        ASSERT_TRUE(run.clean) << describe(d) << "\n" << run.log;
        std::vector<double> current, voltage;  // mA, V
        for (std::size_t k = 0; k < shares.size(); ++k) {
            current.push_back(1000 * printed(run, "probe", "i" + std::to_string(k)));
            voltage.push_back(printed(run, "probe", "v" + std::to_string(k)));
            ASSERT_TRUE(std::isfinite(current[k]) && std::isfinite(voltage[k])) << describe(d) << "\n" << run.log;
        }
        const SpiceJunction j = spiceJunction(d);
        const double izref = d.referenceCurrent / 1000;
        // 0.99 and 1.01 of Izref, the last shares below and above 1 from the end.
        const std::size_t above = shares.size() - (std::size(kShares) - kAboveIzref);
        const std::size_t below = above - 2;
        const double step = (current[above] - current[below]) / 1000;
        const double slope = (voltage[above] - voltage[below]) / step;
        const double expected = std::max(d.dynamicResistance, spiceLeastNbv(d.zenerVoltage) * vt / izref);
        EXPECT_NEAR(slope, expected, 1e-3 * expected + 1e-9 * d.zenerVoltage / step)
            << describe(d) << ": the junction's slope at Izref";

        double worstHere = 0;
        for (std::size_t k = 0; k < shares.size(); ++k) {
            const double line = d.zenerVoltage + d.dynamicResistance * (current[k] - d.referenceCurrent) / 1000;
            const double measured = line - voltage[k];
            const double stated = statedDeviation(d, j, current[k]);
            EXPECT_NEAR(measured, stated, kJunctionAgreement) << describe(d) << " at " << current[k] << " mA: the line "
                                                              << line << " V, ngspice " << voltage[k] << " V";
            worstHere = std::max(worstHere, std::fabs(measured - stated));
        }
        if (worstHere > worst) {
            worst = worstHere;
            worstAt = describe(d);
        }
        std::printf("%-48s %12.6g %12.6g %10.4g %10.3g\n", describe(d).c_str(), expected, slope,
                    1000 * statedDeviation(d, j, 0.1 * d.referenceCurrent), 1e6 * worstHere);
    }
    std::printf("ngspice's junction against the stated deviation: at most %.3g uV (%s)\n", 1e6 * worst,
                worstAt.c_str());
}

// A regulator around `d` for the sweep: the diode's limits 0.1 and 1.9 Izref,
// the load 0.2 .. 1 Izref, the supply 1.5 .. 1.95 Uz, R1 for 0.5 Izref at the
// lowest supply and the largest load; each third design with tolerances,
// each fourth an output range, each fifth a load never unplugged.
RegulatorCircuit sweptCircuit(const ZenerDiode& d, std::size_t index) {
    RegulatorCircuit c{};
    c.diode = d;
    c.zenerCurrentMin = 0.1 * d.referenceCurrent;
    c.zenerCurrentMax = 1.9 * d.referenceCurrent;
    c.loadSmallest = 0.2 * d.referenceCurrent;
    c.loadLargest = d.referenceCurrent;
    c.inputVoltageMin = 1.5 * d.zenerVoltage;
    c.inputVoltageNominal = 1.7 * d.zenerVoltage;
    c.inputVoltageMax = 1.95 * d.zenerVoltage;
    c.ballastResistance = 1000 * (c.inputVoltageMin - d.zenerVoltage) / (1.5 * d.referenceCurrent);
    if (index % 3 == 1) c.tolerances = {0.05, 0.02};
    if (index % 4 == 2) c.outputLimits = OutputLimits{0.97 * d.zenerVoltage, 1.03 * d.zenerVoltage};
    c.loadMayBeUnplugged = index % 5 != 3;
    return c;
}

// Each diode instance's R1 and load as the netlist gives them:
// "x<name> in o<name> <subcircuit> params: r=R il=IL ...".
struct InstanceParts {
    double resistance;  // ohm
    double load;        // A
};
std::map<std::string, InstanceParts> instanceParts(const std::string& netlist) {
    std::map<std::string, InstanceParts> parts;
    std::istringstream lines(netlist);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t r = line.find(" params: r=");
        const std::size_t il = line.find(" il=");
        if (line.rfind("x", 0) != 0 || r == std::string::npos || il == std::string::npos) continue;
        parts[line.substr(1, line.find(' ') - 1)] = {std::stod(line.substr(r + 11)), std::stod(line.substr(il + 4))};
    }
    return parts;
}

// The vectors the netlist's print lines ask for.
std::vector<std::string> printedVectors(const std::string& netlist) {
    std::vector<std::string> names;
    std::istringstream lines(netlist);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("print ", 0) != 0) continue;
        std::istringstream words(line.substr(6));
        for (std::string word; words >> word;) names.push_back(word);
        break;  // every input prints the same vectors
    }
    return names;
}

// Every netlist of the sweep runs cleanly with ngspice's default tolerances,
// prints every vector it asks for at each input, and its solution is one:
// at each diode instance R1's current is the diode's and the load's
// (Kirchhoff's law at the output, which a solver that stopped short of a
// solution breaks), within ngspice's relative tolerance 1e-3.
TEST(SpiceNetlist, EveryNetlistOfTheSweepRunsAndBalances) {
    if (!ngspiceInstalled()) GTEST_SKIP() << "ngspice is not installed";
    const std::vector<ZenerDiode> diodes = sweptDiodes();
    for (std::size_t index = 0; index < diodes.size(); ++index) {
        const RegulatorCircuit c = sweptCircuit(diodes[index], index);
        const std::string netlist = spiceNetlist(c, describe(c.diode));
        const SpiceRun run = runSpice(netlist);
        ASSERT_TRUE(run.clean) << describe(c.diode) << "\n" << netlist << run.log;
        const std::map<std::string, InstanceParts> parts = instanceParts(netlist);
        const std::pair<const char*, double> inputs[] = {
            {"low", c.inputVoltageMin}, {"nominal", c.inputVoltageNominal}, {"high", c.inputVoltageMax}};
        for (const auto& [input, voltage] : inputs) {
            for (const std::string& vector : printedVectors(netlist)) {
                EXPECT_TRUE(std::isfinite(printed(run, input, vector)))
                    << describe(c.diode) << ": " << vector << " at the " << input << " input\n"
                    << run.log;
            }
            for (const auto& [name, part] : parts) {
                const double iz = printed(run, input, "iz_" + name);
                const double vout = printed(run, input, "vout_" + name);
                const double r1Current = (voltage - vout) / part.resistance;
                EXPECT_NEAR(iz + part.load, r1Current, 1e-3 * std::fabs(r1Current) + 1e-12)
                    << describe(c.diode) << ": x" << name << " at the " << input << " input, Vout " << vout << " V";
            }
        }
    }
}

}  // namespace
