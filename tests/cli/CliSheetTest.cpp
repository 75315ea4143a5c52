// voltira-calc --sheet, --json and --plot as a user or a script runs them.

#include "ChildProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Starts the built voltira-calc as a child process and compares its exit code, standard output and
// standard error with answers written out here. Two eight-entry designs serve most of the tests:
// one that computes and one whose diode is too small; options are joined in front of them. Plain
// text is compared byte for byte, while JSON is parsed first and its numbers are compared exactly
// or within a stated tolerance. The batch tests feed tab-separated rows on standard input and
// match answers to rows by position. The plot tests work in a temporary directory made afresh for
// each test, so no test depends on what another left behind.
const std::string kProgram = VOLTIRA_CALC_PROGRAM;
using Arguments = std::vector<std::string>;
// In order: diode voltage 9 V, largest load 20 mA, smallest load 5 mA, input deviations -10 % and
// +10 %, diode maximum 40 mA and minimum 5 mA, Rd 10 ohm. The design condition is 0.9 x (40 + 5) -
// 1.1 x (5 + 20) = 13 mA, above 0, so the design computes. It must stay defined above the case
// tables, which are built from it during static initialisation, in the order of definition.
const Arguments kExample = {"9", "20", "5", "10", "10", "40", "5", "10"};
const Arguments kUnsuitable = {"9", "20", "0", "10", "10", "20", "5", "10"};

// Takes the options by value and appends the entries to that copy, so the shared entry lists stay
// unchanged and the options come first on the command line.
Arguments with(Arguments options, const Arguments& entries) {
    options.insert(options.end(), entries.begin(), entries.end());
    return options;
}

// The rounded figures of the first design: 13.846 V is shown as 14, 138.46 ohm as 138 and 0.2804 W
// as 0.28. The JSON tests check the same results unrounded. The plot tests also use this text as a
// prefix or as the whole output, so a change of wording here reaches them too.
const std::string kExampleResults =
    "Factor to stabilizations, Kstab., units: 9\n"
    "Input voltage Uinput, V: 14\n"
    "Resistance R1, Om: 138\n"
    "Power, standing out in R1, W: 0.28\n";

// Worked by hand in SheetTest (the exact circuit with the window's R1: the
// corners move off the diode's limits by Rd's share); here as the engineer
// reads it, the verdict first: the load unplugged takes the diode 3.484 mA
// above its maximum; shorted, R1 takes 15.23^2 / 138.5 = 1.675 W; the load
// regulation 15 mA x 138.5 / 148.5 x 10 ohm = 139.9 mV, the line regulation
// 2.769 V x 10 / 148.5 = 186.5 mV.
const std::string kExampleSheet =
    "Design sheet\n"
    "  Does not work:\n"
    "    the diode's current 3.484 mA above its maximum of 40 mA (the load unplugged\n"
    "        at the highest input)\n"
    "  Warning: R1 dissipating 1.675 W, 1.175 W beyond the 0.5 W its rating of 1 W\n"
    "      holds with 2 x margin; a rating of 5 W holds it, or a fuse or a\n"
    "      current-limited supply guards it (the output shorted at the highest input)\n"
    "  Load regulation 139.9 mV over the load range, line regulation 186.5 mV over\n"
    "      the supply range; efficiency 36.33 % at the nominal input and the largest\n"
    "      load\n"
    "  Input voltage: 12.46 V to 15.23 V, nominal 13.85 V -10 % / +10 %\n"
    "  R1 = 138.5 ohm, the window's value\n"
    "  Diode: Un = 9 V at 22.5 mA (the middle of its current range), Rd = 10 ohm,\n"
    "      limits 5 mA to 40 mA; it conducts nothing below 8.775 V\n"
    "  Tolerances: none, exact parts\n"
    "  No output limits were given: the output is not checked.\n"
    "  The load may be unplugged: the open load is a corner.\n"
    "  NOTE: Rd is 7.222 % of R1; the window's R1 and Kstab assume it small against\n"
    "      R1, so the corners below differ from the diode's limits\n"
    "  Corners (diode current, output voltage):\n"
    "    lowest input 12.46 V, largest load 20 mA: 6.179 mA, 8.837 V\n"
    "    lowest input 12.46 V, smallest load 5 mA: 20.17 mA, 8.977 V\n"
    "    highest input 15.23 V, largest load 20 mA: 24.83 mA, 9.023 V\n"
    "    highest input 15.23 V, smallest load 5 mA: 38.82 mA, 9.163 V\n"
    "    load unplugged at 15.23 V: 43.48 mA, 9.21 V\n"
    "    WARNING: load unplugged, 3.484 mA above the diode's maximum of 40 mA\n"
    "  Diode dissipation Vout x Iz, worst case with the load unplugged included:\n"
    "      0.4005 W; Zener power class 1 W (at least 1.5 x)\n"
    "  Output voltage over the corners: 8.837 V to 9.163 V, a swing of 0.3264 V\n"
    "  R1 dissipation, worst case: 0.2783 W; resistor rating 1 W (at least 2 x)\n"
    "  Voltage across R1, worst case: 6.207 V, within the 350 V its rating takes\n"
    "  Output shorted at the highest input: R1 dissipates 1.675 W; a rating of 5 W\n"
    "      holds it (at least 2 x)\n"
    "  Efficiency at the nominal input 13.85 V and the largest load: 36.33 %\n"
    "  The window's R1 dissipation, for the output held at Un: 0.2804 W\n"
    "  Standard resistors for R1, at the same input:\n"
    "    E24 below, 130 ohm +-5 %: diode 6.529 mA to 43.73 mA, 3.732 mA above its\n"
    "        maximum; dissipates 0.307 W, rating 1 W\n"
    "        no nominal input keeps the diode within 5 mA to 40 mA\n"
    "    E24 above, 150 ohm +-5 %: diode 3.203 mA to 37.66 mA, 1.797 mA below its\n"
    "        minimum; dissipates 0.2714 W, rating 1 W\n"
    "        no nominal input keeps the diode within 5 mA to 40 mA\n"
    "    E96 below, 137 ohm +-1 %: diode 6.195 mA to 39.67 mA, within its limits;\n"
    "        dissipates 0.2833 W, rating 1 W\n"
    "        a nominal input of 13.65 V to 13.89 V keeps it within 5 mA to 40 mA\n"
    "    E96 above, 140 ohm +-1 %: diode 5.671 mA to 38.78 mA, within its limits;\n"
    "        dissipates 0.278 W, rating 1 W\n"
    "        a nominal input of 13.73 V to 14.01 V keeps it within 5 mA to 40 mA\n";

