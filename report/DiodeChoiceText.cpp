/*
 * Turns a finished diode choice into text for people or one JSON object, computing no design of
 * its own. Both forms take the rows of `works` in the order they come, so the first row has to be
 * the best, and both read each row's `part` without testing the pointer. The text goes from the
 * best part and its reason through an aligned table to the counts, every number in it passing
 * through one formatter. The JSON shares only the skip words with it, and takes its numbers
 * unrounded from the rows.
 */
#include "report/DiodeChoiceText.h"

#include "report/DoubleText.h"
#include "report/TextColumns.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

// Trailing zeros are dropped, and a value whose rounded exponent is 4 or more, or below -4, turns
// to exponent form: 0.28 gives "0.28", 12346 gives "1.235e+04".
std::string number(double value, char mark) { return generalText(value, 4, mark); }

constexpr std::size_t kPartWidth = 10;
// With nine number columns and a space before each, a table line is 10 + 9 * 7 = 73 characters.
// The table does not pass through fitToColumns, so only 7 characters are left for wider columns
// within 80.
constexpr std::size_t kNumberWidth = 6;

// Right-aligned after one separating space. A text wider than `width` is written whole and pushes
// the rest of its line to the right, so the caller has to measure first.
void appendColumn(std::string& line, std::string_view text, std::size_t width) {
    line += ' ';
    if (text.size() < width) line.append(width - text.size(), ' ');
    line += text;
}

// Pads by the size of `text`, not of `line`, so it belongs at the start of a line. A name of ten
// characters or more gets no padding; the space appendColumn begins with still separates it.
void appendLeft(std::string& line, std::string_view text) {
    line += text;
    if (text.size() < kPartWidth) line.append(kPartWidth - text.size(), ' ');
}

// Why the best part is best, against the one below it.
std::string bestReason(const DiodeChoice& choice, char mark) {
    // Needs at least one row, and the reasons that compare need a second one, since they read
    // works[1] unchecked.
    const DiodeChoiceRow& best = choice.works.front();
    const auto watts = [&](double value) { return number(value, mark) + " W"; };
    switch (best.reason) {
    case RankReason::OnlyOne: return "the only part that works";
    case RankReason::LessDissipation: {
        const DiodeChoiceRow& next = choice.works[1];
        return "the least dissipation, " + watts(best.totalPower) + " (diode " + watts(best.zenerPower) + ", R1 " +
               watts(best.resistorPower) + "), against " + watts(next.totalPower) + " for " +
               std::string(next.part->part);
    }
    case RankReason::MoreMargin: {
        const DiodeChoiceRow& next = choice.works[1];
        return "as little dissipation as " + std::string(next.part->part) + ", " + watts(best.totalPower) +
               ", with more current margin: " + number(best.margin, mark) + " mA against " +
               number(next.margin, mark) + " mA";
    }
    case RankReason::CatalogueOrder:
        return "the same dissipation and margin as " + std::string(choice.works[1].part->part) +
               ", and first in the catalogue";
    case RankReason::Last: break;
    }
    return {};
}

// These words are values in the JSON, so a change here changes what its readers get; the text's
// wording is separate, in bestReason.
const char* reasonName(RankReason reason) {
    switch (reason) {
    case RankReason::OnlyOne: return "the only one";
    case RankReason::LessDissipation: return "less dissipation";
    case RankReason::MoreMargin: return "more margin";
    case RankReason::CatalogueOrder: return "catalogue order";
    case RankReason::Last: return "last";
    }
    return "";
}

