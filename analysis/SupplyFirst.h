#pragma once
// Designing from the supply one has: the input range is given, and the
// ballast resistor R1 is what is sought. Same circuit and units as
// ZenerModel.h (volts, milliamperes, ohms, watts), same corners as Sheet.h.
//
// R1 must keep the diode within its limits at every corner, over the box of
// R1's and Uz's tolerances:
//   least current, at (Vmin, largest load, R1 (1 + t), Uz (1 + tz)) >= Izmin
//   most current,  at (Vmax, no load, R1 (1 - t), Uz (1 - tz)) <= Izmax
// the load unplugged being a corner unless the engineer says it never is
// (then the smallest load given stands in for it).
// With Iz = 1000 (Vin - Uk - R IL / 1000) / (R + Rd) (linearZenerCurrent)
// each is linear in R, so the window of nominal R1 is, with Uk at the Uz
// of that corner and IL0 = 0 (or ILmin when the load is never unplugged):
//   r1Max = (1000 (Vmin - Uk) - Rd Izmin) / (ILmax + Izmin) / (1 + t)
//   r1Min = (1000 (Vmax - Uk) - Rd Izmax) / (IL0 + Izmax) / (1 - t)
// With output limits the window also keeps the output within it: the
// lowest output (Vmin, largest load, R1 top, Uz bottom) falls as R1 grows and
// bounds it from above; the highest (Vmax, IL0, R1 bottom, Uz top) falls as
// R1 grows and bounds it from below. On the diode's line Vout = Uk + Rd Iz
// reaches an end V of the output limits at Iz = 1000 (V - Uk) / Rd, so the bound is the one
// above with that current for the limit:
//   R1 (1 + t) <= 1000 (Vmin - min) / (ILmax + max(0, 1000 (min - Uk) / Rd))
//   R1 (1 - t) >= 1000 (Vmax - max) / (IL0 + 1000 (max - Uk) / Rd)
// and with the diode off, Vout = Vin - R IL / 1000, the same with no diode
// current (a maximum below the knee needs the diode off and a load to drop
// the rest; Rd = 0 holds Uk, which is within its limits or not at all).
// A window that nothing bounds from above ends at kLargestSearched.
//
// With Rd a range, dynamicResistanceMin .. dynamicResistance (the
// datasheet's ZzT being a maximum), R1 must keep every limit at every Rd in
// it. At a fixed R1 each corner's current and output is monotonic in Rd
// (ZenerModel.h), so that is keeping it at both ends: each bound above is
// solved at both ends and the tighter kept. For the diode's limits,
// Uk = Uz - Rd Izref makes the numerators 1000 (Vin - Uz) + Rd (Izref - I),
// and with Izmin <= Izref <= Izmax both are tightest at Rd min:
//   r1Max = min over the ends, r1Min = max over the ends.
//
// With two slopes (a datasheet diode, ZenerModel.h) each bound takes Uk and
// Rd of the segment its limit current lies on: Izmin below Izref the lower
// segment's, Izmax above it the upper one's; an output limit below Uz the
// lower segment's, one above Uz the upper one's. The ends of Rd's range
// move both slopes together.
//
// With the diode's temperature (RegulatorCircuit::temperature) every corner
// has the diode at its own junction temperature (HeatedCorners.h). At a
// diode-current bound the corner passes the limit I, so its dissipation is
// known from the diode's line and its junction follows without a loop:
// with x = Uz(TJ) and q = tc RthJA I / 1000,
//   x (1 - q) = Uz0 + tc (TA - Ttest) + q Rd (I - Izref) / 1000
// (heatedKnee, on the line of the segment I lies on), and the bounds above
// take Uk = x - Rd Izref / 1000 at the
// worst of the four (TA, TC) corners: the highest x for r1Max, the lowest
// for r1Min. The output limits take the current at which the heated line
// reaches each limit, in closed form too (HeatedLine); where a corner's
// output falls as its current rises (a negative TC heating faster than Rd
// lifts it) the lower limit bounds R1 from below at the most current and the
// upper limit from above at the least (heatedOutputBounds).
//   24 V +-10 %, 12 V, load 0 .. 30 mA, diode 5 .. 200 mA, Rd 10 ohm, Uz +-2 %
//   at 32.5 mA, R1 +-5 %, 0 .. 50 C, TC 0 .. 9.6 mV/K, 100 K/W
//     -> the high end where the heated least current is 5 mA at 50 C and TC 9.6 mV/K

