// voltira-calc --sheet, --json and --plot as a user or a script runs them.

#include "ChildProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string kProgram = VOLTIRA_CALC_PROGRAM;
using Arguments = std::vector<std::string>;
const Arguments kExample = {"9", "20", "5", "10", "10", "40", "5", "10"};
const Arguments kUnsuitable = {"9", "20", "0", "10", "10", "20", "5", "10"};

Arguments with(Arguments options, const Arguments& entries)
{
    options.insert(options.end(), entries.begin(), entries.end());
    return options;
}

const std::string kExampleResults =
    "Factor to stabilizations, Kstab., units: 9\n"
    "Input voltage Uinput, V: 14\n"
    "Resistance R1, Om: 138\n"
    "Power, standing out in R1, W: 0.28\n";

// Worked by hand in SheetTest; here as the engineer reads it.
const std::string kExampleSheet =
    "Design sheet\n"
    "  Input voltage: 12.46 V to 15.23 V, nominal 13.85 V -10 % / +10 %\n"
    "  Diode current at the corners, the output held at Un = 9 V:\n"
    "    lowest input 12.46 V, largest load 20 mA: 5 mA, the diode's minimum\n"
    "    lowest input 12.46 V, smallest load 5 mA: 20 mA\n"
    "    highest input 15.23 V, largest load 20 mA: 25 mA\n"
    "    highest input 15.23 V, smallest load 5 mA: 40 mA, the diode's maximum\n"
    "  Load unplugged at 15.23 V: diode current 45 mA, dissipation 0.405 W\n"
    "    WARNING: 5 mA above the diode's maximum current of 40 mA\n"
    "  Diode dissipation, worst case: 0.36 W; Zener power class 1 W (at least 1.5 x 0.36 W)\n"
    "  Output voltage over the corners: 8.825 V to 9.175 V, a swing of 0.35 V through Rd = 10 ohm\n"
    "    (the diode taken to hold Un at 22.5 mA, the middle of its current range)\n"
    "  R1 dissipation, worst case: 0.2804 W; resistor rating 1 W (at least 2 x 0.2804 W)\n"
    "  Standard resistors for R1 = 138.5 ohm, at the nominal input 13.85 V:\n"
    "    E24 below, 130 ohm: diode 6.627 mA to 42.93 mA, 2.929 mA above its maximum;\n"
    "        no nominal input keeps the diode within 5 mA to 40 mA\n"
    "    E24 above, 150 ohm: diode 3.077 mA to 36.54 mA, 1.923 mA below its minimum;\n"
    "        a nominal input of 14.17 V to 14.32 V keeps it within 5 mA to 40 mA\n"
    "    E96 below, 137 ohm: diode 5.267 mA to 40.48 mA, 0.4801 mA above its maximum;\n"
    "        no nominal input keeps the diode within 5 mA to 40 mA\n"
    "    E96 above, 140 ohm: diode 4.725 mA to 39.51 mA, 0.2747 mA below its minimum;\n"
    "        a nominal input of 13.89 V to 13.91 V keeps it within 5 mA to 40 mA\n"
    "  Efficiency at the nominal input and the largest load: 37.14 %\n";

struct TextCase {
    const char* name;
    Arguments arguments;
    std::string out;
};

void PrintTo(const TextCase& row, std::ostream* os) { *os << row.name; }

class SheetText : public testing::TestWithParam<TextCase> {};

