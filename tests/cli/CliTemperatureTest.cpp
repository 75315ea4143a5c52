// voltira-calc with the diode's temperature: the 24 V to 12 V rail at
// 100 K/W and +0.08 %/K with its figures from self-heating and from the
// ambient, the verdict over the ambient, the temperature block within 80
// columns and its JSON, --choose-diode over an ambient range, and the
// datasheet's options without TC nor a thermal figure byte for byte as the
// model's options.

#include "ChildProcess.h"
#include "ProgramJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kProgram = VOLTIRA_CALC_PROGRAM;

void expectWithin80Columns(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) EXPECT_LE(line.size(), 80u) << line;
}

// 24 V into a 12 V diode through 255 ohm, no load, exact parts: the example
// of Thermal.h. At 25 C the junction rises to 81.3 C and Uz to 12.54 V, the
// self-heating's 0.54 V (0.52 V at the output, Rd taking the rest); over
// 0 .. 50 C the highest output moves by 0.0096 x 50 = 0.48 V less the
// heating's small change.
const Arguments kRail = {"--supply", "24:24", "--load",  "0:0",  "--r1",     "255",  "--resistor-tolerance",
                         "0",        "--vz",  "12",      "--izt", "32.5", "--zzt", "10", "--ptot",
                         "1",        "--rth-ja", "100",  "--tc",  "0.08%"};

