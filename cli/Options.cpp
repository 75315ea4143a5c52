/*
 * Turns the argument list into a CommandLine by way of one table, kOptions, which also produces
 * the help text and the rules on which options go together. readArguments goes over the arguments
 * first to collect option texts and entries, and reads the numbers only afterwards, because the
 * decimal mark may be given after the numbers it governs. Each option's own setter then fills its
 * fields and the option is recorded in the line's list of given options. modeOf and modeProblem
 * work from those fields and that list, so they need a line that readArguments has filled.
 * Problems travel as text, an empty one meaning success, and usageError puts them on the right
 * stream with the exit status.
 */
#include "cli/Options.h"

#include "calc/Captions.h"
#include "cli/Batch.h"
#include "cli/Outputs.h"
#include "report/DoubleText.h"
#include "report/SafeText.h"
#include "report/TextColumns.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Printed both by usageError and at the top of helpText, which appends its further forms directly
// behind it. The text must therefore end with a newline, and the continuation lines there must
// keep the same indentation.
constexpr const char* kUsageLines =
    "Usage: voltira-calc [OPTION]... [--] E1 E2 E3 E4 E5 E6 E7 E8\n"
    "       voltira-calc [OPTION]... --batch\n";

// The column that an option's help lines begin in.
constexpr std::size_t kHelpColumn = 20;

// What a value of each kind is called when it is missing or wrong:
// "--load needs a value", "--load takes MIN:MAX, not '1:x'". A Number or a
// range that begins with '-' and no digit is a forgotten value ("--load --rd
// 10"); one that begins with '-' and a digit is a negative number ("--ambient
// -20:70"), read as any other and held to the option's own rule.
struct KindWords {
    // Used when the value is absent or looks like the next option, as in "--rd needs a value".
    const char* needs;
    // Used when a value is there but cannot be read, followed by the refused text in quotes.
    const char* takes;
    // True where a leading '-' is taken for a forgotten value. The kinds with a fixed set of words
    // leave it false, since such a text fails their own check anyway. For a file name readValue
    // applies its own stricter test and returns before it looks at this flag.
    bool refusesDash;
};

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a kind is added. None gets empty words, and readArguments asks for no value from such an option.
KindWords wordsOf(ValueKind kind) {
    switch (kind) {
    case ValueKind::Number: return {"a number", "a number", true};
    case ValueKind::Range: return {"a value", "MIN:MAX", true};
    case ValueKind::RangeOrNumber: return {"a value", "MIN:MAX or one number", true};
    case ValueKind::FileName: return {"a file name", "a file name", true};
    case ValueKind::DecimalMark: return {"'.' or ','", "'.' or ','", false};
    case ValueKind::JobCount: return {"a number of threads", "a whole number from 1 to 256", false};
    case ValueKind::Series: return {"E12, E24 or E96", "E12, E24 or E96", false};
    case ValueKind::Pick: return {"least-power or most-margin", "least-power or most-margin", false};
    case ValueKind::Text: return {"a part number", "a part number", true};
    case ValueKind::Coefficient: return {"a value", "MIN:MAX or one number, mV/K or %/K with '%'", false};
    case ValueKind::None: break;
    }
    // Reached for None, whose words appear in no message.
    return {"", "", false};
}

// The modes of the options that only the supply-first design reads, of the
// parts' options and of the output's.
constexpr unsigned kSupplyModes = kSupplyMode | kSupplyBatch;
// The extra bit is not a mode that modeOf returns. modeProblem tests it by itself to demand
// --sheet, or an option that writes a file, when the design comes from the eight entries.
constexpr unsigned kSheetModes = kEveryMode | kSheetInWindowMode;

// A datasheet value of the diode, in its place and with its option's name as
// its source; any of them makes the design a datasheet one.
template <DatasheetValue DatasheetDiode::*member, const char* name>
void setDatasheet(CommandLine& line, const OptionValue& value) {
    // The whole value is replaced together with its source, so the last of several equal options
    // wins, and it also replaces what an earlier one left.
    line.datasheet.*member = {value.number, name};
    line.datasheetGiven = true;
}
// These names are arrays because a string literal cannot be a template argument. Each has to match
// its option's name in kOptions, since setDatasheet stores it as the source of the value.
constexpr char kIzt[] = "--izt";
constexpr char kZzt[] = "--zzt";
constexpr char kIzk[] = "--izk";
constexpr char kZzk[] = "--zzk";
constexpr char kIzm[] = "--izm";
constexpr char kPtot[] = "--ptot";
constexpr char kPtotAt[] = "--ptot-at";
constexpr char kDerating[] = "--derating";
constexpr char kRthJa[] = "--rth-ja";

