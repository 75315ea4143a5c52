#include "Sheet.h"

#include "Exceptions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace {

// The E24 and E96 series of IEC 60063 as mantissas of one decade: E24 with
// two digits (10 .. 91, the historical values, not 10^(k/24) rounded), E96
// with three (100 .. 976, each round(100 * 10^(k/96)); the tests re-derive
// them so).
constexpr int kE24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                        33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
constexpr int kE96[] = {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
                        147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
                        215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                        316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
                        464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
                        681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

constexpr double kResistorRatings[] = {0.125, 0.25, 0.5, 1, 2, 3, 5, 10};
constexpr double kZenerClasses[] = {0.5, 1, 1.3, 3, 5};

// 10^k, exact for k up to 22; above, the exact 10^22 applied again, so that
// every machine forms the same double whatever its pow() rounds to.
double powerOfTen(int k)
{
    static constexpr double kExact[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double power = 1;
    for (; k > 22; k -= 22) power *= kExact[22];
    return power * kExact[k];
}

// mantissa x 10^exponent, with one rounding where the power is exact: a
// division for negative exponents, so that 51 x 10^-2 is the double nearest
// to 0.51.
double scaled(int mantissa, int exponent)
{
    const double power = powerOfTen(std::abs(exponent));
    return exponent >= 0 ? mantissa * power : mantissa / power;
}

std::optional<double> smallestAtLeast(double needed, const double* first, const double* last)
{
    const double* found = std::find_if(first, last, [needed](double rating) { return rating >= needed; });
    if (found == last) return std::nullopt;
    return *found;
}

constexpr double kSameCurrent = 1e-6;  // see sameCurrent

bool exceeds(double current, double limit, double scale)
{
    return current - limit > kSameCurrent * scale;
}

StandardResistorCheck checkResistor(const ComputedSheet& sheet, double resistance)
{
    StandardResistorCheck check{};
    check.resistance = resistance;
    const double un = sheet.outputVoltage;
    const double factors[] = {1 - sheet.deviationLower, 1 + sheet.deviationUpper};
    const double loads[] = {sheet.loadLargest, sheet.loadSmallest};

    // The diode current at the four corners around the nominal input.
    check.zenerCurrentLowest = HUGE_VAL;
    check.zenerCurrentHighest = -HUGE_VAL;
    for (double factor : factors) {
        for (double load : loads) {
            const double current = 1000 * (factor * sheet.inputVoltageNominal - un) / resistance - load;
            check.zenerCurrentLowest = std::min(check.zenerCurrentLowest, current);
            check.zenerCurrentHighest = std::max(check.zenerCurrentHighest, current);
        }
    }
    // The scale at this resistor's currents.
    const double scale = std::max(sheet.currentScale, 1000 * sheet.inputVoltageMax / resistance);
    if (exceeds(sheet.zenerCurrentMin, check.zenerCurrentLowest, scale)) {
        check.belowMinimumBy = sheet.zenerCurrentMin - check.zenerCurrentLowest;
    }
    if (exceeds(check.zenerCurrentHighest, sheet.zenerCurrentMax, scale)) {
        check.aboveMaximumBy = check.zenerCurrentHighest - sheet.zenerCurrentMax;
    }

    // Each corner (input factor f, load IL) keeps the diode within its limits
    // when  Izmin <= 1000 * (f * V - Un) / R - IL <= Izmax,  that is
    //   (Un + R * (Izmin + IL) / 1000) / f  <=  V  <=  (Un + R * (Izmax + IL) / 1000) / f
    // (f > 0 in every computed design). The nominal inputs V that suit are
    // where the four intervals overlap.
    double lowest = -HUGE_VAL;
    double highest = HUGE_VAL;
    for (double factor : factors) {
        for (double load : loads) {
            lowest = std::max(lowest, (un + resistance * (sheet.zenerCurrentMin + load) / 1000) / factor);
            highest = std::min(highest, (un + resistance * (sheet.zenerCurrentMax + load) / 1000) / factor);
        }
    }
    // At R1 itself the overlap is the one voltage Uinput; rounding must not
    // turn it into nothing.
    if (lowest > highest && lowest - highest <= kSameCurrent * sheet.inputVoltageMax) {
        lowest = highest = (lowest + highest) / 2;
    }
    check.nominalInputPossible = lowest <= highest;
    if (check.nominalInputPossible) {
        check.nominalInputLowest = lowest;
        check.nominalInputHighest = highest;
    }
    return check;
}

Corner cornerAt(const ComputedSheet& sheet, double inputVoltage, double load)
{
    return {inputVoltage, load, zenerCurrentAt(sheet, inputVoltage, load), outputVoltageAt(sheet, inputVoltage, load)};
}

ComputedSheet computedSheet(const RegulatorInputs& in, const RegulatorResults& results)
{
    ComputedSheet sheet{};
    sheet.outputVoltage = in.outputVoltage;
    sheet.ballastResistance = results.ballastResistance;
    sheet.dynamicResistance = in.zenerDynamicResistance;
    sheet.zenerCurrentMin = in.zenerCurrentMin;
    sheet.zenerCurrentMax = in.zenerCurrentMax;
    sheet.zenerCurrentMiddle = (sheet.zenerCurrentMin + sheet.zenerCurrentMax) / 2;
    sheet.loadLargest = std::max<double>(in.loadCurrentMax, in.loadCurrentMin);
    sheet.loadSmallest = std::min<double>(in.loadCurrentMax, in.loadCurrentMin);
    sheet.loadsSwapped = in.loadCurrentMin > in.loadCurrentMax;
    sheet.deviationLower = deviationFraction(in.inputDeviationLower);
    sheet.deviationUpper = deviationFraction(in.inputDeviationUpper);

    // Input range: Uinput * (1 - a) .. Uinput * (1 + b).
    sheet.inputVoltageNominal = results.inputVoltage;
    sheet.inputVoltageMin = sheet.inputVoltageNominal * (1 - sheet.deviationLower);
    sheet.inputVoltageMax = sheet.inputVoltageNominal * (1 + sheet.deviationUpper);
    sheet.currentScale = std::max({1000 * sheet.inputVoltageMax / sheet.ballastResistance,
                                   std::fabs(sheet.zenerCurrentMax), std::fabs(sheet.zenerCurrentMin),
                                   sheet.loadLargest});

    // The corners. At the lowest input and the largest load R1 passes just
    // Izmin + ILmax, at the highest input and the smallest load just
    // Izmax + ILmin: that is how the design chose Uinput and R1.
    sheet.lowInputLargestLoad = cornerAt(sheet, sheet.inputVoltageMin, sheet.loadLargest);
    sheet.lowInputSmallestLoad = cornerAt(sheet, sheet.inputVoltageMin, sheet.loadSmallest);
    sheet.highInputLargestLoad = cornerAt(sheet, sheet.inputVoltageMax, sheet.loadLargest);
    sheet.highInputSmallestLoad = cornerAt(sheet, sheet.inputVoltageMax, sheet.loadSmallest);
    const Corner* corners[] = {&sheet.lowInputLargestLoad, &sheet.lowInputSmallestLoad,
                               &sheet.highInputLargestLoad, &sheet.highInputSmallestLoad};

    // Load unplugged at the highest input: Iz = I_R1(Vmax), P = Un * Iz / 1000.
    sheet.openLoadZenerCurrent = zenerCurrentAt(sheet, sheet.inputVoltageMax, 0);
    sheet.openLoadZenerPower = sheet.outputVoltage * sheet.openLoadZenerCurrent / 1000;
    if (exceeds(sheet.openLoadZenerCurrent, sheet.zenerCurrentMax, sheet.currentScale)) {
        sheet.openLoadExcess = sheet.openLoadZenerCurrent - sheet.zenerCurrentMax;
    }

    // The diode's worst case over the corners, its class, and the output's
    // swing through Rd: Rd * (Iz highest - Iz lowest) / 1000.
    double currentLowest = HUGE_VAL;
    double currentHighest = -HUGE_VAL;
    sheet.outputVoltageMin = HUGE_VAL;
    sheet.outputVoltageMax = -HUGE_VAL;
    for (const Corner* corner : corners) {
        currentLowest = std::min(currentLowest, corner->zenerCurrent);
        currentHighest = std::max(currentHighest, corner->zenerCurrent);
        sheet.outputVoltageMin = std::min(sheet.outputVoltageMin, corner->outputVoltage);
        sheet.outputVoltageMax = std::max(sheet.outputVoltageMax, corner->outputVoltage);
    }
    sheet.cornerOutsideLimits = exceeds(sheet.zenerCurrentMin, currentLowest, sheet.currentScale) ||
                                exceeds(currentHighest, sheet.zenerCurrentMax, sheet.currentScale);
    sheet.zenerPowerMax = sheet.outputVoltage * currentHighest / 1000;
    sheet.zenerPowerClass = zenerPowerClass(sheet.zenerPowerMax);
    sheet.outputSwing = sheet.dynamicResistance * (currentHighest - currentLowest) / 1000;

    // R1: the window's worst case, (Vmax - Un)^2 / R1, and a rating for it.
    sheet.r1Power = results.ballastPower;
    sheet.r1PowerRating = resistorPowerRating(sheet.r1Power);

    // Standard values next to R1, each checked at the nominal input.
    const ResistorNeighbours e24 = standardNeighbours(sheet.ballastResistance, ResistorSeries::E24);
    const ResistorNeighbours e96 = standardNeighbours(sheet.ballastResistance, ResistorSeries::E96);
    sheet.e24Below = checkResistor(sheet, e24.below);
    sheet.e24Above = checkResistor(sheet, e24.above);
    sheet.e96Below = checkResistor(sheet, e96.below);
    sheet.e96Above = checkResistor(sheet, e96.above);

    // Efficiency: Un * IL / (Uinput * I_R1(Uinput)), both powers in mW.
    const double inputCurrent = 1000 * (sheet.inputVoltageNominal - sheet.outputVoltage) / sheet.ballastResistance;
    if (inputCurrent - sheet.loadLargest >= -kSameCurrent * sheet.currentScale) {
        sheet.efficiency = sheet.outputVoltage * sheet.loadLargest / (sheet.inputVoltageNominal * inputCurrent);
    }
    return sheet;
}

InvalidEntrySheet invalidEntrySheet(const RegulatorInputs& in)
{
    // The calculation's range checks in its order: entry, value, "at least 0".
    const InvalidEntrySheet checks[] = {
        {4, in.inputDeviationLower, false}, {5, in.inputDeviationUpper, false},
        {1, in.outputVoltage, false},       {2, in.loadCurrentMax, false},
        {3, in.loadCurrentMin, true},       {7, in.zenerCurrentMin, true},
        {6, in.zenerCurrentMax, false},     {8, in.zenerDynamicResistance, false},
    };
    for (const InvalidEntrySheet& check : checks) {
        const bool passes = check.mayBeZero ? check.value >= 0 : check.value > 0;
        if (!passes) return check;
    }
    // Not reached for an InvalidInput design; the first check stands in.
    return checks[0];
}

bool computesWithZenerCurrentMax(RegulatorInputs inputs, float zenerCurrentMax)
{
    inputs.zenerCurrentMax = zenerCurrentMax;
    try {
        return calculateRegulator(inputs).outcome == CalculationOutcome::Computed;
    } catch (const Exception&) {
        // A fault means this maximum does not compute; calc/ has already
        // restored the unit (FloatMode.h).
        return false;
    }
}

UnsuitableDiodeSheet unsuitableDiodeSheet(const RegulatorInputs& in)
{
    UnsuitableDiodeSheet sheet{};
    const double a = deviationFraction(in.inputDeviationLower);
    const double b = deviationFraction(in.inputDeviationUpper);
    const double demand = (1 + b) * (double{in.zenerCurrentMin} + in.loadCurrentMax);
    sheet.designCondition = (1 - a) * (double{in.zenerCurrentMax} + in.loadCurrentMin) - demand;

    // D > 0 needs Izmax > (1 + b)(Izmin + ILmax) / (1 - a) - ILmin. Start at
    // that bound as a single and step to the smallest single with which the
    // calculation itself computes.
    if (!(1 - a > 0)) return sheet;
    const double bound = demand / (1 - a) - in.loadCurrentMin;
    if (!(bound < FLT_MAX)) return sheet;
    float candidate = std::max(static_cast<float>(bound), FLT_TRUE_MIN);
    constexpr int kMaxSteps = 1000;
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
    return sheet;
}

}  // namespace

bool sameCurrent(double first, double second, double scale)
{
    return std::fabs(first - second) <= kSameCurrent * scale;
}

float deviationFraction(float percent)
{
    // The design stores 0.01f x percent, formed exactly in extended precision
    // and rounded once to a single. Two singles' product is exact in a double
    // too, so one rounding of it gives the same single.
    return static_cast<float>(double{0.01f} * double{percent});
}

ResistorNeighbours standardNeighbours(double resistance, ResistorSeries series)
{
    const int* first = series == ResistorSeries::E24 ? std::begin(kE24) : std::begin(kE96);
    const int* last = series == ResistorSeries::E24 ? std::end(kE24) : std::end(kE96);
    const int mantissaDigits = series == ResistorSeries::E24 ? 2 : 3;

    // The decade of the resistance, and one on either side against the
    // rounding of log10.
    const int decade = static_cast<int>(std::floor(std::log10(resistance)));
    ResistorNeighbours found{-HUGE_VAL, HUGE_VAL};
    for (int d = decade - 1; d <= decade + 1; ++d) {
        for (const int* mantissa = first; mantissa != last; ++mantissa) {
            const double value = scaled(*mantissa, d - (mantissaDigits - 1));
            if (value <= resistance) found.below = std::max(found.below, value);
            if (value >= resistance) found.above = std::min(found.above, value);
        }
    }
    return found;
}

std::optional<double> resistorPowerRating(double power)
{
    return smallestAtLeast(kResistorPowerMargin * power, std::begin(kResistorRatings), std::end(kResistorRatings));
}

std::optional<double> zenerPowerClass(double power)
{
    return smallestAtLeast(kZenerPowerMargin * power, std::begin(kZenerClasses), std::end(kZenerClasses));
}

double zenerCurrentAt(const ComputedSheet& sheet, double inputVoltage, double loadCurrent)
{
    return 1000 * (inputVoltage - sheet.outputVoltage) / sheet.ballastResistance - loadCurrent;
}

double outputVoltageAt(const ComputedSheet& sheet, double inputVoltage, double loadCurrent)
{
    return sheet.outputVoltage +
           sheet.dynamicResistance * (zenerCurrentAt(sheet, inputVoltage, loadCurrent) - sheet.zenerCurrentMiddle) / 1000;
}

DesignSheet computeSheet(const RegulatorInputs& inputs, const RegulatorDesign& design)
{
    switch (design.outcome) {
        case CalculationOutcome::Computed: return computedSheet(inputs, design.results);
        case CalculationOutcome::InvalidInput: return invalidEntrySheet(inputs);
        case CalculationOutcome::DiodeUnsuitable: return unsuitableDiodeSheet(inputs);
    }
    return invalidEntrySheet(inputs);
}
