/*
 * Shares a round of lines between the calling thread and its helpers, each taking the next block
 * number from one counter until none is left. Every block has its own text, so the answers keep
 * the input's order whoever wrote them. The round, counter and failure are shared, so calls to
 * answer must not overlap.
 */
#include "cli/AnswerTeam.h"

#include <algorithm>
#include <string_view>

AnswerTeam::AnswerTeam(const LineAnswerer& answerer, unsigned helpers)
    : answerer_(answerer), mode_(currentFloatMode()) {
    threads_.reserve(helpers);
    try {
        for (unsigned i = 0; i < helpers; ++i) threads_.emplace_back([this] { help(); });
    } catch (...) {
        // The destructor does not run when a constructor throws, and destroying a joinable thread
        // ends the program.
        stop();
        throw;
    }
}

AnswerTeam::~AnswerTeam() { stop(); }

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
    // Held back until the helpers finish, as they still use the caller's lines and blocks.
    std::exception_ptr failure;
    try {
        answerBlocks(round);
    } catch (...) {
        failure = std::current_exception();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // Closed before waiting, so a helper that wakes late cannot join and touch blocks after the
    // return.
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
        // The last block may be short: with 300 lines, block 2 covers 256 to 299, not up to 383.
        const std::size_t end = std::min(round.count, (block + 1) * kLinesPerBlock);
        for (std::size_t i = block * kLinesPerBlock; i < end; ++i) {
            answerer_.answerLine(std::string_view(round.input + lines[i].begin, lines[i].length), lines[i].number, out);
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
            // Comparing with seen keeps a helper that ran out of blocks from rejoining a round the
            // caller still has open.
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
            // Only the first helper failure is kept; answer prefers its own.
            if (failure && !failure_) failure_ = failure;
            last = --answering_ == 0;
        }
        if (last) done_.notify_one();
    }
}

void AnswerTeam::stop() {
    {
        // Without the lock, a helper between its test and its sleep could miss the wake-up, and
        // join would hang.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}
