#pragma once
// The catalogue of Zener parts an engineer may have in hand: the limits of
// four common series, one row per part, as the vendors' datasheets give them
// (analysis/parts/, where PROVENANCE.md says which vendor each figure comes
// from). Built into the library from the CSV files when it is compiled; no
// file is read when the program runs.
//
// Units are the datasheets' own: volts, milliamperes, ohms, watts, mW/K, K/W,
// mV/K, microamperes. A field the datasheets do not give is empty, never a
// guess; designGaps says which of them a design cannot do without.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ZenerPart {
    std::string_view part;     // the part number: "1N4733A", "BZX84C5V1"
    std::string_view series;   // "1N4728A-1N4764A", "1N5221B-1N5267B", "BZX84C", "BZX79C"
    std::string_view package;  // "DO-41", "DO-35", "SOT-23"
    // The Zener voltage at the test current IzT: its lower limit, nominal
    // value and upper limit, V.
    std::optional<double> vzMin;
    std::optional<double> vzNominal;
    std::optional<double> vzMax;
    std::optional<double> izt;     // IzT, the test current, mA
    std::optional<double> zztMax;  // ZzT, the largest dynamic impedance at IzT, ohm
    std::optional<double> izk;     // IzK, the knee current, mA
    std::optional<double> zzkMax;  // ZzK, the largest dynamic impedance at IzK, ohm
    // IzM, the largest continuous current where a datasheet tabulates one,
    // mA; empty where the vendors give only "IZ = P / VZ".
    std::optional<double> izm;
    std::optional<double> ptot;        // the power rating, W, at ptotCondition
    std::string_view ptotCondition;    // the temperature and mounting it holds at, as the datasheet says
    std::optional<double> derating;    // above that temperature, mW/K
    std::optional<double> rthJa;       // the thermal resistance from junction to ambient, K/W
    // The temperature coefficient of Vz as the file gives it, mV/K; where a
    // datasheet prints one bound only it is tcMax and tcMin is empty
    // (temperatureCoefficient reads the pair).
    std::optional<double> tcMin;
    std::optional<double> tcMax;
    std::optional<double> irMax;  // the reverse leakage limit, microamperes, at vr
    std::optional<double> vr;     // V
};

// Every part, in the catalogue's order: by series (1N4728A-1N4764A,
// 1N5221B-1N5267B, BZX84C, BZX79C), within one by rising voltage.
// 158 parts; the first 1N4728A, the last BZX79C75.
const std::vector<ZenerPart>& allParts();

// The part whose number is `name`, compared letter for letter without
// regard to case; none for any other text (no spaces trimmed, no suffix
// guessed). The result points into allParts().
//   "1N4733A" -> 1N4733A (5.1 V, 1 W);   "bzx84c5v1" -> BZX84C5V1
//   "1N4733" -> none;   " 1N4733A" -> none;   "" -> none
const ZenerPart* findPart(std::string_view name);

// Two names the same but for the case of their ASCII letters, whatever the
// program's locale: how part numbers, series and packages are matched.
//   ("bzx84c", "BZX84C") -> true;   ("DO-41", "DO41") -> false
bool sameWithoutCase(std::string_view a, std::string_view b);

// The series in the catalogue's order:
//   "1N4728A-1N4764A", "1N5221B-1N5267B", "BZX84C", "BZX79C"
std::vector<std::string_view> catalogueSeries();

// Where a series' vendors rate its power differently (by board and vendor),
// what they sell and which the catalogue takes, the least of them; none
// where the catalogue's sources agree.
//   "BZX84C" -> "vendors rate the BZX84C from 0.25 W to 0.41 W by board; the
//                catalogue takes the least, 0.25 W on FR4 (NXP, onsemi)"
//   "1N4728A-1N4764A" -> none
std::optional<std::string_view> ratingDisagreement(std::string_view series);

// What a listing asks of a part; every condition given must hold, an empty
// filter lists every part.
struct PartFilter {
    std::string part;     // the part's number without regard to case; empty: any
    std::string series;   // the series' name without regard to case; empty: any
    std::string package;  // the package's name without regard to case; empty: any
    // The nominal Vz lies in [voltageLow, voltageHigh], V, either end open
    // when not given. A part without a nominal voltage never matches a
    // voltage condition.
    std::optional<double> voltageLow;
    std::optional<double> voltageHigh;
    // The power rating is at least this, W. A part without one never matches.
    std::optional<double> powerAtLeast;
};

