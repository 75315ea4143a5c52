#pragma once
// Choosing the diode for a supply-first design: every catalogue part whose
// Zener voltage fits the output is designed as --diode PART would design it,
// and those that work are ranked. Units as SupplyFirst.h: volts,
// milliamperes, ohms, watts.
//
// The steps, for each part of the catalogue (in its order) or of the
// series asked for:
//   1. Fit. With output limits (a tolerance about Un, or a range), the
//      part's whole Vz min .. Vz max lies within its limits, its ends
//      included to within kFitSlack of their volts (5.1 V +-5 % computed
//      as 5.1 x 0.95 lands a rounding away from the 4.845 V a 5 % part
//      prints); without one, Un lies within the part's own Vz min .. Vz
//      max (its nominal equals Un within the part's tolerance). A part
//      without both Vz min and Vz max does not fit: it cannot be placed.
//      A tolerance about Un becomes the fixed range Un (1 -+ tolerance)
//      about the requested Un, so every part is held to the same volts.
//   2. Figures. diodeFigures of the catalogue row at the highest ambient;
//      a part whose figures cannot be made (no IzT, no ZzT, no IzM nor
//      Ptot, no derating for the ambient) is skipped, counted under the
//      reason its row gives (skipReason).
//   3. Design. The request --diode makes (applyDiodeFigures: Un, Uz's
//      tolerance, Izref IzT, Izmin, Izmax from IzM beside the rating, Rd
//      from 0 to ZzT above IzT and to Rd below under it), with the supply,
//      the load, the limits, the series,
//      the pick and R1's tolerance of the question; designFromSupply.
//   4. Works: a standard value was chosen and its verdict works. A tried
//      part that does not work is counted: no window of R1, a window
//      holding no value of the series, a chosen value whose verdict
//      fails, or a request the part makes that supplyRequestProblem
//      refuses.
// The order of the parts that work: the least total dissipation at the
// chosen value (the diode's worst case plus R1's worst case), then the
// larger current margin, then the catalogue's order.

#include "analysis/Catalogue.h"
#include "analysis/Datasheet.h"
#include "analysis/SupplyFirst.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The relative slack of the fit's ends: far below any datasheet's digits,
// far above the rounding of Un (1 -+ tolerance).
inline constexpr double kFitSlack = 1e-9;

struct DiodeChoiceRequest {
    // The supply, the load, Un (output), the output limits, the series, R1's
    // tolerance, the pick and the open load; the diode's fields, the test
    // current and R1 given are not read (each part gives its own, R1 is
    // chosen).
    SupplyRanges ranges;
    double ambientHigh = 25;  // C, the highest ambient the rating is derated at
    double ambientLow = 25;   // C, the lowest ambient the corners take
    bool ambientGiven = false;  // false: 25 C, the default
    // The series to try, as catalogueSeries names them, without regard to
    // case; empty: the whole catalogue.
    std::vector<std::string> series;
};

// Why a fitting part was not designed: its row's first lack a design
// cannot do without (IzK is not one: a tenth of IzT stands in), or the
// rating that cannot be derated to the ambient.
enum class SkipReason { NoTestCurrent, NoImpedance, NoMaximumCurrent, NoDerating };

// "no IzT", "no ZzT", "no IzM nor Ptot", "no derating for the ambient".
const char* skipReasonWords(SkipReason reason);

// Why a part stands where it does, against the part below it.
enum class RankReason {
    OnlyOne,          // the only part that works
    LessDissipation,  // dissipates less than the next
    MoreMargin,       // dissipates as much as the next, with more margin
    CatalogueOrder,   // as much and the same margin: the catalogue's order
    Last,             // the last of several
};