// clang-format off
const std::vector<OptionSpec> kOptions = {
    {"--decimal-mark", nullptr, ValueKind::DecimalMark, "C", HelpSection::Output, 0,
     "the decimal separator of entries and results, '.' or ',';\n"
     "by default the one of the user's locale",
     [](CommandLine& l, const OptionValue& v) { l.decimalMark = v.text[0]; }},
    {"--sheet", nullptr, ValueKind::None, nullptr, HelpSection::Output, 0,
     "after the results, the design sheet: the circuit solved\n"
     "exactly at the corners of the input and the load, the load\n"
     "unplugged, dissipations and ratings, the output, standard\n"
     "E24/E96 resistors, efficiency; or why the design is not\n"
     "computed",
     [](CommandLine& l, const OptionValue&) { l.sheet = true; }},
    {"--json", nullptr, ValueKind::None, nullptr, HelpSection::Output, 0,
     "one JSON object per design: outcome, results, values (the\n"
     "results' exact numbers), error (also why a design is not\n"
     "computed), and with --sheet the sheet's numbers in SI units",
     [](CommandLine& l, const OptionValue&) { l.json = true; }},
    {"--plot", nullptr, ValueKind::FileName, "FILE", HelpSection::Output, 0,
     "draw the design as an SVG picture into FILE: diode current\n"
     "and output voltage over the input range (not with --batch).\n"
     "FILE is replaced whole or, when writing fails, left as it\n"
     "was; a name beginning with '-' is written as ./-name",
     [](CommandLine& l, const OptionValue& v) { l.plotPath = std::string(v.text); }, NumberRule::Any,
     kWindowMode | kSupplyMode},
    {"--batch", nullptr, ValueKind::None, nullptr, HelpSection::Output, 0,
     "read one design per line of standard input, the eight\n"
     "entries separated by tabs, and write one line per design:\n"
     "Computed, InvalidInput or DiodeUnsuitable and the four\n"
     "results, or error and its message, separated by tabs; with\n"
     "--sheet the sheet's numbers follow as name=value fields.\n"
     "An empty line, a line of blanks or one that begins with #\n"
     "is written back as it is. A line longer than 1048576 bytes\n"
     "is answered as an error.",
     [](CommandLine& l, const OptionValue&) { l.batch = true; }},
    {"--jobs", nullptr, ValueKind::JobCount, "N", HelpSection::Output, 0,
     "with --batch, answer lines on N threads (1 to 256), the\n"
     "answers still in input order; by default one per processor",
     [](CommandLine& l, const OptionValue& v) { l.jobs = v.jobs; }, NumberRule::Any, kWindowBatch | kSupplyBatch},
    {"--spice", nullptr, ValueKind::FileName, "FILE", HelpSection::Output, 0,
     "write the design as an ngspice netlist into FILE; run\n"
     "ngspice -b FILE to see every corner's operating point",
     [](CommandLine& l, const OptionValue& v) { l.spicePath = std::string(v.text); }, NumberRule::Any,
     kWindowMode | kSupplyMode},

    {"--resistor-tolerance", nullptr, ValueKind::Number, "PCT", HelpSection::Sheet, 28,
     "R1's tolerance, % (the exact R1: 0; a standard\n"
     "part: 5 for E12 and E24, 1 for E96; with --r1: 5)",
     [](CommandLine& l, const OptionValue& v) { l.resistorTolerance = v.number; }, NumberRule::Percent,
     kSheetModes},
    {"--zener-tolerance", nullptr, ValueKind::Number, "PCT", HelpSection::Sheet, 28,
     "Uz's tolerance, % (default 0)",
     [](CommandLine& l, const OptionValue& v) { l.zenerTolerance = v.number; }, NumberRule::Percent, kSheetModes},
    {"--zener-test-current", nullptr, ValueKind::Number, "MA", HelpSection::Sheet, 28,
     "Izref, the datasheet's test current IzT, mA; within\n"
     "the diode's current range",
     [](CommandLine& l, const OptionValue& v) { l.zenerTestCurrent = v.number; }, NumberRule::Any, kSheetModes},
    {"--output-tolerance", nullptr, ValueKind::Number, "PCT", HelpSection::Sheet, 28,
     "the output limits: Un +- PCT % at every corner",
     [](CommandLine& l, const OptionValue& v) { l.outputTolerance = v.number; }, NumberRule::Spread, kSheetModes},
    {"--output-range", nullptr, ValueKind::Range, "MIN:MAX", HelpSection::Sheet, 28,
     "the output limits in V (not with --output-tolerance)",
     [](CommandLine& l, const OptionValue& v) { l.outputRange = v.range; }, NumberRule::Ordered, kSheetModes},
    {"--load-never-unplugged", nullptr, ValueKind::None, nullptr, HelpSection::Sheet, 0,
     "the load is always there: the open load\n"
     "is shown, but it is no corner the design must survive",
     [](CommandLine& l, const OptionValue&) { l.loadNeverUnplugged = true; }, NumberRule::Any, kSheetModes},

    {"--supply", nullptr, ValueKind::RangeOrNumber, "MIN:MAX | NOMINAL", HelpSection::SupplyFirst, 32,
     "the supply voltage, V",
     [](CommandLine& l, const OptionValue& v) {
         // readNumbers leaves exactly one of range and number set, so the other branch needs no
         // test of its own: "20:30" fills supply and "24" fills supplyNominal.
         if (v.range) {
             l.supply = v.range;
         } else {
             l.supplyNominal = v.number;
         }
     },
     NumberRule::Any, kSupplyMode},
    {"--supply-deviation", nullptr, ValueKind::RangeOrNumber, "LOWER:UPPER | PCT", HelpSection::SupplyFirst, 0,
     "with --supply NOMINAL, in %;\n"
     "one PCT is PCT:PCT",
     [](CommandLine& l, const OptionValue& v) {
         // A single 10 is stored as the pair 10 and 10. The number may be dereferenced here
         // because readNumbers has already refused a text that gives neither a range nor a number.
         l.supplyDeviation = v.range ? *v.range : std::make_pair(*v.number, *v.number);
     },
     NumberRule::Deviations, kSupplyMode},
    {"--output", nullptr, ValueKind::Number, "V", HelpSection::SupplyFirst, 0,
     "Un, the diode's voltage at Izref",
     [](CommandLine& l, const OptionValue& v) { l.output = v.number; }, NumberRule::Any, kSupplyMode},
    {"--load", nullptr, ValueKind::Range, "MIN:MAX", HelpSection::SupplyFirst, 0,
     "the load current, mA",
     [](CommandLine& l, const OptionValue& v) { l.load = v.range; }, NumberRule::Any, kSupplyMode},
    {"--zener-current", nullptr, ValueKind::RangeOrNumber, "MIN:MAX | MIN", HelpSection::SupplyFirst, 0,
     "the diode's current limits, mA",
     [](CommandLine& l, const OptionValue& v) {
         // "5:50" sets both limits. A lone "5" sets only the least current and leaves the largest
         // one empty, to be found from something else such as the power rating.
         if (v.range) {
             l.zenerCurrentMin = v.range->first;
             l.zenerCurrentMax = v.range->second;
         } else {
             l.zenerCurrentMin = v.number;
             // Clears a maximum left by an earlier occurrence: "--zener-current 5:50
             // --zener-current 5" must end without one, or the 50 of the replaced value would
             // still count.
             l.zenerCurrentMax.reset();
         }
     },
     NumberRule::Any, kSupplyMode},
    {"--zener-power", nullptr, ValueKind::Number, "W", HelpSection::SupplyFirst, 0,
     "the diode's power rating, which the sheet measures its\n"
     "dissipation against; with --zener-current MIN the maximum\n"
     "is W / (1.5 x Uz max)",
     [](CommandLine& l, const OptionValue& v) { l.zenerPower = v.number; }, NumberRule::Any, kSupplyMode},
    {"--rd", nullptr, ValueKind::RangeOrNumber, "OHM | MIN:MAX", HelpSection::SupplyFirst, 0,
     "the diode's dynamic resistance; MIN:MAX when it is known\n"
     "only within a range (a datasheet's ZzT is a maximum: 0:ZZT),\n"
     "every corner then taking the worse end",
     [](CommandLine& l, const OptionValue& v) {
         // rd holds the upper end of a range and also a lone number: "0:7" gives rdMin 0 and rd 7,
         // while "7" gives rd 7 alone.
         if (v.range) {
             l.rdMin = v.range->first;
             l.rd = v.range->second;
         } else {
             l.rd = v.number;
         }
     },
     NumberRule::Any, kSupplyMode},
    {"--r1", nullptr, ValueKind::Number, "OHM", HelpSection::SupplyFirst, 0,
     "check this R1 instead of choosing one: the sheet and the\n"
     "verdict at it, its tolerance --resistor-tolerance (5 %)",
     [](CommandLine& l, const OptionValue& v) { l.givenResistance = v.number; }, NumberRule::Any, kSupplyMode},
    {"--series", nullptr, ValueKind::Series, "E12|E24|E96", HelpSection::SupplyFirst, 0,
     "the resistor series (default E24; not with --r1)",
     [](CommandLine& l, const OptionValue& v) { l.series = v.series; }, NumberRule::Any, kSupplyModes},
    {"--pick", nullptr, ValueKind::Pick, "least-power|most-margin", HelpSection::SupplyFirst, 32,
     "the standard value:\n"
     "the largest that keeps the diode's least current 10 % above\n"
     "its minimum, so the least power (default); or the one with\n"
     "the most margin to both limits (not with --r1)",
     [](CommandLine& l, const OptionValue& v) { l.pick = v.pick; }, NumberRule::Any, kSupplyModes},
    {"--diode", nullptr, ValueKind::Text, "PART", HelpSection::SupplyFirst, 0,
     "the diode as the catalogue has it (--diodes lists it);\n"
     "instead of --output, --zener-current, --zener-power, --rd,\n"
     "--zener-tolerance and --zener-test-current. The options\n"
     "below give the datasheet's values, alone or replacing the\n"
     "part's: Un is Vz nom (or the middle of MIN:MAX), Izref IzT,\n"
     "Rd ZzT, the least current IzK (a tenth of IzT when not\n"
     "given), the most the smaller of IzM and 1000 x Ptot /\n"
     "(1.5 x Vz max), Ptot derated at the highest ambient",
     [](CommandLine& l, const OptionValue& v) {
         // The name is only stored here. Whether the catalogue has such a part is answered by
         // datasheetRanges, so an unknown part passes readArguments without a problem.
         l.diodePart = std::string(v.text);
         l.datasheetGiven = true;
     },
     NumberRule::Any, kSupplyMode},
    {"--vz", nullptr, ValueKind::RangeOrNumber, "MIN:MAX | NOM", HelpSection::SupplyFirst, 0,
     "the Zener voltage at IzT, V",
     [](CommandLine& l, const OptionValue& v) {
         // All three are emptied first because the two forms fill different fields. After "--vz
         // 4.8:5.4 --vz 5.1" only the nominal 5.1 may remain; a leftover minimum and maximum would
         // mix two datasheets' values.
         l.datasheet.vzMin = {};
         l.datasheet.vzNominal = {};
         l.datasheet.vzMax = {};
         if (v.range) {
             l.datasheet.vzMin = {v.range->first, "--vz"};
             l.datasheet.vzMax = {v.range->second, "--vz"};
         } else {
             l.datasheet.vzNominal = {v.number, "--vz"};
         }
         l.datasheetGiven = true;
     },
     NumberRule::Ordered, kSupplyMode},
    {"--izt", nullptr, ValueKind::Number, "MA", HelpSection::SupplyFirst, 0,
     "the test current IzT, mA",
     setDatasheet<&DatasheetDiode::izt, kIzt>, NumberRule::Any, kSupplyMode},
    {"--zzt", nullptr, ValueKind::Number, "OHM", HelpSection::SupplyFirst, 0,
     "the largest dynamic impedance at IzT: Rd from 0 to it",
     setDatasheet<&DatasheetDiode::zzt, kZzt>, NumberRule::Any, kSupplyMode},
    {"--izk", nullptr, ValueKind::Number, "MA", HelpSection::SupplyFirst, 0,
     "the knee current IzK, mA",
     setDatasheet<&DatasheetDiode::izk, kIzk>, NumberRule::Any, kSupplyMode},
    {"--zzk", nullptr, ValueKind::Number, "OHM", HelpSection::SupplyFirst, 0,
     "the largest dynamic impedance at IzK: below IzT, Rd from 0\n"
     "to the power law's chord through ZzT and it",
     setDatasheet<&DatasheetDiode::zzk, kZzk>, NumberRule::Any, kSupplyMode},
    {"--izm", nullptr, ValueKind::Number, "MA", HelpSection::SupplyFirst, 0,
     "the largest continuous current IzM, mA",
     setDatasheet<&DatasheetDiode::izm, kIzm>, NumberRule::Any, kSupplyMode},
    {"--ptot", nullptr, ValueKind::Number, "W", HelpSection::SupplyFirst, 0,
     "the power rating Ptot, W",
     setDatasheet<&DatasheetDiode::ptot, kPtot>, NumberRule::Any, kSupplyMode},
    {"--ptot-at", nullptr, ValueKind::Number, "C", HelpSection::SupplyFirst, 0,
     "the temperature Ptot holds up to (default 25)",
     setDatasheet<&DatasheetDiode::ptotAt, kPtotAt>, NumberRule::Any, kSupplyMode},
    {"--derating", nullptr, ValueKind::Number, "MW_PER_K", HelpSection::SupplyFirst, 0,
     "Ptot's fall above that temperature, mW/K",
     setDatasheet<&DatasheetDiode::derating, kDerating>, NumberRule::Any, kSupplyMode},
    {"--rth-ja", nullptr, ValueKind::Number, "K_PER_W", HelpSection::SupplyFirst, 0,
     "the thermal resistance junction to ambient, K/W",
     setDatasheet<&DatasheetDiode::rthJa, kRthJa>, NumberRule::Any, kSupplyMode},
    {"--tc", nullptr, ValueKind::Coefficient, "MIN:MAX", HelpSection::SupplyFirst, 0,
     "the temperature coefficient of Vz, mV/K, or %/K written\n"
     "with '%' (0.08% is 0.08 x Vz x 10 mV/K); one number is the\n"
     "range from 0 to it. Every corner moves Vz by it at its own\n"
     "junction temperature, each at the worse end of the range",
     [](CommandLine& l, const OptionValue& v) {
         // Each end keeps its own percent flag, because the ends may be written in different
         // units, as in "-1:0.08%", and converting one of them takes a Zener voltage that is not
         // known at this point.
         if (v.range) {
             // The order of the ends is stored as written. readNumbers has checked it only where
             // both ends have the same unit.
             l.coefficient = CommandLine::Coefficient{v.range->first, v.range->second, v.firstPercent, v.secondPercent};
         } else {
             // One bound, as a datasheet prints it: the range from 0 to it.
             l.coefficient = CommandLine::Coefficient{std::min(0.0, *v.number), std::max(0.0, *v.number),
                                                      v.firstPercent, v.firstPercent};
         }
         l.datasheetGiven = true;
     },
     NumberRule::Any, kSupplyMode},
    {"--ambient", nullptr, ValueKind::Range, "MIN:MAX", HelpSection::SupplyFirst, 0,
     "the ambient temperature, C (default 25:25): Ptot derated at\n"
     "MAX, every corner at both ends with its junction heated by\n"
     "its own dissipation through RthJA, Vz moved by TC",
     [](CommandLine& l, const OptionValue& v) {
         // The ambient range counts as a datasheet option although it is not a property of the
         // diode, so giving it alone also sets datasheetGiven.
         l.ambient = v.range;
         l.datasheetGiven = true;
     },
     NumberRule::Ordered, kSupplyMode},
    {"--choose-diode", nullptr, ValueKind::None, "[SERIES,...]", HelpSection::SupplyFirst, 31,
     "instead of a diode: try every part\n"
     "of the catalogue whose Vz fits the output (Vz min .. Vz max\n"
     "within the output limits, or Un within it without one), each\n"
     "as --diode PART designs it; the parts that work ranked by\n"
     "the least dissipation (diode and R1 at their worst), then\n"
     "the most margin. SERIES, the entries: the series to try,\n"
     "separated by commas (1N4728A-1N4764A,BZX84C); by default\n"
     "all. Needs --output",
     [](CommandLine& l, const OptionValue&) { l.chooseDiode = true; }, NumberRule::Any, kSupplyMode},
    {"--supply-first", nullptr, ValueKind::None, nullptr, HelpSection::SupplyFirst, 0,
     "with --batch: each line holds SUPPLY_MIN SUPPLY_MAX OUTPUT\n"
     "LOAD_MIN LOAD_MAX ZENER_MIN ZENER_MAX RD separated by tabs,\n"
     "and a 9th column R1 (ohm) to check that value instead of\n"
     "choosing one: 8 columns choose, 9 check. The answer is\n"
     "Feasible, NoStandardValue or Infeasible, then R1's window\n"
     "ends and the chosen value (ohm, empty when none),\n"
     "tab-separated; with --sheet name=value fields follow\n"
     "(r1Min, r1Max, feasible, r1Chosen, ... and the sheet's)\n"
     "Notes and over-long lines are answered as with --batch.",
     [](CommandLine& l, const OptionValue&) { l.supplyFirstBatch = true; }, NumberRule::Any, kSupplyBatch},

    {"--diodes", nullptr, ValueKind::None, "[FILTER]", HelpSection::Program, 0,
     "list the catalogue's Zener parts, with --json as JSON;\n"
     "FILTER, the one entry: a part (BZX84C3V3), a series\n"
     "(BZX84C, 1N4728A-1N4764A), a package (SOT-23), a voltage\n"
     "(5.1) or a range of voltages (4:6), the nominal Vz within it",
     [](CommandLine& l, const OptionValue&) { l.listDiodes = true; }},
    {"--help", "-h", ValueKind::None, nullptr, HelpSection::Program, 0,
     "show this text",
     [](CommandLine& l, const OptionValue&) { l.help = true; }},
    {"--version", nullptr, ValueKind::None, nullptr, HelpSection::Program, 0,
     "show the program's name and version",
     [](CommandLine& l, const OptionValue&) { l.version = true; }},
};

