// voltira-calc --choose-diode through the real program: each part it ranks
// designed again with --diode PART gives the same R1 and works; the ranking
// by dissipation, the series asked for, the text within 80 columns, a
// question that no part answers, and the options it refuses.

#include "ChildProcess.h"
#include "ProgramJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kProgram = VOLTIRA_CALC_PROGRAM;

struct ChooseCase {
    const char* name;
    Arguments question;  // the supply, the load and the output limits, as --diode takes them
    Arguments output;    // --output V
    Arguments series;    // the entries after --choose-diode
    std::set<std::string> seriesAllowed;  // empty: any
};

void PrintTo(const ChooseCase& row, std::ostream* os) { *os << row.name; }

const ChooseCase kChooseCases[] = {
    {"Rail12VTo5V1", {"--supply", "12", "--supply-deviation", "5:5", "--load", "0:15"}, {"--output", "5.1"}, {}, {}},
    {"Rail24VTo12V", {"--supply", "24", "--supply-deviation", "5:5", "--load", "0:30"}, {"--output", "12"}, {}, {}},
    {"Usb5VTo3V3Range",
     {"--supply", "4.75:5.25", "--load", "0:10", "--output-range", "2.97:3.63"},
     {"--output", "3.3"},
     {},
     {}},
    {"Rail12VTo5V1TwoSeries",
     // 4.6 .. 5.6 V: the heated 1N5231B's output within them.
     {"--supply", "12", "--supply-deviation", "5:5", "--load", "0:5", "--output-range", "4.6:5.6"},
     {"--output", "5.1"},
     {"bzx84c,1N5221B-1N5267B"},
     {"BZX84C", "1N5221B-1N5267B"}},
};

class ChooseDiode : public testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseDiode, EachRankedPartDesignsTheSameWithDiode) {
    const ChooseCase& row = GetParam();
    const Arguments choose = with(with(with(row.question, row.output), {"--choose-diode"}), row.series);
    const nlohmann::json choice = jsonOf(choose);
    ASSERT_EQ(choice["outcome"], "chosen") << choice.dump(1);
    const nlohmann::json& parts = choice["parts"];
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(choice["best"], parts[0]["part"]);
    double previous = 0;
    for (const nlohmann::json& part : parts) {
        const std::string name = part["part"];
        EXPECT_GE(part["totalPower"].get<double>(), previous) << name << ": the parts rank by their dissipation";
        previous = part["totalPower"].get<double>();
        if (!row.seriesAllowed.empty()) {
            EXPECT_EQ(row.seriesAllowed.count(part["series"]), 1u) << name;
        }
        const nlohmann::json design = jsonOf(with(row.question, {"--diode", name}));
        EXPECT_EQ(design["r1Chosen"], part["r1"]) << name;
        EXPECT_EQ(design["verdict"]["works"], true) << name;
        EXPECT_DOUBLE_EQ(design["r1Margin"].get<double>(), part["margin"].get<double>()) << name;
    }

    // The text: the best and why, the table in the JSON's order, the counts; 80 columns.
    const ProgramRun text = runProgram(kProgram, choose);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out.rfind("Best: " + parts[0]["part"].get<std::string>() + " with R1 = ", 0), 0u) << text.out;
    std::istringstream lines(text.out);
    std::vector<std::string> tableParts;
    bool inTable = false;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        if (line.rfind("Part ", 0) == 0) {
            inTable = true;
            std::getline(lines, line);  // the units
            continue;
        }
        if (inTable && line.rfind("Of the ", 0) == 0) inTable = false;
        if (inTable) tableParts.push_back(line.substr(0, line.find(' ')));
    }
    std::vector<std::string> jsonParts;
    for (const nlohmann::json& part : parts) jsonParts.push_back(part["part"]);
    EXPECT_EQ(tableParts, jsonParts) << text.out;
    EXPECT_NE(text.out.find("\nOf the "), std::string::npos) << text.out;
}

