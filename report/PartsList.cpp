/*
 * Turns catalogue rows and the figures of a finished diode design into text for a terminal or into
 * JSON. The text functions build whole lines, print numbers through number() with the caller's
 * decimal mark, and pass the result through fitToColumns as their last step. The JSON functions
 * keep the doubles unrounded and write null for a value that is absent, so the keys stay the same
 * from one part to the next. Nothing is computed anew about the design: the datasheet values and
 * the figures must come from the same diode, because flags in the figures decide which optional
 * values are read.
 */
#include "report/PartsList.h"

#include "report/DoubleText.h"
#include "report/TextColumns.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace {

// A value as the list and the source lines print it: four significant
// digits, with the mark.
std::string number(double value, char mark) { return generalText(value, 4, mark); }

// `text` right-aligned in `width` columns, after one space.
void appendColumn(std::string& line, const std::string& text, std::size_t width) {
    // The space is added whatever the length, so neighbouring columns never touch. "4.845" in a
    // width of 6 becomes two spaces and the text; a longer text is not cut and pushes the rest of
    // its line to the right.
    line += ' ';
    if (text.size() < width) line.append(width - text.size(), ' ');
    line += text;
}

// Unlike appendColumn this adds no separator, so callers put one in themselves before the next
// column.
void appendLeft(std::string& line, std::string_view text, std::size_t width) {
    line += text;
    if (text.size() < width) line.append(width - text.size(), ' ');
}

// A row takes 10 + 1 + 7 columns and then eight times 1 + 6, 74 in all, which leaves six of the 80
// free. Another number column would need seven.
constexpr std::size_t kPartWidth = 10;
constexpr std::size_t kPackageWidth = 7;
constexpr std::size_t kNumberWidth = 6;

// Whether the part's row alone lacks something a design needs.
bool lacksForDesign(const ZenerPart& part) { return !diodeFigures(fromPart(part)).problem.empty(); }

// The test is on presence, so a stored 0 is written as 0 and not as null. Both branches are
// wrapped to give the conditional one type.
nlohmann::ordered_json optionalNumber(const std::optional<double>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json sourced(const DatasheetValue& value) {
    if (!value.value) return nullptr;
    return {{"value", *value.value}, {"source", value.source}};
}

// " (--izt)" after a value the engineer gave; nothing after the catalogue's.
std::string given(const DatasheetValue& value) {
    // An empty source counts as the catalogue's. The leading space lets callers append the result
    // straight after a unit.
    if (value.source.empty() || value.source == "catalogue") return {};
    return " (" + value.source + ")";
}

}  // namespace

// The heading, the units and the rows go through the same helpers and widths, which is what keeps
// them aligned. The pointers must not be null; an empty list gives the two heading lines and "0
// parts".
std::string partsTable(const std::vector<const ZenerPart*>& parts, char mark) {
    std::string text;
    std::string heading;
    std::string units;
    appendLeft(heading, "Part", kPartWidth);
    appendLeft(units, "", kPartWidth);
    heading += ' ';
    units += ' ';
    appendLeft(heading, "Package", kPackageWidth);
    appendLeft(units, "", kPackageWidth);
    // These names, the units below and the list of fields in the row loop share one order, so a
    // column is added or moved in all three. The loop is bounded by the names alone.
    const char* const names[] = {"Vz nom", "Vz min", "Vz max", "IzT", "ZzT", "IzK", "IzM", "Ptot"};
    const char* const unitNames[] = {"V", "V", "V", "mA", "ohm", "mA", "mA", "W"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        appendColumn(heading, names[i], kNumberWidth);
        appendColumn(units, unitNames[i], kNumberWidth);
    }
    text += heading + "\n" + units + "\n";
    bool anyLacking = false;
    for (const ZenerPart* part : parts) {
        std::string line;
        const bool lacking = lacksForDesign(*part);
        anyLacking |= lacking;
        // The asterisk joins the name before padding, so it uses up one of the ten columns and
        // does not shift the numbers: "1N4733A*" is followed by two spaces of padding, not three.
        appendLeft(line, std::string(part->part) + (lacking ? "*" : ""), kPartWidth);
        line += ' ';
        appendLeft(line, part->package, kPackageWidth);
        for (const std::optional<double>& value :
             {part->vzNominal, part->vzMin, part->vzMax, part->izt, part->zztMax, part->izk, part->izm, part->ptot}) {
            appendColumn(line, value ? number(*value, mark) : "-", kNumberWidth);
        }
        text += line + "\n";
    }
    text += std::to_string(parts.size()) + (parts.size() == 1 ? " part" : " parts");
    // With this note even "1 part" makes a line of 85 characters, so the footer relies on the
    // fitting below.
    if (anyLacking) text += "; * lacks what a design needs: give it with --vz, --izt, --zzt, --izm or --ptot";
    text += "\n";
    return fitToColumns(text);
}

