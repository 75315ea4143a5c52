#include "analysis/Sheet.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Currents within a part in 10^6 of the design's largest current are the
// same: the window's singles (R1, the input, the deviations) each carry up to
// 6e-8 of rounding, which moves a corner by up to a few parts in 10^7 of R1's
// current (1.2e-7 over random window designs with a near-ideal diode, whose
// corners sit on the diode's limits), and a corner that sits on a limit by
// design must not be reported beyond it by that rounding alone. A part in
// 10^6 is far below the sheet's four digits.
double currentSlack(const RegulatorCircuit& c) {
    const double scale = std::max({1000 * std::fabs(c.inputVoltageMax) / c.ballastResistance,
                                   std::fabs(c.zenerCurrentMax), std::fabs(c.zenerCurrentMin), c.loadLargest});
    return 1e-6 * scale;
}

// Voltages within a part in 10^9 of the highest voltage of the design are
// the same, for the output limits as the current slack is for the diode's limits.
double voltageSlack(const RegulatorCircuit& c) {
    double scale = std::fabs(c.inputVoltageMax);
    if (c.outputLimits) scale = std::max({scale, std::fabs(c.outputLimits->min), std::fabs(c.outputLimits->max)});
    return 1e-9 * scale;
}

// The heated point of a corner's point (the points in the order of Corner).
const HeatedBoxedPoint& heatedOf(const CircuitAnalysis& a, Corner corner) {
    return a.temperature->points[static_cast<int>(corner)];
}

struct NamedPoint {
    Corner corner;
    const BoxedPoint* point;
};

