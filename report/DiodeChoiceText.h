#pragma once
// The diode chosen from the catalogue for a supply-first design
// (voltira-calc --choose-diode) as the answer prints it: the best part and
// why, a table of the parts that work in their ranking, and one line of how
// many were tried and skipped and why. Text within 80 columns, and JSON.

#include "analysis/DiodeChoice.h"

#include <string>

// The text, with the decimal mark `mark`; numbers to four significant
// digits, the dissipations in the table in mW; a column wider than six
// characters where a number needs it. `output` is the Un asked for, V.
//   a choice of 1N4733A over BZX79C5V1 ->
//   "Best: 1N4733A with R1 = 150 ohm: the least dissipation, 0.3 W (diode
//   0.2 W, R1 0.1 W), against 0.35 W for BZX79C5V1\n"
//   "\n"
//   "Part           R1 Iz min Iz max Vo min Vo max     Pz   P R1  P sum Margin\n"
//   "              ohm     mA     mA      V      V     mW     mW     mW     mA\n"
//   "1N4733A     150  ...\n"
//   "Of the 158 parts, 5 have a Vz that fits 5.1 V; tried 4: 2 work, 1 has no
//   window of R1, 1 a failing verdict; skipped 1: no IzT 1\n"
//   no part works -> "No catalogue part works for this design.\n" and the last line
std::string choiceText(const DiodeChoice& choice, double output, char mark = '.');

// The same as one JSON object, in the units of the supply-first design's
// JSON: ohm, A, V, W.
//   {"outcome":"chosen" or "none","best":"1N4733A" or null,
//    "parts":[{"part":..., "series":..., "rank":1, "reason":"less dissipation",
//              "r1":150, "currentMin":..., "currentMax":..., "outputMin":...,
//              "outputMax":..., "zenerPower":..., "r1Power":..., "totalPower":...,
//              "margin":...}, ...],
//    "looked":158, "fitting":5, "tried":4, "refused":0, "noWindow":1,
//    "noStandardValue":0, "verdictFails":1, "skipped":[{"reason":"no IzT","parts":1}]}
std::string choiceJson(const DiodeChoice& choice);
