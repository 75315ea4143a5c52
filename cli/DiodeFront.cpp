/*
 * Lists catalogue diodes that match a filter, and turns a diode given by datasheet values into
 * ranges for the supply-first design. A listing goes from the filter text through readPartFilter
 * to filterParts, and is written as a table or as JSON. For a design, the catalogue part's values,
 * if one is named, lie underneath, the command line's values go over them, and the figures worked
 * out from the two are applied to the ranges. Problems come back as text, where empty means
 * success.
 */
#include "cli/DiodeFront.h"

#include "analysis/DiodeChoice.h"
#include "cli/Outputs.h"
#include "report/PartsList.h"
#include "report/SafeText.h"

#include <cstdio>
#include <string>

namespace {

// The options that give the diode as a model, which the datasheet's replace.
constexpr const char* kModelOptions[] = {"--output", "--zener-current",   "--zener-power",
                                         "--rd",     "--zener-tolerance", "--zener-test-current"};

}  // namespace

// The first reading that fits wins: range, voltage, series, part, then package. The filter is
// cleared first, so an empty text leaves it without conditions, and so does a failure.
std::string readPartFilter(std::string_view text, char mark, PartFilter& filter) {
    filter = {};
    if (text.empty()) return {};
    // A colon settles that the text is a range, so it is never tried as a name. With '.' as the
    // mark, "4.7:5.6" gives 4.7 and 5.6, "5:5" is accepted and "6:5" is refused.
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        const std::optional<double> low = optionNumber(text.substr(0, colon), mark);
        const std::optional<double> high = optionNumber(text.substr(colon + 1), mark);
        if (!low || !high || *low > *high) {
            return "--diodes takes a voltage range MIN:MAX with MIN at most MAX, not '" + std::string(text) + "'";
        }
        filter.voltageLow = low;
        filter.voltageHigh = high;
        return {};
    }
    // A single voltage becomes a range whose two ends are equal.
    if (const std::optional<double> voltage = optionNumber(text, mark)) {
        filter.voltageLow = voltage;
        filter.voltageHigh = voltage;
        return {};
    }
    for (const std::string_view series : catalogueSeries()) {
        if (sameWithoutCase(series, text)) {
            filter.series = std::string(text);
            return {};
        }
    }
    if (findPart(text)) {
        filter.part = std::string(text);
        return {};
    }
    // One pass both looks for the package and gathers the names for the error text, which is
    // complete only when no part matched.
    std::string packages;
    for (const ZenerPart& part : allParts()) {
        if (sameWithoutCase(part.package, text)) {
            filter.package = std::string(text);
            return {};
        }
        if (packages.find(std::string(part.package)) == std::string::npos) {
            packages += (packages.empty() ? "" : ", ") + std::string(part.package);
        }
    }
    std::string seriesNames;
    for (const std::string_view series : catalogueSeries()) {
        seriesNames += (seriesNames.empty() ? "" : ", ") + std::string(series);
    }
    return "--diodes finds no part, series, package or voltage '" + std::string(text) + "'; the series are " + seriesNames +
           ", the packages " + packages;
}

int answerDiodes(const CommandLine& line) {
    // Works from the options actually given, so an option added later is refused here until it is
    // named in this test.
    for (const OptionSpec* option : line.given) {
        const std::string_view name = option->name;
        if (name != "--diodes" && name != "--json" && name != "--decimal-mark") {
            return usageError(std::string(name) + " does not apply to --diodes", line.json);
        }
    }
    if (line.entries.size() > 1) {
        return usageError("--diodes takes one filter, found " + std::to_string(line.entries.size()), line.json);
    }
    PartFilter filter;
    const std::string problem = readPartFilter(line.entries.empty() ? "" : line.entries[0], line.mark, filter);
    if (!problem.empty()) return usageError(problem, line.json);
    const std::vector<const ZenerPart*> parts = filterParts(filter);
    return writeResults(line.json ? partsJson(parts) + "\n" : partsTable(parts, line.mark));
}

// Returns the problem, or an empty text. The ranges are changed only by the last step, so a caller
// that gets a problem still has them as they were, though diode and figures may already be filled.
std::string datasheetRanges(const CommandLine& line, SupplyRanges& ranges, DatasheetDiode& diode,
                            DiodeFigures& figures) {
    for (const OptionSpec* option : line.given) {
        for (const char* model : kModelOptions) {
            if (std::string_view(option->name) == model) {
                return std::string(model) +
                       " does not go with the datasheet's options (--diode, --vz, --izt, ...): give the diode "
                       "either way, not both";
            }
        }
    }
    DatasheetDiode base;
    if (line.diodePart) {
        const ZenerPart* part = findPart(*line.diodePart);
        if (!part) {
            return "--diode finds no part '" + *line.diodePart + "' in the catalogue; voltira-calc --diodes lists them";
        }
        base = fromPart(*part);
    }
    // A copy, because the converted coefficient is written into it while the command line stays
    // const.
    DatasheetDiode given = line.datasheet;
    // Laid over once before the coefficient is looked at, since the Vz needed to convert it may
    // come from the part or from the command line.
    diode = withOverrides(base, given);
    if (line.coefficient) {
        // A %/K end is converted with Vz nom, or the middle of Vz min .. max.
        const CommandLine::Coefficient& tc = *line.coefficient;
        const bool percent = tc.lowPercent || tc.highPercent;
        std::optional<double> vz = diode.vzNominal.value;
        // Without a nominal value, 4.8 and 5.4 give 5.1.
        if (!vz && diode.vzMin.value && diode.vzMax.value) vz = (*diode.vzMin.value + *diode.vzMax.value) / 2;
        // This check is what makes reading *vz below valid. Each end is converted by its own flag,
        // so one may be in %/K and the other not.
        if (percent && !vz) return "--tc in %/K needs the diode's Vz to convert it: give --vz";
        given.tcMin = {tc.lowPercent ? coefficientFromPercent(tc.low, *vz) : tc.low, "--tc"};
        given.tcMax = {tc.highPercent ? coefficientFromPercent(tc.high, *vz) : tc.high, "--tc"};
        // Repeated so that the coefficient just set reaches the merged diode.
        diode = withOverrides(base, given);
    }
    // Without --ambient both ends are 25, and the last argument tells diodeFigures whether the
    // range was really given.
    const double ambientLow = line.ambient ? line.ambient->first : 25;
    const double ambientHigh = line.ambient ? line.ambient->second : 25;
    figures = diodeFigures(diode, ambientLow, ambientHigh, line.ambient.has_value());
    if (!figures.problem.empty()) return figures.problem;
    applyDiodeFigures(figures, ranges);
    return {};
}
