// voltira-calc with the eight entries on its command line: what it prints,
// where, and with which exit code.

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Runs the calculator once per case as a child process and checks its exit code and output
// streams. Three tables drive parameterized suites: entries with options, wrong usage, and line
// widths; separate tests cover the help, the naming of entries and a failed write. The expected
// codes are 0 for a shown outcome, 1 for an error in an entry or the calculation, 2 for wrong
// usage and 3 for output that cannot be written. Strings used by the tables must be defined above
// them, because these are filled at start-up in order of definition.
const std::string kProgram = VOLTIRA_CALC_PROGRAM;

using Arguments = std::vector<std::string>;

// The window's message labels and result captions, as the user sees them.
const std::string kCheckInput = "Please, check the input data!\n";
// The two blanks before the last line end belong to the expected text: the streams are compared
// byte for byte, so trimming them makes the DiodeUnsuitable row fail.
const std::string kChangeDiode =
    "Please, change selected diode Zener\n"
    "more powerful or reduce the current through it!  \n";

// Takes the four values as text and in the order shown, so a row fixes rounding and decimal mark
// as well: resultsShown("4", "8", "116", "0,10") ends in "Power, standing out in R1, W: 0,10" and
// a line end, and would not match a result printed as 0.10. Messages that come before the results
// are put in front by the row.
std::string resultsShown(const std::string& l1, const std::string& l2, const std::string& l3, const std::string& l4) {
    return "Factor to stabilizations, Kstab., units: " + l1 + "\n" + "Input voltage Uinput, V: " + l2 + "\n" +
           "Resistance R1, Om: " + l3 + "\n" + "Power, standing out in R1, W: " + l4 + "\n";
}

// The captions of E1 .. E8 as the window shows them beside the entry boxes.
const char* const kCaptions[8] = {
    "Stabilized voltage Uctab = Un, V",
    "Maximum current of the load (passport), mA",
    "Minimum current of the load (passport), mA",
    "Deflection of Uinput from nominal, %, lower",
    "Deflection of Uinput from nominal, %, upper",
    "Maximum current to stabilizations through VD1, mA",
    "Minimum current to stabilizations through VD1, mA",
    "The dynamic resistance of the diode Zener VD1, Rd, Om",
};

// An error that stopped at entry `number` (1 .. 8): the entry named on the
// first line, the error box's text on the second.
std::string entryError(int number, const std::string& message) {
    // `number` counts from 1 and the array from 0, so a number outside 1 to 8 would read outside
    // the captions. entryError(2, "Floating point overflow.") takes kCaptions[1] and gives
    // "voltira-calc: entry 2 (Maximum current of the load (passport), mA):", then the message on a
    // line of its own, indented by two blanks.
    return "voltira-calc: entry " + std::to_string(number) + " (" + kCaptions[number - 1] + "):\n  " + message + "\n";
}

// `quoted` is the entry as the program echoes it, not as it was passed; nothing is escaped here.
// The row that passes the bytes ff fe therefore expects the text \xff\xfe, with its backslashes
// doubled in the C++ literal. An empty entry gives ''. The result ends with a line end, so a row
// can append the hint about the decimal mark as a further line.
std::string notANumber(int number, const std::string& quoted) {
    return entryError(number, "'" + quoted + "' is not a valid floating point value.");
}

const std::string kVersion = "voltira-calc 2.3.0.0\n";

// Used in the messages of failed checks. The brackets make empty arguments and outer blanks
// visible: {"9", "", " 5"} becomes " [9] [] [ 5]".
std::string describe(const Arguments& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += " [" + argument + "]";
    return text;
}

struct ArgumentCase {
    // Becomes the last part of the test's name, so it must be unique in its table and is best kept
    // to ASCII letters and digits; GoogleTest rejects blanks, dashes and duplicates.
    const char* name;
    // Passed to runProgram as separate strings, not as one shell line, so blanks, quotes, percent
    // signs and control characters in a row are the program's to deal with.
    Arguments arguments;
    // 0 also covers input that the calculator turns down as a design, such as a voltage of -3:
    // that is a result with a message on standard output. 1 stands for text that is not a number,
    // for overflow, and for a calculation that fails.
    int exitCode;
    std::string out;
    // Empty in the rows with exit code 0, just as `out` is empty in those with 1, so a row also
    // checks that nothing strays into the other stream.
    std::string err;
};

