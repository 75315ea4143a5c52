#pragma once
// A supply-first question for the analysis tests, written in the order of
// the batch's columns.

#include "analysis/SupplyFirst.h"

#include <optional>

// The ranges of a supply-first question as the batch's columns give them:
// the supply's and the load's ends, Un, the diode's current limits, Rd.
inline SupplyRanges ranges(SupplyVoltage supply, double un, double loadEnd, double loadOtherEnd, double izMin,
                           std::optional<double> izMax, double rd, ResistorSeries series = ResistorSeries::E24) {
    SupplyRanges r;
    r.supply = supply;
    r.output = un;
    r.loadEnd = loadEnd;
    r.loadOtherEnd = loadOtherEnd;
    r.zenerCurrentMin = izMin;
    r.zenerCurrentMax = izMax;
    r.rd = rd;
    r.series = series;
    return r;
}