// The paragraph above each section's options; each but the first and the
// last (which follows the one before it) after a blank line.
const char* const kSectionTexts[] = {
    "Options may stand anywhere among the entries. An argument beginning with \"--\"\n"
    "is an option, and so is -h; every other argument (such as -3) is an entry.\n"
    "\"--\" ends the options: every argument after it is an entry. An option's number\n"
    "is written with the decimal mark in force (--decimal-mark, wherever it stands,\n"
    "or the locale's) and must be finite; a tolerance is from 0 to below 100 %\n"
    "(an output tolerance above 0), and MIN is at most MAX. An option is refused\n"
    "where it does not apply.\n",

    "\n"
    "The sheet solves the circuit exactly: the diode conducts Uz + Rd x (Iz - Izref)\n"
    "and nothing below Uz - Rd x Izref; the load is a constant current. Uz is Un at\n"
    "Izref, the middle of the diode's current range unless given. It flags a design\n"
    "that works on paper but not on a bench: R1 dissipating more than 10 W, an\n"
    "efficiency below 1 %, an input above 10 x Un. These options shape the sheet\n"
    "and, with --supply, the window of R1; with the eight entries they need --sheet\n"
    "(or --plot, --spice).\n",

    "\n"
    "Supply-first design: from the supply, the output, the load and the diode, the\n"
    "window of R1 that keeps the diode within its limits at every corner over the\n"
    "tolerances, the standard value that --pick chooses and the sheet at it; or\n"
    "what would make the design work; or, with --r1, that R1 checked. No entries\n"
    "are given.\n",

    "",
};
// clang-format on