// GoogleTest finds this overload through the namespace of the row's type, so it has to stay beside
// the struct. Without it a failing row would be printed as raw bytes.
void PrintTo(const ArgumentCase& row, std::ostream* os) { *os << row.name << describe(row.arguments); }

// Carries no state; it gives the suite its name and ties it to its row type. A row appears as
// Rows/ArgumentMode.PrintsWhatTheWindowShows/Computed, which is also what a test filter takes.
class ArgumentMode : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentMode, PrintsWhatTheWindowShows) {
    const ArgumentCase& row = GetParam();
#ifdef __EMSCRIPTEN__
    // Matched by the row's name, so renaming the row means changing it here. The string_view makes
    // == compare the characters; two `const char*` would be compared by address.
    if (std::string_view(row.name) == "InvalidUtf8Escaped") {
        GTEST_SKIP() << "node hands a program its arguments as UTF-8 text: bytes that are not UTF-8 never reach it";
    }
#endif
    const ProgramRun run = runProgram(kProgram, row.arguments);
    // EXPECT goes on after a failure, so one run can report all three mismatches. Standard error
    // is added here because it can tell why the code differs.
    EXPECT_EQ(run.exitCode, row.exitCode) << "arguments:" << describe(row.arguments) << "\nstderr: " << run.err;
    EXPECT_EQ(run.out, row.out) << "arguments:" << describe(row.arguments);
    EXPECT_EQ(run.err, row.err) << "arguments:" << describe(row.arguments);
}

