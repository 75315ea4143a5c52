// voltira-calc's rules for options, through the real program: where each
// option applies (the eight entries, --batch, --supply, --batch
// --supply-first), the rules every number follows (the decimal mark in
// force, finite, tolerances from 0 to below 100 %, MIN at most MAX), the
// test current within the diode's range, and wrong usage as JSON under
// --json.

#include "ChildProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string kProgram = VOLTIRA_CALC_PROGRAM;
using Arguments = std::vector<std::string>;

const std::string kUsageLines =
    "Usage: voltira-calc [OPTION]... [--] E1 E2 E3 E4 E5 E6 E7 E8\n"
    "       voltira-calc [OPTION]... --batch\n"
    "Try 'voltira-calc --help'.\n";

Arguments with(Arguments options, const Arguments& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

// The window's example, and a 9 V battery sagging to 7 V to 5.1 V at 30 mA
// with a 0.5 W diode.
const Arguments kEntries = {"9", "20", "5", "10", "10", "40", "5", "10"};
const Arguments kBattery = {"--supply",        "7:9", "--output",      "5.1", "--load", "30:30",
                            "--zener-current", "1",   "--zener-power", "0.5", "--rd",   "7"};

std::string describe(const Arguments& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += " [" + argument + "]";
    return text;
}

// The problem of a usage error as one line: fitToColumns goes on in the next
// line, indented by four, where the problem is wider than 80 columns.
std::string problemOf(const std::string& err) {
    const std::string prefix = "voltira-calc: ";
    if (err.rfind(prefix, 0) != 0) return "(no usage error) " + err;
    const std::size_t usage = err.find("\nUsage: ");
    std::string problem = err.substr(prefix.size(), usage == std::string::npos ? usage : usage - prefix.size());
    for (std::size_t at = problem.find("\n    "); at != std::string::npos; at = problem.find("\n    ", at)) {
        problem.replace(at, 5, " ");
    }
    return problem;
}

struct UsageCase {
    const char* name;
    Arguments arguments;
    std::string input;  // standard input, for a batch
    std::string problem;
};

void PrintTo(const UsageCase& row, std::ostream* os) { *os << row.name << describe(row.arguments); }

class OptionRule : public testing::TestWithParam<UsageCase> {};

// Text: the problem and the usage lines on standard error, exit code 2.
TEST_P(OptionRule, RefusedWithTheProblem) {
    const UsageCase& row = GetParam();
    if (std::find(row.arguments.begin(), row.arguments.end(), "--json") != row.arguments.end()) {
        GTEST_SKIP() << "answered as JSON: RefusedAsJsonUnderJson";
    }
    const ProgramRun run = runProgram(kProgram, row.arguments, row.input);
    EXPECT_EQ(run.exitCode, 2) << "arguments:" << describe(row.arguments) << "\nstdout: " << run.out;
    EXPECT_EQ(run.out, "") << "arguments:" << describe(row.arguments);
    EXPECT_EQ(problemOf(run.err), row.problem) << "arguments:" << describe(row.arguments);
    EXPECT_EQ(run.err.substr(run.err.find("\nUsage: ") + 1), kUsageLines) << "arguments:" << describe(row.arguments);
}

// With --json, first or last, the same problem as one JSON object on
// standard output, nothing on standard error, exit code 2.
TEST_P(OptionRule, RefusedAsJsonUnderJson) {
    const UsageCase& row = GetParam();
    for (const Arguments& arguments : {with({"--json"}, row.arguments), with(row.arguments, {"--json"})}) {
        if (arguments.back() == "--json" && std::find(arguments.begin(), arguments.end(), "--") != arguments.end()) {
            continue;  // after "--" it is an entry
        }
        const ProgramRun run = runProgram(kProgram, arguments, row.input);
        EXPECT_EQ(run.exitCode, 2) << "arguments:" << describe(arguments);
        EXPECT_EQ(run.err, "") << "arguments:" << describe(arguments);
        EXPECT_EQ(run.out, nlohmann::ordered_json({{"outcome", "usage"}, {"error", row.problem}}).dump() + "\n")
            << "arguments:" << describe(arguments);
    }
}

const std::string kCommaHint = ". The decimal mark is '.'; write 1.5, or use --decimal-mark ','";

// clang-format off
const UsageCase kUsageCases[] = {
    // The eight entries: the supply-first design's options do not apply.
    {"EntriesWithRd", with({"--rd", "7"}, kEntries), "",
     "--rd does not apply to a design from the eight entries; it goes with --supply"},
    {"EntriesWithOutput", with(kEntries, {"--output", "5"}), "",
     "--output does not apply to a design from the eight entries; it goes with --supply"},
    {"EntriesWithLoad", with(kEntries, {"--load", "0:30"}), "",
     "--load does not apply to a design from the eight entries; it goes with --supply"},
    {"EntriesWithZenerCurrent", with(kEntries, {"--zener-current", "1:40"}), "",
     "--zener-current does not apply to a design from the eight entries; it goes with --supply"},
    {"EntriesWithZenerPower", with(kEntries, {"--zener-power", "0.5"}), "",
     "--zener-power does not apply to a design from the eight entries; it goes with --supply"},
    {"EntriesWithSupplyDeviation", with(kEntries, {"--supply-deviation", "10"}), "",
     "--supply-deviation does not apply to a design from the eight entries; it goes with --supply"},
    {"EntriesWithR1", with(kEntries, {"--r1", "47"}), "",
     "--r1 does not apply to a design from the eight entries; it goes with --supply"},
    {"EntriesWithSeries", with(kEntries, {"--series", "E96"}), "",
     "--series does not apply to a design from the eight entries; it goes with --supply or --batch --supply-first"},
    {"EntriesWithPick", with(kEntries, {"--pick", "most-margin"}), "",
     "--pick does not apply to a design from the eight entries; it goes with --supply or --batch --supply-first"},
    {"EntriesWithSupplyFirst", with(kEntries, {"--supply-first"}), "",
     "--supply-first does not apply to a design from the eight entries; it goes with --batch --supply-first"},
    {"EntriesWithJobs", with({"--jobs", "2"}, kEntries), "", "--jobs sets the threads of --batch and needs it"},
    // The sheet's options need the sheet with the eight entries.
    {"EntriesZenerToleranceWithoutSheet", with({"--zener-tolerance", "5"}, kEntries), "",
     "--zener-tolerance changes only the design sheet: add --sheet"},
    {"EntriesResistorToleranceWithoutSheet", with({"--json", "--resistor-tolerance", "5"}, kEntries), "",
     "--resistor-tolerance changes only the design sheet: add --sheet"},
    {"EntriesTestCurrentWithoutSheet", with(kEntries, {"--zener-test-current", "20"}), "",
     "--zener-test-current changes only the design sheet: add --sheet"},
    {"EntriesOutputToleranceWithoutSheet", with(kEntries, {"--output-tolerance", "5"}), "",
     "--output-tolerance changes only the design sheet: add --sheet"},
    {"EntriesOutputRangeWithoutSheet", with(kEntries, {"--output-range", "8:10"}), "",
     "--output-range changes only the design sheet: add --sheet"},
    {"EntriesNeverUnpluggedWithoutSheet", with(kEntries, {"--load-never-unplugged"}), "",
     "--load-never-unplugged changes only the design sheet: add --sheet"},
    // The numbers' rules with the eight entries.
    {"EntriesToleranceAHundred", with({"--sheet", "--zener-tolerance", "100"}, kEntries), "",
     "--zener-tolerance takes a percentage from 0 to below 100, not '100'"},
    {"EntriesToleranceAThousand", with({"--sheet", "--resistor-tolerance", "1000"}, kEntries), "",
     "--resistor-tolerance takes a percentage from 0 to below 100, not '1000'"},
    {"EntriesToleranceHuge", with({"--sheet", "--resistor-tolerance", "1e308"}, kEntries), "",
     "--resistor-tolerance takes a percentage from 0 to below 100, not '1e308'"},
    {"EntriesOutputToleranceAHundred", with({"--sheet", "--output-tolerance=100"}, kEntries), "",
     "--output-tolerance takes a percentage above 0 and below 100, not '100'"},
    {"EntriesOutputToleranceZero", with({"--sheet", "--output-tolerance", "0"}, kEntries), "",
     "--output-tolerance takes a percentage above 0 and below 100, not '0'"},
    {"EntriesOutputRangeSwapped", with({"--sheet", "--output-range", "9.5:8.5"}, kEntries), "",
     "--output-range takes MIN:MAX with MIN at most MAX, not '9.5:8.5'"},
    {"EntriesBothOutputLimits", with({"--sheet", "--output-tolerance", "5", "--output-range", "8:10"}, kEntries), "",
     "--output-range does not go with --output-tolerance"},
    {"EntriesToleranceWithTheComma", with({"--sheet", "--zener-tolerance", "1,5"}, kEntries), "",
     "--zener-tolerance takes a number, not '1,5'" + kCommaHint},
    {"EntriesToleranceWithThePointUnderComma",
     {"--sheet", "--zener-tolerance", "1.5", "9", "20", "5", "10", "10", "40", "5", "10", "--decimal-mark", ","}, "",
     "--zener-tolerance takes a number, not '1.5'. The decimal mark is ','; write 1,5, or use --decimal-mark '.'"},
    {"EntriesTestCurrentBeyondTheRange", with({"--sheet", "--zener-test-current", "1e999"}, kEntries), "",
     "--zener-test-current takes a number, not '1e999'"},
    // The test current within E7 .. E6.
    {"EntriesTestCurrentAboveE6", with({"--sheet", "--zener-test-current", "50"}, kEntries), "",
     "--zener-test-current 50 mA is outside the diode's current range, E7 5 mA to E6 40 mA"},
    {"EntriesTestCurrentBelowE7", with({"--plot", "/dev/null", "--zener-test-current", "4.5"}, kEntries), "",
     "--zener-test-current 4.5 mA is outside the diode's current range, E7 5 mA to E6 40 mA"},
    {"EntriesTestCurrentZero",
     {"--sheet", "--zener-test-current", "0", "9", "20", "5", "10", "10", "40", "0", "10"}, "",
     "--zener-test-current 0 mA is outside the diode's current range, E7 0 mA to E6 40 mA"},
    {"EntriesTestCurrentWithTheCommaMark",
     {"--decimal-mark", ",", "--sheet", "--zener-test-current", "40,5", "9", "20", "5", "10", "10", "40", "5", "10"},
     "", "--zener-test-current 40,5 mA is outside the diode's current range, E7 5 mA to E6 40 mA"},

    // --batch: as the eight entries.
    {"BatchWithRd", {"--batch", "--rd", "7"}, "", "--rd does not apply to --batch; it goes with --supply"},
    {"BatchWithR1", {"--batch", "--r1", "47"}, "", "--r1 does not apply to --batch; it goes with --supply"},
    {"BatchWithSeries", {"--batch", "--series", "E12"}, "",
     "--series does not apply to --batch; it goes with --supply or --batch --supply-first"},
    {"BatchWithZenerPower", {"--batch", "--zener-power", "1"}, "",
     "--zener-power does not apply to --batch; it goes with --supply"},
    {"BatchToleranceWithoutSheet", {"--batch", "--zener-tolerance", "5"}, "",
     "--zener-tolerance changes only the design sheet: add --sheet"},
    {"BatchToleranceAThousand", {"--batch", "--sheet", "--zener-tolerance", "1000"}, "",
     "--zener-tolerance takes a percentage from 0 to below 100, not '1000'"},
    {"BatchWithPlot", {"--batch", "--plot", "x.svg"}, "", "--plot draws one design and cannot be used with --batch"},

    // --supply: its numbers' rules; a range the wrong way round in the words
    // the supply-first request gives every front end.
    {"SupplyEndsSwapped", with(kBattery, {"--supply", "9:7"}), "",
     "the supply's minimum 9 V is above its maximum 7 V"},
    {"LoadEndsSwapped", with(kBattery, {"--load", "30:10"}), "",
     "the load's minimum 30 mA is above its maximum 10 mA"},
    {"ZenerCurrentEndsSwapped", with(kBattery, {"--zener-current", "60:1"}), "",
     "the diode's maximum current must be above its minimum"},
    {"OutputRangeEndsSwapped", with(kBattery, {"--output-range", "5.3:4.9"}), "",
     "--output-range takes MIN:MAX with MIN at most MAX, not '5.3:4.9'"},
    {"OutputBeyondTheRange", with(kBattery, {"--output", "1e999"}), "", "--output takes a number, not '1e999'"},
    {"RdInfinite", with(kBattery, {"--rd", "inf"}), "", "--rd takes MIN:MAX or one number, not 'inf'"},
    {"RdRangeEndsSwapped", with(kBattery, {"--rd", "7:5"}), "", "Rd's minimum 7 ohm is above its maximum 5 ohm"},
    {"ZenerPowerWithTheComma", with(kBattery, {"--zener-power", "1,5"}), "",
     "--zener-power takes a number, not '1,5'" + kCommaHint},
    {"SupplyRangeWithTheComma", with(kBattery, {"--supply", "7:1,5e1"}), "",
     "--supply takes MIN:MAX or one number, not '7:1,5e1'. The decimal mark is '.'; write 7:1.5e1, or use "
     "--decimal-mark ','"},
    {"R1WithTheComma", with(kBattery, {"--r1", "1,5"}), "", "--r1 takes a number, not '1,5'" + kCommaHint},
    {"SupplyToleranceAHundred", with(kBattery, {"--zener-tolerance", "100"}), "",
     "--zener-tolerance takes a percentage from 0 to below 100, not '100'"},
    {"SupplyResistorToleranceHuge", with(kBattery, {"--resistor-tolerance", "1e308"}), "",
     "--resistor-tolerance takes a percentage from 0 to below 100, not '1e308'"},
    {"SupplyOutputToleranceZero", with(kBattery, {"--output-tolerance", "0"}), "",
     "--output-tolerance takes a percentage above 0 and below 100, not '0'"},
    {"SupplyOutputRangeWithoutUn", with(kBattery, {"--output-range", "5.2:5.5"}), "",
     "the output's minimum 5.2 V must be below the output voltage 5.1 V"},
    {"SupplyOutputToleranceNegative", with(kBattery, {"--output-tolerance=-1"}), "",
     "--output-tolerance takes a percentage above 0 and below 100, not '-1'"},
    // A value that begins with '-' and a digit is a negative number held to
    // the option's rule; one without a digit is a forgotten value.
    {"NegativeRd", with(kBattery, {"--rd", "-7"}), "", "Rd must be at least 0 ohm"},
    {"ForgottenLoadValue",
     {"--supply", "7:9", "--output", "5.1", "--load", "--zener-current", "1", "--zener-power", "0.5", "--rd", "7"}, "",
     "--load needs a value, not '--zener-current'"},
    {"DeviationLowerAHundred",
     {"--supply", "24", "--supply-deviation", "100:5", "--output", "12", "--load", "0:30", "--zener-current", "5:60",
      "--rd", "10"}, "",
     "--supply-deviation takes percentages of at least 0, the lower below 100, not '100:5'"},
    {"DeviationWithMinMaxSupply", with(kBattery, {"--supply-deviation", "10"}), "",
     "--supply-deviation goes with --supply NOMINAL, not MIN:MAX"},
    // --supply: what does not apply, or does not go together.
    {"SupplyWithJobs", with(kBattery, {"--jobs", "2"}), "",
     "--jobs does not apply to --supply; it goes with --batch --supply-first or --batch"},
    {"SupplyWithSupplyFirst", with(kBattery, {"--supply-first"}), "",
     "--supply-first does not apply to --supply; it goes with --batch --supply-first"},
    {"R1WithSeries", with(kBattery, {"--r1", "62", "--series", "E96"}), "",
     "--series does not apply with --r1: the given R1 is checked, none is chosen"},
    {"R1WithPick", with(kBattery, {"--pick", "least-power", "--r1", "62"}), "",
     "--pick does not apply with --r1: the given R1 is checked, none is chosen"},
    {"PickUnknown", with(kBattery, {"--pick", "cheapest"}), "",
     "--pick takes least-power or most-margin, not 'cheapest'"},
    {"R1AtZero", with(kBattery, {"--r1", "0"}), "", "R1 must be above 0 ohm"},
    {"SupplyTestCurrentOutsideTheDiodeRange", with(kBattery, {"--zener-test-current", "70"}), "",
     "the Zener test current 70 mA is outside the diode's range 1 .. 65.36 mA"},
    {"SupplyWithEntries", with(kBattery, {"9"}), "", "--supply takes no entries, found 1 on the command line"},

    // --batch --supply-first: the lines give the design, R1 in their 9th column.
    {"SupplyBatchWithR1", {"--batch", "--supply-first", "--r1", "47"}, "",
     "--r1 does not apply to --batch --supply-first: give R1 as a line's 9th column"},
    {"SupplyBatchWithRd", {"--batch", "--supply-first", "--rd", "7"}, "",
     "--rd does not apply to --batch --supply-first; it goes with --supply"},
    {"SupplyBatchWithSupply", {"--batch", "--supply-first", "--supply", "7:9"}, "",
     "--batch --supply-first reads the supplies from standard input"},
    {"SupplyBatchToleranceAHundred", {"--batch", "--supply-first", "--resistor-tolerance", "100"}, "",
     "--resistor-tolerance takes a percentage from 0 to below 100, not '100'"},
    {"SupplyBatchWithSpice", {"--batch", "--supply-first", "--spice", "x.cir"}, "",
     "--plot and --spice draw one design, not a batch"},

    // Counting the entries: the options among them are not entries.
    {"SevenEntriesAroundOptions", {"9", "--sheet", "20", "5", "10", "--json", "10", "40", "5"}, "",
     "expected 8 entry texts, found 7"},
    {"UnknownOption", with(kEntries, {"--bogus"}), "", "unknown option '--bogus'"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, OptionRule, testing::ValuesIn(kUsageCases),
                         [](const testing::TestParamInfo<UsageCase>& row) { return row.param.name; });

// Two ways of writing one request give the same answer, byte for byte.
struct SameCase {
    const char* name;
    Arguments one;
    Arguments other;
    std::string input;
};

void PrintTo(const SameCase& row, std::ostream* os) { *os << row.name; }

class SameAnswer : public testing::TestWithParam<SameCase> {};

TEST_P(SameAnswer, ByteForByte) {
    const SameCase& row = GetParam();
    const ProgramRun one = runProgram(kProgram, row.one, row.input);
    const ProgramRun other = runProgram(kProgram, row.other, row.input);
    EXPECT_EQ(one.exitCode, 0) << describe(row.one) << "\n" << one.err;
    EXPECT_EQ(other.exitCode, 0) << describe(row.other) << "\n" << other.err;
    EXPECT_NE(one.out, "");
    EXPECT_EQ(one.out, other.out) << describe(row.one) << "\nagainst" << describe(row.other);
}

// 8 V +- 12.5 % is 7 .. 9 V, both exact in binary.
const Arguments kEight = {"8", "20", "5", "10", "10", "40", "5", "10"};
const Arguments kRail = {"--supply", "24", "--output",        "12",   "--load", "0:30",
                         "--rd",     "10", "--zener-current", "5:60", "--json"};

// clang-format off
const SameCase kSameCases[] = {
    {"OneDeviationIsBoth", with(kRail, {"--supply-deviation", "10"}), with(kRail, {"--supply-deviation", "10:10"}), ""},
    {"CommaMarkGivenLast",
     {"--supply", "7:9", "--output", "5,1", "--load", "30:30", "--zener-current", "1", "--zener-power", "0,5",
      "--rd", "7", "--json", "--decimal-mark", ","},
     with({"--json"}, kBattery), ""},
    {"OutputToleranceIsTheRangeAboutE1", with({"--sheet", "--json", "--output-tolerance", "12.5"}, kEight),
     with({"--sheet", "--json", "--output-range", "7:9"}, kEight), ""},
    {"OutputToleranceAboutEachLinesE1", {"--batch", "--sheet", "--output-tolerance", "12.5"},
     {"--batch", "--sheet", "--output-range", "7:9"}, "8\t20\t5\t10\t10\t40\t5\t10\n"},
    {"SheetToleranceWithTheCommaMark", with({"--sheet", "--decimal-mark", ",", "--zener-tolerance", "2,5"}, kEntries),
     with(kEntries, {"--zener-tolerance=25e-1", "--sheet", "--decimal-mark=,"}), ""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, SameAnswer, testing::ValuesIn(kSameCases),
                         [](const testing::TestParamInfo<SameCase>& row) { return row.param.name; });

nlohmann::json jsonOf(const Arguments& arguments) {
    const ProgramRun run = runProgram(kProgram, with({"--json"}, arguments));
    EXPECT_EQ(run.exitCode, 0) << describe(arguments) << "\n" << run.err;
    try {
        return nlohmann::json::parse(run.out);
    } catch (const nlohmann::json::exception& error) {
        ADD_FAILURE() << describe(arguments) << ": not JSON: " << run.out << "\n" << error.what();
        return {};
    }
}

// --r1 checks the value given, whether or not it lies in the window, and
// --pick chooses between the two standard values.
TEST(SupplyOptions, R1IsCheckedAndPickChooses) {
    const nlohmann::json given = jsonOf(with(kBattery, {"--r1", "51"}));
    EXPECT_EQ(given["r1Chosen"], 51) << given.dump();
    const nlohmann::json leastPower = jsonOf(kBattery);
    const nlohmann::json mostMargin = jsonOf(with(kBattery, {"--pick", "most-margin"}));
    // The window 59.53 .. 65.25 ohm holds 62 alone of E24: both pick it; E96's
    // 60.4 .. 64.9 give the pick a choice.
    EXPECT_EQ(leastPower["r1Chosen"], 62) << leastPower.dump();
    EXPECT_EQ(mostMargin["r1Chosen"], 62) << mostMargin.dump();
    const nlohmann::json leastE96 = jsonOf(with(kBattery, {"--series", "E96"}));
    const nlohmann::json marginE96 = jsonOf(with(kBattery, {"--series", "E96", "--pick", "most-margin"}));
    EXPECT_GT(leastE96["r1Chosen"].get<double>(), marginE96["r1Chosen"].get<double>())
        << "least power takes the largest value that keeps the margin";
}

// The open load and the output limits reach the window. The battery's diode:
// Izmax 1000 x 0.5 / (1.5 x 5.1) mA, Izref the middle of 1 .. Izmax, knee
// Uk = 5.1 - 7 Izref / 1000; R1 at 5 %.
TEST(SupplyOptions, OpenLoadAndOutputLimitsReachTheWindow) {
    const double izMax = 1000 * 0.5 / (1.5 * 5.1);
    const double knee = 5.1 - 7 * (1 + izMax) / 2 / 1000;
    // The most current at 9 V, R1 at its bottom: with the load unplugged, or 30 mA.
    const double unplugged = (1000 * (9 - knee) - 7 * izMax) / izMax / 0.95;
    const double loaded = (1000 * (9 - knee) - 7 * izMax) / (30 + izMax) / 0.95;
    EXPECT_NEAR(jsonOf(kBattery)["r1Min"].get<double>(), unplugged, 1e-9);
    EXPECT_NEAR(jsonOf(with(kBattery, {"--load-never-unplugged"}))["r1Min"].get<double>(), loaded, 1e-9);
    // The lowest output, 7 V, 30 mA and R1 at its top, at least 4.9 V: the
    // diode's current at least (4.9 - Uk) / 7 ohm.
    const double least = (4.9 - knee) * 1000 / 7;
    const nlohmann::json limits = jsonOf(with(kBattery, {"--output-range", "4.9:5.3"}));
    EXPECT_NEAR(limits["r1Max"].get<double>(), (1000 * (7 - knee) - 7 * least) / (30 + least) / 1.05, 1e-9);
    EXPECT_EQ(limits["feasible"], false) << limits.dump();
}

// --zener-power goes with --zener-current MIN:MAX as well: the maximum is the
// one given, and the rating given is the sheet's.
TEST(SupplyOptions, ZenerPowerBesideAGivenMaximum) {
    const nlohmann::json answer = jsonOf({"--supply", "7:9", "--output", "5.1", "--load", "30:30", "--zener-current",
                                          "1:40", "--zener-power", "0.5", "--rd", "7"});
    EXPECT_DOUBLE_EQ(answer["zenerCurrentMax"].get<double>(), 0.04) << answer.dump();
}

// A batch line's ninth column is the --r1 of one design: the same answer.
TEST(SupplyOptions, R1InTheBatchAsOnTheCommandLine) {
    const ProgramRun line =
        runProgram(kProgram, {"--batch", "--supply-first", "--json"}, "7\t9\t5.1\t30\t30\t1\t65\t7\t62\n");
    const ProgramRun one = runProgram(kProgram, {"--json", "--supply", "7:9", "--output", "5.1", "--load", "30:30",
                                                 "--zener-current", "1:65", "--rd", "7", "--r1", "62"});
    EXPECT_EQ(line.exitCode, 0) << line.err;
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_NE(line.out.find("\"r1Chosen\":62"), std::string::npos) << line.out;
    EXPECT_EQ(line.out, one.out);
}

// The output limits and the open load reach the window's sheet: a tolerance
// about each design's own E1, alone and in a batch.
TEST(WindowSheet, LimitsAboutE1AndOpenLoadReachTheSheet) {
    const nlohmann::json alone = jsonOf(with({"--sheet", "--output-tolerance", "12.5"}, kEight));
    EXPECT_EQ(alone["sheet"]["outputLimitMin"], 7) << alone.dump();
    EXPECT_EQ(alone["sheet"]["outputLimitMax"], 9) << alone.dump();
    EXPECT_EQ(alone["sheet"]["loadMayBeUnplugged"], true) << alone.dump();
    const nlohmann::json neverUnplugged = jsonOf(with({"--sheet", "--load-never-unplugged"}, kEight));
    EXPECT_EQ(neverUnplugged["sheet"]["loadMayBeUnplugged"], false) << neverUnplugged.dump();
    EXPECT_TRUE(neverUnplugged["sheet"]["outputLimitMin"].is_null()) << neverUnplugged.dump();

    const ProgramRun batch = runProgram(kProgram, {"--batch", "--json", "--sheet", "--output-tolerance", "12.5"},
                                        "8\t20\t5\t10\t10\t40\t5\t10\n16\t20\t5\t10\t10\t40\t5\t10\n");
    ASSERT_EQ(batch.exitCode, 0) << batch.err;
    const std::size_t end = batch.out.find('\n');
    ASSERT_NE(end, std::string::npos) << batch.out;
    const nlohmann::json first = nlohmann::json::parse(batch.out.substr(0, end));
    const nlohmann::json second = nlohmann::json::parse(batch.out.substr(end + 1));
    EXPECT_EQ(first["sheet"]["outputLimitMin"], 7) << first.dump();
    EXPECT_EQ(second["sheet"]["outputLimitMin"], 14) << second.dump();
    EXPECT_EQ(second["sheet"]["outputLimitMax"], 18) << second.dump();
}

// Values near the ends of the floating-point range take the model's
// arithmetic beyond it: R1 given as 1e-308 ohm dissipates 81 V^2 / 1e-308 ohm
// with the output shorted. An error, exit code 1, as an entry beyond the
// range is, never "inf" in an answer.
TEST(SupplyOptions, DesignBeyondTheFloatingPointRangeIsAnError) {
    const std::string problem = "the design left the floating-point range: the circuit model cannot compute it";
    const Arguments huge = {"--output",        "5.1",  "--supply", "7:9", "--load", "30:30",
                            "--zener-current", "1:40", "--rd",     "7",   "--r1",   "1e-308"};
    const ProgramRun text = runProgram(kProgram, huge);
    EXPECT_EQ(text.exitCode, 1) << text.out;
    EXPECT_EQ(text.out, "");
    EXPECT_EQ(problemOf(text.err), problem + "\n") << "no usage lines: the request was read";
    const ProgramRun json = runProgram(kProgram, with({"--json"}, huge));
    EXPECT_EQ(json.exitCode, 1) << json.err;
    EXPECT_EQ(json.out, nlohmann::ordered_json({{"outcome", "error"}, {"error", problem}}).dump() + "\n");
    const ProgramRun batch =
        runProgram(kProgram, {"--batch", "--supply-first"}, "7\t9\t5.1\t30\t30\t1\t40\t7\t1e-308\n");
    EXPECT_EQ(batch.exitCode, 0) << batch.err;
    EXPECT_EQ(batch.out, "error\t" + problem + "\n");
}

// A test current written as E6 or E7 is written is within the range, though
// the entries hold singles: 40.1 as a single is below 40.1.
TEST(WindowSheet, TestCurrentAtTheEntriesOwnEnds) {
    for (const char* current : {"40.1", "5.3"}) {
        const ProgramRun run = runProgram(
            kProgram, {"--sheet", "--zener-test-current", current, "9", "20", "5", "10", "10", "40.1", "5.3", "10"});
        EXPECT_EQ(run.exitCode, 0) << current << ": " << run.err;
    }
}

// The window's batch with the test current: each line checked against its
// own E7 .. E6, the other lines answered.
TEST(WindowBatch, TestCurrentCheckedPerLine) {
    const ProgramRun run = runProgram(kProgram, {"--batch", "--sheet", "--zener-test-current", "50"},
                                      "9\t20\t5\t10\t10\t40\t5\t10\n9\t20\t5\t10\t10\t60\t5\t10\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t first = run.out.find('\n');
    ASSERT_NE(first, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(0, first),
              "error\t--zener-test-current 50 mA is outside the diode's current range, E7 5 mA to E6 40 mA");
    EXPECT_EQ(run.out.substr(first + 1, 9), "Computed\t") << run.out;
}

}  // namespace