TEST_P(SheetText, FollowsTheResults)
{
    const TextCase& row = GetParam();
    const ProgramRun run = runProgram(kProgram, row.arguments);
    EXPECT_EQ(run.exitCode, 0) << "stderr: " << run.err;
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, "");
}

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
     "  The design condition (1 - lower) x (Izmax + load min) - (1 + upper) x (Izmin + load max)\n"
     "  is -9.5 mA; a design needs it above 0.\n"
     "  A maximum Zener current (E6) of at least 30.555555 mA would suit, all else kept.\n"},
    {"DiodeUnsuitableWithComma", {"--decimal-mark", ",", "--sheet", "9", "20", "0", "10", "10", "20", "5", "10"},
     "Please, change selected diode Zener\n"
     "more powerful or reduce the current through it!  \n"
     "Factor to stabilizations, Kstab., units: 0\n"
     "Input voltage Uinput, V: 0\n"
     "Resistance R1, Om: 0\n"
     "Power, standing out in R1, W: 0,00\n"
     "\n"
     "Design sheet: not computed\n"
     "  The design condition (1 - lower) x (Izmax + load min) - (1 + upper) x (Izmin + load max)\n"
     "  is -9,5 mA; a design needs it above 0.\n"
     "  A maximum Zener current (E6) of at least 30,555555 mA would suit, all else kept.\n"},
    {"NoSheetWithoutTheOption", kExample, kExampleResults},
};

INSTANTIATE_TEST_SUITE_P(Rows, SheetText, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& row) { return row.param.name; });

