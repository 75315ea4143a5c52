// voltira-calc's option table against what it is read as, what --help says
// and what the man page says: every option in all three, with the same value
// names, and each read the same way joined by '=' or as the next argument.

#include "ManPage.h"
#include "cli/Options.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An option's names and value as --help and the man page show it: "--load"
// -> "MIN:MAX", "--sheet" -> "".
using OptionNames = std::map<std::string, std::string>;

OptionNames tableOptions() {
    OptionNames names;
    for (const OptionSpec& option : optionTable()) {
        names[option.name] = option.valueName ? option.valueName : "";
        if (option.shortName) names[option.shortName] = "";
    }
    return names;
}

// The man page's text with roff's escapes for the dash and the font changes
// taken out.
//   R"(\-\-load \fIMIN\fP)" -> "--load MIN"
std::string plainRoff(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-') {
            plain += '-';
            ++i;
        } else if (text.compare(i, 2, "\\f") == 0 && i + 2 < text.size() &&
                   std::string_view("RPBI").find(text[i + 2]) != std::string_view::npos) {
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

bool isOptionLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// The arguments of a roff macro line: quoted or blank-separated.
//   R"(.BI \-\-supply " MIN:MAX" "\fR | \fP" NOMINAL)" -> "--supply", " MIN:MAX", " | ", "NOMINAL"
std::vector<std::string> macroArguments(const std::string& line) {
    std::vector<std::string> arguments;
    std::size_t i = line.find(' ');
    while (i != std::string::npos && i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        std::size_t end;
        if (line[i] == '"') {
            end = line.find('"', i + 1);
            arguments.push_back(plainRoff(line.substr(i + 1, end - i - 1)));
            i = end == std::string::npos ? end : end + 1;
        } else {
            end = line.find(' ', i);
            arguments.push_back(plainRoff(line.substr(i, end == std::string::npos ? end : end - i)));
            i = end;
        }
    }
    return arguments;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// The options the man page describes: each paragraph tag (the line after
// .TP) that begins with a dash, its value the rest of the tag.
OptionNames manPageOptions() {
    OptionNames names;
    std::istringstream lines(kManPage);
    bool tag = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == ".TP") {
            tag = true;
            continue;
        }
        if (!tag) continue;
        tag = false;
        const std::vector<std::string> arguments = macroArguments(line);
        if (arguments.empty() || arguments[0].substr(0, 1) != "-") continue;
        if (line.rfind(".BR ", 0) == 0) {  // "-h", ", ", "--help": names only
            for (const std::string& argument : arguments) {
                if (argument.substr(0, 1) == "-") names[argument] = "";
            }
            continue;
        }
        std::string value;
        for (std::size_t i = 1; i < arguments.size(); ++i) value += arguments[i];
        names[arguments[0]] = trimmed(value);
    }
    return names;
}

// The options --help lists: each line that begins with two blanks and a dash.
//   "  --load MIN:MAX    the load current, mA" -> "--load" "MIN:MAX"
//   "  -h, --help        show this text"        -> "-h" "", "--help" ""
OptionNames helpOptions() {
    OptionNames names;
    std::istringstream lines(helpText());
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 2, "  ") != 0) continue;
        std::size_t at = 2;
        const bool withShort = line.compare(at, 4, "-h, ") == 0;
        if (withShort) at += 4;
        if (line.compare(at, 2, "--") != 0) continue;
        std::size_t end = at + 2;
        while (end < line.size() && isOptionLetter(line[end])) ++end;
        if (end == at + 2) continue;
        // After the name: nothing, the help column (two blanks or more), or
        // one blank and the value name up to the help column.
        std::string value;
        if (end < line.size() && line.compare(end, 2, "  ") != 0) {
            if (line[end] != ' ') continue;
            const std::size_t column = line.find("  ", end + 1);
            value = line.substr(end + 1, column == std::string::npos ? std::string::npos : column - end - 1);
        }
        if (withShort) names["-h"] = "";
        names[line.substr(at, end - at)] = trimmed(value);
    }
    return names;
}

