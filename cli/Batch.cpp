#include "cli/Batch.h"

#include "calc/ErrorText.h"
#include "calc/Exceptions.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"
#include "calc/ResultText.h"
#include "calc/WideInteger.h"
#include "report/Answer.h"
#include "cli/FdOutput.h"
#include "report/SafeText.h"
#include "cli/SystemIo.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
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
// Lines that one thread answers in one go. Small enough that two threads
// share a round evenly, large enough that taking the next block costs
// nothing beside answering it.
constexpr std::size_t kLinesPerBlock = 128;
// With several jobs, the lines answered by all threads at once, then
// written out in order: about 12 ms of realistic rows on one thread, so that
// a helper that the system runs late still takes its share. A plain answer
// is at most about 100 bytes plus four per byte of an entry it quotes: a
// round's answers stay under 4 MiB plus four times its input. A design sheet
// (about 3 KB in JSON for a 16-byte line) has rounds of an eighth of the
// lines: under 16 MiB.
constexpr std::size_t kLinesPerRound = 256 * kLinesPerBlock;
constexpr std::size_t kSheetLinesPerRound = kLinesPerRound / 8;
// A block's text keeps its room for the next round up to twice what a block
// of ordinary answers needs; beyond that (a long entry quoted) it is freed,
// so that the room kept stays under 4 MiB (24 MiB for sheets) whatever has
// been answered.
constexpr std::size_t kKeptBlockBytes = 16 * 1024;
constexpr std::size_t kKeptSheetBlockBytes = 768 * 1024;
// With several jobs and an input that is a regular file, reads go on until
// this much is in (a file never pauses, so the answers lose no promptness),
// so that a round holds as many lines as it may.
constexpr std::size_t kGatherBytes = std::size_t{1} << 20;

// One complete input line, where it lies in the input buffer, and its number.
struct PendingLine {
    std::size_t begin;
    std::size_t length;
    std::uint64_t number;
};

// Answers lines into a text, the same bytes on every thread.
// One block's answers, alone on its cache line: a thread appending to its
// block would otherwise keep taking the line from the thread appending to
// the next one.
struct alignas(64) AnsweredBlock {
    std::string text;
};

class LineAnswerer {
public:
    explicit LineAnswerer(const BatchOptions& options)
        : options_(options),
          // Result texts are digits, '-', 'E', "INF", "NAN" and the decimal
          // mark: they need escaping only when the mark does.
          escapeResults_(!isPlainText(std::string_view(&options.decimalMark, 1))) {}

    void answer(std::string_view line, std::uint64_t lineNumber, std::string& out) const;
    void answerTooLong(std::uint64_t lineNumber, std::string& out) const;

private:
    void answerDesign(const EntryTexts& texts, std::string& out) const;
    void answerPlainDesign(const EntryTexts& texts, std::string& out) const;
    void answerError(std::string_view message, std::string& out) const;
    void answerLineError(std::uint64_t lineNumber, const std::string& problem, std::string& out) const;

    BatchOptions options_;
    bool escapeResults_;
};

void appendSafe(std::string_view text, std::string& out) {
    if (isPlainText(text)) {
        out.append(text);
    } else {
        out.append(escapeText(text));
    }
}

// A line that holds no design but is kept for the reader: empty, blanks only,
// or beginning with '#'. Seven tabs and nothing else are eight empty entries,
// a design that the window refuses, and are answered as one.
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
        appendSafe(line.substr(start, tab - start), out);
        out += '\t';
    }
    appendSafe(line.substr(start), out);
    out += '\n';
}

void LineAnswerer::answer(std::string_view line, std::uint64_t lineNumber, std::string& out) const {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > options_.maxLineBytes) {
        answerTooLong(lineNumber, out);
        return;
    }
    if (isNoteLine(line)) {
        copyNote(line, out);
        return;
    }

    // Where each entry begins and ends; filled before it is read.
    std::size_t begins[8];
    std::size_t ends[8];
    std::size_t count = 0;
    if (!line.empty()) {
        std::size_t fieldStart = 0;
        const auto tabAt = [&](std::size_t i) {
            if (count < 8) {
                begins[count] = fieldStart;
                ends[count] = i;
            }
            ++count;
            fieldStart = i + 1;
        };
        // Eight bytes at a time: a tab is a byte equal to 9, found without a
        // branch per byte (entries are a few bytes long, so a branch per
        // byte is mispredicted at every field's end).
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
        constexpr std::uint64_t kTabs = 0x0909090909090909u;
        std::size_t i = 0;
        for (; i + 8 <= line.size(); i += 8) {
            std::uint64_t word = 0;  // the first byte lowest (one load where the processor is little-endian)
            for (std::size_t k = 0; k < 8; ++k) {
                word |= std::uint64_t{static_cast<unsigned char>(line[i + k])} << (8 * k);
            }
            const std::uint64_t x = word ^ kTabs;  // a zero byte where a tab was
            // The top bit of each zero byte of x, exactly (no borrow between bytes).
            for (std::uint64_t found = ~(((x & kLow7) + kLow7) | x | kLow7); found != 0; found &= found - 1) {
                tabAt(i + static_cast<std::size_t>(wide::countTrailingZeros(found) / 8));
            }
        }
        for (; i < line.size(); ++i) {
            if (line[i] == '\t') tabAt(i);
        }
        tabAt(line.size());
    }
    if (count != 8) {
        answerLineError(lineNumber, "expected 8 tab-separated entries, found " + std::to_string(count), out);
        return;
    }
    const auto entry = [&](std::size_t n) { return line.substr(begins[n], ends[n] - begins[n]); };
    const EntryTexts texts = {entry(0), entry(1), entry(2), entry(3), entry(4), entry(5), entry(6), entry(7)};
    answerDesign(texts, out);
}

