#pragma once
// The design sheet for people (text) and for programs (named numbers in SI
// units, shared by --json and the batch's name=value fields).

#include "Sheet.h"

#include <optional>
#include <string>
#include <vector>

// A quantity as the sheet shows it: four significant digits, `mark` as
// separator, trailing zeros dropped, plain from 0.001 to below 10^7 and with
// an exponent beyond.
//   (13.846154, '.') -> "13.85";  (45, '.') -> "45";  (0.28038466, '.') -> "0.2804"
//   (4.7e-5, '.') -> "4.7e-05";  (13.846154, ',') -> "13,85"
std::string formatQuantity(double value, char mark);

// The shortest text that readEntry reads back as exactly `value` with
// `decimalMark`: the text to type into an entry box.
//   (30.555557f, '.') -> "30.555557";  (40, '.') -> "40";  (30.555555f, ',') -> "30,555555"
std::string shortestEntryText(float value, char decimalMark);

// The sheet as text lines, each ended by a line feed, beginning with the
// line "Design sheet"; numbers with `decimalMark`.
std::string formatSheetText(const DesignSheet& sheet, char decimalMark);

// One number of the sheet: volts, amperes, ohms, watts, fractions; none when
// there is no such value (no rating is large enough, no nominal input suits).
struct SheetMember {
    std::string name;
    std::optional<double> value;
};

// The sheet's numbers, always the same names in the same order for the same
// outcome.
//   Computed: inputVoltageMin, inputVoltageNominal, inputVoltageMax,
//     zenerCurrent{LowInput,HighInput}{LargestLoad,SmallestLoad},
//     outputVoltage{LowInput,HighInput}{LargestLoad,SmallestLoad},
//     openLoadZenerCurrent, openLoadZenerPower, openLoadExcessCurrent,
//     zenerPowerMax, zenerPowerClass, outputVoltageMin, outputVoltageMax,
//     outputSwing, r1Power, r1PowerRating, then for each of e24Below,
//     e24Above, e96Below, e96Above: the resistance under that name and
//     <name>ZenerCurrentMin, <name>ZenerCurrentMax, <name>BelowZenerMin,
//     <name>AboveZenerMax, <name>NominalInputMin, <name>NominalInputMax;
//     last efficiency.
//   InvalidInput: failedEntry (1 .. 8), failedEntryValue.
//   DiodeUnsuitable: designCondition, zenerCurrentMaxNeeded.
std::vector<SheetMember> sheetMembers(const DesignSheet& sheet);
