// voltira-calc: designs a Zener-diode shunt regulator from the eight entry
// texts of the Voltira window, with the window's number rules, and prints
// what the window would show; on request also the design sheet (--sheet),
// as JSON (--json), and a picture of the design (--plot FILE.svg).
//
// Options may stand anywhere among the entries. An argument that begins with
// "--", and "-h", is an option (an unknown one is a usage error); every other
// argument, such as "-3" or "5", is the next entry, so a negative number
// stays an entry wherever it stands. "--" ends the options: every argument
// after it is an entry, even one that begins with "--".
//
// Every text that comes from the user and is written back (an entry quoted in
// an error, an unknown option, the plot's file name) is escaped with
// escapeText, so that it cannot send control sequences to a terminal. The
// program's own texts fit 80 columns (TextColumns.h).

#include "Answer.h"
#include "AtomicFile.h"
#include "Batch.h"
#include "Captions.h"
#include "DecimalMark.h"
#include "Exceptions.h"
#include "FloatMode.h"
#include "Numbers.h"
#include "Plot.h"
#include "SafeText.h"
#include "SheetText.h"
#include "SystemIo.h"
#include "TextColumns.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>
#include <unistd.h>

namespace {

constexpr int kExitAnswered = 0;
constexpr int kExitDesignError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInputOutput = 3;

constexpr const char* kUsageLines =
    "Usage: voltira-calc [OPTION]... [--] E1 E2 E3 E4 E5 E6 E7 E8\n"
    "       voltira-calc [OPTION]... --batch\n";

// Writes `text` as it is: the callers have escaped what came from the user.
bool writeText(std::FILE* stream, std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// The entry's caption as the window shows it beside the entry box; the two
// deviations carry the heading above their pair of boxes.
//   0 -> "Stabilized voltage Uctab = Un, V";   3 -> "Deflection of Uinput from nominal, %, lower"
std::string entryCaption(std::size_t index)
{
    std::string caption = (index == 3 || index == 4) ? "Deflection of Uinput from nominal, %, " : "";
    return caption + kEntryCaptions[index];
}

std::string helpText()
{
    std::string text = std::string(kUsageLines) +
        "       voltira-calc -h | --help | --version\n"
        "\n"
        "Designs a Zener-diode shunt voltage regulator the way the Voltira window does\n"
        "and prints its message and its four results. The entries, in the window's\n"
        "order:\n";
    for (std::size_t i = 0; i < 8; ++i) {
        text += "  E";
        text += static_cast<char>('1' + i);
        text += "  ";
        text += entryCaption(i);
        text += '\n';
    }
    text +=
        "\n"
        "Options may stand anywhere among the entries. An argument beginning with \"--\"\n"
        "is an option, and so is -h; every other argument (such as -3) is an entry.\n"
        "\"--\" ends the options: every argument after it is an entry.\n"
        "  --decimal-mark C  the decimal separator of entries and results, '.' or ',';\n"
        "                    by default the one of the user's locale\n"
        "  --sheet           after the results, the design sheet: input range, diode\n"
        "                    current at the corners, load unplugged, dissipations and\n"
        "                    ratings, output swing, standard E24/E96 resistors,\n"
        "                    efficiency; or why the design is not computed\n"
        "  --json            one JSON object per design: outcome, results, error, and\n"
        "                    with --sheet the sheet's numbers in SI units\n"
        "  --plot FILE       draw the design as an SVG picture into FILE: diode current\n"
        "                    and output voltage over the input range (not with --batch).\n"
        "                    FILE is replaced whole or, when writing fails, left as it\n"
        "                    was; a name beginning with '-' is written as ./-name\n"
        "  --batch           read one design per line of standard input, the eight\n"
        "                    entries separated by tabs, and write one line per design:\n"
        "                    Computed, InvalidInput or DiodeUnsuitable and the four\n"
        "                    results, or error and its message, separated by tabs; with\n"
        "                    --sheet the sheet's numbers follow as name=value fields.\n"
        "                    An empty line, a line of blanks or one that begins with #\n"
        "                    is written back as it is. A line longer than 1048576 bytes\n"
        "                    is answered as an error.\n"
        "  -h, --help        show this text\n"
        "  --version         show the program's name and version\n"
        "\n"
        "An error in an entry names the entry: its number and its caption.\n"
        "Echoed entry texts are escaped: a control character, DEL or a byte that is not\n"
        "UTF-8 text is written as \\xHH, a backslash as \\\\.\n"
        "\n"
        "Exit status: 0 answered; 1 an entry is not a number or a value left the\n"
        "floating-point range (message on standard error, or as JSON with --json), or\n"
        "--plot was given for a design that is not computed; 2 wrong usage; 3 reading\n"
        "or writing failed.\n";
    return text;
}

int usageError(std::string_view problem)
{
    std::string text = "voltira-calc: ";
    text += escapeText(problem);
    text += '\n';
    text += kUsageLines;
    text += "Try 'voltira-calc --help'.\n";
    writeText(stderr, fitToColumns(text));
    return kExitUsage;
}

struct CommandLine {
    bool help = false;
    bool version = false;
    bool batch = false;
    bool sheet = false;
    bool json = false;
    bool hasDecimalMark = false;
    char decimalMark = '.';
    bool hasPlot = false;
    std::string plotPath;
    std::vector<const char*> entries;
};

// An argument that is read as an option until "--": "-h", "--" and anything
// beginning with "--". "-3", "-" and "-.5" are entries.
bool isOptionLike(std::string_view argument)
{
    return argument == "-h" || argument.substr(0, 2) == "--";
}

bool isOption(std::string_view argument, std::string_view name)
{
    return argument == name || (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
                                argument[name.size()] == '=');
}

// The value of an option "--name VALUE" or "--name=VALUE"; false when the
// option is missing its value.
bool optionValue(int argc, char** argv, int& index, std::string_view name, std::string_view& value)
{
    const std::string_view argument = argv[index];
    if (argument.size() > name.size()) {
        value = argument.substr(name.size() + 1);
        return true;
    }
    if (index + 1 >= argc) return false;
    value = argv[++index];
    return true;
}

// Reads the options and gathers the entries in order; returns an empty text,
// or what is wrong with the options.
std::string readArguments(int argc, char** argv, CommandLine& line)
{
    bool optionsEnded = false;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (optionsEnded || !isOptionLike(argument)) {
            line.entries.push_back(argv[index]);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--version") {
            line.version = true;
        } else if (argument == "--batch") {
            line.batch = true;
        } else if (argument == "--sheet") {
            line.sheet = true;
        } else if (argument == "--json") {
            line.json = true;
        } else if (isOption(argument, "--decimal-mark")) {
            std::string_view mark;
            if (!optionValue(argc, argv, index, "--decimal-mark", mark)) return "--decimal-mark needs '.' or ','";
            if (mark != "." && mark != ",") return "--decimal-mark takes '.' or ',', not '" + std::string(mark) + "'";
            line.hasDecimalMark = true;
            line.decimalMark = mark[0];
        } else if (isOption(argument, "--plot")) {
            std::string_view path;
            if (!optionValue(argc, argv, index, "--plot", path)) return "--plot needs a file name";
            if (path.empty()) return "--plot needs a file name, not ''";
            // "--plot --sheet" is a forgotten file name far more often than a
            // file really named "--sheet".
            if (path[0] == '-') {
                return "--plot needs a file name, not '" + std::string(path) +
                       "' (write a name that begins with '-' as ./" + std::string(path) + ")";
            }
            line.hasPlot = true;
            line.plotPath = path;
        } else {
            return "unknown option '" + std::string(argument) + "'";
        }
    }
    return {};
}

std::string answerText(const DesignAnswer& answer, bool withSheet)
{
    std::string text;
    if (answer.outcome == CalculationOutcome::InvalidInput) {
        text += kMessageCheckInput;
        text += '\n';
    } else if (answer.outcome == CalculationOutcome::DiodeUnsuitable) {
        text += kMessageChangeDiode;
        text += '\n';
        text += kMessageChangeDiodeMore;
        text += '\n';
    }
    for (std::size_t i = 0; i < answer.results.size(); ++i) {
        text += kResultCaptions[i];
        text += ": ";
        text += isPlainText(answer.results[i]) ? answer.results[i] : escapeText(answer.results[i]);
        text += '\n';
    }
    if (withSheet && answer.sheet) {
        text += '\n';
        text += fitToColumns(formatSheetText(*answer.sheet));
    }
    return text;
}

// The entry that the design stopped at: the first one readEntry refuses, and
// whether it refused the text itself (rather than a value beyond the single
// range). Nothing when every entry reads, that is when the error came from
// the calculation.
struct RefusedEntry {
    std::size_t index;
    bool notANumber;
};

std::optional<RefusedEntry> firstRefusedEntry(const EntryTexts& texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        try {
            readEntry(texts[i]);
        } catch (const EConvertError&) {
            resetFloatUnit();
            return RefusedEntry{i, true};
        } catch (const Exception&) {
            resetFloatUnit();
            return RefusedEntry{i, false};
        }
    }
    return std::nullopt;
}