// clang-format off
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
    {"NegativeEntriesBetweenOptions", {"--json", "-3", "20", "--decimal-mark=.", "-5", "10", "10", "40", "5", "10"},
     0,
     "{\"outcome\":\"InvalidInput\",\"results\":[\"0\",\"0\",\"0\",\"0.00\"],"
     "\"error\":\"E1, the output voltage Un, must be above 0 V; it is -3 V.\"}\n",
     ""},
    {"NegativeFractionAfterAnOption", {"9", "20", "--json", "-.0", "10", "10", "40", "5", "10"}, 0,
     "{\"outcome\":\"Computed\",\"results\":[\"12\",\"16\",\"212\",\"0.34\"],\"values\":{\"kstab\":11.999999046325684,"
     "\"inputVoltage\":15.882352828979492,\"r1\":211.7646942138672,\"r1Power\":0.33882349729537964}}\n",
     ""},
    {"DashDashEndsOptions", {"--", "-3", "20", "5", "10", "10", "40", "5", "10"}, 0,
     kCheckInput + resultsShown("0", "0", "0", "0.00"), ""},
    {"DashDashAmongTheEntries", {"9", "20", "5", "10", "--", "10", "40", "5", "10"}, 0,
     resultsShown("9", "14", "138", "0.28"), ""},
    {"EntryBeginningWithDashDashAfterDashDash", {"--", "--3", "20", "5", "10", "10", "40", "5", "10"}, 1, "",
     notANumber(1, "--3")},
    {"OptionTextAfterDashDashIsAnEntry", {"9", "20", "5", "10", "--", "10", "40", "5", "--version"}, 1, "",
     notANumber(8, "--version")},
    {"SecondDashDashIsAnEntry", {"9", "--", "20", "5", "10", "10", "40", "5", "--"}, 1, "", notANumber(8, "--")},
    {"ShortHelpAfterDashDashIsAnEntry", {"--", "-h", "20", "5", "10", "10", "40", "5", "10"}, 1, "",
     notANumber(1, "-h")},
    {"LoneDashIsAnEntry", {"-", "20", "5", "10", "10", "40", "5", "10"}, 1, "", notANumber(1, "-")},

    // Options anywhere among the entries, and an option after the last one.
    {"VersionAfterTheEntries", {"9", "20", "5", "10", "10", "40", "5", "--version"}, 0, kVersion, ""},
    {"JsonAfterTheLastEntry", {"9", "20", "5", "10", "10", "40", "5", "10", "--json"}, 0,
     "{\"outcome\":\"Computed\",\"results\":[\"9\",\"14\",\"138\",\"0.28\"],\"values\":{\"kstab\":8.999999046325684,"
     "\"inputVoltage\":13.84615421295166,\"r1\":138.46153259277344,\"r1Power\":0.2803846597671509}}\n",
     ""},
    {"DecimalMarkAfterAnEntryItReads", {"5,6", "10", "0", "--decimal-mark", ",", "10", "15", "30", "3", "20"}, 0,
     resultsShown("4", "8", "116", "0,10"), ""},

    // Errors: the error box's text on standard error, nothing on standard output.
    // An error in an entry names the entry, then gives the error box's text.
    {"ConversionErrorInE3", {"9", "20", "abc", "10", "10", "40", "5", "10"}, 1, "", notANumber(3, "abc")},
    {"ConversionErrorInE6", {"9", "20", "5", "10", "10", "abc", "5", "10"}, 1, "", notANumber(6, "abc")},
    {"EmptyEntry", {"9", "", "5", "10", "10", "40", "5", "10"}, 1, "", notANumber(2, "")},
    {"PercentAndQuoteQuotedAsTheyAre", {"9", "20", "5", "10", "10", "40", "5", "%s%n'%d"}, 1, "",
     notANumber(8, "%s%n'%d")},
    {"ValidUtf8QuotedAsItIs", {"9", "20", "5", "10", "10", "40", "5", "\xce\xa9"}, 1, "", notANumber(8, "\xce\xa9")},

    // Echoed entries are escaped: no control character reaches the terminal.
    {"InvalidUtf8Escaped", {"9", "20", "5", "10", "\xff\xfe", "40", "5", "10"}, 1, "",
     notANumber(5, "\\xff\\xfe")},
    {"EscapeSequenceEscaped", {"\x1b]0;owned\x07\x1b[2J", "20", "5", "10", "10", "40", "5", "10"}, 1, "",
     notANumber(1, "\\x1b]0;owned\\x07\\x1b[2J")},
    {"LineEndAndTabEscaped", {"9", "20\nfake line", "5", "10", "10", "40", "5", "10"}, 1, "",
     notANumber(2, "20\\x0afake line")},
    {"DeleteAndC1ControlEscaped", {"9", "20", "5", "\x7f\xc2\x9b", "10", "40", "5", "10"}, 1, "",
     notANumber(4, "\\x7f\\xc2\\x9b")},
    {"BackslashDoubled", {"9", "20", "5", "10", "10", "40", "5", "\\x1b"}, 1, "", notANumber(8, "\\\\x1b")},
    {"OverflowInE1", {"1e39", "20", "5", "10", "10", "40", "5", "10"}, 1, "",
     entryError(1, "Floating point overflow.")},
    {"FirstFailingEntryWins", {"9", "abc", "1e39", "10", "10", "40", "5", "10"}, 1, "", notANumber(2, "abc")},
    {"OverflowReportedBeforeTheNextEntryIsRead", {"9", "1e39", "abc", "10", "10", "40", "5", "10"}, 1, "",
     entryError(2, "Floating point overflow.")},
    // An error of the calculation itself belongs to no entry: the error box's text alone.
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
    // A number written with the other mark gets a hint how to write it.
    {"CommaRejectedUnderPoint", {"5,6", "10", "0", "10", "15", "30", "3", "20"}, 1, "",
     notANumber(1, "5,6") + "  The decimal mark is '.'; write 5.6, or use --decimal-mark ','\n"},
    {"CommaHintWithoutTheBlanks", {"9", "20", "5", "10", "10", "40", "5", " 1,5e1 "}, 1, "",
     notANumber(8, " 1,5e1 ") + "  The decimal mark is '.'; write 1.5e1, or use --decimal-mark ','\n"},
    {"CommaHintUnderAnExplicitPoint", {"--decimal-mark=.", "9", "20", "5", "10", "10", "-4,5", "5", "10"}, 1, "",
     notANumber(6, "-4,5") + "  The decimal mark is '.'; write -4.5, or use --decimal-mark ','\n"},
    {"NoHintForTwoCommas", {"1,000,000", "10", "0", "10", "15", "30", "3", "20"}, 1, "", notANumber(1, "1,000,000")},
    {"NoHintForWhatIsNoNumberEitherWay", {"9", "20", "5", "10", "10", "40", "5", "1,5x"}, 1, "",
     notANumber(8, "1,5x")},
    {"NoHintForAnOverflow", {"9", "20", "5", "10", "10", "40", "5", "1,5e39"}, 1, "", notANumber(8, "1,5e39")},
    {"DecimalMarkComma", {"--decimal-mark", ",", "5,6", "10", "0", "10", "15", "30", "3", "20"}, 0,
     resultsShown("4", "8", "116", "0,10"), ""},
    {"DecimalMarkCommaJoined", {"--decimal-mark=,", "5,6", "10", "0", "10", "15", "30", "3", "20"}, 0,
     resultsShown("4", "8", "116", "0,10"), ""},
    {"PointRejectedUnderDecimalMarkComma", {"--decimal-mark", ",", "5.6", "10", "0", "10", "15", "30", "3", "20"},
     1, "", notANumber(1, "5.6") + "  The decimal mark is ','; write 5,6, or use --decimal-mark '.'\n"},

    {"Version", {"--version"}, 0, kVersion, ""},
    {"VersionBeforeEntries", {"--version", "1", "2"}, 0, kVersion, ""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, ArgumentMode, testing::ValuesIn(kArgumentCases),
                         [](const testing::TestParamInfo<ArgumentCase>& row) { return row.param.name; });