// Each condition the design breaks, at the corner where it is broken most.
// The loaded corners come first, so that a tie with the open load (a
// smallest load of 0 mA) names the loaded corner.
void judge(const RegulatorCircuit& c, CircuitAnalysis& a, const NamedPoint* points, int pointCount) {
    Verdict& v = a.verdict;
    const double slack = currentSlack(c);

    // The least diode current, on the diode's line, so that a diode off by
    // more than the slack fails with a minimum of 0 mA too, while one on its
    // knee by design does not: R1 and Uz at the top of their tolerances.
    ZenerDiode top = c.diode;
    top.zenerVoltage = c.diode.zenerVoltage * (1 + c.tolerances.zener);
    const double rTop = c.ballastResistance * (1 + c.tolerances.resistor);
    // Over Rd's range the line's current is monotonic in Rd (ZenerModel.h):
    // the smaller of its two ends.
    const RdRange rd = rdRange(c.diode, c.tolerances);
    const auto lineCurrent = [&](const NamedPoint& named) {
        // Heated, the line's current at the heated Uz of the corner.
        if (a.temperature) return heatedOf(a, named.corner).leastLineCurrent;
        const BoxedPoint& p = *named.point;
        const double atLow = linearZenerCurrent(p.inputVoltage, rTop, p.loadCurrent, atRdEnd(top, rd, RdEnd::Low));
        if (rd.exact()) return atLow;
        return std::min(atLow, linearZenerCurrent(p.inputVoltage, rTop, p.loadCurrent, atRdEnd(top, rd, RdEnd::High)));
    };
    // The least current is at the lowest input and the largest load for any
    // circuit; the search names the corner whichever it is.
    NamedPoint least = points[0];
    double leastCurrent = lineCurrent(points[0]);
    NamedPoint most = points[0];
    NamedPoint lowest = points[0];
    NamedPoint highest = points[0];
    for (int i = 1; i < pointCount; ++i) {
        const BoxedPoint& p = *points[i].point;
        const double current = lineCurrent(points[i]);
        if (current < leastCurrent) {
            least = points[i];
            leastCurrent = current;
        }
        if (p.mostCurrent.zenerCurrent > most.point->mostCurrent.zenerCurrent) most = points[i];
        if (p.outputVoltageLowest < lowest.point->outputVoltageLowest) lowest = points[i];
        if (p.outputVoltageHighest > highest.point->outputVoltageHighest) highest = points[i];
    }
    if (c.zenerCurrentMin - leastCurrent > slack) {
        // By the current shown at that corner (0 mA when off) below the
        // minimum; with a minimum of 0 mA, by what the diode lacks to conduct.
        const double shown = least.point->leastCurrent.zenerCurrent;
        const double by = c.zenerCurrentMin - shown > 0 ? c.zenerCurrentMin - shown : -leastCurrent;
        v.failures.push_back({Failure::DiodeBelowMinimum, least.corner, by, c.zenerCurrentMin});
    }
    const double mostCurrent = most.point->mostCurrent.zenerCurrent;
    if (mostCurrent - c.zenerCurrentMax > slack) {
        v.failures.push_back(
            {Failure::DiodeAboveMaximum, most.corner, mostCurrent - c.zenerCurrentMax, c.zenerCurrentMax});
    }
    if (c.outputLimits) {
        const double outputSlack = voltageSlack(c);
        const double low = lowest.point->outputVoltageLowest;
        const double high = highest.point->outputVoltageHighest;
        if (c.outputLimits->min - low > outputSlack) {
            v.failures.push_back({Failure::OutputBelowLimits, lowest.corner, c.outputLimits->min - low, c.outputLimits->min});
        }
        if (high - c.outputLimits->max > outputSlack) {
            v.failures.push_back(
                {Failure::OutputAboveLimits, highest.corner, high - c.outputLimits->max, c.outputLimits->max});
        }
    }

    // The diode's dissipation, at the corner where it is largest.
    NamedPoint hottest = points[0];
    for (int i = 1; i < pointCount; ++i) {
        if (points[i].point->zenerPowerHighest > hottest.point->zenerPowerHighest) hottest = points[i];
    }
    if (c.zenerPowerRating) {
        const double rating = *c.zenerPowerRating;
        if (a.zenerPowerMax > rating * (1 + 1e-9)) {
            v.failures.push_back({Failure::ZenerPowerAboveRating, hottest.corner, a.zenerPowerMax - rating, rating});
        }
    } else if (!a.zenerPowerClass) {
        const double held = kLargestZenerClass / kZenerPowerMargin;
        v.failures.push_back({Failure::ZenerPowerNoClass, hottest.corner, a.zenerPowerMax - held, held});
    }

    // R1 drops the most at the highest input and the largest load, where the
    // output is lowest, the diode on or off.
    if (!a.r1PowerRating) {
        const double held = kLargestResistorRating / kResistorPowerMargin;
        v.failures.push_back({Failure::R1PowerNoRating, Corner::HighInputLargestLoad, a.r1PowerMax - held, held});
    } else if (a.r1VoltageTooHigh) {
        v.failures.push_back({Failure::R1VoltageAboveLimit, Corner::HighInputLargestLoad,
                              a.r1VoltageMax - *a.r1VoltageLimit, *a.r1VoltageLimit});
    }
    // The shorted output is a fault that a fuse or a current-limited supply
    // answers: a warning, measured against what the rating for normal use
    // holds with its margin.
    if (a.r1PowerRating && !a.shortedCoveredByRating) {
        const double held = *a.r1PowerRating / kResistorPowerMargin;
        v.warnings.push_back(
            {Failure::ShortedR1PowerAboveRating, Corner::ShortedOutput, a.shortedR1Power - held, held});
    }
    if (a.temperature) {
        // A junction that runs away leaves no steady state to judge: a
        // failure of its own, first; every failure names the ambient of its
        // corner.
        if (a.temperature->runaway) {
            const HeatedCornerOf& r = *a.temperature->runaway;
            v.failures.insert(v.failures.begin(),
                              {Failure::ThermalRunaway, r.corner, r.at.coefficient, 0, r.at.ambient});
        }
        for (VerdictItem& item : v.failures) {
            if (item.what == Failure::ThermalRunaway || item.corner == Corner::ShortedOutput) continue;
            const HeatedBoxedPoint& heated = heatedOf(a, item.corner);
            switch (item.what) {
            case Failure::DiodeBelowMinimum: item.ambient = heated.least.ambient; break;
            case Failure::DiodeAboveMaximum: item.ambient = heated.most.ambient; break;
            case Failure::OutputBelowLimits: item.ambient = heated.lowestOutput.ambient; break;
            case Failure::OutputAboveLimits: item.ambient = heated.highestOutput.ambient; break;
            case Failure::ZenerPowerAboveRating:
            case Failure::ZenerPowerNoClass: item.ambient = heated.dissipating.ambient; break;
            default: break;
            }
        }
    }
    v.works = v.failures.empty();

    // The regulation figures, with nominal parts.
    const double r1 = c.ballastResistance;
    const auto output = [&](double vin, double load) { return solveNode(vin, r1, load, c.diode).outputVoltage; };
    v.loadRegulation = output(c.inputVoltageNominal, c.loadSmallest) - output(c.inputVoltageNominal, c.loadLargest);
    v.lineRegulation = output(c.inputVoltageMax, c.loadLargest) - output(c.inputVoltageMin, c.loadLargest);
    v.efficiency = a.efficiency;
    v.rdShare = c.diode.dynamicResistance / r1;
    v.headroom = (c.inputVoltageMin - c.diode.zenerVoltage) / c.diode.zenerVoltage;
    v.rdComparable = v.rdShare >= kRdComparableShare;
    v.efficiencyLow = v.efficiency && *v.efficiency < kShuntEfficiencyLow;
    v.headroomSmall = v.headroom < kHeadroomSmallShare;
}

