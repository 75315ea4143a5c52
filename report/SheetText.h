#pragma once
// The design sheet and the supply-first design for people (text) and for
// programs (named numbers in SI units, shared by --json and the batch's
// name=value fields). Every text writer takes the decimal mark it writes.

#include "analysis/Sheet.h"
#include "analysis/SupplyFirst.h"

#include <optional>
#include <string>
#include <vector>

// A quantity as the sheet shows it: `significant` digits (4 unless asked),
// `mark` as separator, trailing zeros dropped, plain from 0.001 to below 10^7
// and with an exponent beyond.
//   13.846154 -> "13.85";  45 -> "45";  0.28038466 -> "0.2804";  4.7e-5 -> "4.7e-05"
//   (13.846154, ',', 6) -> "13,8462"
std::string formatQuantity(double value, char mark, int significant = 4);

// The two ends of a range, each with the fewest digits (four at least, at
// most twelve) that keep them apart when they differ.
//   (138.46, 138.5) -> "138.46", "138.5";   (12.46, 15.23) -> "12.46", "15.23"
struct RangeTexts {
    std::string low;
    std::string high;
};
RangeTexts formatRange(double low, double high, char mark);

// The shortest text that readEntry reads back as exactly `value`, with
// decimalMark: the text to type into an entry box.
//   30.555557f -> "30.555557";  40 -> "40"
std::string shortestEntryText(float value, char decimalMark);

// The sheet as text lines of at most 80 columns, each ended by a line feed,
// beginning with the line "Design sheet". A computed sheet says first whether
// the design works (verdictLines), then the corners as before; a sheet that
// is not computed says why ("Design sheet: not computed" and sheetReason).
//   the window's example, the load unplugged a corner ->
//     "Design sheet\n"
//     "  Does not work:\n"
//     "    the diode's current 3.484 mA above its maximum of 40 mA (the load unplugged\n" ...
std::string formatSheetText(const DesignSheet& sheet, char decimalMark);

// Why a design is not computed, as one sentence or two: the sheet's reason
// for InvalidInput, DiodeUnsuitable and a diode the circuit model cannot
// describe (ModelLimitSheet); empty for a computed sheet.
//   E8 at -0 -> "E8, the diode's dynamic resistance Rd, must be above 0 ohm; it is -0 ohm."
//   {9 V, 500 ohm, 22.5 mA, middle of the range, 18 mA}
//     -> "Rd x Izref = 11.25 V reaches Uz = 9 V, so the diode's line crosses 0 V
//         inside its current range, which the circuit model cannot describe.
//         Give the diode's test current from its datasheet instead, below 18 mA."
std::string sheetReason(const DesignSheet& sheet, char decimalMark);

// The verdict of `analysis` for people, lines indented by two: "Works: ..."
// or "Does not work:" and each failure at its corner (cornerWords) with how
// far it is beyond its limit; the warnings (the shorted output beyond R1's
// rating, with the rating that would hold it); the load regulation and the
// line regulation in mV and the efficiency; and, when a shunt Zener is the
// wrong part (Verdict::shuntUnsuitable), the figures that show it and the
// circuits that do the job. Each line at most 80 columns, ended by a line feed.
//   a failure {DiodeBelowMinimum, LowInputLargestLoad, 1.2, 5}
//     -> "    the diode's current 1.2 mA below its minimum of 5 mA (the lowest input and\n"
//        "        the largest load)\n"
//     the same with the diode off at that corner
//     -> "    the diode off, the output out of regulation: 1.2 mA short of its minimum of 5 mA ..."
//   the window's example: regulation 0.1399 V and 0.1865 V, efficiency 0.3633
//     -> "  Load regulation 139.9 mV over the load range, line regulation 186.5 mV over\n"
//        "      the supply range; efficiency 36.33 % at the nominal input and the largest\n"
//        "      load\n"
std::string formatVerdictText(const RegulatorCircuit& circuit, const CircuitAnalysis& analysis, char decimalMark);

// The supply-first answer as text lines of at most 80 columns: first the
// verdict at the chosen or given R1 (with an empty window at the nearest
// standard value, named; with no value to judge, that it does not work);
// whether R1 was given (with its tolerance, in or outside the window) or
// chosen (by which pick, with what margin); the output limits or that none was
// given; whether the open load is a corner; the window of R1 with what sets
// each end (a stated limit where nothing bounds it above); the candidates
// table (formatCandidatesTable) and how many more values the window holds;
// or, when no value fits, the finer series and the value it would choose, or
// what would make the design work; then the sheet at the chosen, given or
// nearest value.
std::string formatSupplyText(const SupplyFirstDesign& design, char decimalMark);

// The candidates as a table of at most 80 columns, a line each, under a
// heading line: R1, the least and the most diode current over the box, the
// output's range, the diode's and R1's worst dissipation, R1's rating and the
// efficiency; the row of `chosen` marked with '*' in the first column. The
// most diode current takes in the open load when `openLoadIsCorner`.
// Indented by two; empty for no candidates.
//   7 .. 9 V, 5.1 V, 30 mA, diode 1 .. 65.36 mA, Rd 7 ohm, E24 at 5 %, chosen 47 ohm ->
//   "  R1 ohm   diode mA         output V        diode W R1 W    rating  effic.\n"
//   "  43       14.91 to 86.36   4.972 to 5.293  0.4726  0.3364  1 W     28.75 %\n"
//   "* 47       11.57 to 80.01   4.949 to 5.246  0.4342  0.3156  1 W     30.85 %\n"
std::string formatCandidatesTable(const std::vector<ResistorCandidate>& candidates, std::optional<double> chosen,
                                  bool openLoadIsCorner, char decimalMark);

