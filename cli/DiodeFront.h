#pragma once
// The diode given by its datasheet on the command line (--diode PART and
// the datasheet's options), and the catalogue's listing (--diodes [FILTER]).

#include "analysis/Catalogue.h"
#include "analysis/Datasheet.h"
#include "analysis/SupplyFirst.h"
#include "cli/Options.h"

#include <string>
#include <string_view>

// The filter of --diodes: a voltage ("5.1", nominal Vz exactly that), a
// range of voltages ("4:6", both ends included), or else a series' or a
// package's name, without regard to case. An empty text or what is wrong.
//   "5.1"    -> voltage 5.1 .. 5.1;     "4:6" -> voltage 4 .. 6
//   "bzx84c" -> series "bzx84c";        "SOT-23" -> package "SOT-23"
//   "6:4"    -> "--diodes takes a voltage range MIN:MAX with MIN at most MAX, not '6:4'"
//   "TO-92"  -> "--diodes finds no series, package or voltage 'TO-92'; the series are ..."
std::string readPartFilter(std::string_view text, char mark, PartFilter& filter);

// Answers --diodes: the table, or the JSON with --json, on standard output.
int answerDiodes(const CommandLine& line);

// The diode's part of a supply-first request from the datasheet's options:
// `diode` is the catalogue part with the engineer's values in place,
// `figures` the rules' result, and Un, Uz's tolerance, Izref, Izmin, Izmax,
// the rating and Rd of `ranges` are set from them. An empty text, or what is
// wrong: an old diode option among the datasheet's, an unknown part, what
// the diode lacks.
//   --diode 1N4733A           -> "", Un 5.1 V, 5 %, Izref 49 mA, Izmin 1 mA, rating 1 W, Rd 7 ohm, and no
//                                Izmax: the request derives 124.5 mA from the rating, as the sheet then says
//   --diode 1N4733A --izm 100 -> the same with Izmax 100 mA beside the rating
//   --diode 1N4733A --rd 5    -> "--rd does not go with the datasheet's options (--diode, --vz, --izt, ...):
//                                 give the diode either way, not both"
//   --diode 1N9999            -> "--diode finds no part '1N9999' in the catalogue; voltira-calc --diodes lists them"
std::string datasheetRanges(const CommandLine& line, SupplyRanges& ranges, DatasheetDiode& diode,
                            DiodeFigures& figures);