// The diode R1's dissipation is found with: R1 drops the most where Uz is
// lowest, so with temperature the diode whose Uz at the bottom of its
// tolerance is the lowest heated Uz of the corners at the highest input.
ZenerDiode resistorPowerDiode(const RegulatorCircuit& c, const CircuitAnalysis& a) {
    if (!a.temperature) return c.diode;
    double lowest = HUGE_VAL;
    for (int i = 2; i < 5; ++i) {
        lowest = std::min(lowest, a.temperature->points[i].most.heated.zenerVoltage);
    }
    ZenerDiode diode = c.diode;
    diode.zenerVoltage = std::min(c.diode.zenerVoltage, lowest / (1 - c.tolerances.zener));
    return diode;
}

// How much of the temperature an analysis keeps: none (the comparisons'
// own analyses, which read only the output), its corners, or everything.
enum class Heat { None, Corners, Full };

CircuitAnalysis analyse(const RegulatorCircuit& c, Heat heat);

// The junctions at the worst corners and the runaway, over the corners that
// count.
void temperatureCorners(CircuitAnalysis& a, const NamedPoint* corners, int cornerCount) {
    TemperatureAnalysis& t = *a.temperature;
    const auto at = [&t](Corner corner) -> const HeatedBoxedPoint& { return t.points[static_cast<int>(corner)]; };
    t.leastCurrent = {corners[0].corner, at(corners[0].corner).least};
    t.mostCurrent = {corners[0].corner, at(corners[0].corner).most};
    t.hottest = {corners[0].corner, at(corners[0].corner).hottest};
    t.junctionHighest = -HUGE_VAL;
    for (int i = 0; i < cornerCount; ++i) {
        const HeatedBoxedPoint& p = at(corners[i].corner);
        if (p.boxed.leastCurrent.zenerCurrent < t.leastCurrent.at.heated.point.zenerCurrent && i < 4) {
            t.leastCurrent = {corners[i].corner, p.least};
        }
        if (p.boxed.mostCurrent.zenerCurrent > t.mostCurrent.at.heated.point.zenerCurrent) {
            t.mostCurrent = {corners[i].corner, p.most};
        }
        if (p.hottest.heated.junctionTemperature > t.hottest.at.heated.junctionTemperature) {
            t.hottest = {corners[i].corner, p.hottest};
        }
        t.junctionHighest = std::max(t.junctionHighest, p.junctionHighest);
        if (p.runaway && !t.runaway) t.runaway = HeatedCornerOf{corners[i].corner, p.runawayCorner};
    }
}

