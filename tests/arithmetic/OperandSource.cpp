#include "OperandSource.h"

namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

std::vector<ExtendedBits> makeBoundaries() {
    std::vector<ExtendedBits> values;
    const std::uint64_t significands[] = {
        kTop,
        kTop | 1,
        kTop | 2,
        ~std::uint64_t{0},
        ~std::uint64_t{0} - 1,
        0xC000000000000000u,  // 1.5
        0x8000008000000000u,  // a tie at 24 bits
        0x8000000000000400u,  // a tie at 53 bits
        0x8000007FFFFFFFFFu,
        0x8000008000000001u,
        0xFFFFFF8000000000u,
        0xFFFFFFFFFFFFF800u,
    };
    const std::uint16_t exponents[] = {
        1, 2, 64, 0x3F69, 0x3F6A, 0x3F80, 0x3F81, 0x3FFE, 0x3FFF, 0x4000, 0x403E, 0x407E, 0x407F, 0x7FFD, 0x7FFE,
    };
    for (const std::uint16_t sign : {std::uint16_t{0}, std::uint16_t{0x8000}}) {
        values.push_back({0, sign});  // zero
        values.push_back({1, sign});  // smallest denormal
        values.push_back({2, sign});
        values.push_back({0x7FFFFFFFFFFFFFFFu, sign});                                       // largest denormal
        values.push_back({0x4000000000000000u, sign});                                       // half the smallest normal
        values.push_back({kTop, static_cast<std::uint16_t>(sign | 0x7FFF)});                 // infinity
        values.push_back({0xC000000000000000u, static_cast<std::uint16_t>(sign | 0x7FFF)});  // quiet NaNs
        values.push_back({0xC000000000000001u, static_cast<std::uint16_t>(sign | 0x7FFF)});
        values.push_back({0xFFFFFFFFFFFFFFFFu, static_cast<std::uint16_t>(sign | 0x7FFF)});
        for (const std::uint16_t exponent : exponents) {
            for (const std::uint64_t significand : significands) {
                values.push_back({significand, static_cast<std::uint16_t>(sign | exponent)});
            }
        }
    }
    return values;
}

}  // namespace

OperandSource::OperandSource(std::uint64_t seed) : random_(seed) {}

const std::vector<ExtendedBits>& OperandSource::boundaries() {
    static const std::vector<ExtendedBits> values = makeBoundaries();
    return values;
}

// Significands: random bits, runs of ones and zeros, and values next to
// powers of two and to the ties of each precision.
std::uint64_t OperandSource::significand() {
    const std::uint64_t r = random_.next();
    switch (random_.below(8)) {
    case 0:
    case 1:
    case 2: return r | kTop;
    case 3: {  // runs: a few random ranges of bits flipped in zeros or ones
        std::uint64_t bits = random_.below(2) != 0 ? ~std::uint64_t{0} : 0;
        for (std::uint64_t runs = 1 + random_.below(4); runs > 0; --runs) {
            const unsigned from = static_cast<unsigned>(random_.below(64));
            const unsigned length = 1 + static_cast<unsigned>(random_.below(64 - from));
            const std::uint64_t mask = length == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << length) - 1) << from;
            bits ^= mask;
        }
        return bits | kTop;
    }
    case 4: {  // next to a power of two, from above or below
        const std::uint64_t k = random_.below(4);
        return random_.below(2) != 0 ? kTop + k : ~std::uint64_t{0} - k;
    }
    case 5: {  // at or next to a tie of 24 or 53 bits
        const int drop = random_.below(2) != 0 ? 40 : 11;
        const std::uint64_t kept = (r | kTop) & ~((std::uint64_t{1} << drop) - 1);
        const std::uint64_t tie = std::uint64_t{1} << (drop - 1);
        const std::uint64_t offset = random_.below(3);
        return kept | (random_.below(2) != 0 ? tie + offset : tie - offset);
    }
    case 6: {  // few significant bits: exact products and sums with ties at 64 bits
        const unsigned bits = 1 + static_cast<unsigned>(random_.below(40));
        return (r << (64 - bits)) | kTop;
    }
    default: return (r >> random_.below(64)) | kTop;
    }
}

// Exponent fields crowding near 1, near the ends of the range and near the
// single format's limits.
std::uint16_t OperandSource::exponentField() {
    const std::uint64_t r = random_.next();
    switch (random_.below(10)) {
    case 0: return static_cast<std::uint16_t>(r % 0x7FFF);
    case 1:
    case 2: return static_cast<std::uint16_t>(1 + r % 80);              // near the denormals
    case 3: return static_cast<std::uint16_t>(0x7FFE - r % 80);         // near overflow
    case 4: return static_cast<std::uint16_t>(0x3FFF - 150 + r % 40);   // near the single denormals
    case 5: return static_cast<std::uint16_t>(0x3FFF + 110 + r % 30);   // near the single maximum
    default: return static_cast<std::uint16_t>(0x3FFF - 70 + r % 140);  // near 1
    }
}

