#include "report/Netlist.h"

#include "report/DoubleText.h"

#include <algorithm>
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
    const char* name;
    const char* subcircuit;  // "zpwl", "zjct" or "zshort"
    double resistance;
    double load;  // mA
    double knee;  // V, for zpwl
};

bool isShorted(const Instance& x) { return std::string_view(x.subcircuit) == "zshort"; }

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

std::string spiceNetlist(const RegulatorCircuit& c, const std::string& title) {
    // The diode's line above Izref: the junction and the behavioural source
    // take one slope.
    const ZenerDiode d = withDynamicResistance(c.diode, c.diode.dynamicResistance);
    // The behavioural source divides by Rd; an ideal diode gets a micro-ohm.
    const double rd = std::max(d.dynamicResistance, 1e-6);
    const SpiceJunction j = spiceJunction(d);

    Deck n;
    n << "* " << safeTitle(title) << "\n";
    n << "* Zener shunt regulator: R1 from the input to the output, the diode and the\n";
    n << "* load (a constant-current sink) from the output to ground. Units: V, A, ohm.\n";
    n << ".param rd=" << rd << "\n";
    n << ".subckt zpwl in out params: r=1 il=0 vk=0\n";
    n << "r1 in out {r}\n";
    n << "vm out z 0\n";
    n << "bz z 0 i = max(v(z) - {vk}, 0) / {rd}\n";
    n << "il out 0 dc {il}\n";
    n << ".ends zpwl\n";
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
    n << ".model dzener d(bv=" << j.bv << " ibv=" << j.ibv << " rs=" << j.rs << " n=" << j.nbv << " nbv=" << j.nbv
      << ")\n";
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

    std::vector<Instance> instances = {{"bl", "zpwl", r, c.loadLargest, knee}, {"bs", "zpwl", r, c.loadSmallest, knee}};
    if (open) instances.push_back({"bo", "zpwl", r, 0, knee});
    instances.push_back({"jl", "zjct", r, c.loadLargest, knee});
    instances.push_back({"js", "zjct", r, c.loadSmallest, knee});
    if (open) instances.push_back({"jo", "zjct", r, 0, knee});
    instances.push_back({"sh", "zshort", rBottom, 0, 0});
    if (c.tolerances.resistor > 0 || c.tolerances.zener > 0) {
        instances.push_back({"ll", "zpwl", rTop, c.loadLargest, kneeVoltage(top)});
        instances.push_back({"ms", "zpwl", rBottom, c.loadSmallest, kneeVoltage(bottom)});
        if (open) instances.push_back({"mo", "zpwl", rBottom, 0, kneeVoltage(bottom)});
    }
    if (c.outputLimits) {
        instances.push_back({"lv", "zpwl", rTop, c.loadLargest, kneeVoltage(bottom)});
        instances.push_back({"hv", "zpwl", rBottom, open ? 0 : c.loadSmallest, kneeVoltage(top)});
    }
    for (const Instance& x : instances) {
        n << "x" << x.name << " in o" << x.name << " " << x.subcircuit << " params: r=" << x.resistance;
        if (!isShorted(x)) n << " il=" << x.load / 1000;
        if (std::string_view(x.subcircuit) == "zpwl") n << " vk=" << x.knee;
        n << "\n";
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
    n << ".endc\n";
    n << ".end\n";
    return n.take();
}