// The output without the temperature: the same design at Ttest without
// heating; at each end of the ambient range alone, heated and with the
// junction at the ambient.
void temperatureComparisons(const RegulatorCircuit& c, CircuitAnalysis& a) {
    TemperatureAnalysis& t = *a.temperature;
    RegulatorCircuit atTest = c;
    atTest.temperature.reset();
    const CircuitAnalysis test = analyseCircuit(atTest);
    t.outputAtTestMin = test.outputVoltageMin;
    t.outputAtTestMax = test.outputVoltageMax;
    t.selfHeatingShift = 0;
    for (const bool high : {false, true}) {
        RegulatorCircuit one = c;
        const double ambient = high ? c.temperature->ambientHigh : c.temperature->ambientLow;
        one.temperature->ambientLow = ambient;
        one.temperature->ambientHigh = ambient;
        const CircuitAnalysis heated = analyse(one, Heat::None);
        one.temperature->thermalResistance.reset();
        const CircuitAnalysis unheated = analyse(one, Heat::None);
        (high ? t.outputAtAmbientHighMin : t.outputAtAmbientLowMin) = heated.outputVoltageMin;
        (high ? t.outputAtAmbientHighMax : t.outputAtAmbientLowMax) = heated.outputVoltageMax;
        t.selfHeatingShift = std::max({t.selfHeatingShift, std::fabs(heated.outputVoltageMax - unheated.outputVoltageMax),
                                       std::fabs(heated.outputVoltageMin - unheated.outputVoltageMin)});
    }
}

