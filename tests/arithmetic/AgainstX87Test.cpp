// The software extended arithmetic against the x87 unit, operation by
// operation: for every operation, the same operands through both, comparing
// the result's bits and the six status flags.
//
// Per operation:
//   - every boundary value (and every pair of them, for operations of two
//     operands) under both of the program's control words;
//   - VOLTIRA_ARITHMETIC_CASES random cases (default 10,000,000) under each
//     of the program's control words, programFloatMode and
//     conversionFloatMode;
//   - a tenth of that under each of the other eleven settings of precision
//     (24, 53 or 64 bits) and rounding (nearest, down, up, toward zero).
// VOLTIRA_ARITHMETIC_THREADS (default 1) shares the cases among threads, and
// VOLTIRA_ARITHMETIC_SEED (default 20240611) picks the operands.

#include "Operations.h"
#include "calc/FloatMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::uint64_t environmentNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return std::strtoull(text, nullptr, 10);
}

// What one run of cases found: how many, how many differed, the first few.
class Findings {
public:
    void add(Operation operation, const Operands& operands, const Outcome& x87, const Outcome& soft,
             FloatControlWord control) {
        std::lock_guard<std::mutex> guard(lock_);
        if (shown_.size() < 10) {
            char word[16];
            std::snprintf(word, sizeof word, "0x%04X", static_cast<unsigned>(control));
            shown_.push_back(describeCase(operation, operands) + " under " + word + "\n  x87:      " +
                             describeOutcome(operation, x87) + "\n  software: " + describeOutcome(operation, soft));
        }
    }
    void report() const {
        for (const std::string& text : shown_) ADD_FAILURE() << text;
    }

private:
    std::mutex lock_;
    std::vector<std::string> shown_;
};

// Runs one case through both; true when they agree.
bool agree(Operation operation, const Operands& operands, FloatControlWord control, Findings& findings) {
    const Outcome x87 = runOnX87(operation, operands, control);
    const Outcome soft = runInSoftware(operation, operands, control);
    if (x87 == soft) return true;
    findings.add(operation, operands, x87, soft, control);
    return false;
}

// `cases` random cases of one operation under one control word, shared
// among threads; returns the number of differences.
std::uint64_t runRandomCases(Operation operation, FloatControlWord control, std::uint64_t cases, std::uint64_t seed,
                             unsigned threads, Findings& findings) {
    std::atomic<std::uint64_t> differences{0};
    auto work = [&](unsigned part) {
        OperandSource source(seed + part);
        const std::uint64_t share = cases / threads + (part < cases % threads ? 1 : 0);
        std::uint64_t local = 0;
        for (std::uint64_t i = 0; i < share; ++i) {
            if (!agree(operation, drawOperands(operation, source), control, findings)) ++local;
        }
        differences += local;
    };
    std::vector<std::thread> pool;
    for (unsigned part = 1; part < threads; ++part) pool.emplace_back(work, part);
    work(0);
    for (std::thread& thread : pool) thread.join();
    return differences;
}

// Every boundary value, or every pair of them, under one control word.
std::uint64_t runBoundaryCases(Operation operation, FloatControlWord control, Findings& findings,
                               std::uint64_t& count) {
    const std::vector<ExtendedBits>& values = OperandSource::boundaries();
    std::uint64_t differences = 0;
    auto run = [&](const Operands& operands) {
        ++count;
        if (!agree(operation, operands, control, findings)) ++differences;
    };
    switch (operation) {
    case Operation::Add:
    case Operation::Subtract:
    case Operation::Multiply:
    case Operation::Divide:
    case Operation::Compare:
        for (const ExtendedBits& a : values) {
            for (const ExtendedBits& b : values) run({a, b, 0});
        }
        break;
    case Operation::FromSingle: {
        const std::uint32_t singles[] = {0x00000000u, 0x80000000u, 0x00000001u, 0x007FFFFFu, 0x00800000u,
                                         0x7F7FFFFFu, 0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFC00001u,
                                         0x7F800001u, 0xFFBFFFFFu, 0x3F800000u, 0x3DCCCCCDu};
        for (const std::uint32_t single : singles) run({{0, 0}, {0, 0}, single});
        break;
    }
    case Operation::FromInteger:
        for (const std::uint64_t integer : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{9},
                                            std::uint64_t{1} << 63, ~std::uint64_t{0}, 9999999999999999999u})
            run({{0, 0}, {0, 0}, integer});
        break;
    default:
        for (const ExtendedBits& a : values) run({a, {0, 0}, 0});
        break;
    }
    return differences;
}

// Every precision and rounding setting other than the program's own.
std::vector<FloatControlWord> otherSettings() {
    std::vector<FloatControlWord> words;
    for (const unsigned precision : {0x0000u, 0x0200u, 0x0300u}) {
        for (const unsigned rounding : {0x0000u, 0x0400u, 0x0800u, 0x0C00u}) {
            const auto word = static_cast<FloatControlWord>(0x1000 | precision | rounding | kAllFaultMasks);
            if ((word & (kPrecisionField | kRoundingField)) != (programFloatMode & (kPrecisionField | kRoundingField)))
                words.push_back(word);
        }
    }
    return words;
}

class SoftwareArithmeticAgainstX87 : public ::testing::TestWithParam<Operation> {};

TEST_P(SoftwareArithmeticAgainstX87, GivesTheUnitsBitsAndFlags) {
    const Operation operation = GetParam();
    const std::uint64_t cases = environmentNumber("VOLTIRA_ARITHMETIC_CASES", 10000000);
    const auto threads =
        static_cast<unsigned>(std::max<std::uint64_t>(1, environmentNumber("VOLTIRA_ARITHMETIC_THREADS", 1)));
    const std::uint64_t seed =
        environmentNumber("VOLTIRA_ARITHMETIC_SEED", 20240611) * 1000 + static_cast<std::uint64_t>(operation) * 100;
    Findings findings;
    std::uint64_t total = 0;
    std::uint64_t differences = 0;
    const auto start = std::chrono::steady_clock::now();

    struct Run {
        FloatControlWord word;
        std::uint64_t cases;
    };
    std::vector<Run> runs = {{programFloatMode, cases}, {conversionFloatMode, cases}};
    for (const FloatControlWord word : otherSettings()) runs.push_back({word, cases / 10});

    std::uint64_t boundaryCount = 0;
    for (const FloatControlWord word : {programFloatMode, conversionFloatMode})
        differences += runBoundaryCases(operation, word, findings, boundaryCount);
    total += boundaryCount;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        differences += runRandomCases(operation, runs[i].word, runs[i].cases, seed + i * 16, threads, findings);
        total += runs[i].cases;
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%-15s %llu cases (%llu boundary, %llu random under each program word, %llu under each of %zu other settings), "
        "%llu differences, %.1f s\n",
        operationName(operation), static_cast<unsigned long long>(total),
        static_cast<unsigned long long>(boundaryCount), static_cast<unsigned long long>(cases),
        static_cast<unsigned long long>(cases / 10), runs.size() - 2, static_cast<unsigned long long>(differences),
        seconds);
    findings.report();
    EXPECT_EQ(differences, 0u) << "of " << total << " cases of " << operationName(operation);
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, SoftwareArithmeticAgainstX87, ::testing::ValuesIn(kAllOperations),
                         [](const ::testing::TestParamInfo<Operation>& operation) {
                             return std::string(operationName(operation.param));
                         });

}  // namespace