// One command line and the whole standard output it must give. There is no field for the exit
// code, because the test expects 0 of every row, also of rows whose design is not computed.
struct TextCase {
    const char* name;
    Arguments arguments;
    std::string out;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase. It makes a failing row show its name instead of a dump of the struct.
void PrintTo(const TextCase& row, std::ostream* os) { *os << row.name; }

// Carries only the parameter. The row's name also becomes part of the test's name, so names must
// be unique and made of letters, digits or underscores.
class SheetText : public testing::TestWithParam<TextCase> {};

// An invalid input or an unsuitable diode counts as an answer, not as a failure of the program: it
// goes to standard output with exit code 0, and standard error stays empty. The rows with a
// decimal comma show that the mark reaches both the results and the sheet's reasons.
TEST_P(SheetText, FollowsTheResults) {
    const TextCase& row = GetParam();
    const ProgramRun run = runProgram(kProgram, row.arguments);
    EXPECT_EQ(run.exitCode, 0) << "stderr: " << run.err;
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, "");
}

// clang-format off
const TextCase kTextCases[] = {
    {"Computed", with({"--sheet"}, kExample), kExampleResults + "\n" + kExampleSheet},
    {"InvalidInput", {"--sheet", "9", "20", "5", "10", "10", "40", "-1", "10"},
     "Please, check the input data!\n"
     "Factor to stabilizations, Kstab., units: 0\n"
     "Input voltage Uinput, V: 0\n"
     "Resistance R1, Om: 0\n"
     "Power, standing out in R1, W: 0.00\n"
     "\n"
     "Design sheet: not computed\n"
     "  E7, the diode's minimum current, must be at least 0 mA; it is -1 mA.\n"},
    {"DiodeUnsuitable", with({"--sheet"}, kUnsuitable),
     "Please, change selected diode Zener\n"
     "more powerful or reduce the current through it!  \n"
     "Factor to stabilizations, Kstab., units: 0\n"
     "Input voltage Uinput, V: 0\n"
     "Resistance R1, Om: 0\n"
     "Power, standing out in R1, W: 0.00\n"
     "\n"
     "Design sheet: not computed\n"
     "  The design condition (1 - lower) x (Izmax + load min) - (1 + upper) x (Izmin +\n"
     "      load max) is -9.5 mA; a design needs it above 0.\n"
     "  A maximum Zener current (E6) of at least 30.555555 mA would suit, all else\n"
     "      kept.\n"},
    {"DiodeUnsuitableWithComma", {"--decimal-mark", ",", "--sheet", "9", "20", "0", "10", "10", "20", "5", "10"},
     "Please, change selected diode Zener\n"
     "more powerful or reduce the current through it!  \n"
     "Factor to stabilizations, Kstab., units: 0\n"
     "Input voltage Uinput, V: 0\n"
     "Resistance R1, Om: 0\n"
     "Power, standing out in R1, W: 0,00\n"
     "\n"
     "Design sheet: not computed\n"
     "  The design condition (1 - lower) x (Izmax + load min) - (1 + upper) x (Izmin +\n"
     "      load max) is -9,5 mA; a design needs it above 0.\n"
     "  A maximum Zener current (E6) of at least 30,555555 mA would suit, all else\n"
     "      kept.\n"},
    {"NoSheetWithoutTheOption", kExample, kExampleResults},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, SheetText, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& row) { return row.param.name; });

