#include "report/Netlist.h"

#include "report/DoubleText.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The netlist's text, written piece by piece: a number as ngspice reads
// it, the shortest text that reads back to the same double.
class Deck {
public:
    Deck& operator<<(std::string_view text) {
        text_ += text;
        return *this;
    }
    Deck& operator<<(double value) {
        appendShortestText(text_, value);
        return *this;
    }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// Anything but printable ASCII in the title becomes '?': the netlist's first
// line is a comment, and a line end there would start a card.
std::string safeTitle(const std::string& title) {
    std::string safe;
    for (char c : title) safe += c >= 0x20 && c <= 0x7e ? c : '?';
    return safe;
}

// One instance of a subcircuit on the input node.
struct Instance {
    std::string name;
    const char* subcircuit;  // "zpwl", "zpwlr", "zjct" or "zshort"
    double resistance;
    double load;  // mA
    double knee;  // V, for zpwl and zpwlr
    double zener = 0;  // Uz of the instance's diode, V, for zpwl
    double rd = 0;     // ohm, for zpwlr: the lower end of Rd's range
};

bool isShorted(const Instance& x) { return std::string_view(x.subcircuit) == "zshort"; }

// The behavioural diode's current: the knee `knee` (a parameter's name in
// braces), moved by the coefficient with ngspice's circuit temperature
// `temper` when the netlist carries the temperature.
std::string pwlCurrent(const char* knee, const char* rd, bool heated) {
    const std::string threshold = heated ? std::string("(") + knee + " + {tcz} * (temper - {ttest}))" : knee;
    return std::string("bz z 0 i = max(v(z) - ") + threshold + ", 0) / " + rd + "\n";
}

// The same with the datasheet's two slopes meeting at (Izref, Uz): the line
// above Izref, (v - vk) / rd, and below it the steeper line of the slope rdb
// from its own knee vkb, max(v - vkb, 0) / rdb. With rdb >= rd the larger of
// the two currents is the line of the segment the voltage is on: below Uz the
// lower line carries more current, above Uz the upper one does.
std::string twoSlopeCurrent(const std::string& knee, const std::string& lowerKnee, bool heated) {
    const auto moved = [heated](const std::string& threshold) {
        return heated ? "(" + threshold + " + {tcz} * (temper - {ttest}))" : threshold;
    };
    return "bz z 0 i = max(max(v(z) - " + moved(lowerKnee) + ", 0) / {rdb}, (v(z) - " + moved(knee) + ") / {rd})\n";
}

// An ideal diode (Rd = 0) in a behavioural source that divides by Rd gets a micro-ohm.
double behaviouralRd(double rd) { return std::max(rd, 1e-6); }

// One self-heated instance of the thermal network: its own supply, R1,
// the load, the diode's knee at Ttest and its coefficient.
struct HeatedInstance {
    const char* name;
    const char* supply;  // "ihi" or "ilo"
    double resistance;
    double load;         // mA
    double knee;         // V at Ttest
    double coefficient;  // mV/K
};

}  // namespace

double spiceThermalVoltage() {
    // Boltzmann's constant over the elementary charge (both exact in SI
    // since 2019), at 300.15 K.
    constexpr double kBoltzmann = 1.380649e-23;
    constexpr double kCharge = 1.602176634e-19;
    return kBoltzmann * 300.15 / kCharge;
}

double spiceLeastNbv(double zenerVoltage) { return kSpiceLeastExponentShare * zenerVoltage / spiceThermalVoltage(); }

SpiceJunction spiceJunction(const ZenerDiode& d) {
    const double vt = spiceThermalVoltage();
    const double izref = d.referenceCurrent / 1000;
    SpiceJunction j{d.zenerVoltage, izref, 0, 1};
    if (d.dynamicResistance * izref < vt) {
        // Steeper than the junction's own slope at NBV = 1: the junction alone.
        j.nbv = std::max(d.dynamicResistance * izref / vt, spiceLeastNbv(d.zenerVoltage));
        return j;
    }
    j.rs = d.dynamicResistance - vt / izref;
    j.bv = std::max(d.zenerVoltage - j.rs * izref, std::min(kSpiceLeastBv * vt, d.zenerVoltage));
    return j;
}

