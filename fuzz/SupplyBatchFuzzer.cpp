// Random bytes as a supply-first batch (--batch --supply-first): the batch
// must answer every input line with exactly one output line, write the notes
// back as they are, answer every other line with valid tab-separated text
// (or one valid JSON object under --json) that holds no control character,
// and give each line the answer the rows give it alone, however the input is
// read and by however many threads.
//
// The first byte chooses the mode: bit 0 --json, bit 1 --sheet, bit 2 the
// E96 series instead of E24, bit 3 a line limit of 48 bytes instead of 4096
// (so that the fuzzer reaches the "longer than" answer often), bits 4-5 how
// much is read at a time, bit 6 three jobs instead of one, bit 7 a resistor
// tolerance of 2 % and a Zener tolerance of 1 %.

#include "BatchFuzzing.h"
#include "cli/SupplyLines.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool isOutcome(std::string_view word) {
    return word == "Feasible" || word == "NoStandardValue" || word == "Infeasible";
}

// A number as the TSV writes one: JSON's number form, or empty where there
// is none.
bool isNumberField(std::string_view field) {
    if (field.empty()) return true;
    try {
        return nlohmann::json::parse(field).is_number();
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// A name as the fields write one: a letter, then letters, digits and '-'
// ("least-power", "shortedR1PowerAboveRating").
bool isNameField(std::string_view field) {
    if (field.empty() || !std::isalpha(static_cast<unsigned char>(field.front())) || field.back() == '-') return false;
    for (char ch : field) {
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-') return false;
    }
    return true;
}

// The verdict's list: empty, or items "failure:corner:by:limit" separated by
// commas, the first two names, the last two numbers.
bool isVerdictList(std::string_view field) {
    if (field.empty()) return true;
    for (std::string_view item : split(field, ',')) {
        const std::vector<std::string_view> parts = split(item, ':');
        if (parts.size() != 4 || !isNameField(parts[0]) || !isNameField(parts[1]) || parts[2].empty() ||
            parts[3].empty() || !isNumberField(parts[2]) || !isNumberField(parts[3])) {
            return false;
        }
    }
    return true;
}

// One name=value field of the sheet: a number, empty, a flag, or for the
// few named members a name or the verdict's list.
bool isSheetField(std::string_view name, std::string_view value) {
    if (name == "pick" || name == "r1MinSetBy" || name == "r1MaxSetBy") return isNameField(value);
    if (name == "failures" || name == "warnings") return isVerdictList(value);
    return value == "true" || value == "false" || isNumberField(value);
}

// `givenR1`: the line holds a 9th column, the R1 to check, which is then the
// chosen value whatever the window.
void checkTsv(std::string_view answer, bool sheet, bool givenR1) {
    const std::vector<std::string_view> fields = split(answer, '\t');
    checkPlainFields(fields, answer);
    if (fields[0] == "error") {
        if (fields.size() != 2 || fields[1].empty()) fail("an error answer is not two fields", answer);
        return;
    }
    if (!isOutcome(fields[0])) fail("unknown first field", answer);
    if (!sheet && fields.size() != 4) fail("an outcome answer is not four fields", answer);
    if (sheet && fields.size() <= 4) fail("the name=value fields are missing", answer);
    for (std::size_t i = 1; i < 4; ++i) {
        if (!isNumberField(fields[i])) fail("r1Min, r1Max or r1Chosen is not a number", answer);
    }
    if (givenR1) {
        if (fields[3].empty()) fail("a given R1 not in the chosen value's field", answer);
    } else {
        if (fields[0] == "Feasible" && fields[3].empty()) fail("feasible without a chosen value", answer);
        if (fields[0] != "Feasible" && !fields[3].empty()) fail("a chosen value without a feasible design", answer);
    }
    for (std::size_t i = 4; i < fields.size(); ++i) {
        const std::size_t equals = fields[i].find('=');
        if (equals == std::string_view::npos ||
            !isSheetField(fields[i].substr(0, equals), fields[i].substr(equals + 1))) {
            fail("a field is not name=value of its kind: " + std::string(fields[i]), answer);
        }
    }
}

void checkJson(std::string_view answer, bool givenR1) {
    nlohmann::json object = parseAnswer(answer);
    if (object["outcome"] == "error") {
        if (object.size() != 2 || !object["error"].is_string()) fail("an error without its message alone", answer);
        return;
    }
    if (object["mode"] != "supply-first" || !isOutcome(object["outcome"].get<std::string>())) {
        fail("not a supply-first answer", answer);
    }
    if (!object["feasible"].is_boolean()) fail("feasible is not true or false", answer);
    if (object["feasible"] != (object["outcome"] != "Infeasible")) fail("feasible against the outcome", answer);
    if (givenR1) {
        if (!object["r1Chosen"].is_number()) fail("a given R1 not in r1Chosen", answer);
    } else if (object["r1Chosen"].is_null() != (object["outcome"] != "Feasible")) {
        fail("r1Chosen against the outcome", answer);
    }
}

}  // namespace

[[noreturn]] void fail(const std::string& what, std::string_view line) {
    std::fprintf(stderr, "supply batch: %s\n  line: %s\n", what.c_str(), escapeText(line).c_str());
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static BatchRunner runner("supply-batch");
    resetFloatUnit();

    const std::uint8_t mode = data[0];
    const bool json = mode & 1;
    const bool sheet = mode & 2;
    SupplyRanges parts;
    parts.series = mode & 4 ? ResistorSeries::E96 : ResistorSeries::E24;
    if (mode & 128) {
        parts.resistorTolerance = 2;
        parts.zenerTolerance = 1;
    }
    const SupplyLines rows(parts, json, sheet);
    BatchOptions options = rows.batchOptions();
    // Small limits keep each run fast; the tests cover the real 1 MiB one.
    options.maxLineBytes = mode & 8 ? 48 : 4096;
    const std::size_t readSizes[] = {1, 7, 4096, 65536};
    options.readBytes = readSizes[(mode >> 4) & 3];
    options.jobs = mode & 64 ? 3 : 1;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    const BatchAnswers run = runner.run(input, rows, options);
    const std::vector<std::string_view>& lines = run.lines;
    const std::vector<std::string_view>& answers = run.answers;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = withoutCarriageReturn(lines[i]);
        if (line.size() > options.maxLineBytes) {
            const std::string tooLong = "line " + std::to_string(i + 1) + ": longer than " +
                                        std::to_string(options.maxLineBytes) + " bytes, not read";
            const std::string expected =
                json ? R"({"outcome":"error","error":")" + tooLong + "\"}" : "error\t" + tooLong;
            if (answers[i] != expected) fail("a long line not answered as too long: " + expected, answers[i]);
            continue;
        }
        if (isNote(line)) {
            if (answers[i] != noteAnswer(line)) fail("a note line not written back as it is", answers[i]);
            continue;
        }
        const bool givenR1 = std::count(line.begin(), line.end(), '\t') == 8;
        if (json) {
            checkJson(answers[i], givenR1);
        } else {
            checkTsv(answers[i], sheet, givenR1);
        }
        // The same answer as the rows give the line alone.
        std::string alone;
        rows.answerLine(line, i + 1, alone);
        if (alone.empty() || alone.back() != '\n' ||
            answers[i] != std::string_view(alone).substr(0, alone.size() - 1)) {
            fail("answer differs from the line's own: " + alone, answers[i]);
        }
    }
    return 0;
}
