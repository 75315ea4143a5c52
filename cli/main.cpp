// voltira-calc: designs a Zener-diode shunt regulator from the eight entry
// texts of the Voltira window, with the window's number rules, and prints
// what the window would show; on request also the design sheet (--sheet),
// as JSON (--json), a picture of the design (--plot FILE.svg) and an ngspice
// netlist (--spice FILE.cir). With --supply it designs from the supply one
// has instead: the window of R1 and a standard value from it.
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

#include "calc/Captions.h"
#include "calc/Exceptions.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"
#include "cli/AtomicFile.h"
#include "cli/Batch.h"
#include "cli/DesignLines.h"
#include "cli/Options.h"
#include "cli/SupplyLines.h"
#include "cli/SystemIo.h"
#include "platform/DecimalMark.h"
#include "report/Answer.h"
#include "report/DoubleText.h"
#include "report/Netlist.h"
#include "report/Plot.h"
#include "report/SafeText.h"
#include "report/SheetText.h"
#include "report/TextColumns.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr int kExitAnswered = 0;
constexpr int kExitDesignError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInputOutput = 3;

constexpr const char* kUsageLines =
    "Usage: voltira-calc [OPTION]... [--] E1 E2 E3 E4 E5 E6 E7 E8\n"
    "       voltira-calc [OPTION]... --batch\n";