// An argument that is read as an option until "--": "-h", "--" and anything
// beginning with "--". "-3", "-" and "-.5" are entries.
bool isOptionLike(std::string_view argument) { return argument == "-h" || argument.substr(0, 2) == "--"; }

// The table's option that `argument` names: a switch by its names alone, an
// option with a value also as "--name=VALUE".
const OptionSpec* findOption(std::string_view argument) {
    // The table is searched from the top, and its order does not matter: a match needs either the
    // full name or the name directly followed by '='. "--output-range=1:2" begins with "--output"
    // but has '-' at that place, so it is not taken for --output.
    for (const OptionSpec& option : kOptions) {
        const std::string_view name = option.name;
        if (argument == name || (option.shortName && argument == option.shortName)) return &option;
        // The length is compared before the character after the name is read, which keeps that
        // index inside the argument. A switch is left out, so "--json=1" matches nothing and is
        // reported as an unknown option.
        if (option.kind != ValueKind::None && argument.size() > name.size() &&
            argument.substr(0, name.size()) == name && argument[name.size()] == '=') {
            return &option;
        }
    }
    // The caller turns this into the "unknown option" problem.
    return nullptr;
}

// "A:B" as two numbers, each with `mark`.
std::optional<std::pair<double, double>> optionPair(std::string_view text, char mark) {
    // Only the first colon splits. In "1:2:3" the second part is "2:3", which does not read as a
    // number, so the whole text is refused.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<double> first = optionNumber(text.substr(0, colon), mark);
    const std::optional<double> second = optionNumber(text.substr(colon + 1), mark);
    // Both ends are required: "5:" and ":5" leave an empty part, and an empty text is no number.
    if (!first || !second) return std::nullopt;
    return std::make_pair(*first, *second);
}