std::string partsJson(const std::vector<const ZenerPart*>& parts) {
    // Starting from an explicit array makes an empty list print as [] and not as null; the gaps of
    // each part need the same.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ZenerPart* part : parts) {
        nlohmann::ordered_json gaps = nlohmann::ordered_json::array();
        for (const DesignGap gap : designGaps(*part)) gaps.push_back(designGapWords(gap));
        list.push_back({{"part", part->part},
                        {"series", part->series},
                        {"package", part->package},
                        {"vzMin", optionalNumber(part->vzMin)},
                        {"vzNominal", optionalNumber(part->vzNominal)},
                        {"vzMax", optionalNumber(part->vzMax)},
                        {"izt", optionalNumber(part->izt)},
                        {"zztMax", optionalNumber(part->zztMax)},
                        {"izk", optionalNumber(part->izk)},
                        {"zzkMax", optionalNumber(part->zzkMax)},
                        {"izm", optionalNumber(part->izm)},
                        {"ptot", optionalNumber(part->ptot)},
                        {"ptotCondition", part->ptotCondition},
                        {"derating", optionalNumber(part->derating)},
                        {"rthJa", optionalNumber(part->rthJa)},
                        {"tcMin", optionalNumber(part->tcMin)},
                        {"tcMax", optionalNumber(part->tcMax)},
                        {"gaps", gaps}});
    }
    // Without an argument dump() writes everything on one line, and it throws if a string is not
    // valid UTF-8.
    return nlohmann::ordered_json{{"parts", list}}.dump();
}

std::string diodeSourceText(const DatasheetDiode& d, const DiodeFigures& f, char mark) {
    const auto n = [mark](double value) { return number(value, mark); };
    std::string text = "Diode";
    text += d.part.empty() ? " (datasheet values given)" : " " + d.part + " (catalogue)";
    text += ": Vz ";
    // The range needs both ends. With either missing, the nominal voltage is read unchecked, so
    // the caller must supply one form or the other. The option shown for a range is that of its
    // lower end.
    if (d.vzMin.value && d.vzMax.value) {
        text += n(*d.vzMin.value) + " V to " + n(*d.vzMax.value) + " V" + given(d.vzMin);
    } else {
        text += n(*d.vzNominal.value) + " V" + given(d.vzNominal);
    }
    // The tolerance is a fraction, hence the factor of 100: 4.845 V to 5.355 V lies 0.255 V about
    // 5.1 V, which is 0.05 and prints as 5 %.
    text += " at IzT " + n(f.testCurrent) + " mA" + given(d.izt) + ", so Un " + n(f.output) + " V +-" +
            n(100 * f.zenerTolerance) + " %";
    if (!d.vzMin.value || !d.vzMax.value) text += " (no Vz min and max: Uz exactly)";
    text += "\n  ZzT " + n(f.rd) + " ohm" + given(d.zzt) + " (a maximum: Rd anywhere from " + n(f.rdMin) + " ohm to it)\n";
    if (f.minimumDefaulted) {
        text += "  minimum current " + n(f.currentMin) + " mA: no IzK, so a tenth of IzT\n";
    } else {
        text += "  minimum current: IzK " + n(f.currentMin) + " mA" + given(d.izk);
        // The bound lies well below ZzK because it is a mean slope: a power law through 550 ohm at
        // 1 mA and 7 ohm at 49 mA averages about 35.5 ohm between them.
        if (d.zzk.value) {
            text += " (ZzK " + n(*d.zzk.value) + " ohm there" + given(d.zzk) + ": below IzT Rd up to " +
                    n(f.rdBelow) + " ohm)";
        }
        text += "\n";
    }
    text += "  maximum current " + n(f.currentMax) + " mA";
    // The limit that set the maximum is named first, then the one that lost or was absent. For 1 W
    // and 5.355 V the power allows 1 / (1.5 x 5.355) A, or 124.5 mA, which is under an IzM of 178
    // mA. This branch reads the rated power and Ptot unchecked, so both must be set whenever the
    // power rating is the limit.
    if (f.maximumSetBy == MaximumLimit::PowerRating) {
        text += std::string(*f.ratedPower < *d.ptot.value ? " from the derated Ptot " : " from Ptot ") +
                n(*f.ratedPower) + " W / (1.5 x " + n(f.heatedVzMax) + " V" +
                (f.heatedVzMax != f.vzMax ? ", Vz max at its hottest junction)" : ")");
        text += d.izm.value ? ", IzM " + n(*d.izm.value) + " mA" + given(d.izm) + " being larger" : ", no IzM";
    } else {
        text += " from IzM" + given(d.izm);
        text += f.currentFromPower ? ", Ptot's " + n(*f.currentFromPower) + " mA being larger" : ", no Ptot";
    }
    text += "\n";
    if (d.ptot.value) {
        text += "  Ptot " + n(*d.ptot.value) + " W" + given(d.ptot) + " up to " + n(f.ratingTemperature) + " C" +
                (d.ptotAt.value ? given(d.ptotAt) : std::string(" (no temperature given: 25 C)"));
        // Derating is explained only above the rating temperature. A derating given directly takes
        // precedence; otherwise RthJA must be present, and 1000 turns W/K into mW/K, so 100 K/W
        // gives 10 mW/K.
        if (f.ambientHigh > f.ratingTemperature) {
            text += ", derated by ";
            if (d.derating.value) {
                text += n(*d.derating.value) + " mW/K" + given(d.derating);
            } else {
                text += "1000 / RthJA " + n(*d.rthJa.value) + " K/W" + given(d.rthJa);
            }
        }
        text += "; at the highest ambient, " + n(f.ambientHigh) + " C: " + n(*f.ratedPower) +
                (f.temperature ? " W\n" : " W (the ambient derates the power only)\n");
        // The catalogue's rating where its vendors disagree: the least, said so.
        const ZenerPart* part = d.part.empty() ? nullptr : findPart(d.part);
        // A rating from an option skips the note, as does a name that findPart does not resolve.
        if (part && d.ptot.source == "catalogue") {
            if (const std::optional<std::string_view> note = ratingDisagreement(part->series)) {
                text += "      (" + std::string(*note) + "; --ptot gives yours)\n";
            }
        }
    }
    // Both ends are needed here too, but the option shown is that of the upper one.
    if (d.tcMin.value && d.tcMax.value) {
        text += "  TC " + n(*d.tcMin.value) + " to " + n(*d.tcMax.value) + " mV/K" + given(d.tcMax) +
                " (applied to Vz at every corner)\n";
    }
    return fitToColumns(text);
}

