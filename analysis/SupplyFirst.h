#pragma once
// Designing from the supply one has: the input range is given, and the
// ballast resistor R1 is what is sought. Same circuit and units as
// ZenerModel.h (volts, milliamperes, ohms, watts), same corners as Sheet.h.
//
// R1 must keep the diode within its limits at every loaded corner, over the
// box of R1's and Uz's tolerances:
//   least current, at (Vmin, largest load, R1 (1 + t), Uz (1 + tz)) >= Izmin
//   most current,  at (Vmax, smallest load, R1 (1 - t), Uz (1 - tz)) <= Izmax
// With Iz = 1000 (Vin - Uk - R IL / 1000) / (R + Rd) (linearZenerCurrent)
// each is linear in R, so the window of nominal R1 is, with Uk at the Uz
// of that corner:
//   r1Max = (1000 (Vmin - Uk) - Rd Izmin) / (ILmax + Izmin) / (1 + t)
//   r1Min = (1000 (Vmax - Uk) - Rd Izmax) / (ILmin + Izmax) / (1 - t)
// The load unplugged is not a corner of the window: it is the smallest load
// the engineer gives (0 for a load that may be unplugged); the sheet reports
// it at the chosen R1 all the same.

#include "analysis/Sheet.h"
#include "analysis/StandardParts.h"

#include <optional>
#include <string>
#include <vector>

struct SupplyFirstRequest {
    double supplyMin;      // V
    double supplyNominal;  // V, for the efficiency: given, or the middle of the range
    double supplyMax;      // V
    double outputVoltage;  // Un, V: the diode's Uz at Izref
    double loadMin;        // mA, at most loadMax
    double loadMax;
    double zenerCurrentMin;            // mA
    double zenerCurrentMax;            // mA
    std::optional<double> zenerPower;  // W, when zenerCurrentMax came from it
    double dynamicResistance;          // Rd, ohm
    ResistorSeries series = ResistorSeries::E24;
    std::optional<double> resistorTolerance;  // fraction; none: the series' own
    double zenerTolerance = 0;                // fraction
    std::optional<double> zenerTestCurrent;   // Izref, mA; none: the middle of the diode's range
};

// The supply as a front end gives it: two ends in either order, the nominal
// their middle; or a nominal and its lower and upper deviation in %.
//   between(26.4, 21.6)   -> 21.6 .. 26.4 V, nominal 24 V
//   about(24, 10, 10)     -> 21.6 .. 26.4 V, nominal 24 V
//   about(24, 5, 0)       -> 22.8 .. 24 V, nominal 24 V
struct SupplyVoltage {
    double min;
    double nominal;
    double max;
    static SupplyVoltage between(double end, double otherEnd);
    static SupplyVoltage about(double nominal, double lowerPercent, double upperPercent);
};

// A supply-first question in the units the options, the batch's columns and
// the panel's form use: V, mA, ohm, W, and tolerances in %. The load's ends
// come in either order. The diode's maximum current is given, or comes from
// its power class (zenerCurrentFromPower) when only zenerPower is.
struct SupplyRanges {
    SupplyVoltage supply{};
    double output = 0;                      // Un, V
    double loadEnd = 0;                     // mA, the two ends in either order
    double loadOtherEnd = 0;                // mA
    double zenerCurrentMin = 0;             // mA
    std::optional<double> zenerCurrentMax;  // mA
    std::optional<double> zenerPower;       // W, when zenerCurrentMax is not given
    double rd = 0;                          // ohm
    ResistorSeries series = ResistorSeries::E24;
    std::optional<double> resistorTolerance;  // %; none: the series' own
    double zenerTolerance = 0;                // %
    std::optional<double> zenerTestCurrent;   // mA
};

// The request of `ranges`, not yet checked (supplyRequestProblem).
//   supply between(9, 7), output 5.1, load 30..30, diode 1 .. zenerPower 0.5 W, Rd 7
//     -> supplyMin 7, supplyNominal 8, supplyMax 9, zenerCurrentMax 65.36, zenerPower 0.5
//   resistorTolerance 5 (%) -> 0.05;   zenerTolerance 2 (%) -> 0.02
SupplyFirstRequest fromRanges(const SupplyRanges& ranges);

// What is wrong with a supply-first request's values, in the words
// voltira-calc and the page's panel give; empty when it can be designed.
//   supplyMin 0                            -> "the supply must be above 0 V"
//   zenerCurrentMax <= zenerCurrentMin     -> "the diode's maximum current must be above its minimum"
//   a valid request                        -> ""
std::string supplyRequestProblem(const SupplyFirstRequest& request);

// The diode's largest current from its power class, with the sheet's margin:
// 1000 * P / (kZenerPowerMargin * Un) mA.
//   (1 W, 12 V) -> 55.56 mA;   (0.5 W, 5.1 V) -> 65.36 mA
double zenerCurrentFromPower(double power, double outputVoltage);

// The window of nominal R1 (ohm), from the formulas above. Not feasible when
// r1Min > r1Max or r1Max <= 0; r1Max is +inf when neither the load nor the
// diode's minimum asks for current.
struct BallastWindow {
    double low;
    double high;
    bool feasible;
};
BallastWindow ballastWindow(const RegulatorCircuit& circuit);

// How much a resistance clears the diode's limits: the smaller of (least
// corner current - Izmin) and (Izmax - most corner current), mA, over the
// box, from linearZenerCurrent. Negative when a limit is broken.
double currentMargin(const RegulatorCircuit& circuit, double resistance);

struct SupplyFirstDesign {
    SupplyFirstRequest request;
    RegulatorCircuit circuit;  // the supply, the diode, the load; R1 the chosen value when there is one
    BallastWindow window;

    // The standard value with the largest currentMargin, and the others
    // inside the window, ascending.
    std::optional<double> chosen;
    double chosenMargin = 0;  // mA
    std::vector<double> others;
    std::optional<CircuitAnalysis> analysis;  // at the chosen value

    // The window is feasible but holds no value of the series: the next finer
    // series that has one, with its own tolerance unless one was given.
    std::optional<ResistorSeries> finerSeriesWithValue;
    std::optional<double> finerSeriesValue;

    // The window is empty. Each remedy keeps everything else as it is.
    bool supplyMinTooLow = false;                 // no R1 feeds Izmin at the lowest supply and largest load
    std::optional<double> supplyMinNeeded;        // V, the lowest supply must exceed this
    std::optional<double> zenerCurrentMaxNeeded;  // mA, the least diode maximum that works
    std::optional<double> zenerClassNeeded;       // W, its power class at that design
    std::optional<double> supplyRangeLow;         // V, the widest range about the same middle that works
    std::optional<double> supplyRangeHigh;
    // The Rd at which the window opens: larger Rd widens it (the diode's own
    // slope takes part of the swing), so it is a least Rd when rdMustRise.
    std::optional<double> rdNeeded;
    bool rdMustRise = true;
};

// Solves the request.
//   24 V +-10 %, 12 V, load 0 .. 30 mA, diode 5 .. 60 mA, Rd 10 ohm, E24 at 5 %
//     -> window 247.8 .. 268.7 ohm, no E24 value; E96 has 261 ohm
//   the same with E96 at 1 % -> window 237.8 .. 279.3 ohm, chosen 255 ohm
//   7 .. 9 V, 5.1 V, load 30 mA, diode 1 .. 65.36 mA, Rd 7 ohm, E24 at 5 %
//     -> window 40.56 .. 65.29 ohm, chosen 47 ohm (10.57 mA of margin)
SupplyFirstDesign designFromSupply(const SupplyFirstRequest& request);
