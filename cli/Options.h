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

#include "analysis/StandardParts.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the options ask for, and the entries in order.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool batch = false;
    bool sheet = false;
    bool json = false;
    std::optional<char> decimalMark;  // '.' or ','; none: the user's locale's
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
    std::optional<std::pair<double, double>> supplyDeviation;  // %
    std::optional<double> output;                              // V
    std::optional<std::pair<double, double>> load;             // mA
    std::optional<double> zenerCurrentMin;                     // mA
    std::optional<double> zenerCurrentMax;                     // mA
    std::optional<double> zenerPower;                          // W
    std::optional<double> rd;                                  // ohm
    ResistorSeries series = ResistorSeries::E24;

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
};

// An option's value as read, by its kind.
struct OptionValue {
    std::string_view text;
    std::optional<double> number;                    // Number; RangeOrNumber given one number
    std::optional<std::pair<double, double>> range;  // Range; RangeOrNumber given MIN:MAX
    unsigned jobs = 0;
    ResistorSeries series = ResistorSeries::E24;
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
};

// Every option, in the order of the help text.
const std::vector<OptionSpec>& optionTable();

// Reads the options and gathers the entries in order; returns an empty text,
// or what is wrong with the options (not yet escaped).
//   {"--sheet", "9", ...}        -> "", sheet set, entries "9" ...
//   {"--load", "1:x"}            -> "--load takes MIN:MAX, not '1:x'"
//   {"--bogus"}                  -> "unknown option '--bogus'"
std::string readArguments(int argc, char** argv, CommandLine& line);

// The text of --help: the usage, the entries, and every option of the table
// under its paragraph, within 80 columns.
std::string helpText();

// Writes the usage error `problem` (escaped here) with the usage lines to
// standard error; returns the exit code of wrong usage.
int usageError(std::string_view problem);

// The entry's caption as the window shows it beside the entry box; the two
// deviations carry the heading above their pair of boxes.
//   0 -> "Stabilized voltage Uctab = Un, V";   3 -> "Deflection of Uinput from nominal, %, lower"
std::string entryCaption(std::size_t index);

// A number in an option's value or a supply-first batch column, with '.' or
// ',' as decimal separator (an option's value is read before --decimal-mark
// may be, and ':' separates the two numbers of a range).
//   "5.1" -> 5.1;   "5,1" -> 5.1;   "1e3" -> 1000;   "x", "" -> none
std::optional<double> optionNumber(std::string_view text);
