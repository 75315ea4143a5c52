// The two slopes against ngspice (ZenerModel.h, "Two slopes").
//
// First, real junctions: for catalogue parts, ngspice junction diodes (BV,
// IBV, NBV, RS) whose dynamic resistance NBV Vt / Iz + RS is at most ZzT at
// IzT and at most ZzK at IzK, one with the slope all in the exponential and
// one mostly in RS, are fed currents from IzK to Izmax; each voltage must lie
// inside the model's bounds at nominal Uz: the lowest line (Rd below under
// IzT, ZzT above) and the highest (rdMin, the ideal diode). ZzT alone below
// IzT puts the lowest line at IzK above what such a junction gives there;
// the table printed shows both against ngspice.
//
// Second, the model itself: designs of those parts solved with both slopes,
// at their corners, equal ngspice's operating points of the same piecewise
// diode written as a behavioural source, within 0.1 %.

#include "analysis/Catalogue.h"
#include "analysis/Datasheet.h"
#include "analysis/DiodeChoice.h"
#include "analysis/SupplyFirst.h"
#include "report/Netlist.h"

#include "SpiceRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct PartCase {
    const char* part;
    SupplyVoltage supply;  // a supply the part designs from, for the second half
    double loadMin, loadMax;
};

const PartCase kParts[] = {
    {"BZX84C3V3", SupplyVoltage::between(4.75, 5.25), 0, 5},  // a soft knee at 3.3 V
    {"BZX84C5V1", SupplyVoltage::between(9, 10), 0, 10},      // near 5.1 V, SOT-23
    {"1N4733A", SupplyVoltage::between(9, 10), 0, 40},        // 5.1 V, 1 W
    {"1N4742A", SupplyVoltage::between(16, 18), 0, 20},       // 12 V, 1 W
    {"1N4744A", SupplyVoltage::between(21, 23), 0, 20},       // 15 V, 1 W
    {"1N5231B", SupplyVoltage::between(9, 10), 0, 20},        // 5.1 V, 500 mW
    {"BZX79C12", SupplyVoltage::between(16, 18), 0, 10},      // 12 V, DO-35
};

DiodeFigures figuresOf(const char* part) { return diodeFigures(fromPart(*findPart(part))); }

// The model's diode at nominal Uz, as --diode makes it.
ZenerDiode modelDiode(const DiodeFigures& f) {
    ZenerDiode d{f.output, f.rd, f.testCurrent};
    d.lowerResistance = f.rdBelow;
    return d;
}

struct Junction {
    const char* name;
    double bv, ibv, rs, nbv;  // V, A, ohm, 1
};

// The two junctions of a part: NBV Vt at most ZzT IzT and ZzK IzK with no RS
// ("exponential"), and RS 0.9 ZzT with the rest in the exponential ("series").
// IBV IzT and BV at Uz - RS IzT put the junction at Uz at IzT.
std::vector<Junction> junctionsOf(const ZenerPart& part, double uz) {
    const double vt = spiceThermalVoltage();
    const double izt = *part.izt / 1000, izk = *part.izk / 1000, zzt = *part.zztMax, zzk = *part.zzkMax;
    std::vector<Junction> out;
    const double nvt = std::min(zzt * izt, zzk * izk);
    out.push_back({"exponential", uz, izt, 0, nvt / vt});
    const double rs = 0.9 * zzt;
    const double rest = std::min((zzt - rs) * izt, (zzk - rs) * izk);
    out.push_back({"series", uz - rs * izt, izt, rs, rest / vt});
    return out;
}

// The currents a junction is fed, mA: IzK, eight steps in ln i up to IzT, and
// four on to Izmax.
std::vector<double> probeCurrents(double izk, double izt, double izmax) {
    std::vector<double> out;
    for (int k = 0; k <= 8; ++k) out.push_back(izk * std::pow(izt / izk, k / 8.0));
    for (int k = 1; k <= 4; ++k) out.push_back(izt + (izmax - izt) * k / 4.0);
    return out;
}

std::string junctionDeck(const Junction& j, const std::vector<double>& currents) {
    std::ostringstream deck;
    deck.precision(17);
    deck << "* junction at currents\n.options reltol=1e-9 vntol=1e-12 abstol=1e-18\n";
    deck << ".model dz d(bv=" << j.bv << " ibv=" << j.ibv << " rs=" << j.rs << " n=" << j.nbv << " nbv=" << j.nbv
         << ")\n";
    // A current source pushes its current into the cathode; it leaves by the anode at ground.
    for (std::size_t k = 0; k < currents.size(); ++k) {
        deck << "i" << k << " 0 c" << k << " dc " << currents[k] / 1000 << "\n";
        deck << "d" << k << " 0 c" << k << " dz\n";
    }
    deck << ".op\n.control\nset numdgt=15\nop\necho input probe\n";
    for (std::size_t k = 0; k < currents.size(); ++k) deck << "let v" << k << " = v(c" << k << ")\nprint v" << k << "\n";
    deck << ".endc\n.end\n";
    return deck.str();
}