struct DiodeChoiceRow {
    const ZenerPart* part;
    SupplyFirstDesign design;  // the design at the part, design.analysis at the chosen value
    double resistance;         // the chosen R1, ohm
    double currentLow;         // the least diode current over the corners, mA
    double currentHigh;        // the most, the open load included when it may be unplugged, mA
    double outputLow;          // V
    double outputHigh;         // V
    double zenerPower;         // W, the diode's worst case
    double resistorPower;      // W, R1's worst case
    double totalPower;         // W, the two
    double margin;             // mA, currentMargin at the chosen value
    RankReason reason;
};

struct SkipCount {
    SkipReason reason;
    std::size_t parts;
};

struct DiodeChoice {
    std::string problem;              // the request is wrong (an unknown series, say); the rest is empty
    std::vector<DiodeChoiceRow> works;  // ranked, the best first
    std::size_t partsLooked = 0;        // the parts of the series asked for
    std::size_t fitting = 0;            // of those, whose Vz fits the output
    std::size_t tried = 0;              // of those, designed
    std::size_t refused = 0;            // tried, the request refused (supplyRequestProblem: its line reaches 0 V, say)
    std::size_t noWindow = 0;           // tried, no R1 keeps the diode and the output
    std::size_t noStandardValue = 0;    // tried, a window but no value of the series in it
    std::size_t verdictFails = 0;       // tried, the chosen value's verdict fails
    std::vector<SkipCount> skipped;     // the fitting parts not tried, by reason, in the order of SkipReason
    // The ambient range the parts were designed over, C, when it was given;
    // each part's junction heated by its own TC and RthJA (HeatedCorners.h).
    std::optional<double> ambientLow;
    std::optional<double> ambientHigh;
};

// Whether `part` fits the output: step 1 above, `limits` the fixed range the
// question's limits became, none without one.
//   1N4733A (4.845 .. 5.355 V), Un 5.1 V, no limits          -> fits
//   1N4733A, Un 5.1 V, limits 4.845 .. 5.355 V                -> fits (the ends included)
//   1N4733A, Un 5.1 V, limits 5.1 V +-5 % (5.1 x 0.95 .. 5.1 x 1.05) -> fits
//   BZX84C5V1 (4.8 .. 5.4 V), Un 5.1 V, limits 5.1 V +-5 %   -> does not fit
//   1N4734A (5.32 .. 5.88 V), Un 5.1 V, no limits             -> does not fit
//   1N4760A (no Vz)                                         -> does not fit
bool fitsOutput(const ZenerPart& part, double output, const std::optional<OutputLimits>& limits);

// The output limits of the question as fixed volts: the range, or Un (1 -+
// tolerance / 100); none without one.
//   Un 3.3 V, tolerance 10 % -> 2.97 .. 3.63 V
std::optional<OutputLimits> fixedOutputLimits(const SupplyRanges& ranges);

// The diode's part of `ranges` from `figures`, as --diode sets it: Un, Uz's
// tolerance in %, Izref, Izmin, Izmax when IzM set it (else it is derived
// from the rating in the request), the rating, Rd and its minimum, the
// slope below IzT and whether ZzK gave it.
//   1N4733A at 25 C -> Un 5.1 V, 5 %, Izref 49 mA, Izmin 1 mA, no Izmax,
//                      rating 1 W, Rd 0 .. 7 ohm, below IzT 0 .. 35.54 ohm
void applyDiodeFigures(const DiodeFigures& figures, SupplyRanges& ranges);

// The steps above for `request`.
//   12 V +-5 %, 5.1 V, load 0 .. 15 mA, E24 -> 4 parts fit and are tried, all
//     work: 1N5231B (360 ohm, 0.2986 W), BZX84C5V1 and BZX79C5V1 (330 ohm,
//     0.3207 W, the same margin: the catalogue's order), 1N4733A (330 ohm, 0.3291 W)
//   24 V +-5 %, 12 V, load 0 .. 30 mA -> 4 tried, 1N4742A alone works (300 ohm),
//     3 have no window of R1
//   series {"TO-92"} -> problem "no series 'TO-92' in the catalogue; the series are ..."
DiodeChoice chooseDiode(const DiodeChoiceRequest& request);
