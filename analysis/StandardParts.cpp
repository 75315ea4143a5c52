#include "analysis/StandardParts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace {

// The E12, E24 and E96 series of IEC 60063 as mantissas of one decade: E12
// and E24 with two digits (the historical values, not 10^(k/24) rounded),
// E96 with three (each round(100 * 10^(k/96)); the tests re-derive them so).
constexpr int kE12[] = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
constexpr int kE24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30, 33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
constexpr int kE96[] = {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
                        147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
                        215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                        316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
                        464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
                        681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

constexpr double kResistorRatings[] = {0.125, 0.25, 0.5, 1, 2, 3, 5, 10};
constexpr double kZenerClasses[] = {0.2, 0.25, 0.3, 0.35, 0.4, 0.5, 1, 1.3, 1.5, 2, 3, 5, 10};

// The voltage limits of the resistor ratings above, V, in the same order.
constexpr double kResistorVoltageLimits[] = {150, 200, 350, 350, 350, 500, 500, 750};
static_assert(std::size(kResistorVoltageLimits) == std::size(kResistorRatings));

// A power within a part in 10^9 of what a rating holds is held by it: the
// margin's product rounds (0.2 x 1.5 is one step of a double above 0.3), and
// a dissipation that sits on a class by design must get that class.
constexpr double kRatingSlack = 1e-9;

struct Decade {
    const int* first;
    const int* last;
    int mantissaDigits;
};

Decade decadeOf(ResistorSeries series) {
    switch (series) {
    case ResistorSeries::E12: return {std::begin(kE12), std::end(kE12), 2};
    case ResistorSeries::E24: return {std::begin(kE24), std::end(kE24), 2};
    case ResistorSeries::E96: return {std::begin(kE96), std::end(kE96), 3};
    }
    return {std::begin(kE24), std::end(kE24), 2};
}

// 10^k, exact for k up to 22; above, the exact 10^22 applied again, so that
// every machine forms the same double whatever its pow() rounds to.
double powerOfTen(int k) {
    static constexpr double kExact[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double power = 1;
    for (; k > 22; k -= 22) power *= kExact[22];
    return power * kExact[k];
}

// mantissa x 10^exponent, with one rounding where the power is exact: a
// division for negative exponents, so that 51 x 10^-2 is the double nearest
// to 0.51.
double scaled(int mantissa, int exponent) {
    const double power = powerOfTen(std::abs(exponent));
    return exponent >= 0 ? mantissa * power : mantissa / power;
}

std::optional<double> smallestAtLeast(double needed, const double* first, const double* last) {
    const double within = needed * (1 - kRatingSlack);
    const double* found = std::find_if(first, last, [within](double rating) { return rating >= within; });
    if (found == last) return std::nullopt;
    return *found;
}

}  // namespace

const char* seriesName(ResistorSeries series) {
    switch (series) {
    case ResistorSeries::E12: return "E12";
    case ResistorSeries::E24: return "E24";
    case ResistorSeries::E96: return "E96";
    }
    return "E24";
}

std::optional<ResistorSeries> seriesFromName(std::string_view name) {
    for (const ResistorSeries series : {ResistorSeries::E12, ResistorSeries::E24, ResistorSeries::E96}) {
        if (name == seriesName(series)) return series;
    }
    return std::nullopt;
}

double seriesTolerance(ResistorSeries series) { return series == ResistorSeries::E96 ? 0.01 : 0.05; }

std::optional<ResistorSeries> finerSeries(ResistorSeries series) {
    switch (series) {
    case ResistorSeries::E12: return ResistorSeries::E24;
    case ResistorSeries::E24: return ResistorSeries::E96;
    case ResistorSeries::E96: return std::nullopt;
    }
    return std::nullopt;
}

ResistorNeighbours standardNeighbours(double resistance, ResistorSeries series) {
    const Decade decade = decadeOf(series);
    // The decade of the resistance, and one on either side against the
    // rounding of log10.
    const int exponent = static_cast<int>(std::floor(std::log10(resistance)));
    // Within a decade the values rise with the mantissa (each is one
    // rounding of mantissa x the same power), so the last at most the
    // resistance and the first at least it are found by bisection.
    ResistorNeighbours found{-HUGE_VAL, HUGE_VAL};
    for (int d = exponent - 1; d <= exponent + 1; ++d) {
        const int shift = d - (decade.mantissaDigits - 1);
        const int* aboveAll = std::partition_point(decade.first, decade.last,
                                                   [&](int mantissa) { return scaled(mantissa, shift) <= resistance; });
        if (aboveAll != decade.first) found.below = std::max(found.below, scaled(*(aboveAll - 1), shift));
        const int* atLeast = std::partition_point(decade.first, decade.last,
                                                  [&](int mantissa) { return scaled(mantissa, shift) < resistance; });
        if (atLeast != decade.last) found.above = std::min(found.above, scaled(*atLeast, shift));
    }
    return found;
}

std::vector<double> standardValuesIn(double low, double high, ResistorSeries series) {
    std::vector<double> values;
    if (!(low > 0) || !(high >= low) || !std::isfinite(high)) return values;
    const Decade decade = decadeOf(series);
    const int first = static_cast<int>(std::floor(std::log10(low))) - 1;
    const int last = static_cast<int>(std::floor(std::log10(high))) + 1;
    for (int d = first; d <= last; ++d) {
        for (const int* mantissa = decade.first; mantissa != decade.last; ++mantissa) {
            const double value = scaled(*mantissa, d - (decade.mantissaDigits - 1));
            if (value >= low && value <= high) values.push_back(value);
        }
    }
    return values;
}

std::optional<double> resistorPowerRating(double power) {
    return smallestAtLeast(kResistorPowerMargin * power, std::begin(kResistorRatings), std::end(kResistorRatings));
}

std::optional<double> zenerPowerClass(double power) {
    return smallestAtLeast(kZenerPowerMargin * power, std::begin(kZenerClasses), std::end(kZenerClasses));
}

std::optional<double> resistorVoltageLimit(double rating) {
    for (std::size_t i = 0; i < std::size(kResistorRatings); ++i) {
        if (kResistorRatings[i] == rating) return kResistorVoltageLimits[i];
    }
    return std::nullopt;
}

int resistorsInSeriesFor(double voltage, double limit) {
    // Not a number or no voltage to share: one part. A count beyond an int
    // (a limit of almost 0 V) is held at the largest.
    if (!(voltage > limit) || !(limit > 0)) return 1;
    const double parts = std::ceil(voltage / limit);
    return parts < INT_MAX ? static_cast<int>(parts) : INT_MAX;
}
