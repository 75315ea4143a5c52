// voltira-calc: designs a Zener-diode shunt regulator from the eight entry
// texts of the Voltira window, with the window's number rules, and prints
// what the window would show; on request also the design sheet (--sheet),
// as JSON (--json), and a picture of the design (--plot FILE.svg).
//
// Options stand before the entries. There, an argument that begins with "--"
// is an option (an unknown one is a usage error); the first argument that
// does not, such as "-3" or "5", begins the entries, and "--" ends the
// options explicitly so that an entry may itself begin with "--".
//
// Every text that comes from the user and is written back (an entry quoted in
// an error, an unknown option, the plot's file name) is escaped with
// escapeText, so that it cannot send control sequences to a terminal.

#include "Answer.h"
#include "Batch.h"
#include "Captions.h"
#include "DecimalMark.h"
#include "FloatMode.h"
#include "Plot.h"
#include "SafeText.h"
#include "SheetText.h"
#include "SystemIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr int kExitAnswered = 0;
constexpr int kExitDesignError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInputOutput = 3;

constexpr const char* kUsageLine =
    "Usage: voltira-calc [OPTION]... [--] E1 E2 E3 E4 E5 E6 E7 E8 | [OPTION]... --batch";

// Writes `text` as it is: the callers have escaped what came from the user.
bool writeText(std::FILE* stream, std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

std::string helpText()
{
    std::string text =
        "Usage: voltira-calc [OPTION]... [--] E1 E2 E3 E4 E5 E6 E7 E8\n"
        "       voltira-calc [OPTION]... --batch\n"
        "       voltira-calc --help | --version\n"
        "\n"
        "Designs a Zener-diode shunt voltage regulator the way the Voltira window does\n"
        "and prints its message and its four results. The entries, in the window's order:\n";
    for (int i = 0; i < 8; ++i) {
        text += "  E";
        text += static_cast<char>('1' + i);
        text += "  ";
        if (i == 3 || i == 4) text += "Deflection of Uinput from nominal, %, ";
        text += kEntryCaptions[i];
        text += '\n';
    }
    text +=
        "\n"
        "Options come before the entries. An argument beginning with \"--\" is an option\n"
        "there; the first one that does not (such as -3) begins the entries, and \"--\"\n"
        "ends the options so that an entry may begin with \"--\".\n"
        "  --decimal-mark C  the decimal separator (one byte) for entries and results;\n"
        "                    by default the one of the user's locale\n"
        "  --sheet           after the results, the design sheet: input range, diode\n"
        "                    current at the corners, load unplugged, dissipations and\n"
        "                    ratings, output swing, standard E24/E96 resistors, efficiency;\n"
        "                    or why the design is not computed\n"
        "  --json            one JSON object per design: outcome, results, error, and\n"
        "                    with --sheet the sheet's numbers in SI units\n"
        "  --plot FILE       draw the design as an SVG picture into FILE: diode current\n"
        "                    and output voltage over the input range (not with --batch)\n"
        "  --batch           read one design per line of standard input, the eight\n"
        "                    entries separated by tabs, and write one line per design:\n"
        "                    Computed, InvalidInput or DiodeUnsuitable and the four\n"
        "                    results, or error and its message, separated by tabs; with\n"
        "                    --sheet the sheet's numbers follow as name=value fields.\n"
        "                    A line longer than 1048576 bytes is answered as an error.\n"
        "  --help            show this text\n"
        "  --version         show the version\n"
        "\n"
        "Echoed entry texts are escaped: a control character, DEL or a byte that is not\n"
        "UTF-8 text is written as \\xHH, a backslash as \\\\.\n"
        "\n"
        "Exit status: 0 answered; 1 an entry is not a number or a value left the\n"
        "floating-point range (message on standard error, or as JSON with --json), or\n"
        "--plot was given for a design that is not computed; 2 wrong usage; 3 reading or\n"
        "writing failed.\n";
    return text;
}

int usageError(std::string_view problem)
{
    std::string text = "voltira-calc: ";
    text += escapeText(problem);
    text += '\n';
    text += kUsageLine;
    text += "\nTry 'voltira-calc --help'.\n";
    writeText(stderr, text);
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
    int firstEntry = 0;  // index into argv
};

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

bool isOption(std::string_view argument, std::string_view name)
{
    return argument == name || (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
                                argument[name.size()] == '=');
}

// Reads the options; returns an empty text, or what is wrong with them.
std::string readOptions(int argc, char** argv, CommandLine& line)
{
    int index = 1;
    while (index < argc) {
        const std::string_view argument = argv[index];
        if (argument == "--") {
            ++index;
            break;
        }
        if (argument.size() <= 2 || argument.substr(0, 2) != "--") break;

        if (argument == "--help") {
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
            if (!optionValue(argc, argv, index, "--decimal-mark", mark)) return "--decimal-mark needs a character";
            if (mark.size() != 1) {
                return "--decimal-mark takes exactly one character, not '" + std::string(mark) + "'";
            }
            line.hasDecimalMark = true;
            line.decimalMark = mark[0];
        } else if (isOption(argument, "--plot")) {
            std::string_view path;
            if (!optionValue(argc, argv, index, "--plot", path)) return "--plot needs a file name";
            if (path.empty()) return "--plot needs a file name, not ''";
            line.hasPlot = true;
            line.plotPath = path;
        } else {
            return "unknown option '" + std::string(argument) + "'";
        }
        ++index;
    }
    line.firstEntry = index;
    return {};
}

std::string answerText(const DesignAnswer& answer, bool withSheet, char decimalMark)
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
        text += formatSheetText(*answer.sheet, decimalMark);
    }
    return text;
}

// Writes the picture to `path`, used as nothing but a file name. Returns an
// empty text or what went wrong.
std::string writePlot(const std::string& path, const std::string& svg)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(svg.data(), static_cast<std::streamsize>(svg.size()));
    if (file) file.close();
    if (file) return {};
    const int error = errno;
    return "cannot write the plot '" + escapeText(path) + "'" +
           (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
}

// One design from the command line, printed as the window shows it, with
// `decimalMark` in the entries and in every number written.
int designFromArguments(char** entries, const CommandLine& line, char decimalMark)
{
    EntryTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = entries[i];
    const DesignAnswer answer = answerDesign(texts, line.sheet || line.hasPlot, decimalMark);

    if (answer.error && !line.json) {
        writeText(stderr, *answer.error + "\n");
        return kExitDesignError;
    }
    DesignAnswer shown = answer;
    if (!line.sheet) shown.sheet.reset();
    const std::string text = line.json ? answerJson(shown) + "\n" : answerText(shown, line.sheet, decimalMark);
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
        errno = 0;
        const std::string problem = writePlot(line.plotPath, plotSvg(*computed, decimalMark));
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

    CommandLine line;
    const std::string problem = readOptions(argc, argv, line);
    if (!problem.empty()) return usageError(problem);
    const int entryCount = argc - line.firstEntry;

    if (line.help || line.version) {
        const bool written = writeText(stdout, line.help ? helpText() : std::string(VOLTIRA_VERSION "\n"));
        if (!written || std::fflush(stdout) != 0) return kExitInputOutput;
        return kExitAnswered;
    }
    const char decimalMark = line.hasDecimalMark ? line.decimalMark : loadDecimalMark();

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
        options.decimalMark = decimalMark;
        runBatch(STDIN_FILENO, STDOUT_FILENO, options);
        return kExitAnswered;
    }
    if (entryCount != 8) {
        return usageError("expected 8 entry texts, found " + std::to_string(entryCount));
    }
    return designFromArguments(argv + line.firstEntry, line, decimalMark);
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