// Every "--word" a text mentions (the word of letters and inner dashes).
//   "see --zener-current, not --" -> {"--zener-current"}
std::set<std::string> mentionedOptions(const std::string& text) {
    std::set<std::string> mentioned;
    std::size_t at = text.find("--");
    while (at != std::string::npos) {
        std::size_t end = at + 2;
        if (end < text.size() && text[end] >= 'a' && text[end] <= 'z') {
            while (end < text.size() && isOptionLetter(text[end])) ++end;
            while (text[end - 1] == '-') --end;
            if (end - at >= 4) {
                mentioned.insert(text.substr(at, end - at));
                at = text.find("--", end);
                continue;
            }
        }
        at = text.find("--", at + 1);
    }
    return mentioned;
}

void expectSameOptions(const OptionNames& actual, const OptionNames& table, const char* where) {
    for (const auto& [name, value] : table) {
        const auto found = actual.find(name);
        if (found == actual.end()) {
            ADD_FAILURE() << where << " does not describe " << name;
        } else {
            EXPECT_EQ(found->second, value) << where << ": the value name of " << name;
        }
    }
    for (const auto& [name, value] : actual) {
        EXPECT_TRUE(table.count(name)) << where << " describes " << name << " " << value << ", which is no option";
    }
}

TEST(OptionTable, HelpListsEveryOptionWithItsValue) { expectSameOptions(helpOptions(), tableOptions(), "--help"); }

TEST(OptionTable, ManPageDescribesEveryOptionWithItsValue) {
    expectSameOptions(manPageOptions(), tableOptions(), "voltira-calc.1");
}

TEST(OptionTable, HelpAndManPageMentionNoOtherOption) {
    const OptionNames table = tableOptions();
    for (const auto& [where, text] : {std::pair<const char*, std::string>{"--help", helpText()},
                                      std::pair<const char*, std::string>{"voltira-calc.1", plainRoff(kManPage)}}) {
        for (const std::string& option : mentionedOptions(text)) {
            EXPECT_TRUE(table.count(option)) << where << " mentions " << option << ", which is no option";
        }
    }
}

