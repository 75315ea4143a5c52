#include "cli/Batch.h"

#include "cli/AnswerTeam.h"
#include "cli/FdOutput.h"
#include "cli/SystemIo.h"
#include "report/Answer.h"
#include "report/SafeText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/stat.h>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreadsAvailable = false;
#else
constexpr bool kThreadsAvailable = true;
#endif

constexpr std::size_t kOutputCapacity = std::size_t{1} << 18;
// With several jobs, the lines answered by all threads at once, then
// written out in order: about 12 ms of realistic rows on one thread, so that
// a helper that the system runs late still takes its share. A plain answer
// is at most about 100 bytes plus four per byte of an entry it quotes: a
// round's answers stay under 4 MiB plus four times its input. A long answer
// (a design sheet: about 3 KB in JSON for a 16-byte line) has rounds of an
// eighth of the lines: under 16 MiB.
constexpr std::size_t kLinesPerRound = 256 * kLinesPerBlock;
constexpr std::size_t kLongLinesPerRound = kLinesPerRound / 8;
// A block's text keeps its room for the next round up to twice what a block
// of ordinary answers needs; beyond that (a long entry quoted) it is freed,
// so that the room kept stays under 4 MiB (24 MiB for long answers) whatever
// has been answered.
constexpr std::size_t kKeptBlockBytes = 16 * 1024;
constexpr std::size_t kKeptLongBlockBytes = 768 * 1024;
// With several jobs and an input that is a regular file, reads go on until
// this much is in (a file never pauses, so the answers lose no promptness),
// so that a round holds as many lines as it may.
constexpr std::size_t kGatherBytes = std::size_t{1} << 20;

// A line that holds no question but is kept for the reader: empty, blanks
// only, or beginning with '#'. Seven tabs and nothing else are eight empty
// fields, a question that is answered as one.
bool isNoteLine(std::string_view line) {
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

// Tabs keep a copied note's columns; any other control byte is escaped as in
// every echoed text.
void copyNote(std::string_view line, std::string& out) {
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1) {
        appendEscapedText(line.substr(start, tab - start), out);
        out += '\t';
    }
    appendEscapedText(line.substr(start), out);
    out += '\n';
}

// One raw input line as the engine answers it: its carriage return dropped,
// a line over the bound and a note answered here, anything else by the
// front's answerer.
class BatchLine final : public LineAnswerer {
public:
    BatchLine(const LineAnswerer& front, const BatchOptions& options)
        : front_(front), json_(options.json), maxLineBytes_(options.maxLineBytes) {}

    void answerLine(std::string_view line, std::uint64_t lineNumber, std::string& out) const override {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > maxLineBytes_) {
            answerTooLong(lineNumber, out);
        } else if (isNoteLine(line)) {
            copyNote(line, out);
        } else {
            front_.answerLine(line, lineNumber, out);
        }
    }

    void answerTooLong(std::uint64_t lineNumber, std::string& out) const {
        appendLineError(lineNumber, "longer than " + std::to_string(maxLineBytes_) + " bytes, not read", json_, out);
    }

private:
    const LineAnswerer& front_;
    bool json_;
    std::size_t maxLineBytes_;
};

class BatchRunner {
public:
    BatchRunner(int inputFd, int outputFd, const LineAnswerer& answerer, const BatchOptions& options)
        : options_(options),
          gatherBytes_(gatherBytes(inputFd, options)),
          linesPerRound_(options.longAnswers ? kLongLinesPerRound : kLinesPerRound),
          keptBlockBytes_(options.longAnswers ? kKeptLongBlockBytes : kKeptBlockBytes),
          // Room for the longest accepted line, a carriage return, a line
          // feed, and what is read after it before answering.
          inputCapacity_(options.maxLineBytes + 2 + gatherBytes_),
          inputFd_(inputFd),
          input_(new char[inputCapacity_]),
          output_(outputFd, kOutputCapacity),
          line_(answerer, options) {
        // A WebAssembly build has no threads: it answers every line itself,
        // which gives the same bytes as any number of jobs.
        const unsigned jobs = kThreadsAvailable ? std::clamp(options.jobs, 1u, kMaxBatchJobs) : 1u;
        if (jobs > 1) team_ = std::make_unique<AnswerTeam>(line_, jobs - 1);
    }

    void run();

private:
    static std::size_t gatherBytes(int inputFd, const BatchOptions& options);
    std::size_t readSome(char* into, std::size_t room);
    void answerPending();
    void flush();

    BatchOptions options_;
    std::size_t gatherBytes_;     // the most read after a partial line before answering
    std::size_t linesPerRound_;   // the most lines answered at once
    std::size_t keptBlockBytes_;  // the most room a block's text keeps between rounds
    std::size_t inputCapacity_;
    int inputFd_;
    std::unique_ptr<char[]> input_;
    FdOutput output_;
    BatchLine line_;
    std::unique_ptr<AnswerTeam> team_;
    std::vector<PendingLine> pending_;   // complete lines not yet answered
    std::vector<AnsweredBlock> blocks_;  // their answers, a block of lines each
    std::string answers_;                // their answers, on this thread alone
    std::uint64_t lineNumber_ = 0;       // of the last line found
};