// Wrong usage: the problem, the usage lines and where to find help, on
// standard error, exit code 2. A problem that would be wider than 80 columns
// goes on in a second line.
struct UsageCase {
    // Must be unique within this table only; the Width table has a NoArguments row too, under
    // another suite name.
    const char* name;
    // What counts as an entry is part of these rows: options and their values do not, but what
    // follows "--" does. {"9", "20", "5", "10", "--", "10", "40", "5", "10", "--sheet"} has nine,
    // because --sheet comes after the mark; with --sheet and --decimal-mark=. among seven numbers
    // the count stays seven.
    Arguments arguments;
    // Just the part between "voltira-calc: " and the usage lines, without a line end after it. A
    // problem on two lines carries its own "\n" and the four blanks that indent the second line.
    std::string problem;
};

void PrintTo(const UsageCase& row, std::ostream* os) { *os << row.name << describe(row.arguments); }

class UsageError : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageError, NamesTheProblemAndTheUsage) {
    const UsageCase& row = GetParam();
    const ProgramRun run = runProgram(kProgram, row.arguments);
    EXPECT_EQ(run.exitCode, 2) << "arguments:" << describe(row.arguments);
    // Also holds where eight good entries precede the bad option: the program must look at the
    // whole command line before it prints a result.
    EXPECT_EQ(run.out, "") << "arguments:" << describe(row.arguments);
    // Compared in full, so a change to the usage lines shows up in all of these rows and, for the
    // first two of those lines, in the Help test as well.
    EXPECT_EQ(run.err, "voltira-calc: " + row.problem +
                           "\nUsage: voltira-calc [OPTION]... [--] E1 E2 E3 E4 E5 E6 E7 E8\n"
                           "       voltira-calc [OPTION]... --batch\n"
                           "Try 'voltira-calc --help'.\n")
        << "arguments:" << describe(row.arguments);
}

