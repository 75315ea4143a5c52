// The netlist's text: without the temperature, byte for byte the files in
// tests/report/netlists/ (written by the netlist writer before it took a
// temperature, and read here from the source tree); with Rd as a range, its
// comment line and the instances at Rd's lower end; with the temperature,
// the cards Netlist.h says it holds. ngspice runs them in
// tests/analysis/SpiceNetlistTemperatureTest.cpp.

#include "report/Netlist.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The README's 24 V -> 12 V: 21.6 .. 26.4 V, R1 255 ohm +-1 %, Uz 12 V at
// 32.5 mA, Rd 10 ohm, the load 0 .. 30 mA.
RegulatorCircuit twelveVolt() {
    RegulatorCircuit c{};
    c.inputVoltageMin = 21.6;
    c.inputVoltageNominal = 24;
    c.inputVoltageMax = 26.4;
    c.ballastResistance = 255;
    c.tolerances.resistor = 0.01;
    c.diode = {12, 10, 32.5};
    c.loadSmallest = 0;
    c.loadLargest = 30;
    c.zenerCurrentMin = 5;
    c.zenerCurrentMax = 60;
    return c;
}

// 12 .. 15 V to 9 V at 22.5 mA, R1 100 ohm and Uz +-5 %, the output within
// 8.5 .. 9.5 V, the load 5 .. 20 mA and never unplugged.
RegulatorCircuit nineVoltLimits() {
    RegulatorCircuit c{};
    c.inputVoltageMin = 12;
    c.inputVoltageNominal = 13.5;
    c.inputVoltageMax = 15;
    c.ballastResistance = 100;
    c.tolerances = {0.05, 0.05};
    c.diode = {9, 10, 22.5};
    c.loadSmallest = 5;
    c.loadLargest = 20;
    c.zenerCurrentMin = 2;
    c.zenerCurrentMax = 60;
    c.outputLimits = OutputLimits{8.5, 9.5};
    c.loadMayBeUnplugged = false;
    return c;
}