#include "analysis/Sheet.h"
#include "analysis/StandardParts.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the standard value is chosen among those in the window.
//   LeastPower: the largest value whose least diode current, at the worst
//     corner, stays at least kLeastPowerMargin x Izmin above Izmin (a larger
//     R1 passes less current, so the diode and R1 dissipate less); when no
//     value keeps that margin, the one with the most margin.
//   MostMargin: the value with the largest currentMargin, the diode centred
//     between its limits.
enum class ResistorPick { LeastPower, MostMargin };

// "least-power", "most-margin"; and back, exactly as written there.
const char* pickName(ResistorPick pick);
std::optional<ResistorPick> pickFromName(std::string_view name);

inline constexpr double kLeastPowerMargin = 0.1;         // fraction of Izmin
inline constexpr double kGivenResistorTolerance = 0.05;  // R1 given with no tolerance: a 5 % part
// The range a standard-value search covers: 1 milliohm to 10 gigaohm. A
// window that starts at 0 ohm is searched from the smallest.
inline constexpr double kSmallestSearched = 1e-3;
inline constexpr double kLargestSearched = 1e10;
// The candidates table holds at most this many values: the chosen one and
// its neighbours in the window.
inline constexpr int kCandidateRows = 9;

struct SupplyFirstRequest {
    double supplyMin;      // V
    double supplyNominal;  // V, for the efficiency: given, or the middle of the range
    double supplyMax;      // V
    double outputVoltage;  // Un, V: the diode's Uz at Izref
    double loadMin;        // mA, at most loadMax
    double loadMax;
    double zenerCurrentMin;            // mA
    double zenerCurrentMax;            // mA
    std::optional<double> zenerPower;  // W, the diode's rating when given, what the sheet measures it against
    bool zenerCurrentMaxGiven = true;  // false: zenerCurrentMax came from zenerPower
    double dynamicResistance;          // Rd, ohm: exact, or the top of its range
    // Rd's lower end, ohm (0 <= it <= dynamicResistance): the corners take
    // Rd anywhere between; kRdFloor when a datasheet gives ZzT alone as a
    // maximum. None: Rd is exact.
    std::optional<double> dynamicResistanceMin;
    // Rd below Izref, ohm: a datasheet diode's lower slope (ZenerModel.h,
    // "Two slopes"), its range dynamicResistanceMin .. it; none: one slope.
    std::optional<double> dynamicResistanceBelow;
    bool kneeImpedanceGiven = true;  // false: a datasheet diode without ZzK or IzK
    ResistorSeries series = ResistorSeries::E24;
    std::optional<double> resistorTolerance;  // fraction; none: the series' own
    double zenerTolerance = 0;                // fraction
    std::optional<double> zenerTestCurrent;   // Izref, mA; none: the middle of the diode's range
    // R1 to check instead of one to choose, ohm, with resistorTolerance or
    // kGivenResistorTolerance; the series plays no part then.
    std::optional<double> givenResistance;
    std::optional<OutputLimits> outputLimits;  // none: the window and the verdict check no output
    // The fraction about Un that outputLimits came from, when it came from one.
    std::optional<double> outputTolerance;
    ResistorPick pick = ResistorPick::LeastPower;
    bool loadMayBeUnplugged = true;  // false: the open load is no corner of the window
    // The diode's temperature: with it every corner, the window and the
    // pick have the diode at its own junction temperature (HeatedCorners.h);
    // none: at its test temperature.
    std::optional<DiodeTemperature> temperature;
    // The candidates table is solved (an analysis per row); an answer that
    // does not show it (the batch's tab-separated lines) leaves it out.
    bool candidatesWanted = true;
};

// The supply as a front end gives it: two ends, the nominal their middle; or
// a nominal and its lower and upper deviation in %. The ends are kept as
// given (supplyRequestProblem refuses a minimum above the maximum).
//   between(21.6, 26.4)   -> 21.6 .. 26.4 V, nominal 24 V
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
// are MIN and MAX (supplyRequestProblem refuses them the other way round).
// The diode's maximum current is given, or comes from its power rating
// (zenerCurrentFromPower) when only zenerPower is; a rating given is also
// the one the sheet measures the diode's dissipation against.
struct SupplyRanges {
    SupplyVoltage supply{};
    double output = 0;                      // Un, V
    double loadEnd = 0;                     // mA, MIN
    double loadOtherEnd = 0;                // mA, MAX
    double zenerCurrentMin = 0;             // mA
    std::optional<double> zenerCurrentMax;  // mA
    std::optional<double> zenerPower;       // W; the maximum comes from it when zenerCurrentMax is not given
    double rd = 0;                          // ohm: exact, or the top of its range
    std::optional<double> rdMin;            // ohm, Rd's lower end; none: Rd exact
    std::optional<double> rdBelow;          // ohm, Rd below Izref (a datasheet diode); none: one slope
    bool kneeImpedanceGiven = true;         // false: a datasheet diode without ZzK or IzK
    ResistorSeries series = ResistorSeries::E24;
    std::optional<double> resistorTolerance;  // %; none: the series' own
    double zenerTolerance = 0;                // %
    std::optional<double> zenerTestCurrent;   // mA
    std::optional<double> givenResistance;    // ohm
    // The output limits: a tolerance about Un in %, or a range in V; at most one.
    std::optional<double> outputTolerance;
    std::optional<OutputLimits> outputRange;
    ResistorPick pick = ResistorPick::LeastPower;
    bool loadMayBeUnplugged = true;
    std::optional<DiodeTemperature> temperature;  // the diode's, as the request takes it
};