// The value of "--jobs N": N when it is a whole number from 1 to
// kMaxBatchJobs written in decimal digits, else 0.
//   "2" -> 2;   "256" -> 256;   "0", "257", "-1", "2x", "" -> 0
unsigned jobCount(std::string_view text) {
    // At most three digits keeps the sum at 999 or below, so it cannot overflow however long the
    // argument is. It also refuses "0002", although its value would be in range.
    if (text.empty() || text.size() > 3) return 0;
    unsigned count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        count = count * 10 + static_cast<unsigned>(c - '0');
    }
    // 257 to 999 still get this far and become 0 here. A text of "0" gives 0 by itself, so zero
    // can serve as the single sign of a refused count.
    return count <= kMaxBatchJobs ? count : 0;
}

// The kinds whose text has to wait for readNumbers. A numeric kind missing here would reach its
// setter with neither range nor number set, and several setters dereference the number without a
// test.
bool isNumeric(ValueKind kind) {
    return kind == ValueKind::Number || kind == ValueKind::Range || kind == ValueKind::RangeOrNumber ||
           kind == ValueKind::Coefficient;
}

// A value text that begins with '-' without a digit (or a decimal mark and
// a digit) after it: another option, not a negative number.
//   "--rd" -> true;   "-" -> true;   "-20:70" -> false;   "-.5" -> false;   "10" -> false
bool looksLikeAnOption(std::string_view text) {
    // An empty text is not taken for an option. For a numeric kind it goes on to readNumbers,
    // which refuses it with the "takes" wording.
    if (text.empty() || text[0] != '-') return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.size() > 1 && digit(text[1])) return false;
    // Both marks are accepted before the digit because this runs before the mark in force is
    // known. Whether "-,5" is really a number is settled later by readNumbers.
    return !(text.size() > 2 && (text[1] == '.' || text[1] == ',') && digit(text[2]));
}

// Takes the value text of `option` and checks what can be checked before the
// decimal mark is known: an empty text, or what is wrong with it. The file
// name of "--plot FILE" or "--spice FILE" is refused when it begins with
// '-': "--plot --sheet" is a forgotten file name far more often than a file
// really named "--sheet". The numbers are read later (readNumbers).
//   "--plot x.svg" -> "";   "--plot" -> "--plot needs a file name"
//   "--spice=-a.cir" -> "--spice needs a file name, not '-a.cir' (write ... as ./-a.cir)"
std::string readValue(const OptionSpec& option, int argc, char** argv, int& index, OptionValue& value) {
    // index is advanced when the value stands in the next argument, so the caller's loop does not
    // read that value again as an entry or an option.
    const std::string name = option.name;
    const KindWords words = wordsOf(option.kind);
    const std::string_view argument = argv[index];
    // findOption has matched either the whole name or the name with '=', so a longer argument can
    // only be the second form. "--rd=7" gives "7", and "--rd=" gives an empty text, which is still
    // checked below.
    if (argument.size() > name.size()) {
        value.text = argument.substr(name.size() + 1);
    } else if (index + 1 < argc) {
        // The next argument is taken whatever it looks like, even "--"; the checks below then
        // decide whether it can be a value.
        value.text = argv[++index];
    } else {
        return name + " needs " + words.needs;
    }
    const std::string text(value.text);
    // File names are settled completely in this block and return from it, since a leading '-' gets
    // a message that shows how to write such a name.
    if (option.kind == ValueKind::FileName) {
        if (text.empty()) return name + " needs a file name, not ''";
        if (text[0] == '-') {
            return name + " needs a file name, not '" + text + "' (write a name that begins with '-' as ./" + text +
                   ")";
        }
        return {};
    }
    if (option.kind == ValueKind::Text && text.empty()) return name + " needs " + words.needs + ", not ''";
    // This test comes before the one on the value itself, so "--load --rd 10" says that --load
    // needs a value instead of quoting "--rd" as a malformed range.
    if (words.refusesDash && looksLikeAnOption(text)) return name + " needs " + words.needs + ", not '" + text + "'";
    // Words from a fixed set and thread counts are fully decided in the switch. The numeric kinds
    // pass as valid for now, because "1,5" is right or wrong depending on a mark that may come
    // later on the command line.
    bool valid = false;
    switch (option.kind) {
    case ValueKind::DecimalMark: valid = text == "." || text == ","; break;
    case ValueKind::JobCount:
        value.jobs = jobCount(text);
        valid = value.jobs != 0;
        break;
    case ValueKind::Series:
        // The recognised series is kept in value, so the setter has nothing left to parse. An
        // unknown name leaves valid false and value.series as it was.
        if (const std::optional<ResistorSeries> series = seriesFromName(text)) {
            value.series = *series;
            valid = true;
        }
        break;
    case ValueKind::Pick:
        if (const std::optional<ResistorPick> pick = pickFromName(text)) {
            value.pick = *pick;
            valid = true;
        }
        break;
    case ValueKind::Text: valid = !text.empty(); break;
    case ValueKind::Number:
    case ValueKind::Range:
    case ValueKind::RangeOrNumber:
    case ValueKind::Coefficient:
    case ValueKind::None:
    case ValueKind::FileName: valid = true; break;
    }
    if (!valid) return name + " takes " + words.takes + ", not '" + text + "'";
    return {};
}

