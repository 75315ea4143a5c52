#pragma once
// Result texts computed from the exact value of a single, with big integers:
// the value rounded at its N-th significant digit, halves away from zero,
// N = min(E + decimals, 7), E the decimal exponent (10^(E-1) <= |v| < 10^E).
// Fixed form with exactly `decimals` decimals, or "d.dddddd" "E" exponent
// once the rounded value reaches ten million. Valid for |v| < 10^18.

#include <cstdint>
#include <string>

namespace oracle {

inline constexpr int kResultPrecision = 7;

// Exact decimal rounding with GMP integers.
//   (0x3E000000 = 0.125, 2, '.') -> "0.13";   (0x4B3C614E = 12345678, 0, ',') -> "1,234568E7"
std::string exactResultText(std::uint32_t singleBits, int decimals, char mark);

// The same rule with 64- and 128-bit integers only, fast enough to run over
// every single. Accepts magnitudes below 10^18 and decimals 0 .. 2.
class FastResultText {
public:
    FastResultText();
    // Writes the text (no terminator) to `out`, which holds at least 32 bytes;
    // returns its length.
    std::size_t format(std::uint32_t singleBits, int decimals, char mark, char* out) const;
    // Bit pattern of the largest single below 10^18.
    std::uint32_t lastBelowLimit() const { return thresholds_[kLargestPower - kSmallestPower + 1] - 1; }

private:
    static constexpr int kSmallestPower = -3;
    static constexpr int kLargestPower = 17;
    // thresholds_[i]: bits of the smallest positive single >= 10^(kSmallestPower + i),
    // for powers kSmallestPower .. kLargestPower + 1.
    std::uint32_t thresholds_[kLargestPower - kSmallestPower + 2];
};

}  // namespace oracle