TEST(SheetText, ConversionErrorPrintsNoSheet)
{
    const ProgramRun run = runProgram(kProgram, {"--sheet", "9", "x", "5", "10", "10", "40", "5", "10"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "'x' is not a valid floating point value.\n");
}

// --- JSON --------------------------------------------------------------------

nlohmann::json parseLine(const std::string& line)
{
    try {
        return nlohmann::json::parse(line);
    } catch (const nlohmann::json::exception& error) {
        ADD_FAILURE() << "not JSON: " << line << "\n" << error.what();
        return {};
    }
}

struct JsonCase {
    const char* name;
    Arguments arguments;
    int exitCode;
    std::string out;  // exactly, one line
};

void PrintTo(const JsonCase& row, std::ostream* os) { *os << row.name; }

class JsonAnswer : public testing::TestWithParam<JsonCase> {};

TEST_P(JsonAnswer, OneObjectOnStandardOutput)
{
    const JsonCase& row = GetParam();
    const ProgramRun run = runProgram(kProgram, row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode) << "stderr: " << run.err;
    EXPECT_EQ(run.out, row.out + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(parseLine(run.out).is_object());
}

const JsonCase kJsonCases[] = {
    {"Computed", with({"--json"}, kExample), 0, R"({"outcome":"Computed","results":["9","14","138","0.28"]})"},
    {"ComputedWithComma", {"--decimal-mark=,", "--json", "5,6", "10", "0", "10", "15", "30", "3", "20"}, 0,
     R"({"outcome":"Computed","results":["4","8","116","0,10"]})"},
    {"InvalidInput", {"--json", "0", "0", "0", "0", "0", "0", "0", "0"}, 0,
     R"({"outcome":"InvalidInput","results":["0","0","0","0.00"]})"},
    {"InvalidInputSheet", {"--json", "--sheet", "9", "20", "5", "10", "10", "40", "5", "-0"}, 0,
     R"({"outcome":"InvalidInput","results":["0","0","0","0.00"],"sheet":{"failedEntry":8.0,"failedEntryValue":-0.0}})"},
    {"ConversionError", {"--json", "9", "20", "5", "10", "10", "40", "5", "1,5"}, 1,
     R"({"outcome":"error","error":"'1,5' is not a valid floating point value."})"},
    {"ConversionErrorWithSheet", {"--sheet", "--json", "9", "20", "5", "10", "10", "40", "5", "1,5"}, 1,
     R"({"outcome":"error","error":"'1,5' is not a valid floating point value."})"},
    {"OverflowError", {"--json", "1e39", "20", "5", "10", "10", "40", "5", "10"}, 1,
     R"({"outcome":"error","error":"Floating point overflow."})"},
    // The escaped text, its backslash escaped again by JSON.
    {"EscapedEntry", {"--json", "\x1b[2J\"", "20", "5", "10", "10", "40", "5", "10"}, 1,
     R"({"outcome":"error","error":"'\\x1b[2J\"' is not a valid floating point value."})"},
};

INSTANTIATE_TEST_SUITE_P(Rows, JsonAnswer, testing::ValuesIn(kJsonCases),
                         [](const testing::TestParamInfo<JsonCase>& row) { return row.param.name; });

TEST(JsonSheet, NumbersInSiUnitsThatRoundTrip)
{
    const ProgramRun run = runProgram(kProgram, with({"--json", "--sheet"}, kExample));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json answer = parseLine(run.out);
    ASSERT_TRUE(answer.contains("sheet")) << run.out;
    const nlohmann::json& sheet = answer["sheet"];
    for (const char* name : {"inputVoltageMin", "inputVoltageMax", "zenerPowerMax", "openLoadZenerCurrent",
                             "outputSwing", "r1Power", "r1PowerRating", "e24Below", "e24Above", "e96Below",
                             "e96Above", "efficiency"}) {
        ASSERT_TRUE(sheet.contains(name)) << "no " << name << " in " << run.out;
        EXPECT_TRUE(sheet[name].is_number()) << name << " in " << run.out;
    }
    // Every member is a number or null, and each number's text reads back to
    // the same double: dumping it again gives the same text.
    for (const auto& [name, value] : sheet.items()) {
        ASSERT_TRUE(value.is_number() || value.is_null()) << name;
        if (value.is_number()) {
            EXPECT_EQ(nlohmann::json::parse(value.dump()).get<double>(), value.get<double>()) << name;
        }
    }
    // The window's own singles, exactly.
    EXPECT_EQ(sheet["inputVoltageNominal"].get<double>(), double{13.846154f});
    EXPECT_EQ(sheet["r1Power"].get<double>(), double{0.28038466f});
    EXPECT_NE(run.out.find("\"r1Power\":0.2803846597671509,"), std::string::npos) << run.out;
    // Amperes, volts, watts, ohms.
    EXPECT_NEAR(sheet["openLoadZenerCurrent"].get<double>(), 0.045, 1e-8);
    EXPECT_NEAR(sheet["inputVoltageMin"].get<double>(), 12.461538, 1e-5);
    EXPECT_NEAR(sheet["outputSwing"].get<double>(), 0.35, 1e-7);
    EXPECT_EQ(sheet["e24Below"].get<double>(), 130);
    EXPECT_EQ(sheet["e96Above"].get<double>(), 140);
    EXPECT_EQ(sheet["r1PowerRating"].get<double>(), 1);
    EXPECT_EQ(sheet["zenerPowerClass"].get<double>(), 1);
    EXPECT_TRUE(sheet["e24BelowNominalInputMin"].is_null());
    EXPECT_NEAR(sheet["efficiency"].get<double>(), 0.3714, 1e-4);
}

TEST(JsonSheet, UnsuitableDiode)
{
    const ProgramRun run = runProgram(kProgram, with({"--json", "--sheet"}, kUnsuitable));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json sheet = parseLine(run.out)["sheet"];
    EXPECT_NEAR(sheet["designCondition"].get<double>(), -0.0095, 1e-8);
    EXPECT_EQ(sheet["zenerCurrentMaxNeeded"].get<double>(), double{30.555555f} / 1000);
}

// --- batch with --json and --sheet ------------------------------------------

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> found;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) found.push_back(line);
    return found;
}

const std::string kBatchInput =
    "9\t20\t5\t10\t10\t40\t5\t10\n"
    "0\t0\t0\t0\t0\t0\t0\t0\n"
    "9\t20\t0\t10\t10\t20\t5\t10\n"
    "9\t20\t\x1b[2J\t10\t10\t40\t5\t10\r\n"
    "1\t2\n"
    "\n"
    "5.6\t10\t0\t10\t15\t30\t3\t20";