// A hint for a number written with the other decimal mark: empty, or a line
// that tells how to write it.
//   ("1,5", '.') -> "  The decimal mark is '.'; write 1.5, or use --decimal-mark ','\n"
//   ("1.5", ',') -> "  The decimal mark is ','; write 1,5, or use --decimal-mark '.'\n"
//   ("1,000,000", '.') -> ""  (not a number with either mark);  ("abc", '.') -> ""
std::string otherMarkHint(std::string_view text, char mark)
{
    if (mark != '.' && mark != ',') return {};
    const char other = mark == '.' ? ',' : '.';
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos || text.find(other) == std::string_view::npos) return {};
    std::string rewritten(text.substr(first, text.find_last_not_of(' ') + 1 - first));
    for (char& c : rewritten) {
        if (c == other) c = mark;
    }
    try {
        readEntry(rewritten);
    } catch (const Exception&) {
        resetFloatUnit();
        return {};
    }
    return std::string("  The decimal mark is '") + mark + "'; write " + rewritten + ", or use --decimal-mark '" +
           other + "'\n";
}

// The error of a design from the command line, for standard error: with the
// entry it stopped at, when it stopped at one.
//   voltira-calc: entry 6 (Maximum current to stabilizations through VD1, mA):
//     'abc' is not a valid floating point value.
std::string designErrorText(const EntryTexts& texts, const std::string& error, char mark)
{
    const std::optional<RefusedEntry> refused = firstRefusedEntry(texts);
    if (!refused) return error + "\n";
    std::string text = "voltira-calc: entry " + std::to_string(refused->index + 1) + " (" +
                       entryCaption(refused->index) + "):\n  " + error + "\n";
    if (refused->notANumber) text += otherMarkHint(texts[refused->index], mark);
    return text;
}