TEST(OptionTable, HelpFitsEightyColumns) {
    std::istringstream lines(helpText());
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// A value of each kind that it accepts, and one it refuses with the words
// its kind gives.
struct KindCase {
    ValueKind kind;
    const char* good;
    const char* bad;
    const char* needs;  // "NAME needs ..." when the value is missing
    const char* takes;  // "NAME takes ..., not 'BAD'"
};

const KindCase kKindCases[] = {
    {ValueKind::Number, "5.1", "x", "a number", "a number"},
    {ValueKind::Range, "0:30", "1:x", "a value", "MIN:MAX"},
    {ValueKind::RangeOrNumber, "7:9", "7:", "a value", "MIN:MAX or one number"},
    {ValueKind::FileName, "x.svg", "", "a file name", nullptr},
    {ValueKind::DecimalMark, ",", ";", "'.' or ','", "'.' or ','"},
    {ValueKind::JobCount, "8", "257", "a number of threads", "a whole number from 1 to 256"},
    {ValueKind::Series, "E96", "E48", "E12, E24 or E96", "E12, E24 or E96"},
    {ValueKind::Pick, "most-margin", "least", "least-power or most-margin", "least-power or most-margin"},
    {ValueKind::Text, "1N4733A", "", "a part number", nullptr},
    {ValueKind::Coefficient, "-0.05%:0.08%", "1%:x", "a value", "MIN:MAX or one number, mV/K or %/K with '%'"},
};

std::string readInto(std::vector<std::string> arguments, CommandLine& line, char localeMark = '.') {
    arguments.insert(arguments.begin(), "voltira-calc");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    return readArguments(static_cast<int>(argv.size()), argv.data(), line, localeMark);
}

std::string readOnly(std::vector<std::string> arguments) {
    CommandLine line;
    return readInto(std::move(arguments), line);
}

// Every option of the table is read by the one loop: a good value as the
// next argument and after '=', a missing one and a wrong one refused with the
// words of its kind, and a switch refused with a value.
TEST(OptionTable, EveryOptionIsReadByItsKind) {
    for (const OptionSpec& option : optionTable()) {
        const std::string name = option.name;
        if (option.kind == ValueKind::None) {
            EXPECT_EQ(readOnly({name}), "") << name;
            EXPECT_EQ(readOnly({name + "=1"}), "unknown option '" + name + "=1'") << name;
            if (option.shortName) {
                EXPECT_EQ(readOnly({option.shortName}), "") << option.shortName;
            }
            continue;
        }
        const KindCase* row = nullptr;
        for (const KindCase& candidate : kKindCases) {
            if (candidate.kind == option.kind) row = &candidate;
        }
        ASSERT_NE(row, nullptr) << name << ": a kind without a row";
        EXPECT_EQ(readOnly({name, row->good}), "") << name << " " << row->good;
        EXPECT_EQ(readOnly({name + "=" + row->good}), "") << name << "=" << row->good;
        EXPECT_EQ(readOnly({name}), name + " needs " + row->needs) << name;
        const std::string refused = row->takes ? name + " takes " + row->takes + ", not '" + row->bad + "'"
                                               : name + " needs " + row->needs + ", not ''";
        EXPECT_EQ(readOnly({name, row->bad}), refused) << name << " " << row->bad;
    }
}

// The rules every number of an option follows, whichever option it is:
// read with the decimal mark in force (given before or after it, or the
// locale's), finite, a tolerance from 0 to below 100 %, a range's MIN at most
// its MAX.
struct NumberCase {
    const char* name;
    std::vector<std::string> arguments;
    char localeMark;
    std::string problem;  // empty: read
};

void PrintTo(const NumberCase& row, std::ostream* os) { *os << row.name; }

class OptionNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(OptionNumbers, FollowTheRules) {
    const NumberCase& row = GetParam();
    CommandLine line;
    EXPECT_EQ(readInto(row.arguments, line, row.localeMark), row.problem);
}

const std::string kCommaHint = ". The decimal mark is '.'; write 1.5, or use --decimal-mark ','";
const std::string kPointHint = ". The decimal mark is ','; write 1,5, or use --decimal-mark '.'";

// clang-format off
const NumberCase kNumberCases[] = {
    {"PointUnderPoint", {"--output", "1.5"}, '.', ""},
    {"CommaUnderPoint", {"--output", "1,5"}, '.', "--output takes a number, not '1,5'" + kCommaHint},
    {"CommaUnderLocaleComma", {"--output", "1,5"}, ',', ""},
    {"PointUnderLocaleComma", {"--output", "1.5"}, ',', "--output takes a number, not '1.5'" + kPointHint},
    {"CommaWithTheMarkGivenAfter", {"--output", "1,5", "--decimal-mark", ","}, '.', ""},
    {"CommaWithTheMarkGivenBefore", {"--decimal-mark=,", "--output", "1,5"}, '.', ""},
    {"PointWithTheMarkGivenAfter", {"--output", "1.5", "--decimal-mark=,"}, '.',
     "--output takes a number, not '1.5'" + kPointHint},
    {"PointMarkOverridesLocaleComma", {"--output", "1.5", "--decimal-mark=."}, ',', ""},
    {"CommaInARange", {"--load", "0:1,5"}, '.', "--load takes MIN:MAX, not '0:1,5'. The decimal mark is '.'; write "
     "0:1.5, or use --decimal-mark ','"},
    {"CommaRangeUnderComma", {"--decimal-mark", ",", "--supply", "7,5:9"}, '.', ""},
    {"TwoCommasNoHint", {"--output", "1,000,000"}, '.', "--output takes a number, not '1,000,000'"},
    {"NotANumberNoHint", {"--r1", "1,5x"}, '.', "--r1 takes a number, not '1,5x'"},
    {"BeyondTheRange", {"--output", "1e999"}, '.', "--output takes a number, not '1e999'"},
    {"Infinity", {"--zener-power", "inf"}, '.', "--zener-power takes a number, not 'inf'"},
    {"NotANumberText", {"--zener-test-current", "nan"}, '.', "--zener-test-current takes a number, not 'nan'"},
    {"ToleranceZero", {"--resistor-tolerance", "0"}, '.', ""},
    {"ToleranceJustBelowAHundred", {"--zener-tolerance", "99.999"}, '.', ""},
    {"ToleranceAHundred", {"--zener-tolerance", "100"}, '.',
     "--zener-tolerance takes a percentage from 0 to below 100, not '100'"},
    {"ToleranceAThousand", {"--resistor-tolerance", "1000"}, '.',
     "--resistor-tolerance takes a percentage from 0 to below 100, not '1000'"},
    {"ToleranceHuge", {"--resistor-tolerance", "1e308"}, '.',
     "--resistor-tolerance takes a percentage from 0 to below 100, not '1e308'"},
    {"OutputToleranceAHundred", {"--output-tolerance=100"}, '.',
     "--output-tolerance takes a percentage above 0 and below 100, not '100'"},
    {"OutputToleranceZero", {"--output-tolerance", "0"}, '.',
     "--output-tolerance takes a percentage above 0 and below 100, not '0'"},
    {"OutputToleranceSmall", {"--output-tolerance", "1e-3"}, '.', ""},
    {"SupplyEndsInOrder", {"--supply", "7:9"}, '.', ""},
    {"SupplyEndsEqual", {"--supply", "9:9"}, '.', ""},
    // The supply-first request refuses these in the words every front end gives.
    {"SupplyEndsSwappedLeftToTheRequest", {"--supply", "9:7"}, '.', ""},
    {"LoadEndsSwappedLeftToTheRequest", {"--load", "30:10"}, '.', ""},
    {"ZenerCurrentEndsSwappedLeftToTheRequest", {"--zener-current", "60:1"}, '.', ""},
    {"OutputRangeEndsSwapped", {"--output-range", "5.2:5"}, '.',
     "--output-range takes MIN:MAX with MIN at most MAX, not '5.2:5'"},
    {"DeviationsDifferent", {"--supply-deviation", "5:15"}, '.', ""},
    {"DeviationOne", {"--supply-deviation", "10"}, '.', ""},
    {"DeviationLowerAHundred", {"--supply-deviation", "100:5"}, '.',
     "--supply-deviation takes percentages of at least 0, the lower below 100, not '100:5'"},
    {"DeviationUpperNegative", {"--supply-deviation", "5:-5"}, '.',
     "--supply-deviation takes percentages of at least 0, the lower below 100, not '5:-5'"},
    {"DeviationOneAHundred", {"--supply-deviation=100"}, '.',
     "--supply-deviation takes percentages of at least 0, the lower below 100, not '100'"},
    {"BothOutputLimits", {"--output-tolerance", "5", "--output-range", "4:6"}, '.',
     "--output-range does not go with --output-tolerance"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, OptionNumbers, testing::ValuesIn(kNumberCases),
                         [](const testing::TestParamInfo<NumberCase>& row) { return row.param.name; });

// The values as read: one deviation is both; the comma reads as the point.
TEST(OptionNumbers, ValuesAsRead) {
    CommandLine line;
    ASSERT_EQ(
        readInto({"--supply-deviation", "7,5", "--decimal-mark", ",", "--r1", "4,7e1", "--pick", "most-margin"}, line),
        "");
    ASSERT_TRUE(line.supplyDeviation.has_value());
    EXPECT_EQ(*line.supplyDeviation, std::make_pair(7.5, 7.5));
    EXPECT_EQ(line.givenResistance, 47.0);
    EXPECT_EQ(line.pick, ResistorPick::MostMargin);
    EXPECT_EQ(line.mark, ',');
}

// A problem is answered as JSON when --json stands anywhere among the
// options, also after the problem, but not after "--".
TEST(OptionNumbers, JsonSeenWhateverElseIsWrong) {
    for (const auto& [arguments, json] : std::vector<std::pair<std::vector<std::string>, bool>>{
             {{"--rd", "x", "--json"}, true}, {{"--bogus", "--json"}, true}, {{"--rd", "x", "--", "--json"}, false}}) {
        CommandLine line;
        EXPECT_NE(readInto(arguments, line), "");
        EXPECT_EQ(line.json, json) << arguments[0] << " " << arguments[1] << " " << arguments[2];
    }
}

}  // namespace
