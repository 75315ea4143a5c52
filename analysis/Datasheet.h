#pragma once
// The diode as its datasheet prints it, and the rules that turn it into the
// model's diode (SupplyRanges: Un, Uz's tolerance, Izref, Izmin, Izmax, the
// rating, Rd). Units are the datasheet's: volts, milliamperes, ohms, watts,
// degrees Celsius, mW/K, K/W, mV/K.
//
// A value comes from a catalogue row (fromPart), from the engineer (an
// option, replacing the row's), or from a rule (the default minimum
// current, Izmax from the power rating); each carries where it came from,
// for the sheet to print beside it.
//
// The rules (diodeFigures), applied in this order:
//   1. Un = Vz nom, or the middle of Vz min .. Vz max when no nominal is
//      given. Uz's tolerance is the larger deviation of Vz min and Vz max
//      from Un, as a fraction (0 when neither end is given). The model's
//      Vz max is Un (1 + tolerance), at least the datasheet's.
//   2. Izref = IzT: a datasheet diode must give it.
//   3. Rd within kRdFloor (0 ohm) .. ZzT (modelRd): ZzT is the largest
//      dynamic impedance at IzT, not the part's own, so every corner takes
//      the worse end of that range (ZenerModel.h).
//      Below IzT, Rd within kRdFloor .. Rd below (modelRdBelow), the chord
//      of the power law through (IzT, ZzT) and (IzK, ZzK) (ZenerModel.h,
//      "Two slopes"); ZzT where the datasheet gives no ZzK or no IzK.
//   4. Izmin = IzK, or kDefaultMinimumFraction x IzT when no IzK is given.
//   5. The rating the sheet measures the dissipation against is Ptot derated
//      at the highest ambient (deratedPower, Thermal.h), 25 C unless given.
//   6. Izmax = the smaller of IzM and 1000 x rating / (1.5 x Vz max), the
//      sheet's margin (zenerCurrentFromPower); the one there is when only
//      one is given. With a TC or a thermal resistance Vz max is the hottest
//      junction's: the diode at that current dissipates rating / 1.5, its
//      junction TA max + RthJA x rating / 1.5 (closed form: the dissipation
//      is fixed by the current sought), its Vz max + TC max (TJ - 25 C).
//   7. The temperature the corners take (DiodeTemperature, HeatedCorners.h):
//      the ambient range, TC (tcMin .. tcMax) when given, RthJA from
//      thermalResistance (RthJA, or 1000 / derating, the larger); none when
//      neither TC nor a thermal figure is given. No junction limit is
//      applied: the catalogue gives none.
// What a design cannot do without (Vz, IzT, ZzT, IzM or Ptot) is a problem
// naming each missing field and the option that gives it.

#include "analysis/Catalogue.h"
#include "analysis/HeatedCorners.h"
#include "analysis/ZenerModel.h"

#include <optional>
#include <string>
#include <utility>

// A datasheet's value and where it came from: "catalogue" for a catalogue
// row's, the option's name ("--izt") for the engineer's; no value: not given.
struct DatasheetValue {
    std::optional<double> value;
    std::string source;
};

struct DatasheetDiode {
    std::string part;  // the catalogue part the values start from; empty: none
    // The Zener voltage at IzT. Replaced as one group: an engineer's Vz
    // replaces all three of the row's.
    DatasheetValue vzMin;      // V
    DatasheetValue vzNominal;  // V
    DatasheetValue vzMax;      // V
    DatasheetValue izt;        // IzT, mA
    DatasheetValue zzt;        // ZzT, ohm, a maximum at IzT
    DatasheetValue izk;        // IzK, mA
    DatasheetValue zzk;        // ZzK, ohm, a maximum at IzK
    DatasheetValue izm;        // IzM, mA
    DatasheetValue ptot;       // W
    DatasheetValue ptotAt;     // C, the temperature Ptot holds up to; 25 C when not given
    DatasheetValue derating;   // mW/K above ptotAt
    DatasheetValue rthJa;      // K/W
    // The temperature coefficient of Vz, mV/K, replaced as one group.
    DatasheetValue tcMin;
    DatasheetValue tcMax;
};

