#pragma once
// The threads that answer a batch's lines beside the calling thread, a block
// of lines each in turn, so that several jobs give the same answers in the
// same order as one.

#include "calc/FloatMode.h"
#include "cli/Batch.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Lines that one thread answers in one go. Small enough that two threads
// share a round evenly, large enough that taking the next block costs
// nothing beside answering it.
inline constexpr std::size_t kLinesPerBlock = 128;

// One complete input line, where it lies in the input buffer, and its number.
struct PendingLine {
    std::size_t begin;
    std::size_t length;
    std::uint64_t number;
};

// One block's answers, alone on its cache line: a thread appending to its
// block would otherwise keep taking the line from the thread appending to
// the next one.
struct alignas(64) AnsweredBlock {
    std::string text;
};

// Each helper computes under the calling thread's floating-point mode, set
// when it starts (the unit's mode belongs to a thread, and a new thread's is
// the system's default, which on Windows rounds to 53 bits).
//
// A round is open while blocks remain to be taken. A helper joins the round
// that is open when it wakes, or none: the calling thread never waits for a
// helper that the system has not yet run, only for those still answering a
// block they took.
class AnswerTeam {
public:
    // Starts `helpers` threads that answer with `answerer` (which must stay
    // alive as long as the team).
    AnswerTeam(const LineAnswerer& answerer, unsigned helpers);
    ~AnswerTeam();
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