// Reads the number or the two numbers of a Number, Range or RangeOrNumber
// value with `mark` and checks them against the option's rule: an empty
// text, or what is wrong.
//   --rd "7" -> "";   --rd "1,5" with '.' -> "--rd takes a number, not '1,5'. The decimal mark is '.'; ..."
//   --load "30:10" -> "--load takes MIN:MAX with MIN at most MAX, not '30:10'"
//   --zener-tolerance "100" -> "--zener-tolerance takes a percentage from 0 to below 100, not '100'"
std::string readNumbers(const OptionSpec& option, char mark, OptionValue& value) {
    const std::string name = option.name;
    std::string text(value.text);
    // A coefficient's ends may carry a '%': %/K, converted once Vz is known.
    if (option.kind == ValueKind::Coefficient) {
        // In "-1:0.08%" the colon is at 2, so the first number ends there and the character before
        // it, '1', is no percent sign, while the last character of the text is one. The first flag
        // becomes false and the second true.
        const std::size_t colon = text.find(':');
        // The test for 0 matters for a text such as ":5" or an empty one, where there is no
        // character before the end.
        const auto percent = [&](std::size_t end) { return end > 0 && text[end - 1] == '%'; };
        const std::size_t firstEnd = colon == std::string::npos ? text.size() : colon;
        value.firstPercent = percent(firstEnd);
        value.secondPercent = colon != std::string::npos && percent(text.size());
        std::string plain;
        // Only a '%' that closes a number is dropped. Any other stays in and makes the reading
        // fail: "5%%" becomes "5%", which is not a number.
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool endsFirst = value.firstPercent && i + 1 == firstEnd;
            const bool endsSecond = value.secondPercent && i + 1 == text.size();
            if (!endsFirst && !endsSecond) plain += text[i];
        }
        // The text as typed is kept for the messages, which would otherwise quote the value
        // without its percent signs.
        const std::string written = text;
        text = plain;
        const auto readPair = [&]() {
            // The pair is tried first, and the single number only when that fails. A broken pair
            // cannot slip through as a number, because a text with a colon is not one.
            value.range = optionPair(text, mark);
            value.number = value.range ? std::nullopt : optionNumber(text, mark);
            return value.range || value.number;
        };
        if (!readPair()) return name + " takes " + wordsOf(option.kind).takes + ", not '" + written + "'";
        // The ends are compared only when they share a unit. "5:0.08%" passes, since 0.08 % of a
        // Vz of 10 V is 8 mV/K but of 5 V only 4 mV/K, so its order is still open; "-1:-2" is
        // refused at once.
        if (value.range && value.firstPercent == value.secondPercent && value.range->first > value.range->second) {
            return name + " takes MIN:MAX with MIN at most MAX, not '" + written + "'";
        }
        // Coefficients leave here, so the rule in the table and the decimal mark hint below do not
        // apply to them.
        return {};
    }
    // Run a second time on the rewritten text for the hint, which is why it starts by clearing
    // what the first attempt left. A kind that takes both forms tries the pair first.
    const auto read = [&](std::string_view number) {
        value.range.reset();
        value.number.reset();
        if (option.kind != ValueKind::Number) value.range = optionPair(number, mark);
        if (option.kind != ValueKind::Range && !value.range) value.number = optionNumber(number, mark);
        return value.range || value.number;
    };
    if (!read(text)) {
        std::string problem = name + " takes " + wordsOf(option.kind).takes + ", not '" + text + "'";
        // The other mark: a hint when the text reads with the mark in force put in.
        const char other = mark == '.' ? ',' : '.';
        std::string rewritten = text;
        // With '.' in force "1,5" becomes "1.5", which reads, so the hint is added. "1,234.5"
        // becomes "1.234.5", which does not, and the plain message stands.
        for (char& c : rewritten) {
            if (c == other) c = mark;
        }
        // A successful second reading overwrites value, but the function returns the problem all
        // the same, so the guessed number does not reach a setter.
        if (rewritten != text && read(rewritten)) {
            problem += std::string(". The decimal mark is '") + mark + "'; write " + rewritten +
                       ", or use --decimal-mark '" + other + "'";
        }
        return problem;
    }
    // A lone number stands for both ends, so that one set of rules can test both forms.
    const double first = value.range ? value.range->first : *value.number;
    const double second = value.range ? value.range->second : *value.number;
    // Any accepts whatever has been read. Percent and Spread look only at the first value, which
    // is enough because the table gives them to options of the Number kind; they differ in whether
    // 0 is accepted.
    switch (option.rule) {
    case NumberRule::Any: break;
    case NumberRule::Ordered:
        if (value.range && first > second) return name + " takes MIN:MAX with MIN at most MAX, not '" + text + "'";
        break;
    case NumberRule::Percent:
        if (!(first >= 0 && first < 100)) return name + " takes a percentage from 0 to below 100, not '" + text + "'";
        break;
    case NumberRule::Spread:
        if (!(first > 0 && first < 100)) return name + " takes a percentage above 0 and below 100, not '" + text + "'";
        break;
    case NumberRule::Deviations:
        // Only the lower deviation is bounded above: 100 % below the nominal voltage would leave a
        // supply of 0 V, while an upper one such as in "5:120" is accepted. A single number must
        // satisfy both conditions.
        if (!(first >= 0 && first < 100 && second >= 0)) {
            return name + " takes percentages of at least 0, the lower below 100, not '" + text + "'";
        }
        break;
    }
    return {};
}