// The request of `ranges`, not yet checked (supplyRequestProblem).
//   supply between(7, 9), output 5.1, load 30..30, diode 1 .. zenerPower 0.5 W, Rd 7
//     -> supplyMin 7, supplyNominal 8, supplyMax 9, zenerCurrentMax 65.36, zenerPower 0.5
//   the same with zenerCurrentMax 40 -> zenerCurrentMax 40, zenerPower 0.5
//   supply between(9, 7), load 30..10 -> supplyMin 9, supplyMax 7, loadMin 30, loadMax 10
//   resistorTolerance 5 (%) -> 0.05;   zenerTolerance 2 (%) -> 0.02
//   outputTolerance 5 (%) with output 12 -> outputLimits 11.4 .. 12.6 V
SupplyFirstRequest fromRanges(const SupplyRanges& ranges);

// What is wrong with a supply-first request's values, in the words
// voltira-calc and the page's panel give; empty when it can be designed.
// Every value must be finite (checked first, for all of them); the ends of a
// range in order; tolerances from 0 % to below 100 % (the output's above
// 0 %: no diode keeps an output exactly at Un); a test current within
// the diode's current range, its ends included; R1, when given, above 0 ohm;
// the output limits about Un (min < Un < max); Rd's minimum, when given, from
// 0 ohm to Rd; the diode's line above 0 V over its range (lineReachesZero at
// the bottom of Uz's tolerance and the top of Rd's range), else the
// message says to give the datasheet's test current. Numbers in a message
// have four significant digits, as the sheet shows them, and a point.
//   supplyMin NaN                          -> "the supply must be a finite number of volts"
//   supplyMin 0                            -> "the supply must be above 0 V"
//   supplyMin 9, supplyMax 7               -> "the supply's minimum 9 V is above its maximum 7 V"
//   Rd 7 ohm, its minimum 8 ohm            -> "Rd's minimum 8 ohm is above its maximum 7 ohm"
//   Rd's minimum -1 ohm                    -> "Rd's minimum must be at least 0 ohm"
//   loadMin 30, loadMax 10                 -> "the load's minimum 30 mA is above its maximum 10 mA"
//   zenerCurrentMax <= zenerCurrentMin     -> "the diode's maximum current must be above its minimum"
//   diode 1 .. 60 mA, test current 0.5 mA  -> "the Zener test current 0.5 mA is outside the diode's range 1 .. 60 mA"
//   output tolerance 0 %                   -> "the output tolerance must be above 0 % and below 100 %"
//   Un 5.1 V, limits 4.9 .. 5 V              -> "the output's maximum 5 V must be above the output voltage 5.1 V"
//   Un 5.1 V, Rd 200 ohm, Izref 30.5 mA    -> "the diode's line reaches 0 V: Rd x Izref = 200 ohm x 30.5 mA =
//                                              6.1 V is not below Uz 5.1 V; give the datasheet's test current,
//                                              an Izref below 25.5 mA"
//   a valid request                        -> ""
std::string supplyRequestProblem(const SupplyFirstRequest& request);

// The diode's largest current from its power rating, with the sheet's
// margin, at its highest voltage Vz max = Un (1 + tz):
// 1000 * P / (kZenerPowerMargin * Vz max) mA.
//   (1 W, 12 V, 0) -> 55.56 mA;   (0.5 W, 5.1 V, 0) -> 65.36 mA;   (1 W, 5.1 V, 0.05) -> 124.5 mA
double zenerCurrentFromPower(double power, double outputVoltage, double zenerTolerance = 0);

