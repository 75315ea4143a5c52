// Random bytes as a batch (NUL, CR, tabs, long fields, invalid UTF-8): the
// batch must answer every input line with exactly one output line, every
// answer must be valid tab-separated text (or one valid JSON object under
// --json), and a line that holds eight entries must be answered as the
// calculation answers them.
//
// The first byte chooses the mode: bit 0 --json, bit 1 --sheet, bit 2 a
// comma as decimal mark, bit 3 a line limit of 48 bytes instead of 4096 (so
// that the fuzzer reaches the "longer than" answer often), bits 4-5 how much
// is read at a time, bit 6 three jobs instead of one.

#include "BatchFuzzing.h"
#include "cli/DesignLines.h"
#include "report/Answer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const kOutcomes[] = {"Computed", "InvalidInput", "DiodeUnsuitable"};

bool isOutcome(std::string_view word) {
    for (const char* outcome : kOutcomes) {
        if (word == outcome) return true;
    }
    return false;
}

// Valid TSV here: printable UTF-8 fields (no control byte inside a field),
// "error" and one message, or an outcome, four results and, with the sheet,
// name=value fields.
void checkTsv(std::string_view answer, bool sheet) {
    const std::vector<std::string_view> fields = split(answer, '\t');
    checkPlainFields(fields, answer);
    if (fields[0] == "error") {
        if (fields.size() != 2) fail("an error answer is not two fields", answer);
        return;
    }
    if (!isOutcome(fields[0])) fail("unknown first field", answer);
    if (!sheet && fields.size() != 5) fail("an outcome answer is not five fields", answer);
    if (sheet && fields.size() <= 5) fail("the sheet's fields are missing", answer);
    for (std::size_t i = 5; i < fields.size(); ++i) {
        if (fields[i].find('=') == std::string_view::npos) fail("a sheet field is not name=value", answer);
    }
}

void checkJson(std::string_view answer, bool sheet) {
    nlohmann::json object = parseAnswer(answer);
    if (object["outcome"] == "error") {
        if (!object.contains("error") || !object["error"].is_string()) fail("an error without its message", answer);
        return;
    }
    if (!isOutcome(object["outcome"].get<std::string>())) fail("unknown outcome", answer);
    const nlohmann::json& results = object["results"];
    if (!results.is_array() || results.size() != 4) fail("not four results", answer);
    if (object.contains("sheet") != sheet) fail("sheet present or missing against the option", answer);
    if (sheet) {
        for (const auto& member : object["sheet"].items()) {
            const nlohmann::json& value = member.value();
            if (!value.is_number() && !value.is_boolean() && !value.is_null()) {
                fail("a sheet member is neither a number nor a flag", answer);
            }
        }
    }
}

}  // namespace

[[noreturn]] void fail(const std::string& what, std::string_view line) {
    std::fprintf(stderr, "batch: %s\n  line: %s\n", what.c_str(), escapeText(line).c_str());
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static BatchRunner runner("batch");
    resetFloatUnit();

    const std::uint8_t mode = data[0];
    DesignLineOptions rows;
    rows.json = mode & 1;
    rows.sheet = mode & 2;
    rows.decimalMark = mode & 4 ? ',' : '.';
    const DesignLines answerer(rows);
    BatchOptions options = answerer.batchOptions();
    // Small limits keep each run fast; the tests cover the real 1 MiB one.
    options.maxLineBytes = mode & 8 ? 48 : 4096;
    const std::size_t readSizes[] = {1, 7, 4096, 65536};
    options.readBytes = readSizes[(mode >> 4) & 3];
    options.jobs = mode & 64 ? 3 : 1;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    const BatchAnswers run = runner.run(input, answerer, options);
    const std::vector<std::string_view>& lines = run.lines;
    const std::vector<std::string_view>& answers = run.answers;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view note = withoutCarriageReturn(lines[i]);
        if (note.size() <= options.maxLineBytes && isNote(note)) {
            if (answers[i] != noteAnswer(note)) fail("a note line not written back as it is", answers[i]);
            continue;
        }
        if (rows.json) {
            checkJson(answers[i], rows.sheet);
        } else {
            checkTsv(answers[i], rows.sheet);
        }
        // A line of eight entries within the limit is answered as the
        // calculation answers it.
        const std::string_view line = withoutCarriageReturn(lines[i]);
        const std::vector<std::string_view> fields = split(line, '\t');
        if (line.size() > options.maxLineBytes || fields.size() != 8) continue;
        EntryTexts texts;
        for (std::size_t k = 0; k < 8; ++k) texts[k] = fields[k];
        AnswerOptions answerOptions;
        answerOptions.sheet = rows.sheet;
        answerOptions.decimalMark = rows.decimalMark;
        const DesignAnswer expected = designAnswer(texts, answerOptions);
        const std::string expectedLine = rows.json ? designJson(expected) : designTsv(expected);
        if (answers[i] != expectedLine) fail("answer differs from the calculation's: " + expectedLine, answers[i]);
    }
    return 0;
}