// Text that is no number, unlike a number out of range, ends the run with exit code 1. Standard
// output must then be empty even though a sheet was asked for, so a script never takes half an
// answer for a result.
TEST(SheetText, ConversionErrorPrintsNoSheet) {
    const ProgramRun run = runProgram(kProgram, {"--sheet", "9", "x", "5", "10", "10", "40", "5", "10"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "voltira-calc: entry 2 (Maximum current of the load (passport), mA):\n"
              "  'x' is not a valid floating point value.\n");
}

// --- JSON --------------------------------------------------------------------

nlohmann::json parseLine(const std::string& line) {
    // Turns a parse error into a test failure that quotes the text, and returns a null value so
    // that the caller goes on. Callers that look up members of a const result should first assert
    // that these are there.
    try {
        // The parser accepts white space after the value, so a whole output with its final newline
        // can be passed in, but a second object after the first is an error.
        return nlohmann::json::parse(line);
    } catch (const nlohmann::json::exception& error) {
        ADD_FAILURE() << "not JSON: " << line << "\n" << error.what();
        return {};
    }
}

// The expected object is held without the newline that ends it; the test adds that. In the rows, a
// decimal comma changes only the texts under \"results\", as in \"0,10\", while the numbers under
// \"values\" keep the point that JSON requires.
struct JsonCase {
    const char* name;
    Arguments arguments;
    int exitCode;
    std::string out;  // exactly, one line
};

// Same purpose as the one for TextCase: a failure names the row.
void PrintTo(const JsonCase& row, std::ostream* os) { *os << row.name; }

class JsonAnswer : public testing::TestWithParam<JsonCase> {};

// With --json an error is part of the answer: rows with exit code 1 also put their object on
// standard output, and standard error stays empty. The comparison is by text, so the order of the
// members and the digits of each number are fixed as well.
TEST_P(JsonAnswer, OneObjectOnStandardOutput) {
    const JsonCase& row = GetParam();
    const ProgramRun run = runProgram(kProgram, row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode) << "stderr: " << run.err;
    EXPECT_EQ(run.out, row.out + "\n");
    EXPECT_EQ(run.err, "");
    // The exact comparison alone would pass an expected text that is itself malformed; parsing the
    // output shows that it really is one JSON object.
    EXPECT_TRUE(parseLine(run.out).is_object());
}

// clang-format off
const JsonCase kJsonCases[] = {
    // The window's texts, and beside them the exact singles of the four results.
    {"Computed", with({"--json"}, kExample), 0,
     R"({"outcome":"Computed","results":["9","14","138","0.28"],"values":{"kstab":8.999999046325684,)"
     R"("inputVoltage":13.84615421295166,"r1":138.46153259277344,"r1Power":0.2803846597671509}})"},
    {"ComputedWithComma", {"--decimal-mark=,", "--json", "5,6", "10", "0", "10", "15", "30", "3", "20"}, 0,
     R"({"outcome":"Computed","results":["4","8","116","0,10"],"values":{"kstab":4.11764669418335,)"
     R"("inputVoltage":7.90041446685791,"r1":116.18255615234375,"r1Power":0.10456430166959763}})"},
    // The sheet's reason as the error, with or without the sheet.
    {"InvalidInput", {"--json", "0", "0", "0", "0", "0", "0", "0", "0"}, 0,
     R"({"outcome":"InvalidInput","results":["0","0","0","0.00"],)"
     R"("error":"E4, the lower deviation of the input voltage, must be above 0 %; it is 0 %."})"},
    {"InvalidInputSheet", {"--json", "--sheet", "9", "20", "5", "10", "10", "40", "5", "-0"}, 0,
     R"({"outcome":"InvalidInput","results":["0","0","0","0.00"],)"
     R"("error":"E8, the diode's dynamic resistance Rd, must be above 0 ohm; it is -0 ohm.",)"
     R"("sheet":{"failedEntry":8,"failedEntryValue":-0}})"},
    {"DiodeUnsuitable", with({"--json"}, kUnsuitable), 0,
     R"({"outcome":"DiodeUnsuitable","results":["0","0","0","0.00"],"error":"The design condition (1 - lower) x )"
     R"((Izmax + load min) - (1 + upper) x (Izmin + load max) is -9.5 mA; a design needs it above 0. A maximum )"
     R"(Zener current (E6) of at least 30.555555 mA would suit, all else kept."})"},
    {"ConversionError", {"--json", "9", "20", "5", "10", "10", "40", "5", "1,5"}, 1,
     R"({"outcome":"error","entry":8,"error":"'1,5' is not a valid floating point value."})"},
    {"ConversionErrorWithSheet", {"--sheet", "--json", "9", "20", "5", "10", "10", "40", "5", "1,5"}, 1,
     R"({"outcome":"error","entry":8,"error":"'1,5' is not a valid floating point value."})"},
    {"OverflowError", {"--json", "1e39", "20", "5", "10", "10", "40", "5", "10"}, 1,
     R"({"outcome":"error","entry":1,"error":"Floating point overflow."})"},
    // The escaped text, its backslash escaped again by JSON.
    {"EscapedEntry", {"--json", "\x1b[2J\"", "20", "5", "10", "10", "40", "5", "10"}, 1,
     R"({"outcome":"error","entry":1,"error":"'\\x1b[2J\"' is not a valid floating point value."})"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, JsonAnswer, testing::ValuesIn(kJsonCases),
                         [](const testing::TestParamInfo<JsonCase>& row) { return row.param.name; });