ExtendedBits OperandSource::extended() {
    const std::uint16_t sign = random_.below(2) != 0 ? 0x8000 : 0;
    switch (random_.below(32)) {
    case 0:
    case 1:
    case 2: {
        const auto& table = boundaries();
        return table[random_.below(table.size())];
    }
    case 3:
    case 4: {  // denormals with any number of leading zeros
        const std::uint64_t bits = significand() >> (1 + random_.below(63));
        return {bits, sign};
    }
    case 5:  // quiet NaN with a random payload
        return {random_.next() | 0xC000000000000000u, static_cast<std::uint16_t>(sign | 0x7FFF)};
    case 6: {  // rarer encodings: signalling NaN, pseudo-denormal, unnormal, pseudo-infinity
        switch (random_.below(4)) {
        case 0: return {(random_.next() & 0x3FFFFFFFFFFFFFFFu) | kTop | 1, static_cast<std::uint16_t>(sign | 0x7FFF)};
        case 1: return {random_.next() | kTop, sign};
        case 2: return {random_.next() >> 1, static_cast<std::uint16_t>(sign | exponentField())};
        default: return {random_.next() >> 1, static_cast<std::uint16_t>(sign | 0x7FFF)};
        }
    }
    default: return {significand(), static_cast<std::uint16_t>(sign | exponentField())};
    }
}

ExtendedBits OperandSource::partner(const ExtendedBits& first) {
    switch (random_.below(32)) {
    case 0: return first;  // x - x, x / x, two equal NaNs
    case 1: return {first.significand, static_cast<std::uint16_t>(first.signExponent ^ 0x8000)};  // x + -x
    default: break;
    }
    if (random_.below(2) == 0) return extended();
    // An exponent close to the first operand's, so that the two meet within
    // the 64 bits, or a little more than 64 bits away.
    const int firstExponent = first.signExponent & 0x7FFF;
    const int spread = random_.below(4) == 0 ? 70 : 4;
    int exponent = firstExponent + static_cast<int>(random_.below(static_cast<std::uint64_t>(2 * spread + 1))) - spread;
    if (random_.below(8) == 0) {
        // Products and quotients that land next to overflow or next to the denormals.
        const int edge = random_.below(2) != 0 ? 0x7FFE : 1;
        const int nudge = static_cast<int>(random_.below(5)) - 2;
        exponent =
            random_.below(2) != 0 ? edge - firstExponent + 0x3FFF + nudge : firstExponent - edge + 0x3FFF + nudge;
    }
    if (exponent < 1) exponent = 1;
    if (exponent > 0x7FFE) exponent = 0x7FFE;
    const std::uint16_t sign = random_.below(2) != 0 ? 0x8000 : 0;
    std::uint64_t bits = significand();
    if (random_.below(4) == 0) bits = first.significand ^ (random_.next() >> (40 + random_.below(24)));  // nearly equal
    return {bits | kTop, static_cast<std::uint16_t>(sign | exponent)};
}

std::uint32_t OperandSource::single() {
    const std::uint32_t sign = random_.below(2) != 0 ? 0x80000000u : 0;
    const auto r = static_cast<std::uint32_t>(random_.next());
    switch (random_.below(8)) {
    case 0: return sign | (r & 0x007FFFFFu);                           // denormal or zero
    case 1: return sign | 0x7F800000u | (r & 0x007FFFFFu);             // infinity or NaN
    case 2: return sign | (random_.below(2) != 0 ? 0u : 0x7F800000u);  // zero, infinity
    case 3: return sign | (1u + (r & 7));                              // the smallest denormals
    default: return r;
    }
}

std::uint64_t OperandSource::integer() {
    const std::uint64_t r = random_.next();
    switch (random_.below(4)) {
    case 0: return r >> random_.below(64);
    case 1: return r % 20;
    default: return r;
    }
}

ExtendedBits OperandSource::nearSingle() {
    const std::uint16_t sign = random_.below(2) != 0 ? 0x8000 : 0;
    switch (random_.below(4)) {
    case 0: {  // across the single's denormal range and below it
        const auto exponent = static_cast<std::uint16_t>(0x3FFF - 126 - static_cast<int>(random_.below(30)));
        return {significand(), static_cast<std::uint16_t>(sign | exponent)};
    }
    case 1: {  // at the top of the single's range
        const auto exponent = static_cast<std::uint16_t>(0x3FFF + 125 + static_cast<int>(random_.below(4)));
        return {significand(), static_cast<std::uint16_t>(sign | exponent)};
    }
    default: return extended();
    }
}
