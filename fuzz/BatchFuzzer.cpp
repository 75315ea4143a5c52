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

#include "calc/FloatMode.h"
#include "cli/Batch.h"
#include "cli/DesignLines.h"
#include "report/Answer.h"
#include "report/SafeText.h"

#include <nlohmann/json.hpp>

#include <sys/mman.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what, std::string_view line = {}) {
    std::fprintf(stderr, "batch: %s\n  line: %s\n", what.c_str(), escapeText(line).c_str());
    std::abort();
}

int memoryFile(const char* name) {
    const int fd = ::memfd_create(name, 0);
    if (fd < 0) fail("memfd_create failed");
    return fd;
}

void rewind(int fd) {
    if (::lseek(fd, 0, SEEK_SET) != 0) fail("lseek failed");
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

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
    for (std::string_view field : fields) {
        // Backslashes aside (escapes are made of them), all printable UTF-8.
        std::string withoutBackslashes;
        for (char c : field) {
            if (c != '\\') withoutBackslashes += c;
        }
        if (!isPlainText(withoutBackslashes)) fail("a field holds a control character or invalid UTF-8", answer);
    }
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
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(answer);
    } catch (const nlohmann::json::exception& error) {
        fail(std::string("not JSON: ") + error.what(), answer);
    }
    if (!object.is_object() || !object.contains("outcome") || !object["outcome"].is_string()) {
        fail("no outcome", answer);
    }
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
            if (!member.value().is_number() && !member.value().is_null())
                fail("a sheet member is not a number", answer);
        }
    }
}

// A line that holds no design and is written back: empty, blanks and tabs
// only (but for exactly seven tabs, eight empty entries), or beginning with
// '#'. Its answer is the line, every piece between tabs escaped as echoed
// texts are.
bool isNote(std::string_view line) {
    if (!line.empty() && line[0] == '#') return true;
    std::size_t tabs = 0;
    for (const char c : line) {
        if (c == '\t') {
            ++tabs;
        } else if (c != ' ') {
            return false;
        }
    }
    return tabs != 7;
}

std::string noteAnswer(std::string_view line) {
    std::string answer;
    const std::vector<std::string_view> pieces = split(line, '\t');
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i != 0) answer += '\t';
        answer += escapeText(pieces[i]);
    }
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const int inputFd = memoryFile("batch-input");
    static const int outputFd = memoryFile("batch-output");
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

    // The input as the batch's standard input; the answers into a file.
    if (::ftruncate(inputFd, 0) != 0 || ::ftruncate(outputFd, 0) != 0) fail("ftruncate failed");
    rewind(inputFd);
    rewind(outputFd);
    if (::write(inputFd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) fail("write failed");
    rewind(inputFd);
    runBatch(inputFd, outputFd, answerer, options);
    if (currentFloatMode() != programFloatMode) fail("left another float mode in force");

    const off_t outputSize = ::lseek(outputFd, 0, SEEK_END);
    std::string output(static_cast<std::size_t>(outputSize), '\0');
    if (::pread(outputFd, output.data(), output.size(), 0) != outputSize) fail("read back failed");

    // Exactly one answer per input line: a last line without its line end
    // counts, an empty input has none.
    std::vector<std::string_view> lines = split(input, '\n');
    if (lines.back().empty()) lines.pop_back();
    if (!output.empty() && output.back() != '\n') fail("the answers do not end with a line end");
    std::vector<std::string_view> answers = split(output, '\n');
    answers.pop_back();
    if (answers.size() != lines.size()) {
        fail(std::to_string(lines.size()) + " lines got " + std::to_string(answers.size()) + " answers");
    }

    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view note = lines[i];
        if (!note.empty() && note.back() == '\r') note.remove_suffix(1);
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
        std::string_view line = lines[i];
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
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
