#pragma once
// What a 32-bit single is, read from its bits: no floating-point operation
// takes part, so no status flag is raised and every processor agrees.

#include <cstdint>
#include <cstring>
#include <limits>

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "float must be the IEEE single format");

inline std::uint32_t singleBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline bool isNaNSingle(float value) { return (singleBits(value) & 0x7FFFFFFFu) > 0x7F800000u; }
inline bool isInfiniteSingle(float value) { return (singleBits(value) & 0x7FFFFFFFu) == 0x7F800000u; }

// value > 0, false for a NaN:   1e-45f -> true;   +0, -0, -1 -> false
inline bool isAboveZeroSingle(float value) {
    const std::uint32_t bits = singleBits(value);
    return bits != 0 && bits <= 0x7F800000u;
}

// value >= 0, false for a NaN:   +0, -0 -> true;   -1e-45f -> false
inline bool isAtLeastZeroSingle(float value) {
    return isAboveZeroSingle(value) || (singleBits(value) & 0x7FFFFFFFu) == 0;
}