// Checks the sheet's members by kind first and by value afterwards. Currents are in amperes here,
// so the 43.48 mA of the text sheet appears as 0.04348.
TEST(JsonSheet, NumbersInSiUnitsThatRoundTrip) {
    const ProgramRun run = runProgram(kProgram, with({"--json", "--sheet"}, kExample));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json answer = parseLine(run.out);
    // The answer is const, and operator[] on a const object requires the key to exist, so its
    // presence is asserted before the lookup. The loop below does the same for members of the
    // sheet.
    ASSERT_TRUE(answer.contains("sheet")) << run.out;
    const nlohmann::json& sheet = answer["sheet"];
    for (const char* name :
         {"ballastResistance", "inputVoltageMin", "inputVoltageMax", "zenerPowerMax", "openLoadZenerCurrent",
          "outputSwing", "r1Power", "r1PowerRating", "e24Below", "e24Above", "e96Below", "e96Above", "efficiency"}) {
        ASSERT_TRUE(sheet.contains(name)) << "no " << name << " in " << run.out;
        EXPECT_TRUE(sheet[name].is_number()) << name << " in " << run.out;
    }
    // Every member is a number, a flag or null, and each number's text reads
    // back to the same double: dumping it again gives the same text.
    for (const auto& [name, value] : sheet.items()) {
        ASSERT_TRUE(value.is_number() || value.is_boolean() || value.is_null()) << name;
        if (value.is_number()) {
            // Reads the number back from its own text and compares without tolerance, so a number
            // written with too few digits to restore the double would fail.
            EXPECT_EQ(nlohmann::json::parse(value.dump()).get<double>(), value.get<double>()) << name;
        }
    }
    // The window's own singles, exactly.
    EXPECT_EQ(sheet["inputVoltageNominal"].get<double>(), double{13.846154f});
    // The window computes in single precision. The literal is therefore a float widened to double,
    // 138.46153259277344, and not the double nearest to 138.46153; without the f the exact
    // comparison would fail.
    EXPECT_EQ(sheet["ballastResistance"].get<double>(), double{138.46153f});
    EXPECT_EQ(answer["values"]["r1Power"].get<double>(), double{0.28038466f});
    // The closing brace in the search text pins this to the last member of \"values\". The sheet
    // has an r1Power of its own with another value, checked below.
    EXPECT_NE(run.out.find("\"r1Power\":0.2803846597671509}"), std::string::npos) << run.out;
    // Amperes, volts, watts, ohms; the exact circuit's (SheetTest works them by hand).
    EXPECT_NEAR(sheet["openLoadZenerCurrent"].get<double>(), 0.04348446, 1e-8);
    // The nominal 13.846154 V less 10 %.
    EXPECT_NEAR(sheet["inputVoltageMin"].get<double>(), 12.461538, 1e-5);
    // The highest output, with the highest input and the smallest load, less the lowest, with the
    // lowest input and the largest load: 0.326424 V.
    EXPECT_NEAR(sheet["outputSwing"].get<double>(), 9.163212 - 8.836788, 1e-6);
    // Lower than the window's 0.28038 W, which takes the output as held at 9 V. In the exact
    // circuit the output at the worst corner is 9.023 V, leaving 6.207 V across R1, and 6.207^2 /
    // 138.46 = 0.2783 W.
    EXPECT_NEAR(sheet["r1Power"].get<double>(), 0.278290, 1e-6);
    EXPECT_EQ(sheet["e24Below"].get<double>(), 130);
    EXPECT_EQ(sheet["e96Above"].get<double>(), 140);
    EXPECT_EQ(sheet["r1PowerRating"].get<double>(), 1);
    EXPECT_EQ(sheet["zenerPowerClass"].get<double>(), 1);
    // Null stands for \"no nominal input keeps the diode within its limits\", the sentence the
    // text sheet prints for 130 ohm. The member is still there, so a reader can look it up without
    // testing for it.
    EXPECT_TRUE(sheet["e24BelowNominalInputMin"].is_null());
    // A fraction, where the text sheet prints 36.33 %.
    EXPECT_NEAR(sheet["efficiency"].get<double>(), 0.3633, 1e-4);
    EXPECT_EQ(sheet["diodeOffAtACorner"], false) << run.out;
    EXPECT_EQ(sheet["shortedCoveredByRating"], false) << run.out;
    // The verdict: the load unplugged takes the diode 3.484 mA above its 40 mA.
    const nlohmann::json& verdict = answer["verdict"];
    EXPECT_EQ(verdict["works"], false) << run.out;
    // Asserted, not just expected, because the lines below index the first element, which must
    // exist in a const array.
    ASSERT_EQ(verdict["failures"].size(), 1u) << run.out;
    EXPECT_EQ(verdict["failures"][0]["name"], "diodeAboveMaximum");
    EXPECT_EQ(verdict["failures"][0]["corner"], "openLoad");
    // The excess is counted from the limit: 0.04348446 - 0.04 = 0.00348446 A.
    EXPECT_NEAR(verdict["failures"][0]["by"].get<double>(), 0.00348446, 1e-8);
    EXPECT_EQ(verdict["failures"][0]["limit"].get<double>(), 0.04);
    EXPECT_EQ(verdict["warnings"][0]["name"], "shortedR1PowerAboveRating") << run.out;
}