// Writes `text` as it is: the callers have escaped what came from the user.
bool writeText(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// The entry's caption as the window shows it beside the entry box; the two
// deviations carry the heading above their pair of boxes.
//   0 -> "Stabilized voltage Uctab = Un, V";   3 -> "Deflection of Uinput from nominal, %, lower"
std::string entryCaption(std::size_t index) {
    std::string caption = (index == 3 || index == 4) ? "Deflection of Uinput from nominal, %, " : "";
    return caption + kEntryCaptions[index];
}

std::string helpText() {
    std::string text = std::string(kUsageLines) +
                       "       voltira-calc [OPTION]... --supply MIN:MAX --output V --load MIN:MAX\n"
                       "                    --zener-current MIN:MAX --rd OHM\n"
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
        "  --sheet           after the results, the design sheet: the circuit solved\n"
        "                    exactly at the corners of the input and the load, the load\n"
        "                    unplugged, dissipations and ratings, the output, standard\n"
        "                    E24/E96 resistors, efficiency; or why the design is not\n"
        "                    computed\n"
        "  --json            one JSON object per design: outcome, results, values (the\n"
        "                    results' exact numbers), error (also why a design is not\n"
        "                    computed), and with --sheet the sheet's numbers in SI units\n"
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
        "  --jobs N          with --batch, answer lines on N threads (1 to 256), the\n"
        "                    answers still in input order; by default one per processor\n"
        "  --spice FILE      write the design as an ngspice netlist into FILE; run\n"
        "                    ngspice -b FILE to see every corner's operating point\n"
        "\n"
        "The sheet solves the circuit exactly: the diode conducts Uz + Rd x (Iz - Izref)\n"
        "and nothing below Uz - Rd x Izref; the load is a constant current. Uz is Un at\n"
        "Izref, the middle of the diode's current range unless given. It flags a design\n"
        "that works on paper but not on a bench: R1 dissipating more than 10 W, an\n"
        "efficiency below 1 %, an input above 10 x Un.\n"
        "  --resistor-tolerance PCT  R1's tolerance, % (the exact R1: 0; a standard\n"
        "                    part: 5 for E12 and E24, 1 for E96)\n"
        "  --zener-tolerance PCT     Uz's tolerance, % (default 0)\n"
        "  --zener-test-current MA   Izref, the datasheet's test current IzT, mA\n"
        "\n"
        "Supply-first design: from the supply, the output, the load and the diode, the\n"
        "window of R1 that keeps the diode within its limits at every corner over the\n"
        "tolerances, the standard value with the most margin (the smaller of the two\n"
        "worst corners' distances to the diode's limits, mA) and the sheet at it; or\n"
        "what would make the design work. No entries are given.\n"
        "  --supply MIN:MAX | NOMINAL    the supply voltage, V\n"
        "  --supply-deviation LOWER:UPPER  with --supply NOMINAL, in %\n"
        "  --output V        Un, the diode's voltage at Izref\n"
        "  --load MIN:MAX    the load current, mA\n"
        "  --zener-current MIN:MAX | MIN  the diode's current limits, mA\n"
        "  --zener-power W   with --zener-current MIN: the maximum is W / (1.5 x Un)\n"
        "  --rd OHM          the diode's dynamic resistance\n"
        "  --series E12|E24|E96  the resistor series (default E24)\n"
        "  --supply-first    with --batch: each line holds SUPPLY_MIN SUPPLY_MAX OUTPUT\n"
        "                    LOAD_MIN LOAD_MAX ZENER_MIN ZENER_MAX RD separated by tabs;\n"
        "                    the answer is Feasible, NoStandardValue or Infeasible, then\n"
        "                    R1's window ends and the chosen value (ohm, empty when\n"
        "                    none), tab-separated; with --sheet name=value fields follow\n"
        "                    (r1Min, r1Max, feasible, r1Chosen, ... and the sheet's)\n"
        "                    Notes and over-long lines are answered as with --batch.\n"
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

int usageError(std::string_view problem) {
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
    bool hasSpice = false;
    std::string spicePath;
    std::vector<const char*> entries;

    // The parts beyond the entries, and the supply-first design.
    std::optional<double> resistorTolerance;  // %
    std::optional<double> zenerTolerance;     // %
    std::optional<double> zenerTestCurrent;   // mA
    bool supplyFirstBatch = false;
    std::optional<std::pair<double, double>> supply;           // V, MIN:MAX
    std::optional<double> supplyNominal;                       // V
    std::optional<std::pair<double, double>> supplyDeviation;  // %
    std::optional<double> output;                              // V
    std::optional<std::pair<double, double>> load;             // mA
    std::optional<double> zenerCurrentMin;                     // mA
    std::optional<double> zenerCurrentMax;                     // mA
    std::optional<double> zenerPower;                          // W
    std::optional<double> rd;                                  // ohm
    ResistorSeries series = ResistorSeries::E24;
    bool supplyMode() const { return supply || supplyNominal; }
    unsigned jobs = 0;  // 0: one per processor
};

// An argument that is read as an option until "--": "-h", "--" and anything
// beginning with "--". "-3", "-" and "-.5" are entries.
bool isOptionLike(std::string_view argument) { return argument == "-h" || argument.substr(0, 2) == "--"; }

bool isOption(std::string_view argument, std::string_view name) {
    return argument == name ||
           (argument.size() > name.size() && argument.substr(0, name.size()) == name && argument[name.size()] == '=');
}

// "A:B" as two numbers.
std::optional<std::pair<double, double>> optionPair(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<double> first = optionNumber(text.substr(0, colon));
    const std::optional<double> second = optionNumber(text.substr(colon + 1));
    if (!first || !second) return std::nullopt;
    return std::make_pair(*first, *second);
}

// The value of an option "--name VALUE" or "--name=VALUE"; false when the
// option is missing its value.
bool optionValue(int argc, char** argv, int& index, std::string_view name, std::string_view& value) {
    const std::string_view argument = argv[index];
    if (argument.size() > name.size()) {
        value = argument.substr(name.size() + 1);
        return true;
    }
    if (index + 1 >= argc) return false;
    value = argv[++index];
    return true;
}

// The file name of "--plot FILE" or "--spice FILE" into `path`: an empty
// text, or what is wrong with it. "--plot --sheet" is a forgotten file name
// far more often than a file really named "--sheet", so a name that begins
// with '-' is refused.
//   "--plot x.svg" -> "";   "--plot" -> "--plot needs a file name"
//   "--spice=-a.cir" -> "--spice needs a file name, not '-a.cir' (write ... as ./-a.cir)"
std::string fileOptionValue(int argc, char** argv, int& index, std::string_view name, std::string_view& path) {
    const std::string option(name);
    if (!optionValue(argc, argv, index, name, path)) return option + " needs a file name";
    if (path.empty()) return option + " needs a file name, not ''";
    if (path[0] == '-') {
        return option + " needs a file name, not '" + std::string(path) + "' (write a name that begins with '-' as ./" +
               std::string(path) + ")";
    }
    return {};
}

// The value of "--jobs N": N when it is a whole number from 1 to
// kMaxBatchJobs written in decimal digits, else 0.
//   "2" -> 2;   "256" -> 256;   "0", "257", "-1", "2x", "" -> 0
unsigned jobCount(std::string_view text) {
    if (text.empty() || text.size() > 3) return 0;
    unsigned count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        count = count * 10 + static_cast<unsigned>(c - '0');
    }
    return count <= kMaxBatchJobs ? count : 0;
}

// Reads the options and gathers the entries in order; returns an empty text,
// or what is wrong with the options.
std::string readArguments(int argc, char** argv, CommandLine& line) {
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
        } else if (isOption(argument, "--jobs")) {
            std::string_view count;
            if (!optionValue(argc, argv, index, "--jobs", count)) return "--jobs needs a number of threads";
            line.jobs = jobCount(count);
            if (line.jobs == 0) {
                return "--jobs takes a whole number from 1 to " + std::to_string(kMaxBatchJobs) + ", not '" +
                       std::string(count) + "'";
            }
        } else if (isOption(argument, "--plot") || isOption(argument, "--spice")) {
            const std::string_view name = argument.substr(0, argument.find('='));
            std::string_view path;
            const std::string problem = fileOptionValue(argc, argv, index, name, path);
            if (!problem.empty()) return problem;
            if (name == "--plot") {
                line.hasPlot = true;
                line.plotPath = path;
            } else {
                line.hasSpice = true;
                line.spicePath = path;
            }
        } else if (argument == "--supply-first") {
            line.supplyFirstBatch = true;
        } else if (isOption(argument, "--series")) {
            std::string_view name;
            if (!optionValue(argc, argv, index, "--series", name)) return "--series needs E12, E24 or E96";
            const std::optional<ResistorSeries> series = seriesFromName(name);
            if (!series) return "--series takes E12, E24 or E96, not '" + std::string(name) + "'";
            line.series = *series;
        } else if (isOption(argument, "--supply") || isOption(argument, "--supply-deviation") ||
                   isOption(argument, "--load") || isOption(argument, "--zener-current")) {
            const std::string_view name = argument.substr(0, argument.find('='));
            std::string_view text;
            if (!optionValue(argc, argv, index, name, text)) return std::string(name) + " needs a value";
            // "--load --rd 10" is a forgotten value, not a range.
            if (!text.empty() && text[0] == '-')
                return std::string(name) + " needs a value, not '" + std::string(text) + "'";
            const std::optional<std::pair<double, double>> pair = optionPair(text);
            const std::optional<double> single = pair ? std::nullopt : optionNumber(text);
            const bool singleAllowed = name == "--supply" || name == "--zener-current";
            if (!pair && !(singleAllowed && single)) {
                return std::string(name) + " takes " + (singleAllowed ? "MIN:MAX or one number" : "MIN:MAX") +
                       ", not '" + std::string(text) + "'";
            }
            if (name == "--supply") {
                if (pair)
                    line.supply = pair;
                else
                    line.supplyNominal = single;
            } else if (name == "--supply-deviation") {
                line.supplyDeviation = pair;
            } else if (name == "--load") {
                line.load = pair;
            } else if (pair) {
                line.zenerCurrentMin = pair->first;
                line.zenerCurrentMax = pair->second;
            } else {
                line.zenerCurrentMin = single;
            }
        } else if (isOption(argument, "--output") || isOption(argument, "--zener-power") ||
                   isOption(argument, "--rd") || isOption(argument, "--resistor-tolerance") ||
                   isOption(argument, "--zener-tolerance") || isOption(argument, "--zener-test-current")) {
            const std::string_view name = argument.substr(0, argument.find('='));
            std::string_view text;
            if (!optionValue(argc, argv, index, name, text)) return std::string(name) + " needs a number";
            if (!text.empty() && text[0] == '-')
                return std::string(name) + " needs a number, not '" + std::string(text) + "'";
            const std::optional<double> value = optionNumber(text);
            if (!value) return std::string(name) + " takes a number, not '" + std::string(text) + "'";
            if (name == "--output")
                line.output = value;
            else if (name == "--zener-power")
                line.zenerPower = value;
            else if (name == "--rd")
                line.rd = value;
            else if (name == "--resistor-tolerance")
                line.resistorTolerance = value;
            else if (name == "--zener-tolerance")
                line.zenerTolerance = value;
            else
                line.zenerTestCurrent = value;
        } else {
            return "unknown option '" + std::string(argument) + "'";
        }
    }
    return {};
}