TEST(KneeJunctions, LieWithinTheTwoSlopeBounds) {
    if (!ngspiceInstalled()) GTEST_SKIP() << "ngspice is not installed";
    std::printf("%-10s %-11s %6s %8s %9s %9s %9s %9s\n", "part", "junction", "p", "Rd below", "IzK mA", "ZzT alone",
                "two slope", "ngspice");
    for (const PartCase& row : kParts) {
        const ZenerPart& part = *findPart(row.part);
        const DiodeFigures f = figuresOf(row.part);
        ASSERT_EQ(f.problem, "") << row.part;
        const std::optional<KneeSlope> slope = modelRdBelow(fromPart(part));
        ASSERT_TRUE(slope) << row.part;
        const ZenerDiode d = modelDiode(f);
        Tolerances t;
        t.rdMin = f.rdMin;
        const RdRange range = rdRange(d, t);
        const ZenerDiode lowest = atRdEnd(d, range, RdEnd::High);
        const ZenerDiode highest = atRdEnd(d, range, RdEnd::Low);
        const std::vector<double> currents = probeCurrents(f.currentMin, f.testCurrent, f.currentMax);
        for (const Junction& j : junctionsOf(part, f.output)) {
            // The junction's own slope keeps both datasheet maxima.
            const double vt = spiceThermalVoltage();
            EXPECT_LE(j.nbv * vt / (*part.izt / 1000) + j.rs, *part.zztMax * (1 + 1e-12)) << row.part << " " << j.name;
            EXPECT_LE(j.nbv * vt / (*part.izk / 1000) + j.rs, *part.zzkMax * (1 + 1e-12)) << row.part << " " << j.name;
            const SpiceRun run = runSpice(junctionDeck(j, currents));
            ASSERT_TRUE(run.clean) << row.part << " " << j.name << "\n" << run.log;
            for (std::size_t k = 0; k < currents.size(); ++k) {
                const double v = printed(run, "probe", "v" + std::to_string(k));
                ASSERT_TRUE(std::isfinite(v)) << row.part << "\n" << run.log;
                const double low = std::min(lineVoltage(lowest, currents[k]), lineVoltage(highest, currents[k]));
                const double high = std::max(lineVoltage(lowest, currents[k]), lineVoltage(highest, currents[k]));
                // 1 uV for ngspice's tolerances and the saturation current.
                EXPECT_GE(v, low - 1e-6) << row.part << " " << j.name << " at " << currents[k] << " mA";
                EXPECT_LE(v, high + 1e-6) << row.part << " " << j.name << " at " << currents[k] << " mA";
            }
            const double oneSlope = f.output - f.rd * (f.testCurrent - f.currentMin) / 1000;
            // The fault the lower slope mends: a junction that keeps both
            // maxima, its slope all in the exponential, stands at IzK below
            // the lowest line that ZzT alone drew there.
            if (std::string_view(j.name) == "exponential") {
                EXPECT_LT(printed(run, "probe", "v0"), oneSlope) << row.part;
            }
            std::printf("%-10s %-11s %6.4f %8.4g %9.4g %9.5g %9.5g %9.5g\n", row.part, j.name, slope->exponent,
                        slope->rd, f.currentMin, oneSlope, lineVoltage(lowest, f.currentMin),
                        printed(run, "probe", "v0"));
        }
    }
}

// ---- The designs' operating points against ngspice's run of the same
// piecewise diode. With Rd below at least Rd above, the diode's current on
// its two lines is the larger of the two lines' currents (and 0 below the
// knee): max(max(V - Uk below, 0) / Rd below, Izref + (V - Uz) / Rd).

struct Point {
    std::string name;
    double vin, r, load;  // V, ohm, mA
    ZenerDiode diode;
    OperatingPoint model;
};