void BatchRunner::run() {
    char* const buffer = input_.get();
    // The unanswered input is [begin, end); there is no line feed in [begin, scan).
    std::size_t begin = 0;
    std::size_t scan = 0;
    std::size_t end = 0;
    bool skipping = false;  // inside a line already answered as too long

    for (;;) {
        // Step 1: find every complete line in the buffer and answer them.
        while (const void* found = std::memchr(buffer + scan, '\n', end - scan)) {
            const auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - buffer);
            if (skipping) {
                skipping = false;
            } else {
                pending_.push_back({begin, lineEnd - begin, ++lineNumber_});
                if (pending_.size() == linesPerRound_) answerPending();
            }
            begin = scan = lineEnd + 1;
        }
        scan = end;
        answerPending();

        // Step 2: a partial line that can no longer fit is answered now and
        // its bytes are dropped as they arrive, up to its line feed.
        if (skipping) {
            begin = end;
        } else if (end - begin > options_.maxLineBytes + 1) {
            answers_.clear();
            line_.answerTooLong(++lineNumber_, answers_);
            output_.append(answers_);
            skipping = true;
            begin = end;
        }

        // Step 3: move the partial line to the front, write every answer so
        // far and read after the partial line.
        if (begin > 0) {
            std::memmove(buffer, buffer + begin, end - begin);
            end -= begin;
            scan -= begin;
            begin = 0;
        }
        // Reads of a regular file go on while they fill what they asked
        // for, up to gatherBytes_ (only with several jobs); any other input
        // is answered after each read, as it may be waiting for the answers.
        flush();
        const std::size_t before = end;
        const std::size_t gatherEnd = end + gatherBytes_;
        for (bool full = true; full && end < gatherEnd;) {
            const std::size_t want = std::min(options_.readBytes, gatherEnd - end);
            const std::size_t got = readSome(buffer + end, want);
            end += got;
            full = got == want;
        }
        if (end == before) {  // the end of the input
            if (!skipping && end > begin) {
                pending_.push_back({begin, end - begin, ++lineNumber_});
                answerPending();
            }
            break;
        }
    }
    flush();
}

// Answers the pending lines into the output, in their order: on this thread
// alone when they are few or there is one job, else by the team in blocks.
void BatchRunner::answerPending() {
    if (pending_.empty()) return;
    const char* const buffer = input_.get();
    if (!team_ || pending_.size() <= kLinesPerBlock) {
        answers_.clear();
        for (const PendingLine& line : pending_) {
            line_.answerLine(std::string_view(buffer + line.begin, line.length), line.number, answers_);
            if (answers_.size() >= kOutputCapacity) {
                output_.append(answers_);
                answers_.clear();
            }
        }
        output_.append(answers_);
    } else {
        blocks_.resize((pending_.size() + kLinesPerBlock - 1) / kLinesPerBlock);
        for (AnsweredBlock& block : blocks_) block.text.clear();
        team_->answer(buffer, pending_.data(), pending_.size(), blocks_);
        for (AnsweredBlock& block : blocks_) {
            output_.append(block.text);
            if (block.text.capacity() > keptBlockBytes_) std::string().swap(block.text);
        }
    }
    pending_.clear();
}

// Several jobs on a regular file read up to kGatherBytes before answering;
// one job, or any other input, one read of options.readBytes at most.
std::size_t BatchRunner::gatherBytes(int inputFd, const BatchOptions& options) {
    if (options.jobs <= 1 || options.readBytes >= kGatherBytes) return options.readBytes;
    struct stat status {};
    if (::fstat(inputFd, &status) != 0 || !S_ISREG(status.st_mode)) return options.readBytes;
    return kGatherBytes;
}

void BatchRunner::flush() {
    if (!output_.flush()) {
        throw std::system_error(output_.errorNumber(), std::generic_category(), "cannot write the answers");
    }
}

std::size_t BatchRunner::readSome(char* into, std::size_t room) {
    for (;;) {
        const std::ptrdiff_t got = readFd(inputFd_, into, room);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "cannot read the batch");
        }
    }
}

}  // namespace

void appendLineError(std::uint64_t lineNumber, std::string_view problem, bool json, std::string& out) {
    const DesignAnswer answer = errorOnlyAnswer("line " + std::to_string(lineNumber) + ": " + std::string(problem));
    out += json ? designJson(answer) : designTsv(answer);
    out += '\n';
}

unsigned defaultBatchJobs() {
#if defined(__EMSCRIPTEN__)
    return 1;
#else
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) return std::min(static_cast<unsigned>(count), kMaxBatchJobs);
    }
#endif
    const unsigned count = std::thread::hardware_concurrency();
    return std::clamp(count, 1u, kMaxBatchJobs);
#endif
}

void runBatch(int inputFd, int outputFd, const LineAnswerer& answerer, const BatchOptions& options) {
    BatchRunner(inputFd, outputFd, answerer, options).run();
}