// One number of the sheet: volts, amperes, ohms, watts, fractions; none when
// there is no such value (no rating is large enough, no nominal input suits).
// A Boolean member holds 1 or 0 and is written true or false. The name is a
// string constant of the program's (the lists are made per design, their
// names never).
enum class MemberKind { Number, Boolean };
struct SheetMember {
    const char* name;
    std::optional<double> value;
    MemberKind kind = MemberKind::Number;
};

// The sheet's numbers, always the same names in the same order for the same
// outcome.
//   Computed: ballastResistance, then the circuit's members (circuitMembers),
//     then for each of e24Below, e24Above, e96Below, e96Above: the resistance
//     under that name and <name>Tolerance, <name>ZenerCurrentMin,
//     <name>ZenerCurrentMax, <name>BelowZenerMin, <name>AboveZenerMax,
//     <name>NominalInputMin, <name>NominalInputMax, <name>Power,
//     <name>PowerRating; last rdShare.
//   InvalidInput: failedEntry (1 .. 8), failedEntryValue.
//   DiodeUnsuitable: designCondition, zenerCurrentMaxNeeded.
//   ModelLimit: zenerVoltage (V, at the bottom of its tolerance),
//     dynamicResistance (ohm), zenerReferenceCurrent (A),
//     zenerReferenceGiven (Boolean), zenerReferenceCurrentLargest (A).
std::vector<SheetMember> sheetMembers(const DesignSheet& sheet);

// The numbers of a circuit at its corners:
//   inputVoltageMin, inputVoltageNominal, inputVoltageMax, resistorTolerance,
//   zenerTolerance, zenerReferenceCurrent,
//   zenerCurrent{LowInput,HighInput}{LargestLoad,SmallestLoad} (nominal parts),
//   outputVoltage{...} (the same corners), zenerCurrentLowest,
//   zenerCurrentHighest (over the tolerances), belowZenerMin, aboveZenerMax,
//   openLoadZenerCurrent (nominal parts), openLoadZenerCurrentHighest (over
//   the tolerances), openLoadOutputVoltage, openLoadZenerPower,
//   openLoadExcessCurrent, zenerPowerMax, zenerPowerClass, zenerPowerRating,
//   zenerPowerShare, outputVoltageMin, outputVoltageMax, outputSwing,
//   outputLimitMin, outputLimitMax, loadMayBeUnplugged, r1Power,
//   r1PowerRating, r1VoltageMax, r1VoltageLimit, r1VoltageTooHigh,
//   r1InSeriesNeeded, shortedR1Power, shortedR1PowerRating,
//   shortedCoveredByRating, efficiency, diodeOffAtACorner, r1PowerTooHigh,
//   efficiencyTooLow, inputTooHigh. The flags (loadMayBeUnplugged,
//   r1VoltageTooHigh, shortedCoveredByRating and the last four) are Boolean.
std::vector<SheetMember> circuitMembers(const RegulatorCircuit& circuit, const CircuitAnalysis& analysis);

// The verdict's numbers beside its lists (which verdictJson and the batch's
// fields write themselves): works, loadRegulation (V), lineRegulation (V),
// efficiency, shuntUnsuitable, rdShare (Rd / R1), headroom ((Vmin - Un) / Un),
// rdComparable, efficiencyLow, headroomSmall; the flags Boolean.
std::vector<SheetMember> verdictMembers(const Verdict& verdict);

// A verdict item's by and limit in SI units: the diode's currents from mA to
// A, volts and watts as they are.
//   {DiodeBelowMinimum, ..., 1.2, 5} -> 0.0012, 0.005;   {OutputAboveLimits, ..., 0.05, 3.465} -> 0.05, 3.465
double verdictItemSi(Failure what, double value);

// The supply-first numbers: r1Min, r1Max (none when unbounded above),
// r1MaxSearched (the stated limit of an unbounded window), feasible
// (Boolean), r1Chosen, r1Nearest (with an empty window, the standard value
// the answer is judged at), resistanceGiven (Boolean: R1 was given, not chosen),
// resistanceGivenInWindow (Boolean, none unless given), r1Margin (A),
// marginKept (Boolean), resistorTolerance, zenerCurrentMax, valuesInWindow;
// then when the window is empty supplyMinNeeded, zenerCurrentMaxNeeded,
// zenerClassNeeded, supplyRangeMin, supplyRangeMax, rdNeeded,
// rdNeededIsLeast (Boolean: Rd at least rdNeeded, false: at most); when no
// value of the series fits finerSeriesValue. None where a value does not
// apply.
std::vector<SheetMember> supplyMembers(const SupplyFirstDesign& design);

// What sets an end of the window, for programs and for people.
//   DiodeMinimum -> "diodeMinimum", "the diode's minimum current at the lowest input and the largest load"
//   None         -> "none", "nothing"
const char* windowBoundName(WindowBound bound);
const char* windowBoundWords(WindowBound bound);