// The text's -9.5 mA and 30.555555 mA in amperes. An unsuitable diode still has a sheet, holding
// the reason instead of a design.
TEST(JsonSheet, UnsuitableDiode) {
    const ProgramRun run = runProgram(kProgram, with({"--json", "--sheet"}, kUnsuitable));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json sheet = parseLine(run.out)["sheet"];
    EXPECT_NEAR(sheet["designCondition"].get<double>(), -0.0095, 1e-8);
    // The single is widened to double before the division by 1000. Dividing as a float would round
    // once more and break the exact comparison.
    EXPECT_EQ(sheet["zenerCurrentMaxNeeded"].get<double>(), double{30.555555f} / 1000);
}

// --- batch with --json and --sheet ------------------------------------------

std::vector<std::string> lines(const std::string& text) {
    // Splits at newlines. An empty line in the middle is kept, so positions still match the input
    // rows; a final newline adds no empty line, and a last line without one is still returned.
    std::vector<std::string> found;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) found.push_back(line);
    return found;
}

// Seven rows, whose order the tests below rely on by index: a design that computes, all zeros, an
// unsuitable diode, a control character in the third entry with a CRLF line end, too few entries,
// an empty line, and a second design that computes. The last row has no newline on purpose: it
// must be answered all the same.
const std::string kBatchInput =
    "9\t20\t5\t10\t10\t40\t5\t10\n"
    "0\t0\t0\t0\t0\t0\t0\t0\n"
    "9\t20\t0\t10\t10\t20\t5\t10\n"
    "9\t20\t\x1b[2J\t10\t10\t40\t5\t10\r\n"
    "1\t2\n"
    "\n"
    "5.6\t10\t0\t10\t15\t30\t3\t20";

