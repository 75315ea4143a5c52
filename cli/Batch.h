#pragma once
// The batch mode of voltira-calc: one regulator design per line of input.
//
// Every input line holds the eight entry texts E1 .. E8 separated by tabs; a
// carriage return just before the line end is dropped, and a last line
// without a line end counts as a line. Every line gets exactly one answer
// line, in input order: the outcome and the texts of L1 .. L4, or "error" and
// the text of the error box (Answer.h: with the sheet's numbers as
// name=value fields under --sheet, or as one JSON object under --json). An
// entry echoed in an error is escaped (SafeText.h), so that no answer holds a
// line end, a tab of its own or any other control character.
// A note for the reader, that is a line beginning with '#', an empty line or
// one of spaces and tabs (but not seven tabs alone: eight empty entries), is
// written back as it is, in every output form, so that the answers stay
// beside their lines; a control byte in it other than a tab is escaped.
//   "9\t20\t5\t10\t10\t40\t5\t10"    -> "Computed\t9\t14\t138\t0.28"
//   "0\t0\t0\t0\t0\t0\t0\t0"         -> "InvalidInput\t0\t0\t0\t0.00"
//   "9\t20\tabc\t10\t10\t40\t5\t10"  -> "error\t'abc' is not a valid floating point value."
//   line 3 holding "9\t20\t5"         -> "error\tline 3: expected 8 tab-separated entries, found 3"
//   an empty line                     -> an empty line
//   "# 9 V rail, 20 mA"               -> "# 9 V rail, 20 mA"
//   "\x1b[2J\t20\t..." (an escape byte) -> "error\t'\\x1b[2J' is not a valid floating point value."
//
// Memory stays bounded whatever the input: a line longer than
// kMaxBatchLineBytes (its line end not counted) is answered with
// "error\tline N: longer than 1048576 bytes, not read" and skipped.
//
// With several jobs, the lines read are answered by that many threads at
// once (the calling thread among them) and the answers written in input
// order before the next read, so the answers are the same bytes as with one
// job, and a pipe that delivers one line at a time still gets each answer
// before it sends the next line. A regular file, which never waits for the
// answers, is read up to 1 MiB at a time. The answers held at once are those
// of at most 32768 lines (4096 with the design sheet): under 64 MiB in all
// whatever the input.

#include <cstddef>

inline constexpr std::size_t kMaxBatchLineBytes = std::size_t{1} << 20;

struct BatchOptions {
    bool json = false;       // one JSON object per line instead of tab-separated values
    bool sheet = false;      // the design sheet's numbers with every answer
    char decimalMark = '.';  // in the entries and the result texts
    // The longest line read (the fuzzer makes it small to reach the limit).
    std::size_t maxLineBytes = kMaxBatchLineBytes;
    // The most read from the input at a time.
    std::size_t readBytes = std::size_t{1} << 16;
    // How many threads answer lines, the calling one included (1 .. kMaxBatchJobs).
    unsigned jobs = 1;
};

inline constexpr unsigned kMaxBatchJobs = 256;

// The number of processors this process may run on (at least 1): the default
// number of jobs. 1 where threads are not available.
unsigned defaultBatchJobs();

// Answers every line of `inputFd` on `outputFd`. The answers so far are
// written out each time more input is needed, so the batch also works line by
// line through a pipe. Throws std::system_error when reading or writing fails,
// after writing every answer it could.
void runBatch(int inputFd, int outputFd, const BatchOptions& options = {});