TEST(TemperatureRail24V, SelfHeatingAndAmbientFigures) {
    const ProgramRun run = runProgram(kProgram, with(kRail, {"--ambient", "0:50"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* line : {
             "  Temperature: ambient from 0 C to 50 C; Uz at 25 C, the test temperature\n",
             "    RthJA 100 K/W (--rth-ja); TC 0 mV/K to 9.6 mV/K (--tc)\n",
             "    Rating at the highest ambient, 50 C: 0.75 W\n",
             "    Least current: TJ 106.2 C, Uz 12.78 V, 43.57 mA, 0.5616 W (the lowest input\n",
             "    Output 12 V to 12.43 V at 0 C, 12 V to 12.89 V at 50 C; self-heating moves\n"
             "        an end by up to 0.5188 V at one ambient\n",
         }) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin\n" << run.out;
    }
    expectWithin80Columns(run.out);

    const nlohmann::json answer = jsonOf(with(kRail, {"--ambient", "0:50"}));
    const nlohmann::json& t = answer["temperature"];
    EXPECT_EQ(t["ambientMin"], 0);
    EXPECT_EQ(t["ambientMax"], 50);
    EXPECT_EQ(t["ambientGiven"], true);
    EXPECT_EQ(t["rthJa"], 100);
    EXPECT_NEAR(t["coefficientMax"].get<double>(), 0.0096, 1e-15);
    // At 25 C alone the self-heating moves the highest output by about
    // 0.52 V; across 0 .. 50 C the highest output moves by about 0.46 V.
    const double ambientSwing = t["outputVoltageMaxAtAmbientMax"].get<double>() -
                                t["outputVoltageMaxAtAmbientMin"].get<double>();
    EXPECT_NEAR(ambientSwing, 0.46, 0.01);
    EXPECT_NEAR(t["selfHeatingShift"].get<double>(), 0.52, 0.01);
    EXPECT_NEAR(t["leastCurrent"]["junction"].get<double>(), 106.16, 0.01);
    EXPECT_NEAR(t["leastCurrent"]["zenerVoltage"].get<double>(), 12.78, 0.005);

    const nlohmann::json at25 = jsonOf(kRail);
    EXPECT_EQ(at25["temperature"]["ambientGiven"], false);
    EXPECT_NEAR(at25["temperature"]["leastCurrent"]["junction"].get<double>(), 81.30, 0.01);
    EXPECT_NEAR(at25["temperature"]["leastCurrent"]["zenerVoltage"].get<double>(), 12.54, 0.005);
    EXPECT_NEAR(at25["temperature"]["selfHeatingShift"].get<double>(), 0.52, 0.01);
}

// The verdict over the ambient: the 1N4733A on the 12 V rail, R1 220 ohm,
// its slope below IzT its ZzT (--zzk 7), the output held within 4.5 ..
// 5.45 V, works at 25 C; at 70 C its junction lifts the output above the
// upper limit, at that ambient's corner.
TEST(TemperatureVerdict, NamesTheAmbientOfTheFailingCorner) {
    const Arguments board = {"--supply", "12", "--supply-deviation", "5", "--load",         "0:15",
                             "--r1",     "220", "--diode",           "1N4733A", "--zzk",          "7",
                             "--output-range", "4.5:5.45"};
    const ProgramRun cool = runProgram(kProgram, with(board, {"--ambient", "25:25"}));
    ASSERT_EQ(cool.exitCode, 0) << cool.err;
    EXPECT_NE(cool.out.find("\n  Works at 25 C: the diode stays within its limits"), std::string::npos) << cool.out;
    const ProgramRun hot = runProgram(kProgram, with(board, {"--ambient", "0:70"}));
    ASSERT_EQ(hot.exitCode, 0) << hot.err;
    EXPECT_NE(hot.out.find("\n  Does not work at 70 C:\n    the output 61.63 mV above the output's upper limit "
                           "of 5.45 V (the highest\n        input and the smallest load, at 70 C)\n"),
              std::string::npos)
        << hot.out;
    expectWithin80Columns(hot.out);
    const nlohmann::json answer = jsonOf(with(board, {"--ambient", "0:70"}));
    const nlohmann::json& failure = answer["verdict"]["failures"][0];
    EXPECT_EQ(failure["name"], "outputAboveLimits");
    EXPECT_EQ(failure["corner"], "highInputSmallestLoad");
    EXPECT_EQ(failure["ambient"], 70);
    // The default ambient: stated, and not in the verdict's first line.
    const ProgramRun plain = runProgram(kProgram, board);
    EXPECT_NE(plain.out.find("\n  Works: the diode stays"), std::string::npos) << plain.out;
    EXPECT_EQ(plain.out.find("Works at"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("ambient at 25 C, the default (--ambient MIN:MAX gives it)"), std::string::npos)
        << plain.out;
}

// A datasheet diode with neither TC nor a thermal figure: no temperature,
// the answer byte for byte the model options' one after the source lines.
TEST(TemperatureNone, DatasheetWithoutThermalFiguresIsTheModels) {
    const Arguments supply = {"--supply", "7:9", "--load", "30:30"};
    const Arguments datasheet =
        with(supply, {"--vz", "5.1", "--izt", "49", "--zzt", "7", "--izk", "1", "--zzk", "7", "--ptot", "1"});
    const Arguments model = with(supply, {"--output", "5.1", "--zener-test-current", "49",
                                          "--rd", "0:7", "--zener-current", "1", "--zener-power", "1"});
    const ProgramRun text = runProgram(kProgram, datasheet);
    const ProgramRun modelText = runProgram(kProgram, model);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out.find("Temperature:"), std::string::npos) << text.out;
    // The sheet's diode paragraph says what the datasheet gives below IzK;
    // the rest byte for byte.
    const auto withoutDiodeLine = [](const std::string& answer) {
        const std::size_t start = answer.find("  Diode: Un = ");
        if (start == std::string::npos) return answer;
        const std::size_t end = answer.find("  Tolerances:", start);
        return answer.substr(0, start) + (end == std::string::npos ? "" : answer.substr(end));
    };
    ASSERT_NE(text.out.find("Supply-first design"), std::string::npos) << text.out;
    EXPECT_EQ(withoutDiodeLine(text.out.substr(text.out.find("Supply-first design"))),
              withoutDiodeLine(modelText.out));
    nlohmann::json fromDatasheet = jsonOf(datasheet);
    EXPECT_FALSE(fromDatasheet.contains("temperature"));
    fromDatasheet.erase("diode");
    EXPECT_EQ(fromDatasheet, jsonOf(model));
}

// --choose-diode over an ambient range: said under the table, in the JSON,
// and each ranked part designs the same with --diode at that ambient.
TEST(TemperatureChoice, ChooseDiodeTakesTheAmbientRange) {
    const Arguments question = {"--supply", "12", "--supply-deviation", "5", "--output", "5.1", "--load", "0:15",
                                "--ambient", "0:70"};
    const ProgramRun run = runProgram(kProgram, with(question, {"--choose-diode"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Each part designed from 0 C to 70 C ambient"), std::string::npos) << run.out;
    expectWithin80Columns(run.out);
    const nlohmann::json choice = jsonOf(with(question, {"--choose-diode"}));
    EXPECT_EQ(choice["ambientMin"], 0);
    EXPECT_EQ(choice["ambientMax"], 70);
    ASSERT_FALSE(choice["parts"].empty());
    for (const nlohmann::json& part : choice["parts"]) {
        const nlohmann::json design = jsonOf({"--supply", "12", "--supply-deviation", "5", "--load", "0:15",
                                              "--ambient", "0:70", "--diode", part["part"].get<std::string>()});
        EXPECT_EQ(design["r1Chosen"], part["r1"]) << part["part"];
        EXPECT_EQ(design["r1Margin"], part["margin"]) << part["part"];
        EXPECT_EQ(design["verdict"]["works"], true) << part["part"];
    }
}

}  // namespace