// "1 has no window of R1": the count and its words, or nothing for none.
void appendCount(std::string& text, std::size_t count, const char* one, const char* many) {
    // The piece brings its own leading comma, so it can only follow other text, and a zero count
    // leaves no stray separator.
    if (count == 0) return;
    text += ", " + std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string choiceText(const DiodeChoice& choice, double output, char mark) {
    std::string text;
    if (choice.works.empty()) {
        text += "No catalogue part works for this design.\n";
    } else {
        const DiodeChoiceRow& best = choice.works.front();
        text += fitToColumns("Best: " + std::string(best.part->part) + " with R1 = " + number(best.resistance, mark) +
                             " ohm: " + bestReason(choice, mark) + "\n\n");
        // Each column as wide as its widest text, at least kNumberWidth;
        // the powers in mW, so that four digits fit in it.
        const char* const names[] = {"R1", "Iz min", "Iz max", "Vo min", "Vo max", "Pz", "P R1", "P sum", "Margin"};
        // Names, units and the `values` of each row are matched by position alone: a column added
        // or moved must change in all three.
        const char* const unitNames[] = {"ohm", "mA", "mA", "V", "V", "mW", "mW", "mW", "mA"};
        std::vector<std::vector<std::string>> cells;
        // The headings are not measured. The longest, such as "Iz min" and "Margin", have exactly
        // six characters; a longer one would need its size counted here too.
        std::vector<std::size_t> widths(std::size(names), kNumberWidth);
        // Formats every cell before any line is written, because the heading already needs the
        // final widths.
        for (const DiodeChoiceRow& row : choice.works) {
            // The currents and the margin are in mA already, while the powers come in W: 0.02804 W
            // would take seven characters, "28.04" takes five.
            const double values[] = {row.resistance,         row.currentLow,        row.currentHigh,
                                     row.outputLow,          row.outputHigh,        1000 * row.zenerPower,
                                     1000 * row.resistorPower, 1000 * row.totalPower, row.margin};
            std::vector<std::string> texts;
            for (std::size_t column = 0; column < std::size(values); ++column) {
                texts.push_back(number(values[column], mark));
                widths[column] = std::max(widths[column], texts.back().size());
            }
            cells.push_back(std::move(texts));
        }
        std::string heading;
        std::string units;
        appendLeft(heading, "Part");
        // The empty name leaves ten spaces, which puts the units under their headings.
        appendLeft(units, "");
        for (std::size_t column = 0; column < std::size(names); ++column) {
            appendColumn(heading, names[column], widths[column]);
            appendColumn(units, unitNames[column], widths[column]);
        }
        text += heading + "\n" + units + "\n";
        for (std::size_t i = 0; i < choice.works.size(); ++i) {
            std::string line;
            appendLeft(line, choice.works[i].part->part);
            for (std::size_t column = 0; column < widths.size(); ++column) {
                appendColumn(line, cells[i][column], widths[column]);
            }
            text += line + "\n";
        }
    }
    // Written even when no part works, as the counts then explain why.
    std::string summary = "Of the " + std::to_string(choice.partsLooked) + " parts, " +
                          std::to_string(choice.fitting) + (choice.fitting == 1 ? " has" : " have") + std::string(" a Vz that fits ") + number(output, mark) +
                          " V; tried " + std::to_string(choice.tried) + ": " + std::to_string(choice.works.size()) +
                          (choice.works.size() == 1 ? " works" : " work");
    appendCount(summary, choice.noWindow, "has no window of R1", "have no window of R1");
    appendCount(summary, choice.noStandardValue, "no standard value in its window", "no standard value in theirs");
    appendCount(summary, choice.verdictFails, "a failing verdict", "failing verdicts");
    appendCount(summary, choice.refused, "a request refused", "requests refused");
    std::size_t skipped = 0;
    for (const SkipCount& count : choice.skipped) skipped += count.parts;
    // Decided by the sum, not by whether the list is empty, so entries that all count zero also
    // read as none skipped.
    if (skipped == 0) {
        summary += "; none skipped";
    } else {
        summary += "; skipped " + std::to_string(skipped) + ":";
        bool first = true;
        for (const SkipCount& count : choice.skipped) {
            summary += std::string(first ? " " : ", ") + skipReasonWords(count.reason) + " " + std::to_string(count.parts);
            first = false;
        }
    }
    text += fitToColumns(summary + "\n");
    // Both ends are needed; with only one set the line is left out.
    if (choice.ambientLow && choice.ambientHigh) {
        const std::string low = number(*choice.ambientLow, mark);
        const std::string high = number(*choice.ambientHigh, mark);
        text += fitToColumns(std::string("Each part designed ") +
                             (low == high ? "at " + low + " C" : "from " + low + " C to " + high + " C") +
                             " ambient with its junction heated through its RthJA and its Vz moved by its TC\n");
    }
    return text;
}

std::string choiceJson(const DiodeChoice& choice) {
    // Created as an array so that no rows give [] and not null; the ordered type keeps the members
    // in the order written here.
    nlohmann::ordered_json parts = nlohmann::ordered_json::array();
    std::size_t rank = 0;
    for (const DiodeChoiceRow& row : choice.works) {
        // Currents and margin go from mA to A, 12 becoming 0.012, while the powers stay in W,
        // unlike in the table. The rank is the row's position, counted from 1.
        parts.push_back({{"part", std::string(row.part->part)},
                         {"series", std::string(row.part->series)},
                         {"rank", ++rank},
                         {"reason", reasonName(row.reason)},
                         {"r1", row.resistance},
                         {"currentMin", row.currentLow / 1000},
                         {"currentMax", row.currentHigh / 1000},
                         {"outputMin", row.outputLow},
                         {"outputMax", row.outputHigh},
                         {"zenerPower", row.zenerPower},
                         {"r1Power", row.resistorPower},
                         {"totalPower", row.totalPower},
                         {"margin", row.margin / 1000}});
    }
    nlohmann::ordered_json skipped = nlohmann::ordered_json::array();
    for (const SkipCount& count : choice.skipped) {
        skipped.push_back({{"reason", skipReasonWords(count.reason)}, {"parts", count.parts}});
    }
    // `best` tests for an empty list before it reads the first row, and is null then.
    const nlohmann::ordered_json answer = {
        {"outcome", choice.works.empty() ? "none" : "chosen"},
        {"best", choice.works.empty() ? nlohmann::ordered_json(nullptr)
                                      : nlohmann::ordered_json(std::string(choice.works.front().part->part))},
        {"parts", parts},
        {"looked", choice.partsLooked},
        {"fitting", choice.fitting},
        {"tried", choice.tried},
        {"refused", choice.refused},
        {"noWindow", choice.noWindow},
        {"noStandardValue", choice.noStandardValue},
        {"verdictFails", choice.verdictFails},
        {"skipped", skipped}};
    // Without both temperatures the two ambient members are absent, not null; with them they come
    // last, after "skipped".
    if (!choice.ambientLow || !choice.ambientHigh) return answer.dump();
    nlohmann::ordered_json withAmbient = answer;
    withAmbient["ambientMin"] = *choice.ambientLow;
    withAmbient["ambientMax"] = *choice.ambientHigh;
    return withAmbient.dump();
}
