#pragma once
// Operands for comparing the two extended arithmetics, in the manner of
// TestFloat: values at the boundaries of the format (zeros of both signs, the
// smallest and largest denormals and normals, powers of two and their
// neighbours, infinities, NaNs) and random values whose exponents crowd where
// results overflow, underflow and go denormal, and whose significands are
// built from runs of ones and zeros so that results land on and next to the
// rounding ties of 24, 53 and 64 bits. Seeded: the same seed gives the same
// operands on every machine.

#include "calc/ExtendedFormat.h"
#include "calc/WideInteger.h"

#include <cstdint>
#include <vector>

// A fast generator with a fully specified sequence (splitmix64).
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // A number in [0, bound): the high half of a 64 x 64-bit product, which
    // is cheaper than a remainder.
    std::uint64_t below(std::uint64_t bound) { return wide::multiply(next(), bound).high; }

private:
    std::uint64_t state_;
};

class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed);

    // One extended operand.
    ExtendedBits extended();
    // A second operand for a binary operation with `first`: often of a
    // nearby exponent, so that sums cancel and results straddle ties.
    ExtendedBits partner(const ExtendedBits& first);
    // A single (bits), for the widening to extended.
    std::uint32_t single();
    // An integer for the conversion to extended.
    std::uint64_t integer();
    // An extended value near the single format's rounding points, range
    // limits and denormal range, for the narrowing to a single.
    ExtendedBits nearSingle();

    // The named boundary values, also used on their own by the tests.
    static const std::vector<ExtendedBits>& boundaries();

private:
    std::uint64_t significand();
    std::uint16_t exponentField();

    SeededRandom random_;
};
