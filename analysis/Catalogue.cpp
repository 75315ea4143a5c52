/*
 * Holds the catalogue rows in memory and answers questions about them. The first call to allParts
 * copies the compiled-in rows into one constant vector, and findPart and filterParts hand out
 * pointers into it, so callers share those rows and own nothing. The functions that take a single
 * part read its optional fields and report a missing figure as an empty result or a gap, without
 * putting a number in its place.
 */
#include "analysis/Catalogue.h"

#include <algorithm>
#include <iterator>

namespace {

// The rows of analysis/parts/*.csv, in the files' order, as
// parts/GenerateCatalogue.cmake writes them when the library is built: one
// initialiser per part with the fields in ZenerPart's order, numbers as
// double literals, empty fields as std::nullopt.
constexpr ZenerPart kRows[] = {
#include "CatalogueRows.inc"
};

// ASCII letters only: part numbers, series and packages are ASCII, and the
// C library's tolower would follow the program's locale.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Text conditions compare whole names: "BZX84" does not select the series BZX84C.
bool matches(const ZenerPart& part, const PartFilter& filter) {
    if (!filter.part.empty() && !sameWithoutCase(part.part, filter.part)) return false;
    if (!filter.series.empty() && !sameWithoutCase(part.series, filter.series)) return false;
    if (!filter.package.empty() && !sameWithoutCase(part.package, filter.package)) return false;
    if (filter.voltageLow || filter.voltageHigh) {
        // Has to come before the two comparisons, which dereference vzNominal; reading an empty
        // optional is undefined. Both ends are inclusive.
        if (!part.vzNominal) return false;
        if (filter.voltageLow && *part.vzNominal < *filter.voltageLow) return false;
        if (filter.voltageHigh && *part.vzNominal > *filter.voltageHigh) return false;
    }
    if (filter.powerAtLeast && !(part.ptot && *part.ptot >= *filter.powerAtLeast)) return false;
    return true;
}

}  // namespace

bool sameWithoutCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters of b
    // as a has, and would run past the end of a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

const std::vector<ZenerPart>& allParts() {
    // Built once, on the first call, which C++ makes thread-safe. Being const it never
    // reallocates, so pointers to its elements stay good until the program's statics are
    // destroyed.
    static const std::vector<ZenerPart> parts(std::begin(kRows), std::end(kRows));
    return parts;
}

const ZenerPart* findPart(std::string_view name) {
    const std::vector<ZenerPart>& parts = allParts();
    const auto found =
        std::find_if(parts.begin(), parts.end(), [name](const ZenerPart& part) { return sameWithoutCase(part.part, name); });
    return found == parts.end() ? nullptr : &*found;
}

std::optional<std::string_view> ratingDisagreement(std::string_view series) {
    if (sameWithoutCase(series, "BZX84C")) {
        return "vendors rate the BZX84C from 0.25 W to 0.41 W by board; the catalogue takes the least, 0.25 W on FR4 "
               "(NXP, onsemi)";
    }
    return std::nullopt;
}

std::vector<std::string_view> catalogueSeries() {
    std::vector<std::string_view> series;
    for (const ZenerPart& part : allParts()) {
        if (std::find(series.begin(), series.end(), part.series) == series.end()) series.push_back(part.series);
    }
    return series;
}

std::vector<const ZenerPart*> filterParts(const PartFilter& filter) {
    std::vector<const ZenerPart*> chosen;
    // The loop variable must stay a reference: with a copy, the stored address would dangle after
    // the iteration.
    for (const ZenerPart& part : allParts()) {
        if (matches(part, filter)) chosen.push_back(&part);
    }
    return chosen;
}

std::optional<CoefficientRange> temperatureCoefficient(const ZenerPart& part) {
    // A single bound is kept in tcMax whatever its sign, so this field alone decides whether there
    // is a range.
    if (!part.tcMax) return std::nullopt;
    if (part.tcMin) return CoefficientRange{*part.tcMin, *part.tcMax};
    // One bound: the coefficient lies between 0 and it, on the bound's side.
    return CoefficientRange{std::min(0.0, *part.tcMax), std::max(0.0, *part.tcMax)};
}

std::optional<double> voltageTolerance(const ZenerPart& part) {
    if (!part.vzMin || !part.vzNominal || !part.vzMax) return std::nullopt;
    const double nominal = *part.vzNominal;
    // Taking the larger side makes one symmetric band cover both limits: 4.8 / 5.0 / 5.4 V gives
    // 0.08 above and 0.04 below, so 0.08. The nominal voltage must be above 0.
    return std::max((*part.vzMax - nominal) / nominal, (nominal - *part.vzMin) / nominal);
}

std::vector<DesignGap> designGaps(const ZenerPart& part) {
    std::vector<DesignGap> gaps;
    if (!part.vzNominal) gaps.push_back(DesignGap::NominalVoltage);
    if (!part.vzMin) gaps.push_back(DesignGap::MinimumVoltage);
    if (!part.vzMax) gaps.push_back(DesignGap::MaximumVoltage);
    if (!part.izt) gaps.push_back(DesignGap::TestCurrent);
    if (!part.zztMax) gaps.push_back(DesignGap::DynamicImpedance);
    if (!part.izk) gaps.push_back(DesignGap::KneeCurrent);
    if (maximumCurrentSource(part) == MaximumCurrentSource::None) gaps.push_back(DesignGap::MaximumCurrent);
    return gaps;
}

MaximumCurrentSource maximumCurrentSource(const ZenerPart& part) {
    // A row with both figures reports Tabulated; diodeFigures still compares the two limits
    // itself.
    if (part.izm) return MaximumCurrentSource::Tabulated;
    if (part.ptot) return MaximumCurrentSource::FromRating;
    return MaximumCurrentSource::None;
}

const char* designGapWords(DesignGap gap) {
    // Without a default label compilers can warn when a new DesignGap has no words here; the
    // return after the switch serves only values outside the enumerators.
    switch (gap) {
    case DesignGap::NominalVoltage: return "no nominal voltage Vz";
    case DesignGap::MinimumVoltage: return "no minimum voltage Vz min";
    case DesignGap::MaximumVoltage: return "no maximum voltage Vz max";
    case DesignGap::TestCurrent: return "no test current IzT";
    case DesignGap::DynamicImpedance: return "no dynamic impedance ZzT";
    case DesignGap::KneeCurrent: return "no knee current IzK";
    case DesignGap::MaximumCurrent: return "no maximum current IzM nor power rating Ptot";
    }
    return "";
}
