#pragma once
// The design as a picture: an SVG document with two charts over the input
// voltage range, drawn from the circuit model (ZenerModel.h). Above, the
// diode current for the largest and the smallest load, with the kink where
// the diode cuts off, the diode's minimum and maximum current as limit lines,
// the load unplugged at the highest input as a point, and the nominal input
// marked; below, the output voltage for both loads, with a line at Un. With
// tolerances, a band around each line spans the parts' box.
//
// Elements that a reader (or a test) looks for carry ids: the data lines
// "zener-largest-load", "zener-smallest-load", "output-largest-load",
// "output-smallest-load" (each a <polyline> from the lowest to the highest
// input, with a point at the kink when the diode cuts off in between), the
// bands "<data line>-band" (<polygon>, only with tolerances), "open-load"
// (<circle>), "zener-limit-min", "zener-limit-max", "output-un",
// "nominal-input-current", "nominal-input-output"; each corner that breaks a
// diode limit has a <circle class="limit-broken">. The two charts are
// <g id="current-chart"> and <g id="output-chart">, each with tick marks
// <line class="tick-x|tick-y"> and their labels
// <text class="tick-label-x|tick-label-y"> whose x (for x ticks) or y (for y
// ticks) attribute is the tick's position.

#include "analysis/Sheet.h"

#include <string>

// The SVG document, UTF-8. Numbers on the axes use `decimalMark` when it is
// a printable ASCII character, "." otherwise.
std::string plotSvg(const RegulatorCircuit& circuit, const CircuitAnalysis& analysis, char decimalMark);