// The analysis of `c`; with its temperature, as much of the temperature's
// own figures as `heat` asks for.
CircuitAnalysis analyse(const RegulatorCircuit& c, Heat heat) {
    CircuitAnalysis a{};
    if (c.temperature) {
        TemperatureAnalysis& t = a.temperature.emplace();
        const auto heated = [&c](double vin, double load) {
            return solveHeatedBoxed(vin, c.ballastResistance, load, c.diode, c.tolerances, *c.temperature);
        };
        t.points[0] = heated(c.inputVoltageMin, c.loadLargest);
        t.points[1] = heated(c.inputVoltageMin, c.loadSmallest);
        t.points[2] = heated(c.inputVoltageMax, c.loadLargest);
        t.points[3] = heated(c.inputVoltageMax, c.loadSmallest);
        t.points[4] = heated(c.inputVoltageMax, 0);
        a.lowInputLargestLoad = t.points[0].boxed;
        a.lowInputSmallestLoad = t.points[1].boxed;
        a.highInputLargestLoad = t.points[2].boxed;
        a.highInputSmallestLoad = t.points[3].boxed;
        a.openLoad = t.points[4].boxed;
    } else {
        const auto boxed = [&c](double vin, double load) {
            return solveBoxed(vin, c.ballastResistance, load, c.diode, c.tolerances);
        };
        a.lowInputLargestLoad = boxed(c.inputVoltageMin, c.loadLargest);
        a.lowInputSmallestLoad = boxed(c.inputVoltageMin, c.loadSmallest);
        a.highInputLargestLoad = boxed(c.inputVoltageMax, c.loadLargest);
        a.highInputSmallestLoad = boxed(c.inputVoltageMax, c.loadSmallest);
        a.openLoad = boxed(c.inputVoltageMax, 0);
    }
    const BoxedPoint* loaded[] = {&a.lowInputLargestLoad, &a.lowInputSmallestLoad, &a.highInputLargestLoad,
                                  &a.highInputSmallestLoad};
    // The corners the design must survive: the loaded four, and the open
    // load unless the load is never unplugged (it is still solved and shown).
    const NamedPoint corners[] = {{Corner::LowInputLargestLoad, &a.lowInputLargestLoad},
                                  {Corner::LowInputSmallestLoad, &a.lowInputSmallestLoad},
                                  {Corner::HighInputLargestLoad, &a.highInputLargestLoad},
                                  {Corner::HighInputSmallestLoad, &a.highInputSmallestLoad},
                                  {Corner::OpenLoad, &a.openLoad}};
    const int cornerCount = c.loadMayBeUnplugged ? 5 : 4;

    a.zenerCurrentLowest = HUGE_VAL;
    a.zenerCurrentHighest = -HUGE_VAL;
    a.outputVoltageMin = HUGE_VAL;
    a.outputVoltageMax = -HUGE_VAL;
    for (const BoxedPoint* point : loaded) {
        a.zenerCurrentLowest = std::min(a.zenerCurrentLowest, point->leastCurrent.zenerCurrent);
        a.zenerCurrentHighest = std::max(a.zenerCurrentHighest, point->mostCurrent.zenerCurrent);
        a.outputVoltageMin = std::min(a.outputVoltageMin, point->outputVoltageLowest);
        a.outputVoltageMax = std::max(a.outputVoltageMax, point->outputVoltageHighest);
        a.diodeOffAtACorner = a.diodeOffAtACorner || point->leastCurrent.state != NodeState::Regulating;
        a.loadNotDrivenAtACorner = a.loadNotDrivenAtACorner || point->leastCurrent.state == NodeState::LoadNotDriven;
    }
    const double slack = currentSlack(c);
    if (c.zenerCurrentMin - a.zenerCurrentLowest > slack) a.belowMinimumBy = c.zenerCurrentMin - a.zenerCurrentLowest;
    if (a.zenerCurrentHighest - c.zenerCurrentMax > slack) a.aboveMaximumBy = a.zenerCurrentHighest - c.zenerCurrentMax;
    if (a.openLoad.mostCurrent.zenerCurrent - c.zenerCurrentMax > slack) {
        a.openLoadAboveMaximumBy = a.openLoad.mostCurrent.zenerCurrent - c.zenerCurrentMax;
    }

    // The diode dissipates most at the highest input; the open load adds the
    // smallest load's current to it.
    a.zenerPowerMax = 0;
    for (int i = 0; i < cornerCount; ++i) {
        a.zenerPowerMax = std::max(a.zenerPowerMax, corners[i].point->zenerPowerHighest);
    }
    if (c.zenerPowerRating) {
        a.zenerPowerShare = a.zenerPowerMax / *c.zenerPowerRating;
    } else {
        a.zenerPowerClass = zenerPowerClass(a.zenerPowerMax);
    }

    // R1 drops the most at the highest input; with the largest load, or with
    // none when the diode is off there.
    const double loads[] = {c.loadLargest, c.loadSmallest, 0};
    a.r1PowerMax = resistorPowerHighest(c.inputVoltageMax, c.ballastResistance, loads, c.loadMayBeUnplugged ? 3 : 2,
                                        resistorPowerDiode(c, a), c.tolerances);
    a.r1PowerRating = resistorPowerRating(a.r1PowerMax);

    // The voltage across R1 is largest where the output is lowest at the
    // highest input: the largest load. An output the load would pull below
    // 0 V is at 0 V, R1 across the whole supply.
    const double lowestOutput =
        std::min(a.highInputLargestLoad.outputVoltageLowest, a.highInputSmallestLoad.outputVoltageLowest);
    a.r1VoltageMax = c.inputVoltageMax - std::max(0.0, lowestOutput);
    if (a.r1PowerRating) a.r1VoltageLimit = resistorVoltageLimit(*a.r1PowerRating);
    a.r1VoltageTooHigh = a.r1VoltageLimit && a.r1VoltageMax > *a.r1VoltageLimit * (1 + 1e-9);

    // The output shorted: R1 at the bottom of its tolerance across the
    // highest input.
    a.shortedR1Power = c.inputVoltageMax * c.inputVoltageMax / (c.ballastResistance * (1 - c.tolerances.resistor));
    a.shortedR1PowerRating = resistorPowerRating(a.shortedR1Power);
    a.shortedCoveredByRating = a.r1PowerRating && a.shortedR1PowerRating && *a.shortedR1PowerRating <= *a.r1PowerRating;

    const OperatingPoint nominal = solveNode(c.inputVoltageNominal, c.ballastResistance, c.loadLargest, c.diode);
    if (nominal.state != NodeState::LoadNotDriven) {
        const double inputCurrent = nominal.zenerCurrent + c.loadLargest;
        if (inputCurrent > 0) {
            a.efficiency = nominal.outputVoltage * c.loadLargest / (c.inputVoltageNominal * inputCurrent);
        }
    }

    a.r1PowerTooHigh = a.r1PowerMax > kBenchResistorPowerLimit;
    a.efficiencyTooLow = a.efficiency && *a.efficiency < kBenchEfficiencyLimit;
    a.inputTooHigh = c.inputVoltageMax > kBenchInputRatioLimit * c.diode.zenerVoltage;

    if (a.temperature) {
        if (heat == Heat::None) {
            a.temperature.reset();
        } else {
            temperatureCorners(a, corners, cornerCount);
            if (heat == Heat::Full) temperatureComparisons(c, a);
        }
    }
    judge(c, a, corners, cornerCount);
    return a;
}

}  // namespace