// The same with the diode's temperature: the diode at that current
// dissipates P / 1.5, which puts its junction at TJ = TA + RthJA P / 1.5 with
// no loop to solve (the dissipation is fixed by the current sought), and Vz
// there is Vz max + TC (TJ - Ttest) / 1000; the current divides by the
// highest of that over the (TA, TC) corners: at the highest ambient and TC's
// upper end for a positive TC. Without a temperature, or with neither TC
// nor RthJA, the one above.
//   (1 W, 12 V, 0), 25 .. 50 C, TC 0 .. 9.6 mV/K, 100 K/W
//     -> TJ 50 + 100 x 0.6667 = 116.7 C, Vz 12 + 0.0096 x 91.67 = 12.88 V, 51.76 mA
double zenerCurrentFromPower(double power, double outputVoltage, double zenerTolerance,
                             const std::optional<DiodeTemperature>& temperature);

// The Vz that current divides by: Vz max at the hottest junction, as above
// (Un (1 + tz) without a temperature).
//   (1 W, 12 V, 0), 25 .. 50 C, TC 0 .. 9.6 mV/K, 100 K/W -> 12.88 V
double heatedZenerVoltageMax(double power, double outputVoltage, double zenerTolerance,
                             const std::optional<DiodeTemperature>& temperature);

// What sets an end of the window.
enum class WindowBound {
    None,           // nothing: the low end at 0 ohm, the high end at kLargestSearched
    DiodeMinimum,   // the least diode current reaches Izmin
    DiodeMaximum,   // the most diode current, loaded, reaches Izmax
    OpenLoad,       // the most diode current with the load unplugged reaches Izmax
    OutputMinimum,  // the lowest output reaches the output's lower limit
    OutputMaximum,  // the highest output reaches the output's upper limit
};

// The window of nominal R1 (ohm), from the formulas above: the smallest of
// the bounds from above, the largest of those from below (0 ohm when none is
// above 0), and which set them. Not feasible when r1Min > r1Max or r1Max <= 0;
// unboundedAbove (and r1Max kLargestSearched) when neither the load, the
// diode's minimum nor the output limits ask for current.
//   7 .. 9 V, 5.1 V, load 30 mA, diode 1 .. 65.36 mA, Rd 7 ohm, Izref 33.18 mA, 5 %
//     -> 59.18 .. 65.29 ohm, low end OpenLoad, high end DiodeMinimum
//   the same, the load never unplugged -> 40.56 .. 65.29 ohm, low end DiodeMaximum
//   12 .. 15 V, 9 V, load 0 .. 20 mA, diode 5 .. 80 mA, Rd 10 ohm, Izref 42.5 mA, 5 %
//     -> 74.01 .. 128.6 ohm; with Rd 0 .. 10 ohm -> 78.95 .. 114.3 ohm, both
//        ends set at Rd 0 (1000 x 3 / 25 / 1.05 and 1000 x 6 / 80 / 0.95)
//   24 V +-10 %, 12 V, load 0 .. 30 mA, diode 5 .. 200 mA, Rd 10 ohm, 5 %, limits 11.5 .. 12.5 V
//     -> 95.94 .. 116.59 ohm, OutputMaximum and OutputMinimum
// An end that no R1 can keep (output limits narrower than Uz's tolerance
// with Rd = 0, say) is 0 ohm for the high end and kLargestSearched for the
// low end, never an infinity; the window is then not feasible.
//   14 .. 16 V, 12 V, load 0 mA, diode 0 .. 50 mA -> 0 .. kLargestSearched, unboundedAbove
//   7 .. 9 V, 5.1 V +-5 % (Uz), Rd 0, limits 5.1 V +-2 %, the load unplugged
//     -> not feasible, the low end kLargestSearched set by OutputMaximum
struct BallastWindow {
    double low;
    double high;
    bool feasible;
    bool unboundedAbove = false;
    WindowBound lowSetBy = WindowBound::None;
    WindowBound highSetBy = WindowBound::None;
};
BallastWindow ballastWindow(const RegulatorCircuit& circuit);

// How much a resistance clears the diode's limits: the smaller of (least
// corner current - Izmin) and (Izmax - most corner current), mA, over the
// box, from linearZenerCurrent, the open load a corner when the load may be
// unplugged. Negative when a limit is broken.
double currentMargin(const RegulatorCircuit& circuit, double resistance);

// One standard value of the window, as the candidates table shows it.
struct ResistorCandidate {
    double resistance;         // ohm
    double margin;             // currentMargin, mA
    CircuitAnalysis analysis;  // at this value, with the design's tolerances
};

struct SupplyFirstDesign {
    SupplyFirstRequest request;
    RegulatorCircuit circuit;  // the supply, the diode, the load; R1 the chosen value when there is one
    BallastWindow window;

    // R1 was given (request.givenResistance): chosen is that value, checked
    // whether or not it lies in the window, and nothing is searched.
    bool resistanceGiven = false;
    bool givenInWindow = false;