std::string fileText(const std::string& name) {
    std::ifstream file(std::string(VOLTIRA_NETLIST_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

bool hasLine(const std::string& text, const std::string& line) {
    for (const std::string& l : lines(text)) {
        if (l == line) return true;
    }
    return false;
}

struct UnchangedCase {
    const char* file;
    RegulatorCircuit (*circuit)();
    const char* title;
};

void PrintTo(const UnchangedCase& row, std::ostream* os) { *os << row.file; }

class NetlistWithoutTemperature : public testing::TestWithParam<UnchangedCase> {};

TEST_P(NetlistWithoutTemperature, ByteForByteAsBefore) {
    const UnchangedCase& row = GetParam();
    const std::string expected = fileText(row.file);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(spiceNetlist(row.circuit(), row.title), expected) << row.file;
    EXPECT_EQ(spiceNetlist(row.circuit(), row.title, std::nullopt), expected) << row.file;
}

const UnchangedCase kUnchangedCases[] = {
    {"twelve-volt.cir", twelveVolt, "24 V to 12 V"},
    {"nine-volt-limits.cir", nineVoltLimits, "9 V, tolerances, output limits"},
};
INSTANTIATE_TEST_SUITE_P(Netlist, NetlistWithoutTemperature, testing::ValuesIn(kUnchangedCases));

// Rd as a range: the comment line, the subcircuit at its lower end, and
// the corners' instances again on it, each knee on the line through
// (Izref, Uz) of its Uz: Uz - rdMin Izref.
struct RdRangeCase {
    const char* name;
    RegulatorCircuit (*circuit)();
    double rdMin;
    std::vector<std::string> expected;  // lines the netlist holds
    std::vector<std::string> absent;    // instance names it must not hold
};

void PrintTo(const RdRangeCase& row, std::ostream* os) { *os << row.name; }

class NetlistRdRange : public testing::TestWithParam<RdRangeCase> {};

TEST_P(NetlistRdRange, CommentAndInstancesAtTheLowerEnd) {
    const RdRangeCase& row = GetParam();
    RegulatorCircuit c = row.circuit();
    c.tolerances.rdMin = row.rdMin;
    const std::string netlist = spiceNetlist(c, row.name);
    for (const std::string& line : row.expected) EXPECT_TRUE(hasLine(netlist, line)) << line << "\n" << netlist;
    for (const std::string& name : row.absent) {
        EXPECT_EQ(netlist.find("\nx" + name + " "), std::string::npos) << name << "\n" << netlist;
    }
    // Every printed vector is one the netlist defines.
    for (const std::string& line : lines(netlist)) {
        if (line.rfind("print ", 0) != 0) continue;
        std::istringstream words(line.substr(6));
        for (std::string word; words >> word;) {
            EXPECT_NE(netlist.find("let " + word + " = "), std::string::npos) << word;
        }
    }
}

const RdRangeCase kRdRangeCases[] = {
    {"12 V, Rd 0 .. 10 ohm, R1 +-1 %",
     twelveVolt,
     0,
     {"* Rd 0 .. 10 ohm: the instances ending in r take Rd at 0 ohm (zpwlr)",
      ".subckt zpwlr in out params: r=1 il=0 vk=0 rdmin=1", "bz z 0 i = max(v(z) - {vk}, 0) / {rdmin}",
      "xllr in ollr zpwlr params: r=257.55 il=0.03 vk=12 rdmin=1e-06",
      "xmsr in omsr zpwlr params: r=252.45 il=0 vk=12 rdmin=1e-06",
      "xmor in omor zpwlr params: r=252.45 il=0 vk=12 rdmin=1e-06", "let iz_llr = i(v.xllr.vm)"},
     {"blr", "bsr", "jlr"}},
    {"9 V, Rd 4 .. 10 ohm, output limits",
     nineVoltLimits,
     4,
     {"* Rd 4 .. 10 ohm: the instances ending in r take Rd at 4 ohm (zpwlr)",
      // Uz 9 x 1.05 = 9.45 V less 4 ohm x 22.5 mA: 9.36 V; 8.55 V less it:
      // 8.46 V; in doubles 9.360000000000001 and 8.459999999999999.
      "xllr in ollr zpwlr params: r=105 il=0.02 vk=9.360000000000001 rdmin=4",
      "xmsr in omsr zpwlr params: r=95 il=0.005 vk=8.459999999999999 rdmin=4",
      "xlvr in olvr zpwlr params: r=105 il=0.02 vk=8.459999999999999 rdmin=4",
      "xhvr in ohvr zpwlr params: r=95 il=0.005 vk=9.360000000000001 rdmin=4"},
     {"mor", "blr"}},
    {"Rd 10 .. 10 ohm: no range, nothing added", twelveVolt, 10, {}, {"llr", "msr"}},
};
INSTANTIATE_TEST_SUITE_P(Netlist, NetlistRdRange, testing::ValuesIn(kRdRangeCases));

TEST(NetlistRdRange, NoRangeNoZpwlr) {
    RegulatorCircuit c = twelveVolt();
    c.tolerances.rdMin = 10;
    EXPECT_EQ(spiceNetlist(c, "24 V to 12 V"), fileText("twelve-volt.cir"));
}

// The temperature's cards: Ttest and the middle coefficient, the junction's
// TCV, the heated instances at the corners and the ambient sweep.
TEST(NetlistWithTemperature, HoldsTheTemperatureCards) {
    const SpiceTemperature t{0, 50, 0, 9.6, 25, 100};
    const std::string netlist = spiceNetlist(twelveVolt(), "24 V to 12 V", t);
    const char* const expected[] = {
        ".param ttest=25 tcz=0.0048",
        ".temp 25",
        "bz z 0 i = max(v(z) - ({vk} + {tcz} * (temper - {ttest})), 0) / {rd}",
        ".subckt zheat in out ta params: r=1 il=0 vk=0 tc=0 rth=0",
        "bz z 0 i = max(v(z) - ({vk} + {tc} * (v(tj) - {ttest})), 0) / {rd}",
        "bp 0 tj i = v(z) * i(vm)",
        "rth tj ta {rth}",
        ".model dzener d(bv=11.700864925786329 ibv=0.0325 rs=9.204156129651423 n=1 nbv=1 tnom=25 tcv=-0.0048)",
        "vta ta 0 dc 25",
        "vhi ihi 0 dc 26.4",
        "vlo ilo 0 dc 21.6",
        "xhml ihi ohml ta zheat params: r=252.45 il=0 vk=11.675 tc=0 rth=100",
        "xhmh ihi ohmh ta zheat params: r=252.45 il=0 vk=11.675 tc=0.0096 rth=100",
        "xhll ilo ohll ta zheat params: r=257.55 il=0.03 vk=11.675 tc=0 rth=100",
        "xhlh ilo ohlh ta zheat params: r=257.55 il=0.03 vk=11.675 tc=0.0096 rth=100",
        "option temp = 0",
        "alter vta dc = 0",
        "echo ambient low",
        "option temp = 25",
        "echo ambient middle",
        "option temp = 50",
        "echo ambient high",
        "let tj_hml = v(xhml.tj)",
    };
    for (const char* line : expected) EXPECT_TRUE(hasLine(netlist, line)) << line << "\n" << netlist;
    // The netlist without the temperature is the heated one with the
    // temperature's lines taken out, but for the two lines the temperature
    // changes: the behavioural diode's current and the junction's model card.
    const std::vector<std::string> heated = lines(netlist);
    std::size_t at = 0;
    for (const std::string& line : lines(spiceNetlist(twelveVolt(), "24 V to 12 V"))) {
        if (line.rfind("bz z 0 i = max(v(z) - {vk}", 0) == 0 || line.rfind(".model dzener", 0) == 0) continue;
        while (at < heated.size() && heated[at] != line) ++at;
        EXPECT_LT(at, heated.size()) << "the line \"" << line << "\" is not in the heated netlist, in order";
        if (at == heated.size()) break;
        ++at;
    }
}

}  // namespace