// Bad rows do not stop a batch or change its exit code: each is answered in its own place, and the
// rows after it are still computed.
TEST(BatchJson, OneObjectPerLine) {
    for (const Arguments& options : {Arguments{"--batch", "--json"}, Arguments{"--json", "--sheet", "--batch"}}) {
        // The option count tells the two command lines apart: two without --sheet, three with it.
        // Adding an option to either list would need another test here.
        const bool withSheet = options.size() == 3;
        const ProgramRun run = runProgram(kProgram, options, kBatchInput);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> answers = lines(run.out);
        ASSERT_EQ(answers.size(), 7u) << run.out;
        // The empty sixth line is written back as it is, in its place.
        EXPECT_EQ(answers[5], "");
        const char* outcomes[] = {"Computed", "InvalidInput", "DiodeUnsuitable", "error", "error", nullptr, "Computed"};
        for (std::size_t i = 0; i < answers.size(); ++i) {
            // The null marks the empty line, which is no JSON and must not reach the parser.
            if (!outcomes[i]) continue;
            const nlohmann::json answer = parseLine(answers[i]);
            EXPECT_EQ(answer.value("outcome", ""), outcomes[i]) << answers[i];
            // An invalid input and an unsuitable diode have a sheet too; only rows that could not
            // be read as eight numbers go without.
            EXPECT_EQ(answer.contains("sheet"), withSheet && answer["outcome"] != "error") << answers[i];
        }
        // After parsing, the text holds one backslash followed by x1b, not the control byte
        // itself. The text batch must give the same words.
        EXPECT_EQ(parseLine(answers[3])["error"], "'\\x1b[2J' is not a valid floating point value.");
        EXPECT_EQ(parseLine(answers[4])["error"], "line 5: expected 8 tab-separated entries, found 2");
        EXPECT_EQ(parseLine(answers[6])["results"], nlohmann::json::parse(R"(["4","8","116","0.10"])"));
    }
}

// The parts' options apply to every row of a batch as to one design: each
// row's sheet members are those --json --sheet gives the same entries alone.
TEST(BatchSheet, PartsOptionsApplyToEveryRow) {
    // The tolerances are given in per cent and come back as fractions: 2 becomes 0.02 and 5
    // becomes 0.05.
    const Arguments parts = {"--resistor-tolerance", "2", "--zener-tolerance", "5", "--zener-test-current", "20"};
    Arguments batch = {"--batch", "--json", "--sheet"};
    batch.insert(batch.end(), parts.begin(), parts.end());
    const std::string rows = "9\t20\t5\t10\t10\t40\t5\t10\n5.6\t10\t0\t10\t15\t30\t3\t20\n";
    const ProgramRun run = runProgram(kProgram, batch, rows);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> answers = lines(run.out);
    ASSERT_EQ(answers.size(), 2u) << run.out;
    // The same two designs as in the rows above, split into arguments. The two lists must be
    // changed together, or the row and the single run would describe different designs.
    const Arguments entries[] = {{"9", "20", "5", "10", "10", "40", "5", "10"},
                                 {"5.6", "10", "0", "10", "15", "30", "3", "20"}};
    for (std::size_t i = 0; i < answers.size(); ++i) {
        Arguments alone = {"--json", "--sheet"};
        alone.insert(alone.end(), parts.begin(), parts.end());
        alone.insert(alone.end(), entries[i].begin(), entries[i].end());
        const ProgramRun single = runProgram(kProgram, alone, "");
        ASSERT_EQ(single.exitCode, 0) << single.err;
        const nlohmann::json row = parseLine(answers[i]);
        EXPECT_EQ(row["sheet"]["resistorTolerance"], 0.02) << answers[i];
        EXPECT_EQ(row["sheet"]["zenerTolerance"], 0.05) << answers[i];
        // Compares the sheets as parsed objects, so every member and value must agree between the
        // batch row and the single run. at(0) throws if the single run printed nothing, instead of
        // reading past the end.
        EXPECT_EQ(row["sheet"], parseLine(lines(single.out).at(0))["sheet"]) << "row " << i + 1;
    }
}

TEST(BatchSheet, NameValueFieldsAfterTheResults) {
    const ProgramRun run = runProgram(kProgram, {"--batch", "--sheet"}, kBatchInput);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> answers = lines(run.out);
    ASSERT_EQ(answers.size(), 7u) << run.out;
    // Splits one answer at its tabs and keeps empty fields. The rest after the last tab is added
    // after the loop, so a line without a tab gives one field.
    const auto fields = [](const std::string& line) {
        std::vector<std::string> found;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
            found.push_back(line.substr(start, tab - start));
        }
        found.push_back(line.substr(start));
        return found;
    };
    const std::vector<std::string> computed = fields(answers[0]);
    ASSERT_GT(computed.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(computed.begin(), computed.begin() + 5),
              (std::vector<std::string>{"Computed", "9", "14", "138", "0.28"}));
    // The verdict first, then the sheet's members.
    EXPECT_EQ(computed[5], "works=false");
    // rfind with position 0 can match only at the start, so this is a test for a prefix. The
    // further digits of the excess are left open; a failure reads name, corner and amount, joined
    // by colons.
    EXPECT_EQ(computed[6].rfind("failures=diodeAboveMaximum:openLoad:0.00348", 0), 0u) << computed[6];
    const auto at = std::find(computed.begin(), computed.end(), "ballastResistance=138.46153259277344");
    ASSERT_NE(at, computed.end()) << answers[0];
    // The members keep a fixed order, so the field after ballastResistance is checked by position.
    // The assertion above makes sure that the search found something before the iterator is used.
    EXPECT_EQ(*(at + 1), "inputVoltageMin=12.461538874186004");
    const auto has = [&](const std::string& field) {
        return std::find(computed.begin(), computed.end(), field) != computed.end();
    };
    EXPECT_TRUE(has("diodeOffAtACorner=false")) << answers[0];
    EXPECT_TRUE(has("e24Below=130")) << answers[0];
    // What is null in JSON is an empty value here; the field itself stays, which keeps the columns
    // of computed rows aligned.
    EXPECT_TRUE(has("e24BelowNominalInputMin=")) << answers[0];
    EXPECT_TRUE(has("e24BelowPower=0.3069735660877591")) << answers[0];
    EXPECT_EQ(fields(answers[6]).size(), computed.size()) << "every computed line has the same fields";
    // With all entries at 0 the reason names the fourth, the lower deviation. A row that is not
    // computed has no verdict fields, so it is shorter than a computed one.
    EXPECT_EQ(answers[1], "InvalidInput\t0\t0\t0\t0.00\tfailedEntry=4\tfailedEntryValue=0");
    EXPECT_EQ(answers[3], "error\t'\\x1b[2J' is not a valid floating point value.");
}

