// voltira-calc with the diode as its datasheet prints it (--diode and the
// datasheet's options) and the catalogue's listing (--diodes): the same
// design as the model's options give, the sources printed, every option's
// refusals, and the listing's filters as text and as JSON.

#include "ChildProcess.h"
#include "ProgramJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kProgram = VOLTIRA_CALC_PROGRAM;

std::string exact(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// ---- A catalogue part gives the design the model's options give with its
// row's numbers: Un Vz nom, Uz's tolerance from Vz min and max, Izref IzT,
// Rd ZzT, Izmin IzK, the rating Ptot (and Izmax from it, the smaller here);
// with ZzK given as ZzT, so that the slope below IzT is ZzT too (one slope,
// as the model's options have it). The sheet's diode line differs in what it
// says below IzK alone. With TC 0 (--tc 0) the part's own thermal resistance
// heats its junction and moves nothing: the same figures, and a temperature
// block beside them.

// `text` without the sheet's "  Diode: Un = ..." paragraph, which ends before
// the "  Tolerances:" line.
std::string withoutDiodeLine(const std::string& text) {
    const std::size_t start = text.find("  Diode: Un = ");
    if (start == std::string::npos) return text;
    const std::size_t end = text.find("  Tolerances:", start);
    return text.substr(0, start) + (end == std::string::npos ? "" : text.substr(end));
}

// `text` without its temperature block: the line "  Temperature: ..." and
// the lines below it indented further.
std::string withoutTemperatureBlock(const std::string& text) {
    const std::size_t start = text.find("\n  Temperature: ");
    if (start == std::string::npos) return text;
    std::size_t end = start + 1;
    do {
        end = text.find('\n', end) + 1;
    } while (end < text.size() && text.compare(end, 3, "   ") == 0);
    return text.substr(0, start + 1) + text.substr(end);
}

struct SameDesignCase {
    const char* part;
    Arguments supply;
    double vzMin, vzNominal, vzMax, izt, zzt, izk, ptot;
};

void PrintTo(const SameDesignCase& row, std::ostream* os) { *os << row.part; }

class DatasheetPart : public testing::TestWithParam<SameDesignCase> {};

TEST_P(DatasheetPart, DesignsAsTheModelsOptionsDo) {
    const SameDesignCase& row = GetParam();
    const double tolerance =
        100 * std::max((row.vzNominal - row.vzMin) / row.vzNominal, (row.vzMax - row.vzNominal) / row.vzNominal);
    const Arguments model = with(row.supply, {"--output", exact(row.vzNominal), "--zener-tolerance", exact(tolerance),
                                              "--zener-test-current", exact(row.izt), "--rd", "0:" + exact(row.zzt),
                                              "--zener-current", exact(row.izk), "--zener-power", exact(row.ptot)});
    const Arguments datasheet = with(row.supply, {"--diode", row.part, "--zzk", exact(row.zzt), "--tc", "0"});

    nlohmann::json fromDatasheet = jsonOf(datasheet);
    const nlohmann::json fromModel = jsonOf(model);
    ASSERT_TRUE(fromDatasheet.contains("diode"));
    EXPECT_EQ(fromDatasheet["diode"]["part"], row.part);
    EXPECT_EQ(fromDatasheet["diode"]["design"]["currentMax"]["source"], "Ptot / (1.5 x Vz max)");
    fromDatasheet.erase("diode");
    ASSERT_TRUE(fromDatasheet.contains("temperature"));
    EXPECT_EQ(fromDatasheet["temperature"]["coefficientMax"], 0);
    EXPECT_EQ(fromDatasheet["temperature"]["rthJaSource"], "catalogue");
    fromDatasheet.erase("temperature");
    EXPECT_EQ(fromDatasheet, fromModel) << fromDatasheet.dump(1) << "\n" << fromModel.dump(1);

    // The text: the source lines, then the model's answer byte for byte.
    const ProgramRun run = runProgram(kProgram, datasheet);
    const ProgramRun modelText = runProgram(kProgram, model);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("Diode " + std::string(row.part) + " (catalogue): Vz ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\n  Temperature: ambient at 25 C, the default"), std::string::npos) << run.out;
    const std::string text = withoutTemperatureBlock(run.out);
    ASSERT_GE(text.size(), modelText.out.size());
    const std::string tail = text.substr(text.find("Supply-first design"));
    EXPECT_EQ(withoutDiodeLine(tail), withoutDiodeLine(modelText.out));
    EXPECT_NE(tail.find("regulation holds from IzK"), std::string::npos) << tail;
}