// What the modes of an option's Mode bits are called in a problem.
const char* modeName(unsigned mode) {
    // Expects exactly one mode bit. A combination of bits falls to the default and would leave a
    // gap in the message, so modeProblem passes them one at a time.
    switch (mode) {
    case kWindowMode: return "a design from the eight entries";
    case kWindowBatch: return "--batch";
    case kSupplyMode: return "--supply";
    case kSupplyBatch: return "--batch --supply-first";
    default: return "";
    }
}

// One option's lines of the help: its names and value, then its help lines.
//   "  --jobs N          with --batch, answer lines on N threads (1 to 256), the\n"
//   "                    answers still in input order; by default one per processor\n"
void appendOptionHelp(const OptionSpec& option, std::string& text) {
    std::string names = "  ";
    if (option.shortName) names += std::string(option.shortName) + ", ";
    names += option.name;
    if (option.valueName) names += std::string(" ") + option.valueName;
    // A column of 0 in the table means the common one. The other columns set only where an
    // option's first help line begins.
    const std::size_t column = option.helpColumn != 0 ? option.helpColumn : kHelpColumn;
    // "  --jobs N" is 10 characters long and gets 10 spaces to reach column 20. "
    // --load-never-unplugged" has 24 and gets the minimum of two. The comparison also keeps the
    // unsigned subtraction from wrapping when the names are longer than the column.
    names.append(names.size() + 2 <= column ? column - names.size() : 2, ' ');
    text += names;
    for (const char c : std::string_view(option.help)) {
        text += c;
        // Continuation lines start at the common column even where the first line starts further
        // right. The help texts in the table end without a newline, which is why one is added
        // after the loop.
        if (c == '\n') text.append(kHelpColumn, ' ');
    }
    text += '\n';
}

}  // namespace

// Hands out the table itself, not a copy. The pointers collected in a line's list of given options
// point into it, so the table must not be changed or rebuilt while the program runs.
const std::vector<OptionSpec>& optionTable() { return kOptions; }

// Expects a fresh line, because entries and given options are appended to what is there. It stops
// at the first problem, and the line is then only partly filled; its json field is already set by
// then, so the caller can choose the form of the message.
std::string readArguments(int argc, char** argv, CommandLine& line, char localeMark) {
    // "--json" among the options, for the problem's own form.
    for (int index = 1; index < argc && std::string_view(argv[index]) != "--"; ++index) {
        // The text is looked for wherever it stands before "--", even in the place of a value.
        // "--plot --json" thus reports its forgotten file name as JSON.
        if (std::string_view(argv[index]) == "--json") line.json = true;
    }
    // Step 1: the options and their value texts, in order, and the entries.
    struct Given {
        // Points into kOptions. The value beside it has its text from the first step and receives
        // its numbers in the second.
        const OptionSpec* option;
        OptionValue value;
    };
    std::vector<Given> given;
    bool optionsEnded = false;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        // The flag is tested first, so after "--" even "--sheet" or a second "--" is kept as an
        // entry.
        if (optionsEnded || !isOptionLike(argument)) {
            line.entries.push_back(argv[index]);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionSpec* option = findOption(argument);
        if (!option) return "unknown option '" + std::string(argument) + "'";
        OptionValue value;
        if (option->kind != ValueKind::None) {
            const std::string problem = readValue(*option, argc, argv, index, value);
            if (!problem.empty()) return problem;
        }
        // Set during the first step, ahead of the setters, because the second step needs it before
        // it reads any number. readValue has made sure that the text is a single '.' or ','. With
        // several, the last one holds for all numbers.
        if (option->kind == ValueKind::DecimalMark) line.decimalMark = value.text[0];
        given.push_back({option, value});
    }
    // Step 2: the numbers, with the decimal mark in force, and every value set in order.
    line.mark = line.decimalMark ? *line.decimalMark : localeMark;
    // Setters run in the order of the command line, so a later option overrides an earlier one
    // that fills the same field.
    for (Given& option : given) {
        if (isNumeric(option.option->kind)) {
            const std::string problem = readNumbers(*option.option, line.mark, option.value);
            if (!problem.empty()) return problem;
        }
        option.option->set(line, option.value);
        // Recorded even when the option repeats its default or is given twice; modeProblem relies
        // on this list to know what the user actually wrote.
        line.given.push_back(option.option);
    }
    // Checked after all setters, since either of the two may come first on the command line.
    if (line.outputTolerance && line.outputRange) return "--output-range does not go with --output-tolerance";
    return {};
}

// --batch decides first. Without it --supply-first has no effect on the mode, and modeProblem then
// refuses that option, because it applies only to the supply-first batch.
Mode modeOf(const CommandLine& line) {
    if (line.batch) return line.supplyFirstBatch ? kSupplyBatch : kWindowBatch;
    return line.supplyMode() ? kSupplyMode : kWindowMode;
}

std::string modeProblem(const CommandLine& line) {
    const Mode mode = modeOf(line);
    // An option that makes the program write a file counts as asking for the sheet here, so the
    // sheet's options go with it without --sheet itself.
    const bool sheet = line.sheet || line.writesFiles();
    bool seriesGiven = false;
    bool pickGiven = false;
    // The options are checked in the order they were given, so the message names the first one
    // that does not fit.
    for (const OptionSpec* option : line.given) {
        const std::string name = option->name;
        if ((option->modes & mode) == 0) {
            // A fixed R1 is possible in this mode too, but as a column of each line, so the
            // general message would send the user to the wrong mode.
            if (mode == kSupplyBatch && name == "--r1") {
                return "--r1 does not apply to --batch --supply-first: give R1 as a line's 9th column";
            }
            std::string where;
            // Lists the modes that would accept the option, in this fixed order. --jobs with eight
            // entries gives "it goes with --batch --supply-first or --batch".
            for (const unsigned other : {kSupplyMode, kSupplyBatch, kWindowBatch, kWindowMode}) {
                if ((option->modes & other) == 0) continue;
                if (!where.empty()) where += " or ";
                where += modeName(other);
            }
            return name + " does not apply to " + modeName(mode) + "; it goes with " + where;
        }
        // Asked only of designs from the eight entries, where these options change nothing but the
        // sheet. With --supply they also shape the window of R1, so they are accepted there
        // without a sheet.
        if ((mode == kWindowMode || mode == kWindowBatch) && (option->modes & kSheetInWindowMode) != 0 && !sheet) {
            return name + " changes only the design sheet: add --sheet";
        }
        // The name is compared instead of the stored series, because "--series E24" leaves the
        // same series as the default and yet has to be refused beside --r1.
        seriesGiven |= name == "--series";
        pickGiven |= name == "--pick";
    }
    // Waits until the loop has seen all options, because --series may stand on either side of
    // --r1.
    if (line.givenResistance) {
        if (seriesGiven) return "--series does not apply with --r1: the given R1 is checked, none is chosen";
        if (pickGiven) return "--pick does not apply with --r1: the given R1 is checked, none is chosen";
    }
    return {};
}