std::string answerText(const DesignAnswer& answer, bool withSheet, char mark) {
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
        text += fitToColumns(formatSheetText(*answer.sheet, mark));
    }
    return text;
}

// A hint for a number written with the other decimal mark: empty, or a line
// that tells how to write it.
//   ("1,5", '.') -> "  The decimal mark is '.'; write 1.5, or use --decimal-mark ','\n"
//   ("1.5", ',') -> "  The decimal mark is ','; write 1,5, or use --decimal-mark '.'\n"
//   ("1,000,000", '.') -> ""  (not a number with either mark);  ("abc", '.') -> ""
std::string otherMarkHint(std::string_view text, char mark) {
    if (mark != '.' && mark != ',') return {};
    const char other = mark == '.' ? ',' : '.';
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos || text.find(other) == std::string_view::npos) return {};
    std::string rewritten(text.substr(first, text.find_last_not_of(' ') + 1 - first));
    for (char& c : rewritten) {
        if (c == other) c = mark;
    }
    try {
        readEntry(rewritten, mark);
    } catch (const Exception&) {
        return {};
    }
    return std::string("  The decimal mark is '") + mark + "'; write " + rewritten + ", or use --decimal-mark '" +
           other + "'\n";
}

// The error of a design from the command line, for standard error: with the
// entry it stopped at, when it stopped at one.
//   voltira-calc: entry 6 (Maximum current to stabilizations through VD1, mA):
//     'abc' is not a valid floating point value.
std::string designErrorText(const EntryTexts& texts, const DesignAnswer& answer, char mark) {
    const std::string& error = *answer.error;
    if (!answer.failedEntry) return error + "\n";
    const std::size_t index = answer.failedEntry->index;
    std::string text =
        "voltira-calc: entry " + std::to_string(index + 1) + " (" + entryCaption(index) + "):\n  " + error + "\n";
    if (answer.failedEntry->notANumber) text += otherMarkHint(texts[index], mark);
    return text;
}