// --- the plot file ------------------------------------------------------------
// POSIX file names and folders; the Windows build skips these.
#ifndef _WIN32

class PlotFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/voltira-plot-XXXXXX";
        // A fatal failure in SetUp keeps the test body from running without its directory.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    // True for a file of any kind, since stat asks only whether the path resolves.
    static bool exists(const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0;
    }
    // Reads in binary, so the bytes are compared as written. A file that cannot be opened gives an
    // empty string, which then fails the caller's comparison.
    static std::string contents(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::string directory_;
};

// The plot adds nothing to standard output: the results must be the same as without the option.
TEST_F(PlotFile, WrittenBesideTheResults) {
    const std::string path = directory_ + "/design.svg";
    const ProgramRun run = runProgram(kProgram, with({"--plot", path}, kExample));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kExampleResults);
    const std::string svg = contents(path);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u) << svg.substr(0, 200);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST_F(PlotFile, NameUsedAsItIs) {
    // Shell and format characters are only characters of the file name.
    const std::string name = "a %s%n $(touch x); `y` \\ 'q'\n.svg";
    const ProgramRun run = runProgram(kProgram, with({"--plot=" + directory_ + "/" + name}, kExample));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(exists(directory_ + "/" + name));
    // Had a shell expanded the name, its touch command would have left a file x, either in the
    // plot's directory or in the current one; both are looked at.
    EXPECT_FALSE(exists(directory_ + "/x"));
    EXPECT_FALSE(exists("x"));
}

// The same design without a plot ends with exit code 0. Asking for a plot that cannot be drawn
// makes it 1, and no empty file may be left at the path.
TEST_F(PlotFile, NotWrittenForADesignThatIsNotComputed) {
    const std::string path = directory_ + "/design.svg";
    const ProgramRun run = runProgram(kProgram, with({"--plot", path}, kUnsuitable));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "voltira-calc: no plot written: the design is DiodeUnsuitable\n");
    EXPECT_FALSE(exists(path));
}

// Exit code 3 tells a failed write from a design or entry that gave no plot, which is 1. The
// results were computed, so they are printed all the same. The control byte in the path must
// appear escaped in the message.
TEST_F(PlotFile, UnwritablePathGivesExitCodeThree) {
    const std::string path = directory_ + "/no such folder/\x1b[2J.svg";
    const ProgramRun run = runProgram(kProgram, with({"--plot", path}, kExample));
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, kExampleResults);
    EXPECT_EQ(run.err, "voltira-calc: cannot write the plot '" + directory_ +
                           "/no such folder/\\x1b[2J.svg': No such file or directory\n");
}
TEST_F(PlotFile, ReplacesAnOlderPlotWhole) {
    const std::string path = directory_ + "/design.svg";
    // The temporary stream is closed at the end of this statement, so the old bytes are on file
    // before the program starts.
    std::ofstream(path) << std::string(100000, 'o');
    const ProgramRun run = runProgram(kProgram, with({"--plot", path}, kExample));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string svg = contents(path);
    EXPECT_EQ(svg.rfind("<?xml ", 0), 0u) << svg.substr(0, 200);
    // Searches for 21 of the letter in a row, which drawn text would not hold. Writing a shorter
    // plot over the old file without cutting it off would leave such a run at the end.
    EXPECT_EQ(svg.find('o' + std::string(20, 'o')), std::string::npos) << "the old plot's bytes are still there";
}

