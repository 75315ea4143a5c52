// voltira-calc with the eight entries on its command line: what it prints,
// where, and with which exit code.

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kProgram = VOLTIRA_CALC_PROGRAM;

using Arguments = std::vector<std::string>;

// The window's message labels and result captions, as the user sees them.
const std::string kCheckInput = "Please, check the input data!\n";
const std::string kChangeDiode =
    "Please, change selected diode Zener\n"
    "more powerful or reduce the current through it!  \n";

std::string resultsShown(const std::string& l1, const std::string& l2, const std::string& l3,
                         const std::string& l4)
{
    return "Factor to stabilizations, Kstab., units: " + l1 + "\n" +
           "Input voltage Uinput, V: " + l2 + "\n" +
           "Resistance R1, Om: " + l3 + "\n" +
           "Power, standing out in R1, W: " + l4 + "\n";
}

std::string describe(const Arguments& arguments)
{
    std::string text;
    for (const std::string& argument : arguments) text += " [" + argument + "]";
    return text;
}

struct ArgumentCase {
    const char* name;
    Arguments arguments;
    int exitCode;
    std::string out;
    std::string err;
};

void PrintTo(const ArgumentCase& row, std::ostream* os) { *os << row.name << describe(row.arguments); }

class ArgumentMode : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentMode, PrintsWhatTheWindowShows)
{
    const ArgumentCase& row = GetParam();
    const ProgramRun run = runProgram(kProgram, row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode) << "arguments:" << describe(row.arguments) << "\nstderr: " << run.err;
    EXPECT_EQ(run.out, row.out) << "arguments:" << describe(row.arguments);
    EXPECT_EQ(run.err, row.err) << "arguments:" << describe(row.arguments);
}