// clang-format off
const UsageCase kUsageCases[] = {
    {"NoArguments", {}, "expected 8 entry texts, found 0"},
    {"OnlyDashDash", {"--"}, "expected 8 entry texts, found 0"},
    {"SevenEntries", {"9", "20", "5", "10", "10", "40", "5"}, "expected 8 entry texts, found 7"},
    {"NineEntries", {"9", "20", "5", "10", "10", "40", "5", "10", "1"}, "expected 8 entry texts, found 9"},
    {"SevenEntriesAfterAnOption", {"--decimal-mark", ",", "-9", "20", "5", "10", "10", "40", "5"},
     "expected 8 entry texts, found 7"},
    {"SevenEntriesAroundOptions", {"9", "--sheet", "20", "5", "10", "--decimal-mark=.", "10", "40", "5"},
     "expected 8 entry texts, found 7"},
    {"NineEntriesAcrossDashDash", {"9", "20", "5", "10", "--", "10", "40", "5", "10", "--sheet"},
     "expected 8 entry texts, found 9"},
    {"UnknownOption", {"--bogus", "9", "20", "5", "10", "10", "40", "5", "10"}, "unknown option '--bogus'"},
    {"UnknownOptionAfterTheEntries", {"9", "20", "5", "10", "10", "40", "5", "10", "--bogus"},
     "unknown option '--bogus'"},
    {"UnknownOptionBeforeHelp", {"--bogus", "--help"}, "unknown option '--bogus'"},
    {"UnknownOptionWithPercent", {"--%s%n", "9", "20", "5", "10", "10", "40", "5", "10"},
     "unknown option '--%s%n'"},
    // --decimal-mark takes the point or the comma, nothing else.
    {"DecimalMarkWithoutCharacter", {"--decimal-mark"}, "--decimal-mark needs '.' or ','"},
    {"DecimalMarkLastAfterTheEntries", {"9", "20", "5", "10", "10", "40", "5", "10", "--decimal-mark"},
     "--decimal-mark needs '.' or ','"},
    {"DecimalMarkOfTwoCharacters", {"--decimal-mark", ",,", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--decimal-mark takes '.' or ',', not ',,'"},
    {"DecimalMarkEmpty", {"--decimal-mark", "", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--decimal-mark takes '.' or ',', not ''"},
    {"DecimalMarkJoinedEmpty", {"--decimal-mark=", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--decimal-mark takes '.' or ',', not ''"},
    {"DecimalMarkOfTwoBytesUtf8", {"--decimal-mark", "\xd9\xab", "1", "2", "3", "4", "5", "6", "7", "8"},
     "--decimal-mark takes '.' or ',', not '\xd9\xab'"},
    {"DecimalMarkOtherByte", {"--decimal-mark", ";", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--decimal-mark takes '.' or ',', not ';'"},
    {"DecimalMarkJoinedSpace", {"--decimal-mark= ", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--decimal-mark takes '.' or ',', not ' '"},
    {"DecimalMarkFollowedByAnOption", {"--decimal-mark", "--sheet", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--decimal-mark takes '.' or ',', not '--sheet'"},
    {"DecimalMarkDash", {"--decimal-mark", "-", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--decimal-mark takes '.' or ',', not '-'"},
    {"BatchWithEntries", {"--batch", "9"},
     "--batch reads the entries from standard input,\n    found 1 on the command line"},
    {"BatchAfterEntries", {"9", "20", "--batch"},
     "--batch reads the entries from standard input,\n    found 2 on the command line"},
    {"UnknownOptionWithEscapeSequence", {"--\x1b[2J", "9", "20", "5", "10", "10", "40", "5", "10"},
     "unknown option '--\\x1b[2J'"},
    {"DecimalMarkOfControlBytesEscaped", {"--decimal-mark", "\r\n", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--decimal-mark takes '.' or ',', not '\\x0d\\x0a'"},
    {"PlotWithoutFileName", {"--plot"}, "--plot needs a file name"},
    {"PlotWithEmptyFileName", {"--plot=", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--plot needs a file name, not ''"},
    {"PlotWithBatch", {"--plot", "x.svg", "--batch"}, "--plot draws one design and cannot be used with --batch"},
    // A file name that begins with '-' is far more often a forgotten name:
    // "--plot --sheet" must not write a file named "--sheet".
    {"PlotFollowedByAnOption", {"--plot", "--sheet", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--plot needs a file name, not '--sheet'\n    (write a name that begins with '-' as ./--sheet)"},
    {"PlotFollowedByADash", {"--plot", "-", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--plot needs a file name, not '-'\n    (write a name that begins with '-' as ./-)"},
    {"PlotJoinedNameWithDash", {"--plot=-x.svg", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--plot needs a file name, not '-x.svg'\n    (write a name that begins with '-' as ./-x.svg)"},
    {"PlotFollowedByANegativeEntry", {"9", "--plot", "-3", "5", "10", "10", "40", "5", "10"},
     "--plot needs a file name, not '-3'\n    (write a name that begins with '-' as ./-3)"},
    {"PlotLastWithoutFileName", {"9", "20", "5", "10", "10", "40", "5", "10", "--plot"}, "--plot needs a file name"},
    {"SpiceWithoutFileName", {"9", "20", "5", "10", "10", "40", "5", "10", "--spice"}, "--spice needs a file name"},
    {"SpiceWithEmptyFileName", {"--spice=", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--spice needs a file name, not ''"},
    {"SpiceFollowedByAnOption", {"--spice", "--sheet", "9", "20", "5", "10", "10", "40", "5", "10"},
     "--spice needs a file name, not '--sheet'\n    (write a name that begins with '-' as ./--sheet)"},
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
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, UsageError, testing::ValuesIn(kUsageCases),
                         [](const testing::TestParamInfo<UsageCase>& row) { return row.param.name; });

TEST(Help, GoesToStandardOutputWithExitCodeZero) {
    // Help wins wherever it stands here, also beside too few entries, so {"1", "2", "-h"} must not
    // end in the usage error for a wrong count. An unknown option ahead of it is a different
    // matter and has its own usage row.
    for (const Arguments& arguments : {Arguments{"--help"}, Arguments{"-h"}, Arguments{"--decimal-mark", ",", "--help"},
                                       Arguments{"--help", "1", "2"}, Arguments{"1", "2", "-h"}}) {
        const ProgramRun run = runProgram(kProgram, arguments);
        EXPECT_EQ(run.exitCode, 0) << "arguments:" << describe(arguments);
        EXPECT_EQ(run.err, "") << "arguments:" << describe(arguments);
        // rfind with position 0 looks at the very start and nowhere else: it returns 0 when the
        // text begins so and npos otherwise. The rest of the help may change without touching this
        // check.
        EXPECT_EQ(run.out.rfind("Usage: voltira-calc [OPTION]... [--] E1 E2 E3 E4 E5 E6 E7 E8\n"
                                "       voltira-calc [OPTION]... --batch\n",
                                0),
                  0u)
            << "arguments:" << describe(arguments) << "\nstdout:\n"
            << run.out;
        // Spot checks for things a user has to find in the help, in no fixed order. The indexes
        // count from 0, so the two captions are those of entries 4 and 8. "\\xHH" has a single
        // backslash in the text.
        for (const char* mentioned : {"--batch", "--decimal-mark", "--version", "1048576", "--sheet", "--json",
                                      "--plot", "--jobs", "\\xHH", "-h, --help", kCaptions[3], kCaptions[7]}) {
            EXPECT_NE(run.out.find(mentioned), std::string::npos) << "help does not mention " << mentioned;
        }
    }
}

// Each entry named with its own caption, whichever it is.
TEST(EntryError, NamesEachEntryByNumberAndCaption) {
    for (int number = 1; number <= 8; ++number) {
        // Made anew in each pass, so the other seven entries are good and the error can come from
        // the one replaced. For number 3 the list is 9, 20, x, 10, 10, 40, 5, 10.
        Arguments arguments = {"9", "20", "5", "10", "10", "40", "5", "10"};
        arguments[static_cast<std::size_t>(number - 1)] = "x";
        const ProgramRun run = runProgram(kProgram, arguments);
        EXPECT_EQ(run.exitCode, 1) << "arguments:" << describe(arguments);
        EXPECT_EQ(run.out, "") << "arguments:" << describe(arguments);
        EXPECT_EQ(run.err, notANumber(number, "x")) << "arguments:" << describe(arguments);
    }
}

// Every line that the program writes of its own fits a terminal of 80
// columns: the help, the usage errors, the entry errors with their hint, and
// the sheet with numbers as long as they get.
std::size_t columnsOf(const std::string& line) {
    std::size_t count = 0;
    for (const char c : line) {
        // In UTF-8 the bytes after the first of a character have the form 10xxxxxx and are left
        // out. For "\xce\xa9", 0xCE & 0xC0 is 0xC0 and counts, 0xA9 & 0xC0 is 0x80 and does not:
        // one column for two bytes. Characters that are drawn double width or combine with others
        // still count as one.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// Holds no expected output or exit code, so rows that succeed and rows that fail can stand side by
// side; the test looks at line lengths alone.
struct WidthCase {
    const char* name;
    Arguments arguments;
};

void PrintTo(const WidthCase& row, std::ostream* os) { *os << row.name << describe(row.arguments); }

class Width : public testing::TestWithParam<WidthCase> {};

TEST_P(Width, EveryLineWithin80Columns) {
    const WidthCase& row = GetParam();
    const ProgramRun run = runProgram(kProgram, row.arguments);
    // Without this a program that prints nothing would pass, as there would be no line to measure.
    EXPECT_NE(run.out + run.err, "") << "arguments:" << describe(row.arguments);
    for (const std::string* text : {&run.out, &run.err}) {
        std::size_t start = 0;
        // `start` is the beginning of a line. With "ab\ncd\n", six bytes, it goes 0, 3, 6 and
        // stops, so the final line end does not add an empty line; for empty text the loop is not
        // entered at all.
        while (start < text->size()) {
            std::size_t end = text->find('\n', start);
            // A last line without a line end is measured too; `start` then becomes size + 1, which
            // ends the loop.
            if (end == std::string::npos) end = text->size();
            const std::string line = text->substr(start, end - start);
            EXPECT_LE(columnsOf(line), 80u) << "arguments:" << describe(row.arguments) << "\nline: " << line;
            start = end + 1;
        }
    }
}

// clang-format off
const WidthCase kWidthCases[] = {
    {"Help", {"--help"}},
    {"NoArguments", {}},
    {"BatchWithEntries", {"9", "20", "5", "10", "10", "40", "5", "10", "--batch"}},
    {"PlotWithBatch", {"--batch", "--plot", "design.svg"}},
    {"PlotFollowedByAnOption", {"--plot", "--sheet", "9", "20", "5", "10", "10", "40", "5", "10"}},
    {"DecimalMarkWrong", {"--decimal-mark", "--sheet", "9", "20", "5", "10", "10", "40", "5", "10"}},
    {"UnknownOption", {"--decimal-point", ",", "9", "20", "5", "10", "10", "40", "5", "10"}},
    {"ErrorInE8WithHint", {"9", "20", "5", "10", "10", "40", "5", "10,5"}},
    {"ErrorInE4WithHint", {"--decimal-mark", ",", "9", "20", "5", "10.5", "10", "40", "5", "10"}},
    {"OverflowInE6", {"9", "20", "5", "10", "10", "1e39", "5", "10"}},
    {"SheetComputed", {"--sheet", "9", "20", "5", "10", "10", "40", "5", "10"}},
    {"SheetOfTinyValues", {"--sheet", "1e-30", "2e-30", "1e-31", "10", "10", "3e-30", "1e-31", "1e-20"}},
    {"SheetOfHugeValues", {"--sheet", "3e7", "2e7", "1", "10", "10", "3e7", "1", "1e6"}},
    {"SheetOfLongFractions", {"--sheet", "5.123457", "33.33333", "1.234567", "9.87654", "12.34567", "123.4567",
                              "7.654321", "12.34567"}},
    {"SheetOfUnsuitableDiode", {"--sheet", "9", "20", "0", "10", "10", "20", "5", "10"}},
    {"SheetOfUnsuitableDiodeWithComma", {"--sheet", "--decimal-mark", ",", "9,123457", "20,12345", "0,1234567",
                                         "10,12345", "10,12345", "20,12345", "5,123457", "10,12345"}},
    {"SheetOfInvalidInput", {"--sheet", "9", "20", "5", "10", "10", "40", "-1", "10"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, Width, testing::ValuesIn(kWidthCases),
                         [](const testing::TestParamInfo<WidthCase>& row) { return row.param.name; });

TEST(Output, WriteFailureGivesExitCodeThree) {
#ifdef _WIN32
    // GTEST_SKIP returns from the test, so what follows is compiled on Windows but not run.
    GTEST_SKIP() << "Windows has no device that is always full";
#endif
    ChildOptions toFullDevice;
    // A device of Linux on which writes fail as if the disk were full. It becomes the program's
    // standard output, so `run.out` stays out of the checks below and standard error tells what
    // happened.
    toFullDevice.outputPath = "/dev/full";
    // Good entries, the same as in the Computed row, which expects exit code 0, so it is the
    // failed write that has to turn the code into 3.
    const Arguments arguments = {"9", "20", "5", "10", "10", "40", "5", "10"};
    const ProgramRun run = runProgram(kProgram, arguments, {}, toFullDevice);
    EXPECT_EQ(run.exitCode, 3) << "stderr: " << run.err;
    // Only the beginning is compared; the reason that follows the colon is left open.
    EXPECT_EQ(run.err.rfind("voltira-calc: cannot write the results: ", 0), 0u) << "stderr: " << run.err;
}

}  // namespace
