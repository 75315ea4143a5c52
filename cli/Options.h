#pragma once
// voltira-calc's options: one table (name, value kind, help lines, what it
// sets), read by one loop, and the help text made from it.
//
// Options may stand anywhere among the entries. An argument that begins with
// "--", and "-h", is an option (an unknown one is a usage error); every other
// argument, such as "-3" or "5", is the next entry, so a negative number
// stays an entry wherever it stands. "--" ends the options: every argument
// after it is an entry, even one that begins with "--". An option with a
// value takes it as "--name VALUE" or "--name=VALUE"; one without takes none
// ("--sheet=1" is unknown).
//
// Every number of an option is read once all the arguments are seen, with the
// decimal mark in force (--decimal-mark wherever it stands, else the
// locale's): a number written with the other mark is refused with the hint
// the entries give. Every number must be finite; a tolerance is a percentage
// from 0 to below 100 (an output tolerance above 0). A MIN:MAX of the supply-first
// design (--supply, --load, --zener-current) the wrong way round is refused by
// its request's check, in the words every front end gives; --output-range,
// which the window's sheet takes too, is refused here.
//
// Each option applies to some of the four ways the program runs (Mode); one
// given where it does not apply is refused (modeProblem).

#include "analysis/Datasheet.h"
#include "analysis/StandardParts.h"
#include "analysis/SupplyFirst.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct OptionSpec;

// What the options ask for, and the entries in order.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool batch = false;
    bool sheet = false;
    bool json = false;
    std::optional<char> decimalMark;  // '.' or ','; none: the user's locale's
    char mark = '.';                  // the decimal mark in force: decimalMark, else the locale's
    std::optional<std::string> plotPath;
    std::optional<std::string> spicePath;
    unsigned jobs = 0;  // 0: one per processor
    std::vector<const char*> entries;

    // The parts beyond the entries, and the supply-first design.
    std::optional<double> resistorTolerance;  // %
    std::optional<double> zenerTolerance;     // %
    std::optional<double> zenerTestCurrent;   // mA
    bool supplyFirstBatch = false;
    std::optional<std::pair<double, double>> supply;           // V, MIN:MAX
    std::optional<double> supplyNominal;                       // V
    std::optional<std::pair<double, double>> supplyDeviation;  // %, LOWER:UPPER
    std::optional<double> output;                              // V
    std::optional<std::pair<double, double>> load;             // mA
    std::optional<double> zenerCurrentMin;                     // mA
    std::optional<double> zenerCurrentMax;                     // mA
    std::optional<double> zenerPower;                          // W
    std::optional<double> rd;                                  // ohm, exact or the top of its range
    std::optional<double> rdMin;                               // ohm, the bottom of Rd's range
    ResistorSeries series = ResistorSeries::E24;
    std::optional<double> givenResistance;                 // --r1, ohm
    std::optional<double> outputTolerance;                 // %, about Un
    std::optional<std::pair<double, double>> outputRange;  // V
    std::optional<ResistorPick> pick;
    bool loadNeverUnplugged = false;

    // The diode as its datasheet prints it: a catalogue part, and the values
    // the engineer gives, each with its option's name as its source. The TC
    // is kept as written until Vz is known (a %/K end is converted with it).
    std::optional<std::string> diodePart;  // --diode
    DatasheetDiode datasheet;
    struct Coefficient {
        double low;  // mV/K, or %/K when lowPercent
        double high;
        bool lowPercent;
        bool highPercent;
    };
    std::optional<Coefficient> coefficient;            // --tc
    std::optional<std::pair<double, double>> ambient;  // C, --ambient
    bool datasheetGiven = false;                       // any of the datasheet's options
    // --diodes: list the catalogue, the one entry (if any) its filter.
    bool listDiodes = false;
    // --choose-diode: try the catalogue's parts for the supply-first design,
    // the entries (if any) the series to try, each one or more names
    // separated by commas.
    bool chooseDiode = false;

    // The options given, in order, each as often as it was given.
    std::vector<const OptionSpec*> given;

    bool supplyMode() const { return supply || supplyNominal; }
    bool writesFiles() const { return plotPath || spicePath; }
};

// What an option's value is, and so how it is read and what a wrong one is
// told.
enum class ValueKind {
    None,           // a switch: "--sheet"
    Number,         // "--rd 7", "--output 5,1"
    Range,          // "--load 0:30"
    RangeOrNumber,  // "--supply 7:9" or "--supply 24"
    FileName,       // "--plot x.svg"; not beginning with '-'
    DecimalMark,    // '.' or ','
    JobCount,       // 1 .. kMaxBatchJobs in decimal digits
    Series,         // E12, E24 or E96
    Pick,           // least-power or most-margin
    Text,           // "--diode 1N4733A"; not beginning with '-'
    Coefficient,    // "--tc -1:2", "--tc 0.08%", "--tc -0.05%:0.02%": mV/K, or %/K with '%'
};

// What a number of a Number, Range or RangeOrNumber value must be, beyond
// finite and written with the decimal mark in force.
enum class NumberRule {
    // "--rd 7", "--output 5.1", "--load 30:10": the supply-first request says
    // what is wrong with it (supplyRequestProblem), in the words every front
    // end gives
    Any,
    Ordered,     // a range's MIN at most its MAX: "--output-range 5.3:4.9" is refused
    Percent,     // a tolerance: from 0 to below 100
    Spread,      // the output tolerance: above 0 and below 100, 0 % being no range
    Deviations,  // each at least 0, the lower below 100: "--supply-deviation 5:150"
};