const ArgumentCase kArgumentCases[] = {
    // Outcomes, with the messages shown above the results.
    {"Computed", {"9", "20", "5", "10", "10", "40", "5", "10"}, 0, resultsShown("9", "14", "138", "0.28"), ""},
    {"ComputedFractionalVoltage", {"5.6", "10", "0", "10", "15", "30", "3", "20"}, 0,
     resultsShown("4", "8", "116", "0.10"), ""},
    {"InvalidInputAllZero", {"0", "0", "0", "0", "0", "0", "0", "0"}, 0,
     kCheckInput + resultsShown("0", "0", "0", "0.00"), ""},
    {"DiodeUnsuitable", {"9", "20", "0", "10", "10", "20", "5", "10"}, 0,
     kChangeDiode + resultsShown("0", "0", "0", "0.00"), ""},
    {"BlanksAroundEntries", {" 9 ", "20 ", " 5", "10", "10", "40", "5", "  10  "}, 0,
     resultsShown("9", "14", "138", "0.28"), ""},

    // Entries that begin with "-" are entries, not options.
    {"NegativeVoltageIsInvalidInput", {"-3", "20", "5", "10", "10", "40", "5", "10"}, 0,
     kCheckInput + resultsShown("0", "0", "0", "0.00"), ""},
    {"NegativeMinimumLoadIsInvalidInput", {"9", "20", "-3", "10", "10", "40", "5", "10"}, 0,
     kCheckInput + resultsShown("0", "0", "0", "0.00"), ""},
    {"NegativeZeroMinimumLoadIsAccepted", {"9", "20", "-0", "10", "10", "40", "5", "10"}, 0,
     resultsShown("12", "16", "212", "0.34"), ""},
    {"DashDashEndsOptions", {"--", "-3", "20", "5", "10", "10", "40", "5", "10"}, 0,
     kCheckInput + resultsShown("0", "0", "0", "0.00"), ""},
    {"EntryBeginningWithDashDashAfterDashDash", {"--", "--3", "20", "5", "10", "10", "40", "5", "10"}, 1, "",
     "'--3' is not a valid floating point value.\n"},
    {"OptionTextAfterTheFirstEntryIsAnEntry", {"9", "20", "5", "10", "10", "40", "5", "--version"}, 1, "",
     "'--version' is not a valid floating point value.\n"},
    {"LoneDashIsAnEntry", {"-", "20", "5", "10", "10", "40", "5", "10"}, 1, "",
     "'-' is not a valid floating point value.\n"},

    // Errors: the error box's text on standard error, nothing on standard output.
    {"ConversionErrorInE3", {"9", "20", "abc", "10", "10", "40", "5", "10"}, 1, "",
     "'abc' is not a valid floating point value.\n"},
    {"EmptyEntry", {"9", "", "5", "10", "10", "40", "5", "10"}, 1, "",
     "'' is not a valid floating point value.\n"},
    {"PercentAndQuoteQuotedAsTheyAre", {"9", "20", "5", "10", "10", "40", "5", "%s%n'%d"}, 1, "",
     "'%s%n'%d' is not a valid floating point value.\n"},
    {"ValidUtf8QuotedAsItIs", {"9", "20", "5", "10", "10", "40", "5", "\xce\xa9"}, 1, "",
     "'\xce\xa9' is not a valid floating point value.\n"},

    // Echoed entries are escaped: no control character reaches the terminal.
    {"InvalidUtf8Escaped", {"9", "20", "5", "10", "\xff\xfe", "40", "5", "10"}, 1, "",
     "'\\xff\\xfe' is not a valid floating point value.\n"},
    {"EscapeSequenceEscaped", {"\x1b]0;owned\x07\x1b[2J", "20", "5", "10", "10", "40", "5", "10"}, 1, "",
     "'\\x1b]0;owned\\x07\\x1b[2J' is not a valid floating point value.\n"},
    {"LineEndAndTabEscaped", {"9", "20\nfake line", "5", "10", "10", "40", "5", "10"}, 1, "",
     "'20\\x0afake line' is not a valid floating point value.\n"},
    {"DeleteAndC1ControlEscaped", {"9", "20", "5", "\x7f\xc2\x9b", "10", "40", "5", "10"}, 1, "",
     "'\\x7f\\xc2\\x9b' is not a valid floating point value.\n"},
    {"BackslashDoubled", {"9", "20", "5", "10", "10", "40", "5", "\\x1b"}, 1, "",
     "'\\\\x1b' is not a valid floating point value.\n"},
    {"OverflowInE1", {"1e39", "20", "5", "10", "10", "40", "5", "10"}, 1, "", "Floating point overflow.\n"},
    {"FirstFailingEntryWins", {"9", "abc", "1e39", "10", "10", "40", "5", "10"}, 1, "",
     "'abc' is not a valid floating point value.\n"},
    {"OverflowReportedBeforeTheNextEntryIsRead", {"9", "1e39", "abc", "10", "10", "40", "5", "10"}, 1, "",
     "Floating point overflow.\n"},
    {"OverflowInTheCalculation", {"3e38", "20", "5", "10", "10", "40", "5", "10"}, 1, "",
     "Floating point overflow.\n"},
    // A denormal voltage with tiny deviations: R1 and the voltage across it
    // both underflow to 0, so the power is 0 / 0.
    {"InvalidOperationInTheCalculation", {"1e-45", "20", "5", "1e-40", "1e-40", "40", "5", "10"}, 1, "",
     "Invalid floating point operation.\n"},
    // As above, but D is half of F, so the input voltage rounds up to twice
    // the voltage and leaves a non-zero voltage across a zero R1.
    {"DivisionByZeroInTheCalculation", {"1e-45", "999980", "0", "1e-3", "1e-6", "1000000", "0", "10"}, 1, "",
     "Floating point division by zero.\n"},

    // The decimal separator: the C locale's point by default, or the option's.
    {"CommaRejectedUnderPoint", {"5,6", "10", "0", "10", "15", "30", "3", "20"}, 1, "",
     "'5,6' is not a valid floating point value.\n"},
    {"DecimalMarkComma", {"--decimal-mark", ",", "5,6", "10", "0", "10", "15", "30", "3", "20"}, 0,
     resultsShown("4", "8", "116", "0,10"), ""},
    {"DecimalMarkCommaJoined", {"--decimal-mark=,", "5,6", "10", "0", "10", "15", "30", "3", "20"}, 0,
     resultsShown("4", "8", "116", "0,10"), ""},
    {"PointRejectedUnderDecimalMarkComma", {"--decimal-mark", ",", "5.6", "10", "0", "10", "15", "30", "3", "20"},
     1, "", "'5.6' is not a valid floating point value.\n"},

    {"Version", {"--version"}, 0, "2.3.0.0\n", ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, ArgumentMode, testing::ValuesIn(kArgumentCases),
                         [](const testing::TestParamInfo<ArgumentCase>& row) { return row.param.name; });

// Wrong usage: the problem, one usage line and where to find help, on
// standard error, exit code 2.
struct UsageCase {
    const char* name;
    Arguments arguments;
    std::string problem;
};

void PrintTo(const UsageCase& row, std::ostream* os) { *os << row.name << describe(row.arguments); }

class UsageError : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageError, NamesTheProblemInThreeLines)
{
    const UsageCase& row = GetParam();
    const ProgramRun run = runProgram(kProgram, row.arguments);
    EXPECT_EQ(run.exitCode, 2) << "arguments:" << describe(row.arguments);
    EXPECT_EQ(run.out, "") << "arguments:" << describe(row.arguments);
    EXPECT_EQ(run.err, "voltira-calc: " + row.problem +
                           "\nUsage: voltira-calc [OPTION]... [--] E1 E2 E3 E4 E5 E6 E7 E8 | [OPTION]... --batch\n"
                           "Try 'voltira-calc --help'.\n")
        << "arguments:" << describe(row.arguments);
}