// Writes `text` (the plot, the netlist: `what`) to `path`, used as nothing
// but a file name, in place of what was there. Returns an empty text or what
// went wrong.
std::string writeFileText(const std::string& path, const std::string& text, const char* what) {
    try {
        writeFileAtomically(path, text);
        return {};
    } catch (const std::system_error& failure) {
        return std::string("cannot write the ") + what + " '" + escapeText(path) + "': " + failure.code().message();
    }
}

AnalysisOptions analysisOptions(const CommandLine& line) {
    AnalysisOptions options;
    if (line.resistorTolerance) options.resistorTolerance = *line.resistorTolerance / 100;
    options.zenerTolerance = line.zenerTolerance.value_or(0) / 100;
    options.zenerTestCurrent = line.zenerTestCurrent;
    return options;
}

// The plot and the netlist of a circuit, when asked for.
int writeFiles(const CommandLine& line, const RegulatorCircuit& circuit, const CircuitAnalysis& analysis,
               const std::string& title, char mark) {
    if (line.hasPlot) {
        const std::string problem = writeFileText(line.plotPath, plotSvg(circuit, analysis, mark), "plot");
        if (!problem.empty()) {
            writeText(stderr, "voltira-calc: " + problem + "\n");
            return kExitInputOutput;
        }
    }
    if (line.hasSpice) {
        const std::string problem = writeFileText(line.spicePath, spiceNetlist(circuit, title), "netlist");
        if (!problem.empty()) {
            writeText(stderr, "voltira-calc: " + problem + "\n");
            return kExitInputOutput;
        }
    }
    return kExitAnswered;
}