INSTANTIATE_TEST_SUITE_P(
    Parts, DatasheetPart,
    testing::Values(
        // 5 V from a 9 V battery down to 7 V: SOT-23, 250 mW, no IzM.
        SameDesignCase{"BZX84C3V3", {"--supply", "4.5:5.5", "--load", "0:10"}, 3.1, 3.3, 3.5, 5, 95, 1, 0.25},
        // 15 V, 1 W: the rating's 42.33 mA below IzM 61 mA.
        SameDesignCase{"1N4744A", {"--supply", "24:28", "--load", "0:20"}, 14.25, 15, 15.75, 17, 14, 0.25, 1},
        SameDesignCase{"1N4733A", {"--supply", "7:9", "--load", "30:30"}, 4.845, 5.1, 5.355, 49, 7, 1, 1}));

// ---- The sources: each value says where it came from.

TEST(DatasheetSources, CatalogueValuesAndTheEngineersOwn) {
    const ProgramRun run = runProgram(kProgram, {"--supply", "7:9", "--load", "30:30", "--diode", "1N4733A"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* line :
         {"Diode 1N4733A (catalogue): Vz 4.845 V to 5.355 V at IzT 49 mA, so Un 5.1 V +-5 %\n",
          "  ZzT 7 ohm (a maximum: Rd anywhere from 0 ohm to it)\n", "  minimum current: IzK 1 mA (ZzK 550 ohm there: below IzT Rd up to 35.54 ohm)\n",
          // Vz max at the junction the 1 W / 1.5 heats through 170 K/W, TC's 2.04 mV/K:
          // 5.355 + 0.00204 x 170 x 0.6667 = 5.586 V.
          "  maximum current 119.3 mA from Ptot 1 W / (1.5 x 5.586 V,\n      Vz max at its hottest junction), "
          "IzM 178 mA being larger\n",
          "  TC -0.51 to 2.04 mV/K (applied to Vz at every corner)\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin\n" << run.out;
    }

    // IzT and IzM replaced: the smaller IzM sets the maximum, and says so.
    const nlohmann::json given =
        jsonOf({"--supply", "7:9", "--load", "30:30", "--diode", "1N4733A", "--izt", "40", "--izm", "100"});
    EXPECT_EQ(given["diode"]["values"]["izt"]["value"], 40);
    EXPECT_EQ(given["diode"]["values"]["izt"]["source"], "--izt");
    EXPECT_EQ(given["diode"]["values"]["zzt"]["source"], "catalogue");
    EXPECT_EQ(given["diode"]["design"]["currentMax"]["value"], 100);
    EXPECT_EQ(given["diode"]["design"]["currentMax"]["source"], "IzM");
    EXPECT_EQ(given["zenerCurrentMax"], 0.1) << "the answer's maximum, in A";

    // An own diode with no IzK: a tenth of IzT, said in the text; TC in %/K with Vz.
    const Arguments own = {"--supply", "18:22", "--load", "0:10",   "--vz", "11.4:12.6", "--izt",
                           "20",       "--zzt", "9",      "--ptot", "0.5",  "--tc",      "0.08%"};
    const ProgramRun ownRun = runProgram(kProgram, own);
    ASSERT_EQ(ownRun.exitCode, 0) << ownRun.err;
    EXPECT_NE(ownRun.out.find("Diode (datasheet values given): Vz 11.4 V to 12.6 V (--vz) at IzT 20 mA (--izt)"),
              std::string::npos)
        << ownRun.out;
    EXPECT_NE(ownRun.out.find("  minimum current 2 mA: no IzK, so a tenth of IzT\n"), std::string::npos) << ownRun.out;
    const nlohmann::json ownJson = jsonOf(own);
    EXPECT_EQ(ownJson["diode"]["design"]["currentMin"]["source"], "a tenth of IzT");
    EXPECT_NEAR(ownJson["diode"]["values"]["tcMax"]["value"].get<double>(), 9.6, 1e-12) << "0.08 %/K x 12 V x 10";
    EXPECT_EQ(ownJson["diode"]["values"]["tcMin"]["value"], 0);

    // TC ends in mV/K and %/K mixed; a negative single bound is the range from it to 0.
    struct Coefficient {
        const char* written;
        double low, high;  // mV/K at Vz 12 V
    };
    for (const Coefficient& tc : {Coefficient{"-1.5:0.05%", -1.5, 6}, Coefficient{"-2", -2, 0},
                                  Coefficient{"-0.01%", -1.2, 0}, Coefficient{"1:3", 1, 3}}) {
        Arguments arguments = own;
        arguments.back() = tc.written;
        const nlohmann::json answer = jsonOf(arguments);
        EXPECT_NEAR(answer["diode"]["values"]["tcMin"]["value"].get<double>(), tc.low, 1e-12) << tc.written;
        EXPECT_NEAR(answer["diode"]["values"]["tcMax"]["value"].get<double>(), tc.high, 1e-12) << tc.written;
        EXPECT_EQ(answer["diode"]["values"]["tcMax"]["source"], "--tc") << tc.written;
    }
}

// At 100 C the 1 W rating of 1N4733A falls by 6.67 mW/K over 50 K to 0.6665 W:
// the rating the sheet measures against, and the maximum 666.5 / (1.5 x Vz)
// mA with Vz 5.355 V at the junction 0.6665 W / 1.5 heats through 170 K/W
// from 100 C, with TC's 2.04 mV/K.
TEST(DatasheetSources, AmbientDeratesThePower) {
    const nlohmann::json hot =
        jsonOf({"--supply", "7:9", "--load", "30:30", "--diode", "1N4733A", "--ambient", "0:100"});
    EXPECT_NEAR(hot["diode"]["design"]["ratedPower"]["value"].get<double>(), 0.6665, 1e-12);
    const double junction = 100 + 170 * 0.6665 / 1.5;
    EXPECT_NEAR(hot["zenerCurrentMax"].get<double>(), 0.6665 / (1.5 * (5.355 + 0.00204 * (junction - 25))), 1e-12);
    const ProgramRun run =
        runProgram(kProgram, {"--supply", "7:9", "--load", "30:30", "--diode", "1N4733A", "--ambient", "0:100"});
    for (const char* words : {"  maximum current 78.48 mA from the derated Ptot 0.6665 W / (1.5 x 5.662 V,\n"
                              "      Vz max at its hottest junction)",
                              "  Ptot 1 W up to 50 C, derated by 6.67 mW/K; at the highest ambient, 100 C:\n      "
                              "0.6665 W\n",
                              "  Temperature: ambient from 0 C to 100 C; Uz at 25 C, the test temperature\n",
                              "    Rating at the highest ambient, 100 C: 0.6665 W\n"}) {
        EXPECT_NE(run.out.find(words), std::string::npos) << words << "\nin\n" << run.out;
    }
}

// The BZX84C's vendors rate it from 0.25 W to 0.41 W by board: the
// catalogue's 0.25 W is said to be the least of them, and an engineer's
// --ptot replaces it without the note.
TEST(DatasheetSources, DisagreeingRatingsSayTheCataloguesIsTheLeast) {
    const Arguments question = {"--supply", "8:10", "--load", "0:5", "--diode", "BZX84C5V1"};
    const ProgramRun catalogue = runProgram(kProgram, question);
    EXPECT_NE(catalogue.out.find("(vendors rate the BZX84C from 0.25 W to 0.41 W by board;"), std::string::npos)
        << catalogue.out;
    EXPECT_NE(catalogue.out.find("--ptot gives yours)"), std::string::npos) << catalogue.out;
    const ProgramRun own = runProgram(kProgram, with(question, {"--ptot", "0.3"}));
    EXPECT_NE(own.out.find("  Ptot 0.3 W (--ptot)"), std::string::npos) << own.out;
    EXPECT_EQ(own.out.find("vendors rate"), std::string::npos) << own.out;
    const ProgramRun other = runProgram(kProgram, {"--supply", "8:10", "--load", "0:5", "--diode", "1N4733A"});
    EXPECT_EQ(other.out.find("vendors rate"), std::string::npos) << other.out;
}

// ---- Every refusal: the arguments, the words, the exit code.

struct RefusalCase {
    const char* name;
    Arguments arguments;
    const char* error;
    int exitCode;
};

void PrintTo(const RefusalCase& row, std::ostream* os) { *os << row.name; }

const Arguments kSupply = {"--supply", "7:9", "--load", "30:30"};

class DatasheetRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(DatasheetRefusals, SayWhatIsWrong) {
    const RefusalCase& row = GetParam();
    const ProgramRun run = runProgram(kProgram, with({"--json"}, row.arguments));
    EXPECT_EQ(run.exitCode, row.exitCode) << run.out << run.err;
    nlohmann::json answer;
    ASSERT_NO_THROW(answer = nlohmann::json::parse(run.out)) << run.out;
    EXPECT_EQ(answer["outcome"], "usage");
    EXPECT_EQ(answer["error"], row.error);
    // The same words on standard error without --json.
    const ProgramRun plain = runProgram(kProgram, row.arguments);
    EXPECT_EQ(plain.exitCode, row.exitCode);
    EXPECT_EQ(plain.out, "");
    EXPECT_EQ(plain.err.rfind("voltira-calc: ", 0), 0u) << plain.err;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DatasheetRefusals,
    testing::Values(
        RefusalCase{"DiodeWithoutPart", {"--supply", "7:9", "--diode"}, "--diode needs a part number", 2},
        RefusalCase{"DiodeEmpty", with(kSupply, {"--diode="}), "--diode needs a part number, not ''", 2},
        RefusalCase{"UnknownPart", with(kSupply, {"--diode", "1N9999"}),
                    "--diode finds no part '1N9999' in the catalogue; voltira-calc --diodes lists them", 2},
        RefusalCase{"PartWithTheModelsRd", with(kSupply, {"--diode", "1N4733A", "--rd", "5"}),
                    "--rd does not go with the datasheet's options (--diode, --vz, --izt, ...): give the diode "
                    "either way, not both",
                    2},
        RefusalCase{"ModelOutputWithIzt",
                    with(kSupply, {"--output", "5.1", "--zener-current", "1:50", "--rd", "7", "--izt", "5"}),
                    "--output does not go with the datasheet's options (--diode, --vz, --izt, ...): give the diode "
                    "either way, not both",
                    2},
        RefusalCase{"ModelToleranceWithPart", with(kSupply, {"--diode", "1N4733A", "--zener-tolerance", "2"}),
                    "--zener-tolerance does not go with the datasheet's options (--diode, --vz, --izt, ...): give "
                    "the diode either way, not both",
                    2},
        RefusalCase{"VzReversed", with(kSupply, {"--vz", "5.3:4.9"}),
                    "--vz takes MIN:MAX with MIN at most MAX, not '5.3:4.9'", 2},
        RefusalCase{"IztNotANumber", with(kSupply, {"--izt", "x"}), "--izt takes a number, not 'x'", 2},
        RefusalCase{"ZztOtherMark", with(kSupply, {"--zzt", "7,5"}),
                    "--zzt takes a number, not '7,5'. The decimal mark is '.'; write 7.5, or use --decimal-mark ','",
                    2},
        RefusalCase{"PtotMissing", with(kSupply, {"--ptot"}), "--ptot needs a number", 2},
        RefusalCase{"TcNotANumber", with(kSupply, {"--tc", "1%:x"}),
                    "--tc takes MIN:MAX or one number, mV/K or %/K with '%', not '1%:x'", 2},
        RefusalCase{"TcReversed", with(kSupply, {"--tc", "2:-1"}),
                    "--tc takes MIN:MAX with MIN at most MAX, not '2:-1'", 2},
        RefusalCase{"TcPercentWithoutVz", with(kSupply, {"--izt", "5", "--tc", "0.08%"}),
                    "--tc in %/K needs the diode's Vz to convert it: give --vz", 2},
        RefusalCase{"AmbientReversed", with(kSupply, {"--diode", "1N4733A", "--ambient", "50:25"}),
                    "--ambient takes MIN:MAX with MIN at most MAX, not '50:25'", 2},
        RefusalCase{"PartWithoutTestCurrent", with(kSupply, {"--diode", "BZX84C47"}),
                    "the diode BZX84C47 lacks what a design needs: the test current IzT (--izt MA)", 2},
        RefusalCase{"OwnDiodeLacks", with(kSupply, {"--vz", "5.1", "--izt", "20"}),
                    "the diode lacks what a design needs: the impedance ZzT (--zzt OHM), the maximum current IzM or "
                    "the power rating Ptot (--izm MA or --ptot W)",
                    2},
        RefusalCase{"NoDeratingForTheAmbient", with(kSupply, {"--diode", "BZX79C5V1", "--ambient", "25:60"}),
                    "the diode BZX79C5V1's Ptot holds up to 50 C and it has no derating: give --derating MW_PER_K "
                    "or --rth-ja K_PER_W for an ambient of 60 C",
                    2},
        RefusalCase{"DatasheetNeedsTheLoad",
                    {"--supply", "7:9", "--diode", "1N4733A"},
                    "the supply-first design needs --load MIN:MAX",
                    2},
        RefusalCase{"IztWithTheEntries",
                    {"--izt", "5", "1", "2", "3", "4", "5", "6", "7", "8"},
                    "--izt does not apply to a design from the eight entries; it goes with --supply",
                    2},
        RefusalCase{"DiodeInTheBatch",
                    {"--batch", "--supply-first", "--diode", "1N4733A"},
                    "--diode does not apply to --batch --supply-first; it goes with --supply",
                    2},
        RefusalCase{"DiodesWithSheet", {"--diodes", "--sheet"}, "--sheet does not apply to --diodes", 2},
        RefusalCase{"DiodesTwoFilters", {"--diodes", "BZX84C", "5.1"}, "--diodes takes one filter, found 2", 2},
        RefusalCase{"DiodesReversedRange",
                    {"--diodes", "6:4"},
                    "--diodes takes a voltage range MIN:MAX with MIN at most MAX, not '6:4'",
                    2},
        RefusalCase{"DiodesUnknownFilter",
                    {"--diodes", "TO-92"},
                    "--diodes finds no part, series, package or voltage 'TO-92'; the series are 1N4728A-1N4764A, "
                    "1N5221B-1N5267B, BZX84C, BZX79C, the packages DO-41, DO-35, SOT-23",
                    2}));

// ---- The listing and its filters: the same parts as text and as JSON.

struct ListingCase {
    const char* name;
    Arguments arguments;
    std::vector<std::string> parts;  // all of them, or the first few and the count
    std::size_t count;
};

void PrintTo(const ListingCase& row, std::ostream* os) { *os << row.name; }

// The parts of the text table: the first word of each line after the two
// heading lines, up to the count line, without the '*' of a part that lacks
// what a design needs.
std::vector<std::string> tableParts(const std::string& text, std::string& countLine) {
    std::vector<std::string> parts;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("Part ", 0), 0u) << text;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 80u) << line;
        if (line.find(" part") != std::string::npos && line.find("DO-") == std::string::npos &&
            line.find("SOT") == std::string::npos) {
            countLine = line;
            break;
        }
        std::string part = line.substr(0, line.find(' '));
        if (!part.empty() && part.back() == '*') part.pop_back();
        parts.push_back(part);
    }
    return parts;
}

