#pragma once
// The batch mode of voltira-calc: one question per line of input, one answer
// line per input line, in input order. What a line asks is the front's: the
// design rows (DesignLines.h: the eight entry texts E1 .. E8) or the
// supply-first rows (SupplyLines.h: eight numbers); this engine reads the
// lines, keeps the notes, bounds the lines and writes the answers.
//
// A carriage return just before the line end is dropped, and a last line
// without a line end counts as a line. A note for the reader, that is a line
// beginning with '#', an empty line or one of spaces and tabs (but not seven
// tabs alone: eight empty fields), is written back as it is, in every output
// form, so that the answers stay beside their lines; a control byte in it
// other than a tab is escaped (SafeText.h). Every other line is answered by
// the front's LineAnswerer.
//   an empty line                     -> an empty line
//   "# 9 V rail, 20 mA"               -> "# 9 V rail, 20 mA"
//   "# \x1b[2J\tcleared?"             -> "# \\x1b[2J\tcleared?"
//
// Memory stays bounded whatever the input: a line longer than
// maxLineBytes (its line end not counted) is answered with
// "error\tline N: longer than 1048576 bytes, not read" (under json, the same
// error as a JSON object) and skipped.
//
// With several jobs, the lines read are answered by that many threads at
// once (the calling thread among them, AnswerTeam.h) and the answers written
// in input order before the next read, so the answers are the same bytes as
// with one job, and a pipe that delivers one line at a time still gets each
// answer before it sends the next line. A regular file, which never waits for
// the answers, is read up to 1 MiB at a time. The answers held at once are
// those of at most 32768 lines (4096 with longAnswers): under 64 MiB in all
// whatever the input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxBatchLineBytes = std::size_t{1} << 20;
inline constexpr unsigned kMaxBatchJobs = 256;

// What a front answers for one line of its batch.
class LineAnswerer {
public:
    virtual ~LineAnswerer() = default;
    // Appends the answer to `line` (its line end and carriage return
    // dropped, within the bound, not a note) and a line feed to `out`. The
    // answer holds no line end and no control character but tabs. Called
    // from several threads at once: it changes nothing but `out`.
    virtual void answerLine(std::string_view line, std::uint64_t lineNumber, std::string& out) const = 0;
};

struct BatchOptions {
    bool json = false;         // the batch's own errors as JSON objects instead of tab-separated values
    bool longAnswers = false;  // answers of kilobytes (the sheet, JSON): fewer lines answered at once
    // The longest line read (the fuzzers make it small to reach the limit).
    std::size_t maxLineBytes = kMaxBatchLineBytes;
    // The most read from the input at a time.
    std::size_t readBytes = std::size_t{1} << 16;
    // How many threads answer lines, the calling one included (1 .. kMaxBatchJobs).
    unsigned jobs = 1;
};

// The answer to a line that holds no question the front can read, with its
// line end: "error\tline 3: expected 8 tab-separated entries, found 3", or
// under `json` {"outcome":"error","error":"line 3: ..."}. The problem is
// escaped.
void appendLineError(std::uint64_t lineNumber, std::string_view problem, bool json, std::string& out);

// The number of processors this process may run on (at least 1): the default
// number of jobs. 1 where threads are not available.
unsigned defaultBatchJobs();

// Answers every line of `inputFd` on `outputFd` with `answerer`. The answers
// so far are written out each time more input is needed, so the batch also
// works line by line through a pipe. Throws std::system_error when reading
// or writing fails, after writing every answer it could.
void runBatch(int inputFd, int outputFd, const LineAnswerer& answerer, const BatchOptions& options = {});