// The Izmin taken when the datasheet gives no knee current, as a fraction of
// IzT: a tenth of the test current keeps the diode well above its knee
// (the catalogue's rows give IzK from 1/10 to 1/40 of IzT).
inline constexpr double kDefaultMinimumFraction = 0.1;

// The datasheet values of a catalogue row, each with source "catalogue";
// the row's empty fields stay empty. ptotAt is the temperature read from
// the row's condition (thermalData, Thermal.h), empty when it has none; a
// single TC bound is read as temperatureCoefficient reads it (0 .. bound).
//   1N4733A   -> Vz 4.845 / 5.1 / 5.355 V, IzT 49 mA, ZzT 7 ohm, IzK 1 mA, ZzK 550 ohm,
//                IzM 178 mA, Ptot 1 W to 50 C, 6.67 mW/K, 170 K/W, TC -0.51 .. 2.04 mV/K
//   BZX84C5V1 -> IzM empty, Ptot 0.25 W to 25 C, 2 mW/K, 500 K/W
//   1N4760A   -> Vz, IzT, ZzT and IzK empty
DatasheetDiode fromPart(const ZenerPart& part);

// `base` with every value that `given` gives put in its place, sources
// included; the Vz group (min, nominal, max) and the TC group are each
// replaced whole when `given` gives any of them. The part stays base's.
//   1N4733A with {IzT 40 mA from "--izt"} -> IzT 40 mA "--izt", the rest "catalogue"
//   1N4733A with {Vz nominal 5 V "--vz"}  -> Vz nominal 5 V, no Vz min nor max
DatasheetDiode withOverrides(DatasheetDiode base, const DatasheetDiode& given);

// The temperature coefficient written in %/K as mV/K, at Zener voltage `vz`
// (V): %/K x Vz x 10.
//   (0.08, 12) -> 9.6;   (-0.05, 3.3) -> -1.65;   (0, 5.1) -> 0
double coefficientFromPercent(double percentPerKelvin, double vz);

// The model's Rd from the datasheet: the top of its dynamic impedance at
// IzT, ZzT being a maximum. The one place where the datasheet's impedance
// becomes the model's.
//   ZzT 7 ohm -> 7 ohm
double modelRd(const DatasheetDiode& diode);

// The model's slope below IzT from the datasheet's two impedance maxima
// (ZenerModel.h, "Two slopes"): with r(i) = ZzT (i / IzT)^-p through
// (IzT, ZzT) and (IzK, ZzK), p = ln(ZzK / ZzT) / ln(IzT / IzK),
//   Rd below = (integral from IzK to IzT of r) / (IzT - IzK)
//            = ZzT IzT (1 - (IzK / IzT)^(1 - p)) / ((1 - p) (IzT - IzK))
// (ZzT IzT ln(IzT / IzK) / (IzT - IzK) at p = 1); ZzT itself where ZzK is not
// above ZzT (p <= 0), the chord then being no steeper. None where
// the datasheet lacks ZzT, IzT, IzK or ZzK, or gives IzK at or above IzT.
//   1N4742A (IzT 21 mA, ZzT 9 ohm, IzK 0.25 mA, ZzK 700 ohm) -> p 0.9826, 38.84 ohm
//   BZX84C3V3 (5 mA, 95 ohm, 1 mA, 600 ohm)                  -> p 1.145, 215.3 ohm
//   1N4733A with ZzK 7 ohm, its ZzT                          -> p 0, 7 ohm
//   1N4733A without its ZzK                                  -> none
struct KneeSlope {
    double exponent;  // p
    double rd;        // Rd below, ohm
};
std::optional<KneeSlope> modelRdBelow(const DatasheetDiode& diode);

// Which limit set the design's largest diode current.
enum class MaximumLimit {
    MaximumCurrent,  // IzM, the rating's current being larger (or no rating)
    PowerRating,     // the rating at Vz max, IzM being larger (or none)
};

