// voltira-calc: designs a Zener-diode shunt regulator from the eight entry
// texts of the Voltira window, with the window's number rules, and prints
// what the window would show.
//
// Options stand before the entries. There, an argument that begins with "--"
// is an option (an unknown one is a usage error); the first argument that
// does not, such as "-3" or "5", begins the entries, and "--" ends the
// options explicitly so that an entry may itself begin with "--".

#include "Batch.h"
#include "Captions.h"
#include "Design.h"
#include "ErrorText.h"
#include "Exceptions.h"
#include "FloatMode.h"
#include "Numbers.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr int kExitAnswered = 0;
constexpr int kExitDesignError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInputOutput = 3;

// Writes `text` as it is: entry texts may hold any byte, "%" included.
bool writeText(std::FILE* stream, std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

std::string usageText()
{
    std::string text =
        "Usage: voltira-calc [--decimal-mark C] [--] E1 E2 E3 E4 E5 E6 E7 E8\n"
        "       voltira-calc [--decimal-mark C] --batch\n"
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
        "  --batch           read one design per line of standard input, the eight\n"
        "                    entries separated by tabs, and write one line per design:\n"
        "                    Computed, InvalidInput or DiodeUnsuitable and the four\n"
        "                    results, or error and its message, separated by tabs.\n"
        "                    A line longer than 1048576 bytes is answered as an error.\n"
        "  --help            show this text\n"
        "  --version         show the version\n"
        "\n"
        "Exit status: 0 answered; 1 an entry is not a number or a value left the\n"
        "floating-point range (message on standard error); 2 wrong usage; 3 reading or\n"
        "writing failed.\n";
    return text;
}

int usageError(std::string_view problem)
{
    std::string text = "voltira-calc: ";
    text += problem;
    text += "\n\n";
    text += usageText();
    writeText(stderr, text);
    return kExitUsage;
}

struct CommandLine {
    bool help = false;
    bool version = false;
    bool batch = false;
    bool hasDecimalMark = false;
    char decimalMark = '.';
    int firstEntry = 0;  // index into argv
};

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
        } else if (argument == "--decimal-mark" || argument.substr(0, 15) == "--decimal-mark=") {
            std::string_view mark;
            if (argument.size() > 14) {
                mark = argument.substr(15);
            } else if (index + 1 < argc) {
                mark = argv[++index];
            } else {
                return "--decimal-mark needs a character";
            }
            if (mark.size() != 1) {
                return "--decimal-mark takes exactly one character, not '" + std::string(mark) + "'";
            }
            line.hasDecimalMark = true;
            line.decimalMark = mark[0];
        } else {
            return "unknown option '" + std::string(argument) + "'";
        }
        ++index;
    }
    line.firstEntry = index;
    return {};
}

// One design from the command line, printed as the window shows it.
int designFromArguments(char** entries)
{
    EntryTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = entries[i];

    DesignTexts design;
    try {
        design = designFromTexts(texts);
    } catch (const Exception& error) {
        resetFloatUnit();
        writeText(stderr, errorBoxText(error.message()) + "\n");
        return kExitDesignError;
    }

    std::string text;
    if (design.outcome == CalculationOutcome::InvalidInput) {
        text += kMessageCheckInput;
        text += '\n';
    } else if (design.outcome == CalculationOutcome::DiodeUnsuitable) {
        text += kMessageChangeDiode;
        text += '\n';
        text += kMessageChangeDiodeMore;
        text += '\n';
    }
    for (std::size_t i = 0; i < design.results.size(); ++i) {
        text += kResultCaptions[i];
        text += ": ";
        text += design.results[i];
        text += '\n';
    }
    if (!writeText(stdout, text) || std::fflush(stdout) != 0) {
        std::perror("voltira-calc: cannot write the results");
        return kExitInputOutput;
    }
    return kExitAnswered;
}

int run(int argc, char** argv)
{
    resetFloatUnit();
    loadDecimalMark();

    CommandLine line;
    const std::string problem = readOptions(argc, argv, line);
    if (!problem.empty()) return usageError(problem);
    const int entryCount = argc - line.firstEntry;

    if (line.help || line.version) {
        const bool written = writeText(stdout, line.help ? usageText() : std::string(VOLTIRA_VERSION "\n"));
        if (!written || std::fflush(stdout) != 0) return kExitInputOutput;
        return kExitAnswered;
    }
    if (line.hasDecimalMark) decimalMark = line.decimalMark;

    if (line.batch) {
        if (entryCount != 0) {
            return usageError("--batch reads the entries from standard input, found " +
                              std::to_string(entryCount) + " on the command line");
        }
        std::fflush(stdout);
        runBatch(STDIN_FILENO, STDOUT_FILENO);
        return kExitAnswered;
    }
    if (entryCount != 8) {
        return usageError("expected 8 entry texts, found " + std::to_string(entryCount));
    }
    return designFromArguments(argv + line.firstEntry);
}

}  // namespace

int main(int argc, char** argv)
{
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
