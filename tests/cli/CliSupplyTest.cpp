// voltira-calc from the supply one has (--supply ...), the netlist (--spice),
// and the rule that every text it prints fits 80 columns.

#include "ChildProcess.h"
#include "ProgramJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#ifndef _WIN32
#include <unistd.h>
#include <cstdlib>
#endif

namespace {

// Runs voltira-calc with fixed argument lists and checks exit codes, printed text, JSON answers
// and written files. Three shared designs feed most of the tests: one gives a window with a
// fitting E96 value, one takes its maximum current from a power rating, and one has no window. An
// answer of "cannot be built" still exits with 0, a usage error with 2, and a netlist refused for
// an unsuitable design with 1. The globals are initialised from top to bottom and the usage table
// copies the battery arguments, so the designs must stay above it.
const std::string kProgram = VOLTIRA_CALC_PROGRAM;

// Three designs: a 24 V +-10 % rail to 12 V at 0 .. 30 mA
// (E96, since no E24 value fits), a 9 V battery sagging to 7 V to 5.1 V at
// 30 mA with a 0.5 W diode, and one that cannot be built.
const Arguments kRail = {"--supply", "24",   "--supply-deviation", "10:10", "--output", "12",
                         "--load",   "0:30", "--zener-current",    "5:60",  "--rd",     "10",
                         "--series", "E96"};
const Arguments kBattery = {"--supply",        "7:9", "--output",      "5.1", "--load", "30:30",
                            "--zener-current", "1",   "--zener-power", "0.5", "--rd",   "7"};
// At the default series the window's ends cross: r1Min is (14525 - 200) / 20 / 0.95 = 753.9 ohm,
// r1Max is 9675 / 35 / 1.05 = 263.3 ohm. The 20 mA maximum is what pushes r1Min so high.
const Arguments kImpossible = {"--supply", "21.6:26.4",       "--output", "12",   "--load",
                               "0:30",     "--zener-current", "5:20",     "--rd", "10"};

TEST(SupplyFirst, RailChoosesAnE96ValueInsideTheWindow) {
    const nlohmann::json answer = jsonOf(kRail);
    EXPECT_EQ(answer["mode"], "supply-first");
    EXPECT_EQ(answer["outcome"], "Feasible");
    EXPECT_EQ(answer["feasible"], true);
    EXPECT_EQ(answer["series"], "E96");
    // Izref 32.5 mA, knee 11.675 V, R1 at 1 %:
    //   (1000 (21.6 - 11.675) - 50) / 35 / 1.01 and (1000 (26.4 - 11.675) - 600) / 60 / 0.99
    EXPECT_NEAR(answer["r1Max"].get<double>(), 9875.0 / 35 / 1.01, 1e-6);
    // The lower end comes from the highest supply with the load at 0, where the diode takes its
    // full 60 mA: 237.8 ohm here, against 279.4 ohm for r1Max.
    EXPECT_NEAR(answer["r1Min"].get<double>(), 14125.0 / 60 / 0.99, 1e-6);
    const double chosen = answer["r1Chosen"].get<double>();
    EXPECT_GE(chosen, answer["r1Min"].get<double>());
    EXPECT_LE(chosen, answer["r1Max"].get<double>());
    ASSERT_TRUE(answer["sheet"].is_object());
    EXPECT_EQ(answer["sheet"]["ballastResistance"].get<double>(), chosen);
    // Compared with exactly 0, not within a tolerance: a value picked inside the window must leave
    // no shortfall or excess of diode current on its sheet.
    EXPECT_EQ(answer["sheet"]["belowZenerMin"].get<double>(), 0);
    EXPECT_EQ(answer["sheet"]["aboveZenerMax"].get<double>(), 0);
}

TEST(SupplyFirst, WithoutAFittingValueNamesTheFinerSeries) {
    Arguments e24 = kRail;
    // Cuts off "--series" and "E96", so these must stay the last two arguments of the rail design.
    // E24 is reckoned at 5 %, which narrows the window to 14125 / 60 / 0.95 = 247.8 up to 9875 /
    // 35 / 1.05 = 268.7 ohm, between the neighbours 240 and 270.
    e24.resize(e24.size() - 2);  // the default series, E24
    const nlohmann::json answer = jsonOf(e24);
    EXPECT_EQ(answer["outcome"], "NoStandardValue");
    EXPECT_TRUE(answer["r1Chosen"].is_null());
    EXPECT_TRUE(answer["sheet"].is_null());
    EXPECT_EQ(answer["finerSeries"], "E96");
    const ProgramRun run = runProgram(kProgram, e24);
    EXPECT_NE(run.out.find("No E24 value lies in the window.\n    E96 has one: "), std::string::npos) << run.out;
}

TEST(SupplyFirst, BatteryWithTheMaximumFromThePower) {
    const nlohmann::json answer = jsonOf(kBattery);
    EXPECT_EQ(answer["outcome"], "Feasible");
    // 0.5 / 7.65 = 0.06536: the JSON gives currents in amperes, while the command line takes
    // milliamperes.
    EXPECT_NEAR(answer["zenerCurrentMax"].get<double>(), 0.5 / (1.5 * 5.1), 1e-12);
    const ProgramRun run = runProgram(kProgram, kBattery);
    // The line break and its six spaces are part of the expected text, so wrapping this sentence
    // elsewhere in the program fails the test.
    EXPECT_NE(run.out.find("(the maximum from 0.5 W / (1.5 x 5.1 V), its rating at\n      the diode's highest voltage "
                           "with 1.5 x margin)"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Design sheet at R1 = "), std::string::npos) << run.out;
}

TEST(SupplyFirst, ImpossibleDesignSaysWhatWouldWork) {
    const nlohmann::json answer = jsonOf(kImpossible);
    EXPECT_EQ(answer["outcome"], "Infeasible");
    EXPECT_EQ(answer["feasible"], false);
    EXPECT_TRUE(answer["r1Chosen"].is_null());
    // Must exceed the 20 mA that was given, here in amperes; the printed text below names the same
    // need as 55.84 mA.
    EXPECT_GT(answer["zenerCurrentMaxNeeded"].get<double>(), 0.020);
    EXPECT_TRUE(answer["rdNeeded"].is_number());
    // The needed Rd is a lower bound: the flag tells the reader that the figure is the least that
    // works, not the most.
    EXPECT_EQ(answer["rdNeededIsLeast"], true) << "a larger Rd widens the window";
    const ProgramRun run = runProgram(kProgram, kImpossible);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("No R1 works"), std::string::npos) << run.out;
    // Izref held at 12.5 mA, knee 11.875 V: the window opens when
    // (1000 (26.4 - 11.875) - 10 Izmax) / Izmax / 0.95 <= 9675 / 35 / 1.05.
    EXPECT_NE(run.out.find("a diode maximum current of at least 55.84 mA"), std::string::npos) << run.out;
}

// The name becomes part of the test's name, so it must be unique and hold just letters, digits or
// underscores. The problem is the first line of stderr without its "voltira-calc: " prefix.
struct UsageCase {
    const char* name;
    Arguments arguments;
    const char* problem;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UsageCase; without it a failure would show the row as raw bytes.
void PrintTo(const UsageCase& row, std::ostream* os) { *os << row.name; }

class SupplyUsage : public testing::TestWithParam<UsageCase> {};

// BadRange and BadSeries pass a single option and nothing else, so a malformed value has to be
// reported ahead of the options that are absent. Text after the first line of stderr is left
// unchecked.
TEST_P(SupplyUsage, NamesWhatIsMissingOrWrong) {
    const UsageCase& row = GetParam();
    const ProgramRun run = runProgram(kProgram, row.arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), std::string("voltira-calc: ") + row.problem);
}

// clang-format off
const UsageCase kUsageCases[] = {
    {"NoOutput", {"--supply", "7:9", "--load", "0:30", "--zener-current", "1:40", "--rd", "7"},
     "the supply-first design needs --output V"},
    {"MinimumWithoutPower", {"--supply", "7:9", "--output", "5", "--load", "0:30", "--zener-current", "1", "--rd", "7"},
     "--zener-current MIN needs --zener-power W"},
    {"NominalWithoutDeviation",
     {"--supply", "24", "--output", "12", "--load", "0:30", "--zener-current", "1:40", "--rd", "7"},
     "--supply NOMINAL needs --supply-deviation LOWER:UPPER"},
    {"BadRange", {"--load", "1:x"}, "--load takes MIN:MAX, not '1:x'"},
    {"BadSeries", {"--series", "E48"}, "--series takes E12, E24 or E96, not 'E48'"},
    {"MaximumBelowMinimum",
     {"--supply", "7:9", "--output", "5", "--load", "0:30", "--zener-current", "40:1", "--rd", "7"},
     "the diode's maximum current must be above its minimum"},
    {"MaximumAtMinimum",
     {"--supply", "7:9", "--output", "5", "--load", "0:30", "--zener-current", "40:40", "--rd", "7"},
     "the diode's maximum current must be above its minimum"},
    {"EntriesBesideTheSupply", with(kBattery, {"9"}), "--supply takes no entries, found 1 on the command line"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, SupplyUsage, testing::ValuesIn(kUsageCases),
                         [](const testing::TestParamInfo<UsageCase>& row) { return row.param.name; });

// The batch layout: eight tab-separated numbers in, or nine with the R1 to
// check, the outcome, r1Min, r1Max and r1Chosen out, one line for each.
TEST(SupplyFirst, BatchColumns) {
    const ProgramRun run = runProgram(
        kProgram, {"--batch", "--supply-first"},
        "7\t9\t5.1\t30\t30\t1\t65\t7\n21.6\t26.4\t12\t0\t30\t5\t20\t10\nx\n7\t9\t5.1\t30\t30\t1\t65\t7\t51\n");
    // The third input line is a bad row, yet the exit code stays 0: a row's error is reported in
    // its own answer line and the rows after it are still answered.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<std::string> answers;
    for (std::string line; std::getline(lines, line);) answers.push_back(line);
    // Stops the test here if the count is off, since the checks below index all four answers.
    ASSERT_EQ(answers.size(), 4u) << run.out;
    EXPECT_EQ(answers[0].substr(0, answers[0].find('\t')), "Feasible");
    // The least-power pick: the largest E24 value in 59.53 .. 65.25 ohm that
    // keeps 1.1 mA at the lowest supply.
    EXPECT_EQ(answers[0].substr(answers[0].rfind('\t') + 1), "62");
    EXPECT_EQ(answers[1].substr(0, answers[1].find('\t')), "Infeasible");
    EXPECT_EQ(answers[1].back(), '\t') << "no chosen value: an empty last field";
    EXPECT_EQ(answers[2], "error\texpected 8 or 9 numbers separated by tabs, found 1");
    // 51 lies below the window's 59.53 ohm, so the program would not have picked it by itself;
    // seeing it here shows that the ninth column was used.
    EXPECT_EQ(answers[3].substr(answers[3].rfind('\t') + 1), "51") << "the given R1 is the one checked";
}

// Every line the program prints for people fits 80 columns.
TEST(Columns, EveryTextFitsEightyColumns) {
    const std::vector<Arguments> runs = {
        {"--help"},
        {"--sheet", "9", "20", "5", "10", "10", "40", "5", "10"},
        {"--sheet", "3.3", "100", "50", "5", "5", "200", "10", "30"},
        {"--sheet", "9", "5", "20", "10", "10", "40", "5", "10"},
        {"--sheet", "9", "20", "0", "10", "10", "20", "5", "10"},
        {"--sheet", "9", "20", "5", "10", "10", "40", "-1", "10"},
        {"--sheet", "--resistor-tolerance", "5", "--zener-tolerance", "5", "9", "20", "5", "10", "10", "40", "5", "10"},
        {"--sheet", "2", "100", "0", "50", "50", "310", "1", "1"},
        kRail,
        kBattery,
        kImpossible,
    };
    for (const Arguments& arguments : runs) {
        // The exit code is not checked, so arguments that the program refuses serve as well: their
        // messages on stderr are measured with the rest.
        const ProgramRun run = runProgram(kProgram, arguments);
        std::string command;
        for (const std::string& argument : arguments) command += " " + argument;
        std::istringstream lines(run.out + run.err);
        for (std::string line; std::getline(lines, line);) {
            // Counts bytes, so a character of several bytes in UTF-8 uses up more than one of the
            // 80.
            EXPECT_LE(line.size(), 80u) << command << ": " << line;
        }
    }
}

#ifndef _WIN32
// --spice writes the netlist of the design beside the results.
TEST(Spice, NetlistWrittenForBothModes) {
    // A writable array, because mkdtemp replaces the X's in place; the path below can be built
    // only after that call.
    char pattern[] = "/tmp/voltira-spice-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/design.cir";
    for (const Arguments& arguments : {Arguments{"9", "20", "5", "10", "10", "40", "5", "10"}, kBattery}) {
        const ProgramRun run = runProgram(kProgram, with({"--spice", path}, arguments));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::ifstream file(path);
        // The empty braces make the end-of-stream iterator, so the whole file is read, line breaks
        // included.
        const std::string netlist((std::istreambuf_iterator<char>(file)), {});
        EXPECT_NE(netlist.find(".model dzener d(bv="), std::string::npos) << netlist;
        EXPECT_NE(netlist.find("\n.control\n"), std::string::npos) << netlist;
        EXPECT_NE(netlist.find("\n.dc v1 "), std::string::npos) << netlist;
        // The last five bytes: the netlist must close with its .end line and a newline, with
        // nothing after them.
        EXPECT_EQ(netlist.substr(netlist.size() - 5), ".end\n");
        // Removed in each round, so the second design cannot pass on the first one's netlist, and
        // the directory is empty again for rmdir, which refuses one with files in it.
        std::remove(path.c_str());
    }
    const ProgramRun unsuitable = runProgram(kProgram, {"--spice", path, "9", "20", "0", "10", "10", "20", "5", "10"});
    EXPECT_EQ(unsuitable.exitCode, 1);
    EXPECT_EQ(unsuitable.err, "voltira-calc: no netlist written: the design is DiodeUnsuitable\n");
    ::rmdir(pattern);
}
#endif

}  // namespace