// The model's diode made from a datasheet at the highest ambient, with what
// each figure came from. `problem` is empty when the figures were made;
// otherwise it says what is missing or impossible and the rest is unset.
struct DiodeFigures {
    std::string problem;
    double output = 0;              // Un, V
    double zenerTolerance = 0;      // fraction
    double vzMax = 0;               // the model's Vz max, Un (1 + tolerance), V
    double heatedVzMax = 0;         // V, Vz max at its hottest junction (rule 6); vzMax without a temperature
    double testCurrent = 0;         // Izref, mA
    double rd = 0;                  // ohm, ZzT: the top of Rd's range
    double rdMin = kRdFloor;        // ohm, the bottom: ZzT is a maximum, so the ideal diode too
    double rdBelow = 0;             // ohm, the top of Rd's range below IzT: modelRdBelow, or ZzT
    bool kneeImpedanceGiven = false;  // modelRdBelow had ZzK and IzK to work from
    double currentMin = 0;          // mA
    bool minimumDefaulted = false;  // no IzK: kDefaultMinimumFraction x IzT
    double currentMax = 0;          // mA
    MaximumLimit maximumSetBy = MaximumLimit::MaximumCurrent;
    std::optional<double> currentFromPower;  // mA, the rating's current when there is a rating
    std::optional<double> ratedPower;        // W, Ptot derated at ambientHigh
    double ratingTemperature = 25;           // C, ptotAt or 25 C
    double ambientHigh = 25;                 // C
    double ambientLow = 25;                  // C
    std::optional<DiodeTemperature> temperature;  // rule 7
};

// The rules above applied to `diode` at ambients up to `ambientHigh` (C).
//   1N4733A, 25 C  -> Un 5.1 V, 5 %, Izref 49 mA, Rd 7 ohm, Izmin 1 mA,
//                     Izmax 124.5 mA from the 1 W rating (IzM 178 mA larger)
//   1N4733A, 100 C -> rating 0.6665 W (1 W - 6.67 mW/K x 50 K), Izmax 82.98 mA
//   1N4744A (15 V, IzM 61 mA), 25 C -> Izmax 42.33 mA from the rating (IzM larger)
//   1N4733A with IzM 100 mA ("--izm") -> Izmax 100 mA from IzM (the rating's 124.5 mA larger)
//   BZX84C5V1 without its IzK -> Izmin 0.5 mA (a tenth of IzT 5 mA), minimumDefaulted
//   BZX84C47 -> problem "the diode BZX84C47 lacks what a design needs: the test current IzT
//               (--izt MA)"
//   1N4755A  -> "... lacks what a design needs: the test current IzT (--izt MA), the
//               impedance ZzT (--zzt OHM)"
//   {Vz 5.1 V, IzT 49 mA, ZzT 7 ohm} -> problem "the diode lacks what a design needs: the
//               maximum current IzM or the power rating Ptot (--izm MA or --ptot W)"
//   BZX79C5V1 at 60 C (no derating) -> problem "the diode's Ptot holds up to 50 C and it has no
//                                       derating: give --derating MW_PER_K or --rth-ja K_PER_W
//                                       for an ambient of 60 C"
DiodeFigures diodeFigures(const DatasheetDiode& diode, double ambientHigh = 25);

// The same over ambients from `ambientLow` to `ambientHigh` (C), `ambientGiven`
// false when they are the default 25 C: the temperature of rule 7 with them.
//   1N4733A, 0 .. 50 C -> TC -0.51 .. 2.04 mV/K (catalogue), RthJA 170 K/W
//                         (catalogue), Izmax from the 1 W rating at 5.355 V +
//                         2.04 x (50 + 170 x 0.6667 - 25) / 1000 = 5.638 V: 118.2 mA
DiodeFigures diodeFigures(const DatasheetDiode& diode, double ambientLow, double ambientHigh, bool ambientGiven);