CircuitAnalysis analyseCircuit(const RegulatorCircuit& c, TemperatureDetail detail) {
    return analyse(c, detail == TemperatureDetail::Full ? Heat::Full : Heat::Corners);
}

InputWindow nominalInputWindow(const RegulatorCircuit& c, double resistance, double resistorTolerance,
                               double lowerFraction, double upperFraction) {
    // Iz_lin(Vin) >= Izmin  <=>  Vin >= Uk + R (IL + Izmin) / 1000 + Rd Izmin / 1000
    // Iz_lin(Vin) <= Izmax  <=>  Vin <= Uk + R (IL + Izmax) / 1000 + Rd Izmax / 1000
    // (linearZenerCurrent, with R + Rd > 0), at the corners of the box that
    // give the least and the most current. With Uk = Uz - Rd Izref each is
    // linear in Rd, so over Rd's range the larger need and the smaller
    // allowance are at its ends.
    ZenerDiode top = c.diode;
    top.zenerVoltage = c.diode.zenerVoltage * (1 + c.tolerances.zener);
    ZenerDiode bottom = c.diode;
    bottom.zenerVoltage = c.diode.zenerVoltage * (1 - c.tolerances.zener);
    const double rTop = resistance * (1 + resistorTolerance);
    const double rBottom = resistance * (1 - resistorTolerance);
    // With two slopes, Uk and Rd of the segment the limit current lies on.
    const RdRange rd = rdRange(c.diode, c.tolerances);
    const auto need = [&](RdEnd end) {
        const ZenerDiode line = segmentAt(atRdEnd(top, rd, end), c.zenerCurrentMin);
        return kneeVoltage(line) + rTop * (c.loadLargest + c.zenerCurrentMin) / 1000 +
               line.dynamicResistance * c.zenerCurrentMin / 1000;
    };
    const auto allow = [&](RdEnd end) {
        const ZenerDiode line = segmentAt(atRdEnd(bottom, rd, end), c.zenerCurrentMax);
        return kneeVoltage(line) + rBottom * (c.loadSmallest + c.zenerCurrentMax) / 1000 +
               line.dynamicResistance * c.zenerCurrentMax / 1000;
    };
    const double needLow = rd.exact() ? need(RdEnd::Low) : std::max(need(RdEnd::Low), need(RdEnd::High));
    const double allowHigh = rd.exact() ? allow(RdEnd::Low) : std::min(allow(RdEnd::Low), allow(RdEnd::High));

    InputWindow window{};
    window.lowest = needLow / (1 - lowerFraction);
    window.highest = allowHigh / (1 + upperFraction);
    window.possible = lowerFraction < 1 && window.lowest <= window.highest;
    return window;
}

