#pragma once
// What the batch fuzzers share: a run of the batch on bytes held in memory
// files, as its standard input and output, and the checks every batch owes
// whatever its front: one answer per input line, notes written back.
//
// Each fuzzer defines fail(), which names it in the message and aborts.

#include "calc/FloatMode.h"
#include "cli/Batch.h"
#include "report/SafeText.h"

#include <nlohmann/json.hpp>

#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reports what went wrong (and the answer or line concerned, escaped) on
// standard error and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(const std::string& what, std::string_view line = {});

// "a\tb\t" split on '\t' -> {"a", "b", ""};  "" -> {""}.
inline std::vector<std::string_view> split(std::string_view text, char separator) {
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

// Fails unless every tab-separated field of `answer` is printable UTF-8
// (backslashes aside: escapes are made of them), so that no control byte
// reaches the reader's terminal.
inline void checkPlainFields(const std::vector<std::string_view>& fields, std::string_view answer) {
    for (std::string_view field : fields) {
        std::string withoutBackslashes;
        for (char c : field) {
            if (c != '\\') withoutBackslashes += c;
        }
        if (!isPlainText(withoutBackslashes)) fail("a field holds a control character or invalid UTF-8", answer);
    }
}

// The JSON object `answer` holds; fails unless it is one, with a string
// "outcome".
inline nlohmann::json parseAnswer(std::string_view answer) {
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(answer);
    } catch (const nlohmann::json::exception& error) {
        fail(std::string("not JSON: ") + error.what(), answer);
    }
    if (!object.is_object() || !object.contains("outcome") || !object["outcome"].is_string()) {
        fail("no outcome", answer);
    }
    return object;
}

// "9\r" -> "9";  "9" -> "9": the line as the batch reads it.
inline std::string_view withoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// A note line: empty, blanks and tabs only (but for exactly seven tabs,
// eight empty fields), or beginning with '#'. Stated here apart from the
// batch's own rule: it is the oracle the batch's answers are checked against.
inline bool isNote(std::string_view line) {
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

// A note's answer: the line, every piece between tabs escaped as echoed
// texts are. "# a\x1b\tb" -> "# a\\x1b\tb".
inline std::string noteAnswer(std::string_view line) {
    std::string answer;
    const std::vector<std::string_view> pieces = split(line, '\t');
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i != 0) answer += '\t';
        answer += escapeText(pieces[i]);
    }
    return answer;
}

// The input's lines (a carriage return still on them) and their answers
// (line ends dropped), one for one.
struct BatchAnswers {
    std::vector<std::string_view> lines;
    std::vector<std::string_view> answers;
};

// Runs the batch with the input in one memory file and the answers into
// another, both made once per fuzzer and named after it.
class BatchRunner {
public:
    explicit BatchRunner(const std::string& name)
        : inputFd_(memoryFile(name + "-input")), outputFd_(memoryFile(name + "-output")) {}

    // Answers `input` with `answerer` under `options`; fails unless the
    // float mode is the program's afterwards and there is exactly one answer
    // per input line (a last line without its line end counts, an empty
    // input has none). The views stay valid until the next run.
    BatchAnswers run(std::string_view input, const LineAnswerer& answerer, const BatchOptions& options) {
        if (::ftruncate(inputFd_, 0) != 0 || ::ftruncate(outputFd_, 0) != 0) fail("ftruncate failed");
        rewind(inputFd_);
        rewind(outputFd_);
        if (::write(inputFd_, input.data(), input.size()) != static_cast<ssize_t>(input.size())) fail("write failed");
        rewind(inputFd_);
        runBatch(inputFd_, outputFd_, answerer, options);
        if (currentFloatMode() != programFloatMode) fail("left another float mode in force");

        const off_t outputSize = ::lseek(outputFd_, 0, SEEK_END);
        output_.assign(static_cast<std::size_t>(outputSize), '\0');
        if (::pread(outputFd_, output_.data(), output_.size(), 0) != outputSize) fail("read back failed");

        BatchAnswers result;
        result.lines = split(input, '\n');
        if (result.lines.back().empty()) result.lines.pop_back();
        if (!output_.empty() && output_.back() != '\n') fail("the answers do not end with a line end");
        result.answers = split(output_, '\n');
        result.answers.pop_back();
        if (result.answers.size() != result.lines.size()) {
            fail(std::to_string(result.lines.size()) + " lines got " + std::to_string(result.answers.size()) +
                 " answers");
        }
        return result;
    }

private:
    static int memoryFile(const std::string& name) {
        const int fd = ::memfd_create(name.c_str(), 0);
        if (fd < 0) fail("memfd_create failed");
        return fd;
    }

    static void rewind(int fd) {
        if (::lseek(fd, 0, SEEK_SET) != 0) fail("lseek failed");
    }

    int inputFd_;
    int outputFd_;
    std::string output_;
};
