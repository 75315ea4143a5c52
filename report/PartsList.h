#pragma once
// The catalogue of Zener parts as voltira-calc lists it (--diodes), and the
// diode of a datasheet design as the answer prints it before the sheet: each
// value with where it came from. Text within 80 columns, and JSON.

#include "analysis/Catalogue.h"
#include "analysis/Datasheet.h"

#include <string>
#include <vector>

// The parts as a table, one line per part under a heading, with the decimal
// mark `mark`; an empty field is "-". The last line counts the parts and
// says how a part's gaps show.
//   {1N4733A} ->
//   "Part       Package Vz nom Vz min Vz max    IzT    ZzT    IzK    IzM   Ptot\n"
//   "                        V      V      V     mA    ohm     mA     mA      W\n"
//   "1N4733A    DO-41      5.1  4.845  5.355     49      7      1    178      1\n"
//   "1 part\n"
// A part whose row lacks what a design needs is marked '*' after its number.
std::string partsTable(const std::vector<const ZenerPart*>& parts, char mark = '.');

// The parts as one JSON object: {"parts":[{"part":"1N4733A","series":...,
// "package":..., "vzMin":4.845, ..., "gaps":[]}, ...]}, each field of
// ZenerPart by its name, null where the row gives none; "gaps" names what a
// design lacks (designGapWords).
std::string partsJson(const std::vector<const ZenerPart*>& parts);

// The lines that say where the diode's values came from, before the sheet:
// Vz, IzT, ZzT, the minimum and the maximum current and the rating, each
// value followed by its option where the engineer gave it.
//   1N4733A at 25 C ->
//   "Diode 1N4733A (catalogue): Vz 4.845 V to 5.355 V at IzT 49 mA, so Un 5.1 V +-5 %\n"
//   "  ZzT 7 ohm (a maximum: Rd anywhere from 0 ohm to it)\n"
//   "  minimum current: IzK 1 mA (ZzK 550 ohm there: below IzT Rd up to 35.54 ohm)\n"
//   "  maximum current 124.5 mA from Ptot 1 W / (1.5 x 5.355 V), IzM 178 mA being\n"
//   "      larger\n"
//   "  Ptot 1 W up to 50 C; at the highest ambient, 25 C: 1 W (the ambient derates\n"
//   "      the power only)\n"
std::string diodeSourceText(const DatasheetDiode& diode, const DiodeFigures& figures, char mark = '.');

// The same as a JSON object: the part, each datasheet value as
// {"value":..., "source":...} (null when not given), and the figures the
// design took with the rule that made each.
std::string diodeJson(const DatasheetDiode& diode, const DiodeFigures& figures);