void LineAnswerer::answerDesign(const EntryTexts& texts, std::string& out) const {
    if (!options_.json && !options_.sheet) {
        answerPlainDesign(texts, out);
        return;
    }
    const DesignAnswer answer = ::answerDesign(texts, options_.sheet, options_.decimalMark);
    out += options_.json ? answerJson(answer) : answerTsv(answer);
    out += '\n';
}

// The plain answer, straight into the text: answerTsv's line without
// building it first. A mistyped entry, the commonest error, is answered
// without raising it.
void LineAnswerer::answerPlainDesign(const EntryTexts& texts, std::string& out) const {
    RegulatorInputs in{};
    float* const entries[] = {&in.outputVoltage,       &in.loadCurrentMax,        &in.loadCurrentMin,
                              &in.inputDeviationLower, &in.inputDeviationUpper,   &in.zenerCurrentMax,
                              &in.zenerCurrentMin,     &in.zenerDynamicResistance};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const EntryProblem problem = tryReadEntry(texts[i], options_.decimalMark, *entries[i]);
        if (problem == EntryProblem::None) continue;
        answerError(problem == EntryProblem::NotANumber ? entryErrorMessage(texts[i]) : kOverflowMessage, out);
        return;
    }
    // A design that faults is answered with its error's message, without
    // raising it; calc/ puts the unit back, so the next line starts clean.
    const RegulatorAttempt attempt = tryCalculateRegulator(in);
    if (!attempt.design) {
        answerError(floatFaultMessage(attempt.fault), out);
        return;
    }
    const RegulatorDesign& design = *attempt.design;
    out += outcomeName(design.outcome);
    if (escapeResults_) {
        for (const std::string& text : formatResults(design.results, options_.decimalMark)) {
            out += '\t';
            appendSafe(text, out);
        }
    } else {
        appendResults(design.results, '\t', options_.decimalMark, out);
    }
    out += '\n';
}

void LineAnswerer::answerError(std::string_view message, std::string& out) const {
    out += "error\t";
    appendSafe(errorBoxText(message), out);
    out += '\n';
}

void LineAnswerer::answerLineError(std::uint64_t lineNumber, const std::string& problem, std::string& out) const {
    const std::string message = "line " + std::to_string(lineNumber) + ": " + problem;
    const DesignAnswer answer = errorAnswer(message);
    out += options_.json ? answerJson(answer) : answerTsv(answer);
    out += '\n';
}

void LineAnswerer::answerTooLong(std::uint64_t lineNumber, std::string& out) const {
    answerLineError(lineNumber, "longer than " + std::to_string(options_.maxLineBytes) + " bytes, not read", out);
}

// Threads that answer blocks of lines beside the calling thread. Each
// computes under the calling thread's floating-point mode, set when it
// starts (the unit's mode belongs to a thread, and a new thread's is the
// system's default, which on Windows rounds to 53 bits).
//
// A round is open while blocks remain to be taken. A helper joins the round
// that is open when it wakes, or none: the calling thread never waits for a
// helper that the system has not yet run, only for those still answering a
// block they took.
class AnswerTeam {
public:
    AnswerTeam(const LineAnswerer& answerer, unsigned helpers) : answerer_(answerer), mode_(currentFloatMode()) {
        threads_.reserve(helpers);
        try {
            for (unsigned i = 0; i < helpers; ++i) threads_.emplace_back([this] { help(); });
        } catch (...) {
            stop();
            throw;
        }
    }
    ~AnswerTeam() { stop(); }
    AnswerTeam(const AnswerTeam&) = delete;
    AnswerTeam& operator=(const AnswerTeam&) = delete;