class DiodesListing : public testing::TestWithParam<ListingCase> {};

TEST_P(DiodesListing, FilterAsTextAndJson) {
    const ListingCase& row = GetParam();
    const ProgramRun run = runProgram(kProgram, with({"--diodes"}, row.arguments));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string countLine;
    const std::vector<std::string> fromText = tableParts(run.out, countLine);
    EXPECT_EQ(fromText.size(), row.count) << run.out;
    EXPECT_EQ(countLine.rfind(std::to_string(row.count) + (row.count == 1 ? " part" : " parts"), 0), 0u) << countLine;

    const nlohmann::json answer = jsonOf(with({"--diodes"}, row.arguments));
    std::vector<std::string> fromJson;
    for (const nlohmann::json& part : answer["parts"]) fromJson.push_back(part["part"]);
    EXPECT_EQ(fromJson, fromText);
    ASSERT_GE(fromText.size(), row.parts.size());
    EXPECT_EQ(std::vector<std::string>(fromText.begin(), fromText.begin() + static_cast<long>(row.parts.size())),
              row.parts);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DiodesListing,
    testing::Values(ListingCase{"Everything", {}, {"1N4728A", "1N4729A"}, 158},
                    ListingCase{"OneVoltage", {"5.1"}, {"1N4733A", "1N5231B", "BZX84C5V1", "BZX79C5V1"}, 4},
                    ListingCase{"OneVoltageWithTheComma",
                                {"--decimal-mark", ",", "5,1"},
                                {"1N4733A", "1N5231B", "BZX84C5V1", "BZX79C5V1"},
                                4},
                    ListingCase{"VoltageRange",
                                {"4.7:5.1"},
                                {"1N4732A", "1N4733A", "1N5230B", "1N5231B", "BZX84C4V7", "BZX84C5V1", "BZX79C4V7",
                                 "BZX79C5V1"},
                                8},
                    ListingCase{"SeriesAnyCase", {"bzx84c"}, {"BZX84C2V4", "BZX84C2V7"}, 37},
                    ListingCase{"OnePartAnyCase", {"bzx84c3v3"}, {"BZX84C3V3"}, 1},
                    ListingCase{"Package", {"DO-35"}, {"1N5221B"}, 84},
                    ListingCase{"SeriesByItsRange", {"1N4728A-1N4764A"}, {"1N4728A"}, 37},
                    ListingCase{"NothingInTheRange", {"1:2"}, {}, 0}));

TEST(DiodesListing, JsonHasTheRowsFieldsAndGaps) {
    const nlohmann::json answer = jsonOf({"--diodes", "5.1"});
    const nlohmann::json& first = answer["parts"][0];
    EXPECT_EQ(first["part"], "1N4733A");
    EXPECT_EQ(first["series"], "1N4728A-1N4764A");
    EXPECT_EQ(first["package"], "DO-41");
    EXPECT_EQ(first["izm"], 178);
    EXPECT_EQ(first["gaps"], nlohmann::json::array());
    EXPECT_TRUE(answer["parts"][2]["izm"].is_null()) << "BZX84C5V1 has no IzM";

    const nlohmann::json high = jsonOf({"--diodes", "47"});
    bool found = false;
    for (const nlohmann::json& part : high["parts"]) {
        if (part["part"] != "BZX84C47") continue;
        found = true;
        EXPECT_EQ(part["gaps"], nlohmann::json::array({"no test current IzT"}));
    }
    EXPECT_TRUE(found) << high.dump();
    const ProgramRun run = runProgram(kProgram, {"--diodes", "47"});
    EXPECT_NE(run.out.find("BZX84C47*"), std::string::npos) << run.out;
}

}  // namespace