std::string diodeJson(const DatasheetDiode& d, const DiodeFigures& f) {
    nlohmann::ordered_json values = {{"vzMin", sourced(d.vzMin)},       {"vzNominal", sourced(d.vzNominal)},
                                     {"vzMax", sourced(d.vzMax)},       {"izt", sourced(d.izt)},
                                     {"zzt", sourced(d.zzt)},           {"izk", sourced(d.izk)},
                                     {"zzk", sourced(d.zzk)},           {"izm", sourced(d.izm)},
                                     {"ptot", sourced(d.ptot)},         {"ptotAt", sourced(d.ptotAt)},
                                     {"derating", sourced(d.derating)}, {"rthJa", sourced(d.rthJa)},
                                     {"tcMin", sourced(d.tcMin)},       {"tcMax", sourced(d.tcMax)}};
    // Each source is a phrase picked by the same flags that steer the text. For the output, a
    // nominal voltage is named whenever there is one, even if the minimum and maximum are given as
    // well.
    nlohmann::ordered_json design = {
        {"output", {{"value", f.output}, {"source", d.vzNominal.value ? "Vz nom" : "the middle of Vz min and max"}}},
        {"zenerTolerance", {{"value", f.zenerTolerance}, {"source", "Vz min and max about Un"}}},
        {"testCurrent", {{"value", f.testCurrent}, {"source", "IzT"}}},
        {"rd", {{"value", f.rd}, {"source", "ZzT, a maximum"}}},
        {"rdMin", {{"value", f.rdMin}, {"source", "0 ohm: ZzT bounds Rd from above only"}}},
        {"rdBelow",
         {{"value", f.rdBelow},
          {"source", f.kneeImpedanceGiven ? "the chord of the power law through ZzT at IzT and ZzK at IzK"
                                          : "ZzT: no ZzK at IzK"}}},
        {"currentMin", {{"value", f.currentMin}, {"source", f.minimumDefaulted ? "a tenth of IzT" : "IzK"}}},
        {"currentMax",
         {{"value", f.currentMax},
          {"source", f.maximumSetBy == MaximumLimit::PowerRating ? "Ptot / (1.5 x Vz max)" : "IzM"}}},
        {"ratedPower", f.ratedPower ? nlohmann::ordered_json{{"value", *f.ratedPower}, {"source", "Ptot derated"}}
                                    : nlohmann::ordered_json(nullptr)},
        {"ambientHigh", f.ambientHigh}};
    return nlohmann::ordered_json{
        {"part", d.part.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(d.part)},
        {"values", values},
        {"design", design}}
        .dump();
}