std::vector<Point> cornerPoints(const SupplyFirstDesign& design) {
    const RegulatorCircuit& c = design.circuit;
    const double r = c.ballastResistance;
    const RdRange range = rdRange(c.diode, c.tolerances);
    std::vector<Point> out;
    const double t = c.tolerances.resistor;
    const double tz = c.tolerances.zener;
    const double middle = (c.inputVoltageMin + c.inputVoltageMax) / 2;
    for (double vin : {c.inputVoltageMin, middle, c.inputVoltageMax}) {
        for (double load : {c.loadLargest, c.loadSmallest, 0.0}) {
            for (double rf : {1 - t, 1.0, 1 + t}) {
                for (double zf : {1 - tz, 1.0, 1 + tz}) {
                    ZenerDiode d = atRdEnd(c.diode, range, RdEnd::High);
                    d.zenerVoltage *= zf;
                    char name[64];
                    std::snprintf(name, sizeof name, "p%zu", out.size());
                    out.push_back({name, vin, r * rf, load, d, solveNode(vin, r * rf, load, d)});
                }
            }
        }
    }
    return out;
}

std::string pointsDeck(const std::vector<Point>& points) {
    std::ostringstream deck;
    deck.precision(17);
    deck << "* two-slope diode at the corners\n";
    for (const Point& p : points) {
        const ZenerDiode& d = p.diode;
        const double below = *d.lowerResistance;
        const double uk = kneeVoltage(d);
        deck << "v" << p.name << " n" << p.name << " 0 dc " << p.vin << "\n";
        deck << "r" << p.name << " n" << p.name << " o" << p.name << " " << p.r << "\n";
        deck << "vm" << p.name << " o" << p.name << " z" << p.name << " 0\n";
        deck << "b" << p.name << " z" << p.name << " 0 i = max(max(v(z" << p.name << ") - " << uk << ", 0) / " << below
             << ", " << d.referenceCurrent / 1000 << " + (v(z" << p.name << ") - " << d.zenerVoltage << ") / "
             << d.dynamicResistance << ")\n";
        deck << "il" << p.name << " o" << p.name << " 0 dc " << p.load / 1000 << "\n";
    }
    deck << ".op\n.control\nset numdgt=15\nop\necho input points\n";
    for (const Point& p : points) {
        deck << "let c" << p.name << " = i(vm" << p.name << ")\nlet u" << p.name << " = v(o" << p.name << ")\nprint c"
             << p.name << " u" << p.name << "\n";
    }
    deck << ".endc\n.end\n";
    return deck.str();
}

TEST(KneeDesigns, OperatingPointsEqualNgspicesWithinATenthOfAPercent) {
    if (!ngspiceInstalled()) GTEST_SKIP() << "ngspice is not installed";
    for (const PartCase& row : kParts) {
        const DiodeFigures f = figuresOf(row.part);
        ASSERT_EQ(f.problem, "") << row.part;
        SupplyRanges r;
        r.supply = row.supply;
        r.loadEnd = row.loadMin;
        r.loadOtherEnd = row.loadMax;
        applyDiodeFigures(f, r);
        const SupplyFirstRequest request = fromRanges(r);
        ASSERT_EQ(supplyRequestProblem(request), "") << row.part;
        const SupplyFirstDesign design = designFromSupply(request);
        ASSERT_TRUE(design.chosen) << row.part << ": no R1 chosen";
        ASSERT_TRUE(design.circuit.diode.lowerResistance) << row.part;
        const std::vector<Point> points = cornerPoints(design);
        const SpiceRun run = runSpice(pointsDeck(points));
        ASSERT_TRUE(run.clean) << row.part << "\n" << run.log;
        int below = 0, above = 0;
        for (const Point& p : points) {
            const double current = 1000 * printed(run, "points", "c" + p.name);
            const double output = printed(run, "points", "u" + p.name);
            ASSERT_TRUE(std::isfinite(current) && std::isfinite(output)) << row.part << " " << p.name << "\n" << run.log;
            const std::string where = std::string(row.part) + " at " + std::to_string(p.vin) + " V, " +
                                      std::to_string(p.r) + " ohm, " + std::to_string(p.load) + " mA, Uz " +
                                      std::to_string(p.diode.zenerVoltage) + " V";
            EXPECT_NEAR(output, p.model.outputVoltage, 1e-3 * std::fabs(p.model.outputVoltage)) << where;
            // The current to 0.1 % of itself, or of the total through R1 when the diode passes little.
            const double through = p.model.zenerCurrent + p.load;
            EXPECT_NEAR(current, p.model.zenerCurrent, 1e-3 * std::max(p.model.zenerCurrent, 1e-3 * through)) << where;
            if (p.model.zenerCurrent > 0) (p.model.zenerCurrent < p.diode.referenceCurrent ? below : above)++;
        }
        // Both segments are in the comparison.
        EXPECT_GT(below, 0) << row.part;
        EXPECT_GT(above, 0) << row.part;
    }
}

}  // namespace