// One design from the command line, printed as the window shows it.
int designFromArguments(const CommandLine& line, char mark) {
    EntryTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = line.entries[i];
    const DesignAnswer answer =
        answerDesign(texts, line.sheet || line.hasPlot || line.hasSpice, analysisOptions(line), true, mark);

    if (answer.error && !line.json) {
        writeText(stderr, designErrorText(texts, answer, mark));
        return kExitDesignError;
    }
    DesignAnswer shown = answer;
    if (!line.sheet) shown.sheet.reset();
    const std::string text = line.json ? answerJson(shown) + "\n" : answerText(shown, line.sheet, mark);
    if (!writeText(stdout, text) || std::fflush(stdout) != 0) {
        std::perror("voltira-calc: cannot write the results");
        return kExitInputOutput;
    }
    if (answer.error) return kExitDesignError;

    if (line.hasPlot || line.hasSpice) {
        const auto* computed = answer.sheet ? std::get_if<ComputedSheet>(&*answer.sheet) : nullptr;
        if (!computed) {
            writeText(stderr, std::string("voltira-calc: no ") + (line.hasPlot ? "plot" : "netlist") +
                                  " written: the design is " + outcomeName(answer.outcome) + "\n");
            return kExitDesignError;
        }
        std::string title = "voltira-calc";
        for (const std::string_view& entry : texts) title += " " + std::string(entry);
        return writeFiles(line, computed->circuit, computed->analysis, title, mark);
    }
    return kExitAnswered;
}

// The supply-first request from the options; an empty text or what is
// missing or wrong.
std::string supplyRequest(const CommandLine& line, SupplyFirstRequest& request) {
    SupplyRanges ranges;
    if (line.supply) {
        if (line.supplyDeviation) return "--supply-deviation goes with --supply NOMINAL, not MIN:MAX";
        ranges.supply = SupplyVoltage::between(line.supply->first, line.supply->second);
    } else {
        if (!line.supplyDeviation) return "--supply NOMINAL needs --supply-deviation LOWER:UPPER";
        ranges.supply =
            SupplyVoltage::about(*line.supplyNominal, line.supplyDeviation->first, line.supplyDeviation->second);
    }
    if (!line.output) return "the supply-first design needs --output V";
    if (!line.load) return "the supply-first design needs --load MIN:MAX";
    if (!line.zenerCurrentMin) return "the supply-first design needs --zener-current MIN:MAX or MIN";
    if (!line.rd) return "the supply-first design needs --rd OHM";
    if (line.zenerCurrentMax && line.zenerPower) return "--zener-power goes with --zener-current MIN, not MIN:MAX";
    if (!line.zenerCurrentMax && !line.zenerPower) return "--zener-current MIN needs --zener-power W";
    ranges.output = *line.output;
    ranges.loadEnd = line.load->first;
    ranges.loadOtherEnd = line.load->second;
    ranges.zenerCurrentMin = *line.zenerCurrentMin;
    ranges.zenerCurrentMax = line.zenerCurrentMax;
    ranges.zenerPower = line.zenerPower;
    ranges.rd = *line.rd;
    ranges.series = line.series;
    ranges.resistorTolerance = line.resistorTolerance;
    ranges.zenerTolerance = line.zenerTolerance.value_or(0);
    ranges.zenerTestCurrent = line.zenerTestCurrent;
    request = fromRanges(ranges);
    return supplyRequestProblem(request);
}