TEST(BatchJson, OneObjectPerLine)
{
    for (const Arguments& options : {Arguments{"--batch", "--json"}, Arguments{"--json", "--sheet", "--batch"}}) {
        const bool withSheet = options.size() == 3;
        const ProgramRun run = runProgram(kProgram, options, kBatchInput);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> answers = lines(run.out);
        ASSERT_EQ(answers.size(), 7u) << run.out;
        const char* outcomes[] = {"Computed", "InvalidInput", "DiodeUnsuitable", "error", "error", "error",
                                  "Computed"};
        for (std::size_t i = 0; i < answers.size(); ++i) {
            const nlohmann::json answer = parseLine(answers[i]);
            EXPECT_EQ(answer.value("outcome", ""), outcomes[i]) << answers[i];
            EXPECT_EQ(answer.contains("sheet"), withSheet && answer["outcome"] != "error") << answers[i];
        }
        EXPECT_EQ(parseLine(answers[3])["error"], "'\\x1b[2J' is not a valid floating point value.");
        EXPECT_EQ(parseLine(answers[4])["error"], "line 5: expected 8 tab-separated entries, found 2");
        EXPECT_EQ(parseLine(answers[6])["results"], nlohmann::json::parse(R"(["4","8","116","0.10"])"));
    }
}

TEST(BatchSheet, NameValueFieldsAfterTheResults)
{
    const ProgramRun run = runProgram(kProgram, {"--batch", "--sheet"}, kBatchInput);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> answers = lines(run.out);
    ASSERT_EQ(answers.size(), 7u) << run.out;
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
    EXPECT_EQ(computed[5], "inputVoltageMin=12.461538874186004");
    const auto has = [&](const std::string& field) {
        return std::find(computed.begin(), computed.end(), field) != computed.end();
    };
    EXPECT_TRUE(has("e24Below=130")) << answers[0];
    EXPECT_TRUE(has("e24BelowNominalInputMin=")) << answers[0];
    EXPECT_TRUE(has("r1Power=0.2803846597671509")) << answers[0];
    EXPECT_EQ(fields(answers[6]).size(), computed.size()) << "every computed line has the same fields";
    EXPECT_EQ(answers[1], "InvalidInput\t0\t0\t0\t0.00\tfailedEntry=4\tfailedEntryValue=0");
    EXPECT_EQ(answers[3], "error\t'\\x1b[2J' is not a valid floating point value.");
}

// --- the plot file ------------------------------------------------------------
// POSIX file names and folders; the Windows build skips these.
#ifndef _WIN32

class PlotFile : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/voltira-plot-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    static bool exists(const std::string& path)
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0;
    }
    static std::string contents(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::string directory_;
};

TEST_F(PlotFile, WrittenBesideTheResults)
{
    const std::string path = directory_ + "/design.svg";
    const ProgramRun run = runProgram(kProgram, with({"--plot", path}, kExample));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kExampleResults);
    const std::string svg = contents(path);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u) << svg.substr(0, 200);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST_F(PlotFile, NameUsedAsItIs)
{
    // Shell and format characters are only characters of the file name.
    const std::string name = "a %s%n $(touch x); `y` \\ 'q'\n.svg";
    const ProgramRun run = runProgram(kProgram, with({"--plot=" + directory_ + "/" + name}, kExample));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(exists(directory_ + "/" + name));
    EXPECT_FALSE(exists(directory_ + "/x"));
    EXPECT_FALSE(exists("x"));
}

TEST_F(PlotFile, NotWrittenForADesignThatIsNotComputed)
{
    const std::string path = directory_ + "/design.svg";
    const ProgramRun run = runProgram(kProgram, with({"--plot", path}, kUnsuitable));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "voltira-calc: no plot written: the design is DiodeUnsuitable\n");
    EXPECT_FALSE(exists(path));
}

TEST_F(PlotFile, UnwritablePathGivesExitCodeThree)
{
    const std::string path = directory_ + "/no such folder/\x1b[2J.svg";
    const ProgramRun run = runProgram(kProgram, with({"--plot", path}, kExample));
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, kExampleResults);
    EXPECT_EQ(run.err, "voltira-calc: cannot write the plot '" + directory_ +
                           "/no such folder/\\x1b[2J.svg': No such file or directory\n");
}
#endif

}  // namespace
