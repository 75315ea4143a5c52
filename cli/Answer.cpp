/*
 * Turns one design's entries, or a bare message, into a DesignAnswer and writes it as a single
 * JSON or tab-separated line. The error text is escaped when the answer is built, but result texts
 * stay raw until written, so the writers copy the first as it stands and pass the second through
 * safe. A set error ends either writer before outcome, results or sheet are read.
 */
#include "Answer.h"

#include "ErrorText.h"
#include "SafeText.h"
#include "SheetText.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>

namespace {

// Result texts carry the decimal mark, which --decimal-mark may set to any byte.
std::string safe(const std::string& text) { return isPlainText(text) ? text : escapeText(text); }

void appendNumber(std::string& line, double value)
{
    char digits[64];
    // The shortest form that reads back to the same double takes at most 24 characters, so 64
    // bytes suffice. No terminator is written; converted.ptr marks the end.
    const std::to_chars_result converted = std::to_chars(digits, std::end(digits), value);
    line.append(digits, converted.ptr);
}

}  // namespace

DesignAnswer answerDesign(const EntryTexts& texts, bool withSheet, char decimalMark)
{
    Calculation calculation = calculate(texts, decimalMark);
    DesignAnswer answer;
    if (calculation.error) {
        answer.error = escapeText(errorBoxText(*calculation.error));
        return answer;
    }
    answer.outcome = calculation.outcome;
    answer.results = std::move(calculation.results);
    // The results are already moved out here; the sheet needs only inputs, outcome and values.
    if (withSheet) answer.sheet = computeSheet(calculation.inputs, {calculation.outcome, calculation.values});
    return answer;
}

DesignAnswer errorAnswer(std::string_view message)
{
    DesignAnswer answer;
    answer.error = escapeText(message);
    return answer;
}

std::string answerJson(const DesignAnswer& answer)
{
    nlohmann::ordered_json object;
    if (answer.error) {
        object["outcome"] = "error";
        object["error"] = *answer.error;
        return object.dump();
    }
    object["outcome"] = outcomeName(answer.outcome);
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    for (const std::string& text : answer.results) results.push_back(safe(text));
    object["results"] = std::move(results);
    if (answer.sheet) {
        nlohmann::ordered_json sheet = nlohmann::ordered_json::object();
        for (const SheetMember& member : sheetMembers(*answer.sheet)) {
            // JSON has no NaN or infinity, so these become null like an absent value, and the
            // member keeps its place.
            if (member.value && std::isfinite(*member.value)) {
                sheet[member.name] = *member.value;
            } else {
                sheet[member.name] = nullptr;
            }
        }
        object["sheet"] = std::move(sheet);
    }
    return object.dump();
}

std::string answerTsv(const DesignAnswer& answer)
{
    std::string line;
    if (answer.error) {
        line = "error\t";
        line += *answer.error;
        return line;
    }
    line = outcomeName(answer.outcome);
    for (const std::string& text : answer.results) {
        line += '\t';
        line += safe(text);
    }
    if (answer.sheet) {
        for (const SheetMember& member : sheetMembers(*answer.sheet)) {
            line += '\t';
            line += member.name;
            line += '=';
            // Without a finite value the field ends at the equals sign, so the columns stay
            // aligned.
            if (member.value && std::isfinite(*member.value)) appendNumber(line, *member.value);
        }
    }
    return line;
}