INSTANTIATE_TEST_SUITE_P(Questions, ChooseDiode, testing::ValuesIn(kChooseCases),
                         [](const testing::TestParamInfo<ChooseCase>& question) {
                             return std::string(question.param.name);
                         });

TEST(ChooseDiodeNone, SaysNoPartWorks) {
    const Arguments question = {"--supply", "5.5:5.7", "--output", "12", "--load", "0:10", "--choose-diode"};
    const nlohmann::json choice = jsonOf(question);
    EXPECT_EQ(choice["outcome"], "none");
    EXPECT_TRUE(choice["best"].is_null());
    EXPECT_TRUE(choice["parts"].empty());
    EXPECT_GT(choice["tried"].get<int>(), 0);
    const ProgramRun text = runProgram(kProgram, question);
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out.rfind("No catalogue part works for this design.\nOf the 158 parts, ", 0), 0u) << text.out;
}

struct RefusalCase {
    const char* name;
    Arguments arguments;
    const char* message;  // the start of the problem
};

void PrintTo(const RefusalCase& row, std::ostream* os) { *os << row.name; }

const Arguments kQuestion = {"--supply", "11.4:12.6", "--load", "0:15"};

const RefusalCase kRefusals[] = {
    {"Diode", with(kQuestion, {"--output", "5.1", "--choose-diode", "--diode", "1N4733A"}),
     "--diode does not go with --choose-diode"},
    {"DatasheetValue", with(kQuestion, {"--output", "5.1", "--choose-diode", "--izt", "20"}),
     "--izt does not go with --choose-diode"},
    {"ModelRd", with(kQuestion, {"--output", "5.1", "--choose-diode", "--rd", "7"}),
     "--rd does not go with --choose-diode"},
    {"ModelCurrent", with(kQuestion, {"--output", "5.1", "--choose-diode", "--zener-current", "1:50"}),
     "--zener-current does not go with --choose-diode"},
    {"GivenR1", with(kQuestion, {"--output", "5.1", "--choose-diode", "--r1", "220"}),
     "--r1 does not go with --choose-diode"},
    {"Sheet", with(kQuestion, {"--output", "5.1", "--choose-diode", "--sheet"}),
     "--sheet does not go with --choose-diode"},
    {"NoOutput", with(kQuestion, {"--choose-diode"}), "--choose-diode needs --output V"},
    {"NoLoad", {"--supply", "11.4:12.6", "--output", "5.1", "--choose-diode"},
     "the supply-first design needs --load MIN:MAX"},
    {"UnknownSeries", with(kQuestion, {"--output", "5.1", "--choose-diode", "BZX84C,TO-92"}),
     "--choose-diode finds no series 'TO-92' in the catalogue"},
    {"NoSupply", {"--choose-diode", "--output", "5.1", "--load", "0:15"},
     "--choose-diode does not apply to a design from the eight entries"},
    {"LoadBackwards", {"--supply", "11.4:12.6", "--output", "5.1", "--load", "15:0", "--choose-diode"},
     "the load's minimum 15 mA is above its maximum 0 mA"},
};

class ChooseDiodeRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(ChooseDiodeRefusal, IsAUsageErrorInTextAndJson) {
    const RefusalCase& row = GetParam();
    const ProgramRun text = runProgram(kProgram, row.arguments);
    EXPECT_EQ(text.exitCode, 2) << text.out;
    EXPECT_EQ(text.err.rfind(std::string("voltira-calc: ") + row.message, 0), 0u) << text.err;
    const ProgramRun json = runProgram(kProgram, with({"--json"}, row.arguments));
    EXPECT_EQ(json.exitCode, 2);
    const nlohmann::json answer = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_FALSE(answer.is_discarded()) << json.out;
    EXPECT_EQ(answer["outcome"], "usage");
    EXPECT_EQ(answer["error"].get<std::string>().rfind(row.message, 0), 0u) << json.out;
}

INSTANTIATE_TEST_SUITE_P(Options, ChooseDiodeRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& refusal) {
                             return std::string(refusal.param.name);
                         });

}  // namespace