// The write fails half way (the shell's file-size limit stands in for a full
// disk): the old plot stays as it was, and no temporary file is left.
TEST_F(PlotFile, FailedWriteLeavesTheOldPlot) {
    const std::string path = directory_ + "/design.svg";
    const std::string old = "<svg>the last good plot</svg>\n";
    std::ofstream(path) << old;
    // Going over the limit normally kills a process with SIGXFSZ. An ignored signal stays ignored
    // across exec, so the program's write instead returns the error \"File too large\", which it
    // can report. With sh -c the first argument after the script becomes $0, here the program, and
    // the rest become $@.
    const std::string script = "trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$@\"";
    Arguments arguments = {"-c", script, kProgram, "--plot", path};
    arguments.insert(arguments.end(), kExample.begin(), kExample.end());
    const ProgramRun run = runProgram("/bin/sh", arguments);
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(run.out, kExampleResults);
    EXPECT_EQ(run.err, "voltira-calc: cannot write the plot '" + path + "': File too large\n");
    EXPECT_EQ(contents(path), old);
    // The -A option also lists names that begin with a dot, so a hidden temporary file would show
    // up here.
    const ProgramRun listing = runProgram("/bin/ls", {"-A", directory_});
    EXPECT_EQ(listing.out, "design.svg\n");
}

TEST_F(PlotFile, FolderInTheWayIsLeftAlone) {
    const std::string path = directory_ + "/design.svg";
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    const ProgramRun run = runProgram(kProgram, with({"--plot", path}, kExample));
    EXPECT_EQ(run.exitCode, 3);
    // Only the start of the message is fixed; the system's reason after the colon is left open.
    EXPECT_EQ(run.err.rfind("voltira-calc: cannot write the plot '" + path + "': ", 0), 0u) << run.err;
    struct stat info {};
    EXPECT_TRUE(::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
    const ProgramRun listing = runProgram("/bin/ls", {"-A", directory_});
    EXPECT_EQ(listing.out, "design.svg\n");
}

// The plot sent to the program's own standard output, redirected to a file,
// by each of its names: the file holds the results and then the picture (a
// plot that replaced the file, or reopened and truncated it, would lose the
// results written before it).
TEST_F(PlotFile, StandardOutputRedirectedToAFileKeepsTheResults) {
    const std::string output = directory_ + "/answer.txt";
    std::vector<std::string> names = {"/dev/stdout", "/dev/fd/1"};
#ifndef __EMSCRIPTEN__
    // (Under node the web build's standard output is no file of its file
    // system, so only the names above say that it is meant.)
    names.push_back(output);
#endif
    for (const std::string& name : names) {
        // Empties the file before each name, so that the results and picture of the round before
        // cannot satisfy the checks.
        std::ofstream(output, std::ios::trunc).flush();
        ChildOptions options;
        options.outputPath = output;
        const ProgramRun run = runProgram(kProgram, with({"--plot", name}, kExample), {}, options);
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
        const std::string written = contents(output);
        // The picture must begin right after the last line of the results, which proves both that
        // the results survived and that they were written first.
        EXPECT_EQ(written.rfind(kExampleResults + "<?xml ", 0), 0u) << name << ": " << written.substr(0, 300);
        // The closing tag and its newline are 7 characters, so nothing may follow the picture.
        EXPECT_EQ(written.substr(written.size() - 7), "</svg>\n") << name;
    }
    const ProgramRun listing = runProgram("/bin/ls", {"-A", directory_});
    EXPECT_EQ(listing.out, "answer.txt\n");
}

// A device is written as it is: the picture after the results on standard
// output, and a full device reported.
TEST(PlotDevice, StandardOutputAndAFullDevice) {
    const ProgramRun toOutput = runProgram(kProgram, with({"--plot", "/dev/stdout"}, kExample));
    EXPECT_EQ(toOutput.exitCode, 0) << toOutput.err;
    EXPECT_EQ(toOutput.out.rfind(kExampleResults + "<?xml ", 0), 0u) << toOutput.out.substr(0, 300);

    // Writes to /dev/full fail with \"No space left on device\", which tests a full disk without
    // filling one.
    const ProgramRun toFull = runProgram(kProgram, with({"--plot", "/dev/full"}, kExample));
    EXPECT_EQ(toFull.exitCode, 3);
    EXPECT_EQ(toFull.err, "voltira-calc: cannot write the plot '/dev/full': No space left on device\n");
    struct stat info {};
    // A program that wrote a temporary file and renamed it over the path would leave a regular
    // file here; the path must still be a character device.
    EXPECT_TRUE(::stat("/dev/full", &info) == 0 && S_ISCHR(info.st_mode));
}
#endif

}  // namespace
