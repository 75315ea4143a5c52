#pragma once
// The design as a picture: an SVG document with two charts over the input
// voltage range. Above, the diode current for the largest and the smallest
// load, the diode's minimum and maximum current as limit lines and the
// nominal input marked; below, the output voltage for both loads through the
// diode's dynamic resistance (Sheet.h gives the formulas).
//
// Elements that a reader (or a test) looks for carry ids: the data lines
// "zener-largest-load", "zener-smallest-load", "output-largest-load",
// "output-smallest-load" (each a <line> from the lowest to the highest
// input), "zener-limit-min", "zener-limit-max", "nominal-input-current",
// "nominal-input-output"; the two charts are <g id="current-chart"> and
// <g id="output-chart">, each with tick marks <line class="tick-x|tick-y">
// and their labels <text class="tick-label-x|tick-label-y"> whose x (for x
// ticks) or y (for y ticks) attribute is the tick's position.

#include "Sheet.h"

#include <string>

// The SVG document, UTF-8. Numbers on the axes use `decimalMark` when it is
// a printable ASCII character, "." otherwise.
std::string plotSvg(const ComputedSheet& sheet, char decimalMark);
