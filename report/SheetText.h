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
// beginning with the line "Design sheet".
std::string formatSheetText(const DesignSheet& sheet, char decimalMark);

// Why a design is not computed, as one sentence: the sheet's reason for
// InvalidInput and DiodeUnsuitable; empty for a computed design.
//   E8 at -0 -> "E8, the diode's dynamic resistance Rd, must be above 0 ohm; it is -0 ohm."
std::string sheetReason(const DesignSheet& sheet, char decimalMark);

// The supply-first answer as text lines of at most 80 columns: the window of
// R1, the chosen standard value and the others, or what would make the
// design work; then the sheet at the chosen value.
std::string formatSupplyText(const SupplyFirstDesign& design, char decimalMark);

// One number of the sheet: volts, amperes, ohms, watts, fractions; none when
// there is no such value (no rating is large enough, no nominal input suits).
// The name is a string constant of the program's (the lists are made per
// design, their names never).
struct SheetMember {
    const char* name;
    std::optional<double> value;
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
std::vector<SheetMember> sheetMembers(const DesignSheet& sheet);

// The numbers of a circuit at its corners:
//   inputVoltageMin, inputVoltageNominal, inputVoltageMax, resistorTolerance,
//   zenerTolerance, zenerReferenceCurrent,
//   zenerCurrent{LowInput,HighInput}{LargestLoad,SmallestLoad} (nominal parts),
//   outputVoltage{...} (the same corners), zenerCurrentLowest,
//   zenerCurrentHighest (over the tolerances), belowZenerMin, aboveZenerMax,
//   openLoadZenerCurrent, openLoadOutputVoltage, openLoadZenerPower,
//   openLoadExcessCurrent, zenerPowerMax, zenerPowerClass, outputVoltageMin,
//   outputVoltageMax, outputSwing, r1Power, r1PowerRating, efficiency,
//   diodeOffAtACorner, r1PowerTooHigh, efficiencyTooLow, inputTooHigh
//   (the last four 1 or 0).
std::vector<SheetMember> circuitMembers(const RegulatorCircuit& circuit, const CircuitAnalysis& analysis);

// The supply-first numbers: r1Min, r1Max, feasible (1 or 0), r1Chosen,
// r1Margin (A), resistorTolerance, zenerCurrentMax; then when the window is
// empty supplyMinNeeded, zenerCurrentMaxNeeded, zenerClassNeeded,
// supplyRangeMin, supplyRangeMax, rdNeeded, rdNeededIsLeast (1: Rd at least
// rdNeeded, 0: at most); when no value of the series fits
// finerSeriesValue. None where a value does not apply.
std::vector<SheetMember> supplyMembers(const SupplyFirstDesign& design);