    // The standard value the pick chose, the others inside the window,
    // ascending, and how many values of the series the window holds.
    std::optional<double> chosen;
    double chosenMargin = 0;  // mA
    // LeastPower: the chosen value keeps kLeastPowerMargin; false when none
    // in the window did and the value with the most margin was taken.
    bool marginKept = true;
    std::vector<double> others;
    std::size_t valuesInWindow = 0;
    // Up to kCandidateRows values of the window around the chosen one,
    // ascending, the chosen among them; empty unless request.candidatesWanted.
    std::vector<ResistorCandidate> candidates;
    std::optional<CircuitAnalysis> analysis;  // at the chosen, given or nearest value

    // The window is empty and no R1 was given: the largest standard value of
    // the series at or below the R1 that keeps the least diode current at
    // Izmin at the worst corner (the diode's minimum alone bounding it),
    // with `analysis` at it, so that its verdict says what fails there; none
    // when that bound is not above 0 ohm or nothing bounds it.
    //   4.75 .. 5.25 V, 3.3 V +-6.06 % at 5 mA, Rd 95 ohm, 1 .. 47.62 mA,
    //   load 0 .. 20 mA, output 3.3 V +-5 %, E24 -> nearest 68 ohm, whose
    //   verdict fails the output limits and finds Rd at 140 % of R1
    std::optional<double> nearest;

    // The window is feasible but holds no value of the series: the next finer
    // series that has one, with its own tolerance unless one was given, and
    // the value the pick would choose from it.
    std::optional<ResistorSeries> finerSeriesWithValue;
    std::optional<double> finerSeriesValue;

    // The window is empty. Each remedy keeps everything else as it is, the
    // diode's line (Uz at Izref, Rd) included.
    bool supplyMinTooLow = false;                 // no R1 feeds Izmin at the lowest supply and largest load
    std::optional<double> supplyMinNeeded;        // V, the lowest supply must exceed this
    std::optional<double> zenerCurrentMaxNeeded;  // mA, the least diode maximum that works
    std::optional<double> zenerClassNeeded;       // W, its power class at that design
    std::optional<double> supplyRangeLow;         // V, the widest range about the same middle that works
    std::optional<double> supplyRangeHigh;
    // The Rd at which the diode's limits open the window: larger Rd widens
    // them (the diode's own slope takes part of the swing), so it is a least
    // Rd when rdMustRise. Given only when it is above the diode's own Rd and
    // opens the whole window there, the output limits included (a larger Rd
    // also spreads the output, so the output limits may close what the diode's limits open).
    // None when Rd is a range: its lower end binds, not the part's Rd.
    std::optional<double> rdNeeded;
    bool rdMustRise = true;
};

// Solves the request: the window, the series' values in it (from
// kSmallestSearched when it starts at 0 ohm, to kLargestSearched), the pick's
// choice, the candidates around it and the analysis at it; or, R1 given, the
// analysis at that value; and, when the window is empty, the remedies.
//   24 V +-10 %, 12 V, load 0 .. 30 mA, diode 5 .. 60 mA, Rd 10 ohm, E24 at 5 %
//     -> window 247.8 .. 268.7 ohm, no E24 value; E96 has 274 ohm
//   7 .. 9 V, 5.1 V, load 30 mA, diode 1 .. 65.36 mA, Rd 7 ohm, E24 at 5 %
//     -> window 59.18 .. 65.29 ohm (the open load sets its low end): 62 ohm,
//        least diode current 2.486 mA, the open load 62.71 mA
//   5.5 .. 5.7 V, 5.1 V, load 0 .. 10 mA, diode 1 .. 196.1 mA, Rd 7 ohm, E24
//     -> window 0 .. 93.75 ohm, 120 values from 1 milliohm: 91 ohm
//   24 V +-10 %, 12 V, load 0 .. 30 mA, diode 5 .. 200 mA, Rd 10 ohm, limits 11.5 .. 12.5 V
//     -> window 95.94 .. 116.6 ohm, 100 and 110 ohm: 110 ohm (least current 57.05 mA)
//   the same with output limits of 2 % about 12 V and diode 5 .. 60 mA -> no window;
//     the supply within 22.07 .. 25.93 V opens it
//   12 .. 15 V, 9 V, load 0 .. 20 mA, diode 5 .. 80 mA, Rd 10 ohm, E24
//     -> 120 ohm (6.654 mA at the worst corner); with Rd 0 .. 10 ohm -> 110 ohm,
//        120 ohm out of the window: a part with Rd near 0 passes 3.810 mA there
SupplyFirstDesign designFromSupply(const SupplyFirstRequest& request);