const UsageCase kUsageCases[] = {
    {"NoArguments", {}, "expected 8 entry texts, found 0"},
    {"OnlyDashDash", {"--"}, "expected 8 entry texts, found 0"},
    {"SevenEntries", {"9", "20", "5", "10", "10", "40", "5"}, "expected 8 entry texts, found 7"},
    {"NineEntries", {"9", "20", "5", "10", "10", "40", "5", "10", "1"}, "expected 8 entry texts, found 9"},
    {"SevenEntriesAfterAnOption", {"--decimal-mark", ",", "-9", "20", "5", "10", "10", "40", "5"},
     "expected 8 entry texts, found 7"},
    {"UnknownOption", {"--bogus", "9", "20", "5", "10", "10", "40", "5", "10"}, "unknown option '--bogus'"},
    {"UnknownOptionWithPercent", {"--%s%n", "9", "20", "5", "10", "10", "40", "5", "10"},
     "unknown option '--%s%n'"},
    {"DecimalMarkWithoutCharacter", {"--decimal-mark"}, "--decimal-mark needs a character"},
    {"DecimalMarkOfTwoCharacters", {"--decimal-mark", ",,", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--decimal-mark takes exactly one character, not ',,'"},
    {"DecimalMarkEmpty", {"--decimal-mark", "", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--decimal-mark takes exactly one character, not ''"},
    {"DecimalMarkJoinedEmpty", {"--decimal-mark=", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--decimal-mark takes exactly one character, not ''"},
    {"DecimalMarkOfTwoBytesUtf8", {"--decimal-mark", "\xd9\xab", "1", "2", "3", "4", "5", "6", "7", "8"},
     "--decimal-mark takes exactly one character, not '\xd9\xab'"},
    {"BatchWithEntries", {"--batch", "9"}, "--batch reads the entries from standard input, found 1 on the command line"},
    {"UnknownOptionWithEscapeSequence", {"--\x1b[2J", "9", "20", "5", "10", "10", "40", "5", "10"},
     "unknown option '--\\x1b[2J'"},
    {"DecimalMarkOfControlBytesEscaped", {"--decimal-mark", "\r\n", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--decimal-mark takes exactly one character, not '\\x0d\\x0a'"},
    {"PlotWithoutFileName", {"--plot"}, "--plot needs a file name"},
    {"PlotWithEmptyFileName", {"--plot=", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--plot needs a file name, not ''"},
    {"PlotWithBatch", {"--plot", "x.svg", "--batch"}, "--plot draws one design and cannot be used with --batch"},
    {"SheetPrefixIsNoOption", {"--sheets", "9", "20", "5", "10", "10", "40", "5", "10"}, "unknown option '--sheets'"},
    {"JobsWithoutNumber", {"--batch", "--jobs"}, "--jobs needs a number of threads"},
    {"JobsZero", {"--jobs", "0", "--batch"}, "--jobs takes a whole number from 1 to 256, not '0'"},
    {"JobsBeyondTheLimit", {"--jobs=257", "--batch"}, "--jobs takes a whole number from 1 to 256, not '257'"},
    {"JobsNotANumber", {"--jobs", "two", "--batch"}, "--jobs takes a whole number from 1 to 256, not 'two'"},
    {"JobsNegative", {"--jobs=-1", "--batch"}, "--jobs takes a whole number from 1 to 256, not '-1'"},
    {"JobsEmpty", {"--jobs=", "--batch"}, "--jobs takes a whole number from 1 to 256, not ''"},
    {"JobsWithoutBatch", {"--jobs", "2", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--jobs sets the threads of --batch and needs it"},
};

INSTANTIATE_TEST_SUITE_P(Rows, UsageError, testing::ValuesIn(kUsageCases),
                         [](const testing::TestParamInfo<UsageCase>& row) { return row.param.name; });

TEST(Help, GoesToStandardOutputWithExitCodeZero)
{
    for (const Arguments& arguments : {Arguments{"--help"}, Arguments{"--decimal-mark", ",", "--help"},
                                       Arguments{"--help", "1", "2"}}) {
        const ProgramRun run = runProgram(kProgram, arguments);
        EXPECT_EQ(run.exitCode, 0) << "arguments:" << describe(arguments);
        EXPECT_EQ(run.err, "") << "arguments:" << describe(arguments);
        EXPECT_EQ(run.out.rfind("Usage: voltira-calc [OPTION]... [--] E1 E2 E3 E4 E5 E6 E7 E8\n", 0), 0u)
            << "arguments:" << describe(arguments) << "\nstdout:\n" << run.out;
        for (const char* mentioned : {"--batch", "--decimal-mark", "--version", "1048576", "--sheet", "--json",
                                      "--plot", "--jobs", "\\xHH"}) {
            EXPECT_NE(run.out.find(mentioned), std::string::npos) << "help does not mention " << mentioned;
        }
    }
}

TEST(Output, WriteFailureGivesExitCodeThree)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no device that is always full";
#endif
    ChildOptions toFullDevice;
    toFullDevice.outputPath = "/dev/full";
    const Arguments arguments = {"9", "20", "5", "10", "10", "40", "5", "10"};
    const ProgramRun run = runProgram(kProgram, arguments, {}, toFullDevice);
    EXPECT_EQ(run.exitCode, 3) << "stderr: " << run.err;
    EXPECT_EQ(run.err.rfind("voltira-calc: cannot write the results: ", 0), 0u) << "stderr: " << run.err;
}

}  // namespace