// The ways the program runs, as bits of OptionSpec::modes.
enum Mode : unsigned {
    kWindowMode = 1,          // the eight entries on the command line
    kWindowBatch = 2,         // --batch
    kSupplyMode = 4,          // --supply ...
    kSupplyBatch = 8,         // --batch --supply-first
    kSheetInWindowMode = 16,  // in the window's two modes, only with the sheet (--sheet, --plot, --spice)
};
inline constexpr unsigned kEveryMode = kWindowMode | kWindowBatch | kSupplyMode | kSupplyBatch;

// An option's value as read, by its kind.
struct OptionValue {
    std::string_view text;
    std::optional<double> number;                    // Number; RangeOrNumber given one number
    std::optional<std::pair<double, double>> range;  // Range; RangeOrNumber given MIN:MAX
    unsigned jobs = 0;
    ResistorSeries series = ResistorSeries::E24;
    ResistorPick pick = ResistorPick::LeastPower;
    bool firstPercent = false;  // Coefficient: the first (or only) number had a '%'
    bool secondPercent = false;
};

// The paragraphs of the help text that the options stand in, in order.
enum class HelpSection { Output, Sheet, SupplyFirst, Program };

struct OptionSpec {
    const char* name;       // "--load"
    const char* shortName;  // "-h", or nullptr
    ValueKind kind;
    const char* valueName;  // as the help and the man page write it, "MIN:MAX"; nullptr for a switch
    HelpSection section;
    // The column the help lines begin in after the name (the first line; the
    // rest begin in column 20); 0: column 20, or two spaces after a longer name.
    std::size_t helpColumn;
    const char* help;  // its lines, separated by '\n'
    void (*set)(CommandLine& line, const OptionValue& value);
    NumberRule rule = NumberRule::Any;
    unsigned modes = kEveryMode;  // Mode bits
};

// Every option, in the order of the help text.
const std::vector<OptionSpec>& optionTable();

// Reads the options and gathers the entries in order; returns an empty text,
// or what is wrong with the options (not yet escaped). The numbers are read
// with --decimal-mark, or `localeMark` when it is not given. `line.json` is
// set whenever "--json" stands among the options, even when something else
// is wrong, so that the problem can be answered as JSON.
//   {"--sheet", "9", ...}                 -> "", sheet set, entries "9" ...
//   {"--load", "1:x"}                     -> "--load takes MIN:MAX, not '1:x'"
//   {"--output-range", "5.3:4.9"}         -> "--output-range takes MIN:MAX with MIN at most MAX, not '5.3:4.9'"
//   {"--load", "30:10"}                   -> "", load 30 .. 10 (supplyRequestProblem refuses it)
//   {"--rd", "1,5"}                       -> "--rd takes a number, not '1,5'. The decimal mark is '.'; ..."
//   {"--rd", "1,5", "--decimal-mark=,"}   -> "", rd 1.5
//   {"--zener-tolerance", "100"}          -> "--zener-tolerance takes a percentage from 0 to below 100, not '100'"
//   {"--bogus"}                           -> "unknown option '--bogus'"
std::string readArguments(int argc, char** argv, CommandLine& line, char localeMark = '.');

// The way `line` runs, as one Mode bit: --batch --supply-first, --supply,
// --batch, or the eight entries.
Mode modeOf(const CommandLine& line);

// What is wrong with the options given for the way `line` runs: an option
// that does not apply to it, or one of two that do not go together; empty
// when nothing is.
//   --rd 7 with the eight entries      -> "--rd does not apply to a design from the eight entries;
//                                          it goes with --supply"
//   --zener-tolerance 5 with the entries, no --sheet
//                                       -> "--zener-tolerance changes only the design sheet: add --sheet"
//   --supply ... --r1 47 --series E96  -> "--series does not apply with --r1: the given R1 is checked, none is chosen"
std::string modeProblem(const CommandLine& line);

// The text of --help: the usage, the entries, and every option of the table
// under its paragraph, within 80 columns.
std::string helpText();

// Writes the usage error `problem` (escaped here) with the usage lines to
// standard error, or with `json` as one JSON object on standard output,
//   {"outcome":"usage","error":"unknown option '--bogus'"}
// and returns the exit code of wrong usage.
int usageError(std::string_view problem, bool json = false);

// The entry's caption as the window shows it beside the entry box; the two
// deviations carry the heading above their pair of boxes.
//   0 -> "Stabilized voltage Uctab = Un, V";   3 -> "Deflection of Uinput from nominal, %, lower"
std::string entryCaption(std::size_t index);

// A number in an option's value or a supply-first batch column, with `mark`
// as its decimal separator (':' separates the two numbers of a range, so a
// comma is no separator there); finite, as readDoubleText reads it.
//   ("5.1", '.') -> 5.1;   ("5,1", ',') -> 5.1;   ("5,1", '.') -> none;
//   ("1e3", '.') -> 1000;   ("1e999", '.'), ("x", '.'), ("", '.') -> none
std::optional<double> optionNumber(std::string_view text, char mark);

// The hint for a number written with the other decimal mark: empty, or the
// sentence the entries' errors end with.
//   ("1,5", '.') -> "The decimal mark is '.'; write 1.5, or use --decimal-mark ','"
//   ("1.5", ',') -> "The decimal mark is ','; write 1,5, or use --decimal-mark '.'"
//   ("1,5x", '.'), ("1.5", '.') -> ""
std::string decimalMarkHint(std::string_view text, char mark);
