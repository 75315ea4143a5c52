// Every non-negative single below 10^18, with 0 and 2 decimals, against exact
// decimal rounding done with 64- and 128-bit integers, by both roads to a
// result text (from the widened value, and from the single's bits). About
// 1.57e9 values and 6.3e9 texts, shared out in blocks among the machine's cores.

#include "ResultTextOracle.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"
#include "calc/ResultText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Singles handed out per claim, 4,194,304 bit patterns each. The roughly 1.57e9 values make some
// 370 blocks, so threads that finish early keep finding work while the shared counter is seldom
// touched.
constexpr std::uint64_t kBlock = std::uint64_t{1} << 22;
constexpr std::size_t kMismatchesKept = 50;

struct Mismatch {
    std::uint32_t bits;
    int decimals;
    std::string library;
    std::string oracle;
};

// Non-negative singles sort in the same order as their bit patterns, so counting an integer from 0
// to the last pattern below the limit visits each value once, zero and denormals included.
TEST(FullFormatSweep, EveryNonNegativeSingleBelow1e18MatchesExactRounding) {
    const oracle::FastResultText exact;
    const std::uint64_t last = exact.lastBelowLimit();
    // The last pattern is itself swept, hence the + 1: a last of 4194303 gives one block, 4194304
    // gives two.
    const std::uint64_t blocks = last / kBlock + 1;

    std::atomic<std::uint64_t> nextBlock{0};
    std::atomic<std::uint64_t> blocksDone{0};
    std::atomic<std::uint64_t> mismatchCount{0};
    std::mutex keptLock;
    std::vector<Mismatch> kept;
    const auto start = std::chrono::steady_clock::now();

    // Runs in each thread until the blocks are used up. The post-increment hands every block
    // number to exactly one thread; each thread stops on its first number past the end.
    auto sweep = [&] {
        // Floating-point control state belongs to a thread, so each worker has to set up its own
        // before calling the library.
        resetFloatUnit();
        char text[32];
        for (std::uint64_t block = nextBlock++; block < blocks; block = nextBlock++) {
            const std::uint64_t first = block * kBlock;
            // Inclusive end, cut at the last pattern because the final block is usually partial.
            // Block 1 runs from 4194304 to 8388607.
            const std::uint64_t end = std::min(first + kBlock - 1, last);
            for (std::uint64_t b = first; b <= end; ++b) {
                const auto bits = static_cast<std::uint32_t>(b);
                float value = 0;
                std::memcpy(&value, &bits, sizeof value);
                for (int decimals : {0, 2}) {
                    const std::size_t length = exact.format(bits, decimals, '.', text);
                    // The extended road and the single's own road (which the
                    // window and voltira-calc take) must both give it.
                    for (const std::string& library :
                         {formatResultText(value, 7, decimals, '.'), formatSingleResultText(value, 7, decimals, '.')}) {
                        // Comparing lengths first keeps memcmp within both texts.
                        if (library.size() != length || std::memcmp(library.data(), text, length) != 0) {
                            ++mismatchCount;
                            std::lock_guard<std::mutex> guard(keptLock);
                            // Every mismatch is counted, but only the first 50 reached are stored,
                            // so a widespread failure cannot exhaust memory.
                            if (kept.size() < kMismatchesKept) {
                                kept.push_back({bits, decimals, library, std::string(text, length)});
                            }
                        }
                    }
                }
            }
            // Each thread uses the value of its own increment, so exactly one of them sees the
            // final count and prints the closing progress line.
            const std::uint64_t done = ++blocksDone;
            if (done % 32 == 0 || done == blocks) {
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                std::printf("sweep: %llu of %llu blocks, %llu mismatches, %.0f s\n",
                            static_cast<unsigned long long>(done), static_cast<unsigned long long>(blocks),
                            static_cast<unsigned long long>(mismatchCount.load()), seconds);
                std::fflush(stdout);
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; at least one worker must run.
    const unsigned threadCount = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < threadCount; ++i) {
        threads.emplace_back(sweep);
    }
    // The workers hold references to this function's locals, and only after the joins may the kept
    // list be read without its lock.
    for (std::thread& thread : threads) {
        thread.join();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Threads append in an unpredictable order; sorting makes the report readable by value.
    std::sort(kept.begin(), kept.end(), [](const Mismatch& a, const Mismatch& b) {
        return a.bits != b.bits ? a.bits < b.bits : a.decimals < b.decimals;
    });
    std::printf(
        "sweep summary: singles 0x00000000 .. 0x%08llX (%llu values), %llu texts, %llu mismatches, "
        "%u threads, %.0f s wall time\n",
        static_cast<unsigned long long>(last), static_cast<unsigned long long>(last + 1),
        static_cast<unsigned long long>(4 * (last + 1)), static_cast<unsigned long long>(mismatchCount.load()),
        threadCount, seconds);
    // ADD_FAILURE does not end the test, so all kept cases are printed.
    for (const Mismatch& m : kept) {
        float value = 0;
        std::memcpy(&value, &m.bits, sizeof value);
        ADD_FAILURE() << "value 0x" << std::hex << m.bits << std::dec << " (" << static_cast<double>(value) << "), "
                      << m.decimals << " decimals: library \"" << m.library << "\", exact rounding \"" << m.oracle
                      << "\"";
    }
    EXPECT_EQ(mismatchCount.load(), 0u);
}

}  // namespace
