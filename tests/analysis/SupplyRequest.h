#pragma once
// A supply-first request from its numbers, as the tests write them: the
// supply range in V (its nominal the middle), Un in V, the load and the
// diode's current range in mA, Rd in ohm, and the resistor series.

#include "analysis/SupplyFirst.h"

inline SupplyFirstRequest supplyRequest(double vmin, double vmax, double un, double loadMin, double loadMax,
                                        double izMin, double izMax, double rd,
                                        ResistorSeries series = ResistorSeries::E24) {
    SupplyFirstRequest r;
    r.supplyMin = vmin;
    r.supplyMax = vmax;
    r.supplyNominal = (vmin + vmax) / 2;
    r.outputVoltage = un;
    r.loadMin = loadMin;
    r.loadMax = loadMax;
    r.zenerCurrentMin = izMin;
    r.zenerCurrentMax = izMax;
    r.dynamicResistance = rd;
    r.series = series;
    return r;
}