namespace {

// Reads the circuit and both deviations from the sheet, so those must be filled in before the
// call. It changes only a copy, which leaves the exact-R1 circuit intact for the next resistor.
StandardResistorCheck checkResistor(const ComputedSheet& sheet, double resistance, double seriesDefault,
                                    const AnalysisOptions& options) {
    StandardResistorCheck check{};
    check.resistance = resistance;
    // A tolerance given in the options overrides the series' usual one for every standard part.
    check.tolerance = options.resistorTolerance.value_or(seriesDefault);
    RegulatorCircuit circuit = sheet.circuit;
    circuit.ballastResistance = resistance;
    circuit.tolerances.resistor = check.tolerance;
    check.analysis = analyseCircuit(circuit);
    check.nominalInputs =
        nominalInputWindow(circuit, resistance, check.tolerance, sheet.deviationLower, sheet.deviationUpper);
    return check;
}

ComputedSheet computedSheet(const RegulatorInputs& in, const RegulatorResults& results,
                            const AnalysisOptions& options) {
    ComputedSheet sheet{};
    sheet.window = results;
    sheet.outputVoltage = in.outputVoltage;
    sheet.deviationLower = deviationFraction(in.inputDeviationLower);
    sheet.deviationUpper = deviationFraction(in.inputDeviationUpper);
    sheet.loadsSwapped = in.loadCurrentMin > in.loadCurrentMax;
    sheet.zenerTestCurrentGiven = options.zenerTestCurrent.has_value();

    RegulatorCircuit& c = sheet.circuit;
    c.inputVoltageNominal = results.inputVoltage;
    c.inputVoltageMin = c.inputVoltageNominal * (1 - sheet.deviationLower);
    c.inputVoltageMax = c.inputVoltageNominal * (1 + sheet.deviationUpper);
    c.ballastResistance = results.ballastResistance;
    c.tolerances.resistor = options.resistorTolerance.value_or(0);
    c.tolerances.zener = options.zenerTolerance;
    c.zenerCurrentMin = in.zenerCurrentMin;
    c.zenerCurrentMax = in.zenerCurrentMax;
    c.diode.zenerVoltage = in.outputVoltage;
    c.diode.dynamicResistance = in.zenerDynamicResistance;
    c.tolerances.rdMin = options.rdMin;
    c.diode.referenceCurrent = options.zenerTestCurrent.value_or((c.zenerCurrentMin + c.zenerCurrentMax) / 2);
    c.loadLargest = std::max<double>(in.loadCurrentMax, in.loadCurrentMin);
    c.loadSmallest = std::min<double>(in.loadCurrentMax, in.loadCurrentMin);
    c.outputLimits = options.outputLimits;
    c.loadMayBeUnplugged = options.loadMayBeUnplugged;

    sheet.analysis = analyseCircuit(c);
    sheet.rdShare = c.diode.dynamicResistance / c.ballastResistance;

    const ResistorNeighbours e24 = standardNeighbours(c.ballastResistance, ResistorSeries::E24);
    const ResistorNeighbours e96 = standardNeighbours(c.ballastResistance, ResistorSeries::E96);
    const double e24Tolerance = seriesTolerance(ResistorSeries::E24);
    const double e96Tolerance = seriesTolerance(ResistorSeries::E96);
    sheet.e24Below = checkResistor(sheet, e24.below, e24Tolerance, options);
    sheet.e24Above = checkResistor(sheet, e24.above, e24Tolerance, options);
    sheet.e96Below = checkResistor(sheet, e96.below, e96Tolerance, options);
    sheet.e96Above = checkResistor(sheet, e96.above, e96Tolerance, options);
    return sheet;
}

InvalidEntrySheet invalidEntrySheet(const RegulatorInputs& in) {
    int entry = firstFailedRangeCheck(in);
    // Not 0 for an InvalidInput design; the first check stands in.
    if (entry == 0) entry = kEntryRangeChecks[0].entry;
    bool mayBeZero = false;
    for (const EntryRangeCheck& check : kEntryRangeChecks) {
        if (check.entry == entry) mayBeZero = check.mayBeZero;
    }
    return {entry, entryValue(in, entry), mayBeZero};
}

// A design that faults does not compute; the search tries up to a thousand
// of them, so the fault is not raised.
bool computesWithZenerCurrentMax(RegulatorInputs inputs, float zenerCurrentMax) {
    inputs.zenerCurrentMax = zenerCurrentMax;
    const RegulatorAttempt attempt = tryCalculateRegulator(inputs);
    return attempt.design && attempt.design->outcome == CalculationOutcome::Computed;
}

UnsuitableDiodeSheet unsuitableDiodeSheet(const RegulatorInputs& in) {
    UnsuitableDiodeSheet sheet{};
    const double a = deviationFraction(in.inputDeviationLower);
    const double b = deviationFraction(in.inputDeviationUpper);
    // Widening one operand makes the sum run in double, without a rounding to single. With both
    // deviations 0.1, Izmin 5 and loads 20/5 mA, demand is 1.1 * 25 = 27.5 mA, and an Izmax of 20
    // mA gives a condition of 0.9 * 25 - 27.5 = -5 mA.
    const double demand = (1 + b) * (double{in.zenerCurrentMin} + in.loadCurrentMax);
    sheet.designCondition = (1 - a) * (double{in.zenerCurrentMax} + in.loadCurrentMin) - demand;

    // D > 0 needs Izmax > (1 + b)(Izmin + ILmax) / (1 - a) - ILmin. Start at
    // that bound as a single and step to the smallest single with which the
    // calculation itself computes.
    if (!(1 - a > 0)) return sheet;
    const double bound = demand / (1 - a) - in.loadCurrentMin;
    if (!(bound < FLT_MAX)) return sheet;
    // A zero or negative bound becomes the smallest positive single, so the search starts above
    // zero. The example above starts at 27.5 / 0.9 - 5, about 25.56 mA.
    float candidate = std::max(static_cast<float>(bound), FLT_TRUE_MIN);
    constexpr int kMaxSteps = 1000;
    // Rounding can put the start on either side of the true threshold. If it already computes,
    // step down while the next lower single still does; otherwise step up to the first that does.
    if (computesWithZenerCurrentMax(in, candidate)) {
        for (int step = 0; step < kMaxSteps; ++step) {
            const float lower = std::nextafter(candidate, 0.0f);
            if (lower <= 0 || !computesWithZenerCurrentMax(in, lower)) break;
            candidate = lower;
        }
        sheet.zenerCurrentMaxNeeded = candidate;
        return sheet;
    }
    for (int step = 0; step < kMaxSteps && candidate < FLT_MAX; ++step) {
        candidate = std::nextafter(candidate, FLT_MAX);
        if (computesWithZenerCurrentMax(in, candidate)) {
            sheet.zenerCurrentMaxNeeded = candidate;
            return sheet;
        }
    }
    // Reached when no single tried on the way up computes, which leaves zenerCurrentMaxNeeded
    // empty.
    return sheet;
}

}  // namespace