std::string helpText() {
    std::string text = std::string(kUsageLines) +
                       "       voltira-calc [OPTION]... --supply MIN:MAX --output V --load MIN:MAX\n"
                       "                    --zener-current MIN:MAX --rd OHM\n"
                       "       voltira-calc [OPTION]... --supply MIN:MAX --load MIN:MAX --diode PART\n"
                       "       voltira-calc [OPTION]... --supply MIN:MAX --output V --load MIN:MAX\n"
                       "                    --choose-diode [SERIES,...]\n"
                       "       voltira-calc [--json] --diodes [FILTER]\n"
                       "       voltira-calc -h | --help | --version\n"
                       "\n"
                       "Designs a Zener-diode shunt voltage regulator the way the Voltira window does\n"
                       "and prints its message and its four results. The entries, in the window's\n"
                       "order:\n";
    // Numbering by '1' + i works for a single digit only, which the eight entries stay within.
    for (std::size_t i = 0; i < 8; ++i) {
        text += "  E";
        text += static_cast<char>('1' + i);
        text += "  ";
        text += entryCaption(i);
        text += '\n';
    }
    text += '\n';
    // The index into the texts is compared with the numeric value of an option's section, so the
    // texts must be in the order of the HelpSection enumerators. An option whose section has no
    // text here would be missing from the help. Within a section the options keep the table's
    // order.
    for (std::size_t section = 0; section < std::size(kSectionTexts); ++section) {
        text += kSectionTexts[section];
        for (const OptionSpec& option : kOptions) {
            if (static_cast<std::size_t>(option.section) == section) appendOptionHelp(option, text);
        }
    }
    text +=
        "\n"
        "An error in an entry names the entry: its number and its caption.\n"
        "Echoed entry texts are escaped: a control character, DEL or a byte that is not\n"
        "UTF-8 text is written as \\xHH, a backslash as \\\\.\n"
        "\n"
        "Exit status: 0 answered; 1 an entry is not a number or a value left the\n"
        "floating-point range (message on standard error, or as JSON with --json), or\n"
        "--plot was given for a design that is not computed; 2 wrong usage (as JSON on\n"
        "standard output with --json); 3 reading or writing failed.\n";
    return text;
}

int usageError(std::string_view problem, bool json) {
    if (json) {
        // The ordered form keeps outcome ahead of error in the output. The problem may quote raw
        // bytes of an argument, and dump throws on text that is not valid UTF-8, so it is escaped
        // first.
        const nlohmann::ordered_json answer = {{"outcome", "usage"}, {"error", escapeText(problem)}};
        // The flush is part of the test because a buffered write can appear to succeed and fail
        // only when it reaches the system, for example on a full disk.
        const bool written = writeText(stdout, answer.dump() + "\n") && std::fflush(stdout) == 0;
        // If the JSON could not be delivered, the status reports the output failure instead of the
        // wrong usage.
        return written ? kExitUsage : kExitInputOutput;
    }
    std::string text = "voltira-calc: ";
    // Only the problem is escaped. Escaping the finished text would also turn the line breaks of
    // the message itself into visible codes.
    text += escapeText(problem);
    text += '\n';
    text += kUsageLines;
    text += "Try 'voltira-calc --help'.\n";
    // The result is not looked at: once standard error fails there is nowhere left to report it,
    // and the status still says wrong usage.
    writeText(stderr, fitToColumns(text));
    return kExitUsage;
}

// The index counts from 0, so 3 and 4 are the entries shown as E4 and E5. It must lie within
// kEntryCaptions, as nothing here checks it.
std::string entryCaption(std::size_t index) {
    std::string caption = (index == 3 || index == 4) ? "Deflection of Uinput from nominal, %, " : "";
    return caption + kEntryCaptions[index];
}

std::optional<double> optionNumber(std::string_view text, char mark) {
    const char other = mark == '.' ? ',' : '.';
    // The other mark is refused before any replacement. With ',' in force "1.5" would otherwise be
    // read as 1.5, although the user may have meant a different number.
    if (text.find(other) != std::string_view::npos) return std::nullopt;
    std::string plain(text);
    // Every occurrence is replaced, and a second point then makes the reading fail: with ',' in
    // force "1,5" gives 1.5, but "1,5,0" becomes "1.5.0" and is refused.
    for (char& c : plain) {
        if (c == mark) c = '.';
    }
    // An empty text, trailing characters, an overflow to infinity and a nonzero number that
    // becomes 0 all come back as no value.
    return readDoubleText(plain);
}

// Gives the same advice as readNumbers, but as a sentence of its own for a caller that has already
// reported the bad number. The result is empty when the other mark does not occur or when
// exchanging it does not help.
std::string decimalMarkHint(std::string_view text, char mark) {
    const char other = mark == '.' ? ',' : '.';
    if (text.find(other) == std::string_view::npos) return {};
    std::string rewritten(text);
    for (char& c : rewritten) {
        if (c == other) c = mark;
    }
    // The rewritten text is really read before it is suggested, so "1,2x" with '.' in force gets
    // no hint to write "1.2x".
    if (!optionNumber(rewritten, mark)) return {};
    return std::string("The decimal mark is '") + mark + "'; write " + rewritten + ", or use --decimal-mark '" + other +
           "'";
}