// Writes the picture to `path`, used as nothing but a file name, in place of
// what was there. Returns an empty text or what went wrong.
std::string writePlot(const std::string& path, const std::string& svg)
{
    try {
        writeFileAtomically(path, svg);
        return {};
    } catch (const std::system_error& failure) {
        return "cannot write the plot '" + escapeText(path) + "': " + failure.code().message();
    }
}

// One design from the command line, printed as the window shows it.
int designFromArguments(const CommandLine& line, char mark)
{
    EntryTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = line.entries[i];
    const DesignAnswer answer = answerDesign(texts, line.sheet || line.hasPlot);

    if (answer.error && !line.json) {
        writeText(stderr, designErrorText(texts, *answer.error, mark));
        return kExitDesignError;
    }
    DesignAnswer shown = answer;
    if (!line.sheet) shown.sheet.reset();
    const std::string text = line.json ? answerJson(shown) + "\n" : answerText(shown, line.sheet);
    if (!writeText(stdout, text) || std::fflush(stdout) != 0) {
        std::perror("voltira-calc: cannot write the results");
        return kExitInputOutput;
    }
    if (answer.error) return kExitDesignError;

    if (line.hasPlot) {
        const auto* computed = answer.sheet ? std::get_if<ComputedSheet>(&*answer.sheet) : nullptr;
        if (!computed) {
            writeText(stderr, std::string("voltira-calc: no plot written: the design is ") +
                                  outcomeName(answer.outcome) + "\n");
            return kExitDesignError;
        }
        const std::string problem = writePlot(line.plotPath, plotSvg(*computed));
        if (!problem.empty()) {
            writeText(stderr, "voltira-calc: " + problem + "\n");
            return kExitInputOutput;
        }
    }
    return kExitAnswered;
}

int run(int argc, char** argv)
{
    resetFloatUnit();
    loadDecimalMark();

    CommandLine line;
    const std::string problem = readArguments(argc, argv, line);
    if (!problem.empty()) return usageError(problem);
    const std::size_t entryCount = line.entries.size();

    if (line.help || line.version) {
        const bool written =
            writeText(stdout, line.help ? helpText() : std::string("voltira-calc " VOLTIRA_VERSION "\n"));
        if (!written || std::fflush(stdout) != 0) return kExitInputOutput;
        return kExitAnswered;
    }
    if (line.hasDecimalMark) decimalMark = line.decimalMark;

    if (line.batch) {
        if (entryCount != 0) {
            return usageError("--batch reads the entries from standard input, found " +
                              std::to_string(entryCount) + " on the command line");
        }
        if (line.hasPlot) return usageError("--plot draws one design and cannot be used with --batch");
        std::fflush(stdout);
        BatchOptions options;
        options.json = line.json;
        options.sheet = line.sheet;
        runBatch(STDIN_FILENO, STDOUT_FILENO, options);
        return kExitAnswered;
    }
    if (entryCount != 8) {
        return usageError("expected 8 entry texts, found " + std::to_string(entryCount));
    }
    return designFromArguments(line, decimalMark);
}

}  // namespace

int main(int argc, char** argv)
{
    useBinaryStandardStreams();
    try {
        return run(argc, argv);
    } catch (const std::exception& failure) {
        std::string text = "voltira-calc: ";
        text += failure.what();
        text += '\n';
        writeText(stderr, text);
        return kExitInputOutput;
    }
}