    // Answers `count` lines from `lines` of `input` into `blocks`, one text
    // per kLinesPerBlock lines (blocks.size() of them), with every thread that
    // joins; returns when all are answered. Rethrows what a thread threw.
    void answer(const char* input, const PendingLine* lines, std::size_t count, std::vector<AnsweredBlock>& blocks);

private:
    struct Round {
        const char* input = nullptr;
        const PendingLine* lines = nullptr;
        std::size_t count = 0;
        std::vector<AnsweredBlock>* blocks = nullptr;
    };

    void help();
    void answerBlocks(const Round& round);
    void stop();

    const LineAnswerer& answerer_;
    const FloatControlWord mode_;
    std::vector<std::thread> threads_;

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    Round round_;  // the round open, or last open
    std::uint64_t roundNumber_ = 0;
    bool open_ = false;
    bool stopping_ = false;
    unsigned answering_ = 0;  // helpers inside the current round
    std::exception_ptr failure_;
    std::atomic<std::size_t> nextBlock_{0};
};

void AnswerTeam::answer(const char* input, const PendingLine* lines, std::size_t count,
                        std::vector<AnsweredBlock>& blocks) {
    const Round round{input, lines, count, &blocks};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        round_ = round;
        nextBlock_.store(0, std::memory_order_relaxed);
        ++roundNumber_;
        open_ = true;
    }
    work_.notify_all();
    std::exception_ptr failure;
    try {
        answerBlocks(round);
    } catch (...) {
        failure = std::current_exception();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    open_ = false;
    done_.wait(lock, [this] { return answering_ == 0; });
    if (!failure) failure = failure_;
    failure_ = nullptr;
    if (failure) std::rethrow_exception(failure);
}

void AnswerTeam::answerBlocks(const Round& round) {
    const PendingLine* const lines = round.lines;
    std::vector<AnsweredBlock>& blocks = *round.blocks;
    for (;;) {
        const std::size_t block = nextBlock_.fetch_add(1, std::memory_order_relaxed);
        if (block >= blocks.size()) return;
        std::string& out = blocks[block].text;
        const std::size_t end = std::min(round.count, (block + 1) * kLinesPerBlock);
        for (std::size_t i = block * kLinesPerBlock; i < end; ++i) {
            answerer_.answer(std::string_view(round.input + lines[i].begin, lines[i].length), lines[i].number, out);
        }
    }
}

void AnswerTeam::help() {
    resetFloatUnit();
    loadFloatMode(mode_);
    std::uint64_t seen = 0;
    for (;;) {
        Round round;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_.wait(lock, [&] { return stopping_ || (open_ && roundNumber_ != seen); });
            if (stopping_) return;
            seen = roundNumber_;
            round = round_;
            ++answering_;
        }
        std::exception_ptr failure;
        try {
            answerBlocks(round);
        } catch (...) {
            failure = std::current_exception();
            // The unit as a new thread starts, for the next round.
            resetFloatUnit();
            loadFloatMode(mode_);
        }
        bool last = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (failure && !failure_) failure_ = failure;
            last = --answering_ == 0;
        }
        if (last) done_.notify_one();
    }
}

void AnswerTeam::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

class BatchRunner {
public:
    BatchRunner(int inputFd, int outputFd, const BatchOptions& options)
        : options_(options),
          gatherBytes_(gatherBytes(inputFd, options)),
          linesPerRound_(options.json || options.sheet ? kSheetLinesPerRound : kLinesPerRound),
          keptBlockBytes_(options.json || options.sheet ? kKeptSheetBlockBytes : kKeptBlockBytes),
          // Room for the longest accepted line, a carriage return, a line
          // feed, and what is read after it before answering.
          inputCapacity_(options.maxLineBytes + 2 + gatherBytes_),
          inputFd_(inputFd),
          input_(new char[inputCapacity_]),
          output_(outputFd, kOutputCapacity),
          answerer_(options) {
        // A WebAssembly build has no threads: it answers every line itself,
        // which gives the same bytes as any number of jobs.
        const unsigned jobs = kThreadsAvailable ? std::clamp(options.jobs, 1u, kMaxBatchJobs) : 1u;
        if (jobs > 1) team_ = std::make_unique<AnswerTeam>(answerer_, jobs - 1);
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
    LineAnswerer answerer_;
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
            answerer_.answerTooLong(++lineNumber_, answers_);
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
            answerer_.answer(std::string_view(buffer + line.begin, line.length), line.number, answers_);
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

void runBatch(int inputFd, int outputFd, const BatchOptions& options) { BatchRunner(inputFd, outputFd, options).run(); }