// The parts that `filter` asks for, in the catalogue's order; the pointers
// point into allParts().
//   {part "bzx84c3v3"}                 -> BZX84C3V3
//   {series "bzx84c", voltage 5 .. 6}  -> BZX84C5V1, BZX84C5V6
//   {voltage 5.1 .. 5.1}               -> 1N4733A, 1N5231B, BZX84C5V1, BZX79C5V1
//   {package "SOT-23"}                 -> the 37 parts of BZX84C
//   {powerAtLeast 0.5}                 -> the 121 parts of 1N4728A-1N4764A, 1N5221B-1N5267B, BZX79C
//   {voltage 6 .. 5}                   -> none
std::vector<const ZenerPart*> filterParts(const PartFilter& filter);

// The range a part's temperature coefficient of Vz lies in, mV/K.
struct CoefficientRange {
    double low;
    double high;
};

// Both bounds where the datasheet gives both; where it gives one bound only
// (tcMax), the range from 0 to that bound; none where it gives none, or a
// lower bound without an upper one.
//   1N4728A  {-2.64, -1.65} -> -2.64 .. -1.65
//   1N5221B  {none, -2.04}  -> -2.04 .. 0     (a low-voltage part: a negative coefficient)
//   1N5235B  {none, 3.4}    -> 0 .. 3.4
//   BZX84C24 {none, none}   -> none
std::optional<CoefficientRange> temperatureCoefficient(const ZenerPart& part);

// The spread of Vz about its nominal value as a fraction: the larger of
// (vzMax - vzNominal) / vzNominal and (vzNominal - vzMin) / vzNominal; none
// unless all three are given.
//   1N4733A 4.845 .. 5.1 .. 5.355 -> 0.05;   BZX84C5V1 4.8 .. 5.1 .. 5.4 -> 0.0588
//   1N4760A (no voltages)         -> none
std::optional<double> voltageTolerance(const ZenerPart& part);

// The figures a design of the regulator takes from the diode:
//   Un = vzNominal, Uz's tolerance from vzMin and vzMax (voltageTolerance),
//   Izref = izt, Rd = zztMax, Izmin = izk, and Izmax = izm, or where no IzM
//   is tabulated the current ptot allows at Vz max (zenerCurrentFromPower in
//   SupplyFirst.h, with the sheet's margin).
// A design gap is one of them the part's row does not give.
enum class DesignGap {
    NominalVoltage,    // no vzNominal
    MinimumVoltage,    // no vzMin
    MaximumVoltage,    // no vzMax
    TestCurrent,       // no izt
    DynamicImpedance,  // no zztMax
    KneeCurrent,       // no izk
    MaximumCurrent,    // neither izm nor ptot
};

// The gaps of `part` in the order of DesignGap; empty when a design can be
// made from the row alone.
//   1N4733A  -> none
//   1N4752A  -> none (no IzM, but its 1 W rating gives Izmax)
//   BZX84C47 -> TestCurrent
//   1N4755A  -> TestCurrent, DynamicImpedance, KneeCurrent
//   1N4760A  -> NominalVoltage, MinimumVoltage, MaximumVoltage, TestCurrent, DynamicImpedance, KneeCurrent
std::vector<DesignGap> designGaps(const ZenerPart& part);

// Where a design's Izmax comes from: the datasheet's IzM, or, where it
// tabulates none, the power rating at Vz max (as the sheet says it
// derived it); none without either.
//   1N4733A (IzM 178 mA) -> Tabulated;   1N4752A, 1N5231B, BZX84C5V1 -> FromRating
enum class MaximumCurrentSource { Tabulated, FromRating, None };
MaximumCurrentSource maximumCurrentSource(const ZenerPart& part);

// The gap in words a sheet can print after the part's number:
//   TestCurrent    -> "no test current IzT"
//   KneeCurrent    -> "no knee current IzK"
//   MaximumCurrent -> "no maximum current IzM nor power rating Ptot"
const char* designGapWords(DesignGap gap);