std::optional<SpiceTemperature> spiceTemperatureOf(const RegulatorCircuit& circuit) {
    if (!circuit.temperature) return std::nullopt;
    const DiodeTemperature& t = *circuit.temperature;
    const CoefficientRange tc = coefficientOf(t);
    return SpiceTemperature{t.ambientLow, t.ambientHigh, tc.low, tc.high, t.testTemperature, thermalResistanceOf(t)};
}

std::string spiceNetlist(const RegulatorCircuit& c, const std::string& title,
                         const std::optional<SpiceTemperature>& temperature) {
    // The diode's line above Izref; the junction takes that one slope, the
    // behavioural source both when the diode has a steeper one below Izref.
    const ZenerDiode d = withDynamicResistance(c.diode, c.diode.dynamicResistance);
    const double rd = behaviouralRd(d.dynamicResistance);
    const double rdBelow = lowerSlope(c.diode);
    const bool twoSlopes = rdBelow > d.dynamicResistance;
    // The lower line's knee beside the upper line's `knee`, on the same Uz.
    const auto lowerKnee = [&](double knee) {
        return knee + (d.dynamicResistance - rdBelow) * d.referenceCurrent / 1000;
    };
    const SpiceJunction j = spiceJunction(d);
    const bool heated = temperature.has_value();
    const bool rdRange = c.tolerances.rdMin.has_value() && *c.tolerances.rdMin < d.dynamicResistance;
    // The basic instances' coefficient: the middle of the range, mV/K.
    const double middleTc = heated ? (temperature->coefficientLow + temperature->coefficientHigh) / 2 : 0;

    Deck n;
    n << "* " << safeTitle(title) << "\n";
    n << "* Zener shunt regulator: R1 from the input to the output, the diode and the\n";
    n << "* load (a constant-current sink) from the output to ground. Units: V, A, ohm.\n";
    n << ".param rd=" << rd << "\n";
    if (twoSlopes) {
        n << "* Below Izref the diode's slope is rdb, steeper: the datasheet's ZzK at IzK bounds it\n";
        n << ".param rdb=" << rdBelow << "\n";
    }
    if (heated) {
        n << "* The temperature: Uz moves by TC (V/K) from Ttest, Uz(T) = Uz + tcz (T - ttest);\n";
        n << "* tcz is the middle of TC's range " << temperature->coefficientLow << " .. "
          << temperature->coefficientHigh << " mV/K. The circuit runs at\n";
        n << "* Ttest (.temp), the ambient sweep at each ambient in turn: the diode instances\n";
        n << "* at that temperature, the heated ones (zheat) at the junction's own.\n";
        n << ".param ttest=" << temperature->testTemperature << " tcz=" << middleTc / 1000 << "\n";
        n << ".temp " << temperature->testTemperature << "\n";
    }
    n << ".subckt zpwl in out params: r=1 il=0 vk=0" << (twoSlopes ? " vkb=0" : "") << "\n";
    n << "r1 in out {r}\n";
    n << "vm out z 0\n";
    n << (twoSlopes ? twoSlopeCurrent("{vk}", "{vkb}", heated) : pwlCurrent("{vk}", "{rd}", heated));
    n << "il out 0 dc {il}\n";
    n << ".ends zpwl\n";
    if (rdRange) {
        n << "* zpwl with Rd at the lower end of its range (rdmin), the knee on the same line\n";
        n << ".subckt zpwlr in out params: r=1 il=0 vk=0 rdmin=1\n";
        n << "r1 in out {r}\n";
        n << "vm out z 0\n";
        n << pwlCurrent("{vk}", "{rdmin}", heated);
        n << "il out 0 dc {il}\n";
        n << ".ends zpwlr\n";
    }
    if (heated) {
        n << "* The self-heating: a thermal node tj whose voltage is the junction's temperature\n";
        n << "* (1 V = 1 C); the diode's dissipation v(z) i(vm) flows into it as a current\n";
        n << "* (1 A = 1 W), through RthJA (1 ohm = 1 K/W) to the node ta held at the ambient,\n";
        n << "* so that TJ = TA + RthJA PD; the knee moves with TJ by the coefficient tc (V/K).\n";
        n << ".subckt zheat in out ta params: r=1 il=0 vk=0 tc=0 rth=0" << (twoSlopes ? " vkb=0" : "") << "\n";
        n << "r1 in out {r}\n";
        n << "vm out z 0\n";
        if (twoSlopes) {
            n << "bz z 0 i = max(max(v(z) - ({vkb} + {tc} * (v(tj) - {ttest})), 0) / {rdb}, "
                 "(v(z) - ({vk} + {tc} * (v(tj) - {ttest}))) / {rd})\n";
        } else {
            n << "bz z 0 i = max(v(z) - ({vk} + {tc} * (v(tj) - {ttest})), 0) / {rd}\n";
        }
        n << "bp 0 tj i = v(z) * i(vm)\n";
        n << "rth tj ta {rth}\n";
        n << "il out 0 dc {il}\n";
        n << ".ends zheat\n";
    }
    n << ".subckt zjct in out params: r=1 il=0\n";
    n << "r1 in out {r}\n";
    n << "vm out z 0\n";
    n << "dz 0 z dzener\n";
    n << "il out 0 dc {il}\n";
    n << ".ends zjct\n";
    n << ".subckt zshort in out params: r=1\n";
    n << "r1 in out {r}\n";
    n << "vm out 0 0\n";
    n << ".ends zshort\n";
    n << "* Uz " << d.zenerVoltage << " V at Izref " << j.ibv << " A, Rd " << d.dynamicResistance << " ohm\n";
    if (heated) {
        n << "* BV moves with the temperature as Uz does: TCV (V/K) is ngspice's coefficient of\n";
        n << "* BV, BV(T) = BV - TCV (T - TNOM), so TCV = -tcz, TNOM = Ttest\n";
    }
    n << ".model dzener d(bv=" << j.bv << " ibv=" << j.ibv << " rs=" << j.rs << " n=" << j.nbv << " nbv=" << j.nbv;
    if (heated) n << " tnom=" << temperature->testTemperature << " tcv=" << -middleTc / 1000;
    n << ")\n";
    if (rdRange) {
        n << "* Rd " << *c.tolerances.rdMin << " .. " << d.dynamicResistance
          << " ohm: the instances ending in r take Rd at " << *c.tolerances.rdMin << " ohm (zpwlr)\n";
    }
    if (c.outputLimits) n << "* the output kept within " << c.outputLimits->min << " .. " << c.outputLimits->max << " V\n";
    if (!c.loadMayBeUnplugged) n << "* the load is never unplugged: no open-load instances\n";
    n << "v1 in 0 dc " << c.inputVoltageNominal << "\n";

    const double r = c.ballastResistance;
    const double knee = kneeVoltage(d);
    const bool open = c.loadMayBeUnplugged;
    const double rTop = r * (1 + c.tolerances.resistor);
    const double rBottom = r * (1 - c.tolerances.resistor);
    ZenerDiode top = d;
    top.zenerVoltage = d.zenerVoltage * (1 + c.tolerances.zener);
    ZenerDiode bottom = d;
    bottom.zenerVoltage = d.zenerVoltage * (1 - c.tolerances.zener);

    std::vector<Instance> instances = {{"bl", "zpwl", r, c.loadLargest, knee, d.zenerVoltage},
                                       {"bs", "zpwl", r, c.loadSmallest, knee, d.zenerVoltage}};
    if (open) instances.push_back({"bo", "zpwl", r, 0, knee, d.zenerVoltage});
    instances.push_back({"jl", "zjct", r, c.loadLargest, knee});
    instances.push_back({"js", "zjct", r, c.loadSmallest, knee});
    if (open) instances.push_back({"jo", "zjct", r, 0, knee});
    instances.push_back({"sh", "zshort", rBottom, 0, 0});
    if (c.tolerances.resistor > 0 || c.tolerances.zener > 0) {
        instances.push_back({"ll", "zpwl", rTop, c.loadLargest, kneeVoltage(top), top.zenerVoltage});
        instances.push_back({"ms", "zpwl", rBottom, c.loadSmallest, kneeVoltage(bottom), bottom.zenerVoltage});
        if (open) instances.push_back({"mo", "zpwl", rBottom, 0, kneeVoltage(bottom), bottom.zenerVoltage});
    }
    if (c.outputLimits) {
        instances.push_back({"lv", "zpwl", rTop, c.loadLargest, kneeVoltage(bottom), bottom.zenerVoltage});
        instances.push_back({"hv", "zpwl", rBottom, open ? 0 : c.loadSmallest, kneeVoltage(top), top.zenerVoltage});
    }
    if (rdRange) {
        // The corners' instances again with Rd at the other end of its range.
        const double rdMin = *c.tolerances.rdMin;
        const std::size_t count = instances.size();
        for (std::size_t k = 0; k < count; ++k) {
            const Instance x = instances[k];
            if (std::string_view(x.subcircuit) != "zpwl") continue;
            const bool boxed = c.tolerances.resistor > 0 || c.tolerances.zener > 0;
            if (boxed && (x.name == "bl" || x.name == "bs" || x.name == "bo")) continue;
            // The knee on the line through (Izref, Uz) of that instance's Uz.
            ZenerDiode at = withDynamicResistance(d, rdMin);
            at.zenerVoltage = x.zener;
            instances.push_back(
                {x.name + "r", "zpwlr", x.resistance, x.load, kneeVoltage(at), x.zener, behaviouralRd(rdMin)});
        }
    }
    for (const Instance& x : instances) {
        n << "x" << x.name << " in o" << x.name << " " << x.subcircuit << " params: r=" << x.resistance;
        if (!isShorted(x)) n << " il=" << x.load / 1000;
        if (std::string_view(x.subcircuit) == "zpwl" || std::string_view(x.subcircuit) == "zpwlr")
            n << " vk=" << x.knee;
        if (twoSlopes && std::string_view(x.subcircuit) == "zpwl") n << " vkb=" << lowerKnee(x.knee);
        if (std::string_view(x.subcircuit) == "zpwlr") n << " rdmin=" << x.rd;
        n << "\n";
    }
    std::vector<HeatedInstance> heatedInstances;
    if (heated) {
        // The most current (the highest input, R1 and Uz at the bottom, the
        // least load) and the least (the lowest input, R1 and Uz at the top,
        // the largest load), each at both ends of TC's range.
        const double mostLoad = open ? 0 : c.loadSmallest;
        const double kneeBottom = kneeVoltage(bottom);
        const double kneeTop = kneeVoltage(top);
        const double tcLow = temperature->coefficientLow;
        const double tcHigh = temperature->coefficientHigh;
        heatedInstances.push_back({"hml", "ihi", rBottom, mostLoad, kneeBottom, tcLow});
        heatedInstances.push_back({"hmh", "ihi", rBottom, mostLoad, kneeBottom, tcHigh});
        heatedInstances.push_back({"hll", "ilo", rTop, c.loadLargest, kneeTop, tcLow});
        heatedInstances.push_back({"hlh", "ilo", rTop, c.loadLargest, kneeTop, tcHigh});
        n << "* The heated instances: hm* the most diode current (the highest input, R1 and Uz\n";
        n << "* at the bottom, " << (open ? "no load" : "the smallest load")
          << "), hl* the least (the lowest input, R1 and Uz at the\n";
        n << "* top, the largest load); *l at the lower end of TC's range, *h at the upper.\n";
        n << "* RthJA " << temperature->thermalResistance
          << " K/W; the ambient node ta, Ttest until the ambient sweep.\n";
        n << "vta ta 0 dc " << temperature->testTemperature << "\n";
        n << "vhi ihi 0 dc " << c.inputVoltageMax << "\n";
        n << "vlo ilo 0 dc " << c.inputVoltageMin << "\n";
        for (const HeatedInstance& x : heatedInstances) {
            n << "x" << x.name << " " << x.supply << " o" << x.name << " ta zheat params: r=" << x.resistance
              << " il=" << x.load / 1000 << " vk=" << x.knee << " tc=" << x.coefficient / 1000
              << " rth=" << temperature->thermalResistance;
            if (twoSlopes) n << " vkb=" << lowerKnee(x.knee);
            n << "\n";
        }
    }
    const double span = c.inputVoltageMax - c.inputVoltageMin;
    n << ".dc v1 " << c.inputVoltageMin << " " << c.inputVoltageMax << " " << (span > 0 ? span / 100 : 1) << "\n";
    // The sweep's outputs; in batch mode ngspice runs the sweep only when
    // something of it is printed.
    n << ".print dc v(obl) v(obs)" << (open ? " v(obo)" : "") << "\n";

    n << ".control\n";
    const std::pair<const char*, double> inputs[] = {
        {"low", c.inputVoltageMin}, {"nominal", c.inputVoltageNominal}, {"high", c.inputVoltageMax}};
    for (const auto& [name, voltage] : inputs) {
        n << "alter v1 dc = " << voltage << "\n";
        n << "op\n";
        n << "echo input " << name << "\n";
        for (const Instance& x : instances) {
            if (isShorted(x)) continue;
            n << "let iz_" << x.name << " = i(v.x" << x.name << ".vm)\n";
            n << "let vout_" << x.name << " = v(o" << x.name << ")\n";
        }
        // R1 alone across the input: the short's current and R1's dissipation.
        n << "let ir1_sh = i(v.xsh.vm)\n";
        n << "let pr1_sh = ir1_sh * v(in)\n";
        n << "print";
        for (const Instance& x : instances) {
            if (!isShorted(x)) n << " iz_" << x.name << " vout_" << x.name;
        }
        n << " ir1_sh pr1_sh\n";
    }
    if (heated) {
        n << "alter v1 dc = " << c.inputVoltageNominal << "\n";
        const double middle = (temperature->ambientMin + temperature->ambientMax) / 2;
        const std::pair<const char*, double> ambients[] = {
            {"low", temperature->ambientMin}, {"middle", middle}, {"high", temperature->ambientMax}};
        for (const auto& [name, ambient] : ambients) {
            n << "option temp = " << ambient << "\n";
            n << "alter vta dc = " << ambient << "\n";
            n << "op\n";
            n << "echo ambient " << name << "\n";
            for (const Instance& x : instances) {
                if (isShorted(x)) continue;
                n << "let iz_" << x.name << " = i(v.x" << x.name << ".vm)\n";
                n << "let vout_" << x.name << " = v(o" << x.name << ")\n";
            }
            for (const HeatedInstance& x : heatedInstances) {
                n << "let iz_" << x.name << " = i(v.x" << x.name << ".vm)\n";
                n << "let vout_" << x.name << " = v(o" << x.name << ")\n";
                n << "let tj_" << x.name << " = v(x" << x.name << ".tj)\n";
            }
            n << "print";
            for (const Instance& x : instances) {
                if (!isShorted(x)) n << " iz_" << x.name << " vout_" << x.name;
            }
            for (const HeatedInstance& x : heatedInstances)
                n << " iz_" << x.name << " vout_" << x.name << " tj_" << x.name;
            n << "\n";
        }
    }
    n << ".endc\n";
    n << ".end\n";
    return n.take();
}