int designFromSupply(const CommandLine& line, char mark) {
    SupplyFirstRequest request;
    const std::string problem = supplyRequest(line, request);
    if (!problem.empty()) return usageError(problem);
    const SupplyFirstDesign design = designFromSupply(request);
    const std::string text = line.json ? supplyJson(design) + "\n" : formatSupplyText(design, mark);
    if (!writeText(stdout, text) || std::fflush(stdout) != 0) {
        std::perror("voltira-calc: cannot write the results");
        return kExitInputOutput;
    }
    if (line.hasPlot || line.hasSpice) {
        if (!design.analysis) {
            writeText(stderr, std::string("voltira-calc: no ") + (line.hasPlot ? "plot" : "netlist") +
                                  " written: no standard R1 fits\n");
            return kExitDesignError;
        }
        return writeFiles(line, design.circuit, *design.analysis, "voltira-calc supply-first design", mark);
    }
    return kExitAnswered;
}

// The supply-first batch: one request a line (SupplyLines.h), one answer a line.
int supplyFirstBatch(const CommandLine& line) {
    SupplyRanges parts;
    parts.series = line.series;
    parts.resistorTolerance = line.resistorTolerance;
    parts.zenerTolerance = line.zenerTolerance.value_or(0);
    parts.zenerTestCurrent = line.zenerTestCurrent;
    const SupplyLines answerer(parts, line.json, line.sheet);
    BatchOptions options = answerer.batchOptions();
    options.jobs = line.jobs != 0 ? line.jobs : defaultBatchJobs();
    std::fflush(stdout);
    runBatch(STDIN_FILENO, STDOUT_FILENO, answerer, options);
    return kExitAnswered;
}

int run(int argc, char** argv) {
    resetFloatUnit();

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
    // The decimal mark of every number read and written: --decimal-mark, or
    // the one of the user's locale.
    const char mark = line.hasDecimalMark ? line.decimalMark : loadDecimalMark();

    if (line.batch && line.supplyFirstBatch) {
        if (entryCount != 0 || line.supplyMode()) {
            return usageError("--batch --supply-first reads the supplies from standard input");
        }
        if (line.hasPlot || line.hasSpice) return usageError("--plot and --spice draw one design, not a batch");
        return supplyFirstBatch(line);
    }
    if (line.supplyMode()) {
        if (line.batch) return usageError("--supply designs one regulator; use --batch --supply-first for many");
        if (entryCount != 0) {
            return usageError("--supply takes no entries, found " + std::to_string(entryCount) +
                              " on the command line");
        }
        return designFromSupply(line, mark);
    }

    if (line.batch) {
        if (entryCount != 0) {
            return usageError("--batch reads the entries from standard input, found " + std::to_string(entryCount) +
                              " on the command line");
        }
        if (line.hasPlot) return usageError("--plot draws one design and cannot be used with --batch");
        if (line.hasSpice) return usageError("--spice writes one design and cannot be used with --batch");
        std::fflush(stdout);
        const DesignLines answerer({line.json, line.sheet, mark});
        BatchOptions options = answerer.batchOptions();
        options.jobs = line.jobs != 0 ? line.jobs : defaultBatchJobs();
        runBatch(STDIN_FILENO, STDOUT_FILENO, answerer, options);
        return kExitAnswered;
    }
    if (line.jobs != 0) return usageError("--jobs sets the threads of --batch and needs it");
    if (entryCount != 8) {
        return usageError("expected 8 entry texts, found " + std::to_string(entryCount));
    }
    return designFromArguments(line, mark);
}

}  // namespace

int main(int argc, char** argv) {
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