bool lineReachesZero(const ZenerDiode& diode, double zenerTolerance) {
    ZenerDiode lowest = diode;
    lowest.zenerVoltage = diode.zenerVoltage * (1 - zenerTolerance);
    return !(kneeVoltage(lowest) > 0);
}

DesignSheet computeSheet(const RegulatorInputs& inputs, const RegulatorDesign& design, const AnalysisOptions& options) {
    switch (design.outcome) {
    case CalculationOutcome::Computed: {
        // The diode as computedSheet builds it: Uz = Un, Rd from E8, Izref
        // the test current given or the middle of E6 .. E7.
        ZenerDiode diode{
            inputs.outputVoltage, inputs.zenerDynamicResistance,
            options.zenerTestCurrent.value_or((double{inputs.zenerCurrentMin} + inputs.zenerCurrentMax) / 2)};
        if (lineReachesZero(diode, options.zenerTolerance)) {
            const double lowest = diode.zenerVoltage * (1 - options.zenerTolerance);
            return ModelLimitSheet{lowest, diode.dynamicResistance, diode.referenceCurrent,
                                   options.zenerTestCurrent.has_value(), 1000 * lowest / diode.dynamicResistance};
        }
        return computedSheet(inputs, design.results, options);
    }
    case CalculationOutcome::InvalidInput: return invalidEntrySheet(inputs);
    case CalculationOutcome::DiodeUnsuitable: return unsuitableDiodeSheet(inputs);
    }
    return invalidEntrySheet(inputs);
}
