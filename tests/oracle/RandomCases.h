#pragma once
// Reproducible random entry texts, designs and singles for the differential
// and property tests. The generator is written out here (SplitMix64) so that
// the same seed gives the same cases with every standard library.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace oracle {

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    std::uint64_t below(std::uint64_t bound);  // 0 .. bound - 1
    long between(long low, long high);         // low .. high
    bool chance(double probability);
    double uniform(double low, double high);
    double logUniform(double low, double high);  // both > 0
    template <class T>
    const T& pick(const std::vector<T>& items) {
        return items[below(items.size())];
    }

private:
    std::uint64_t state_;
};

// Entry texts of several kinds, written with `mark` as decimal separator.
class EntryTextGenerator {
public:
    explicit EntryTextGenerator(SplitMix64& random) : random_(random) {}

    // A number in [low, high] as someone would type it: fixed with 0 .. 4
    // decimals, sometimes in exponent form, with a "+" or blanks now and then.
    std::string realistic(double low, double high, char mark, bool logScale = false);
    // Zeros of both signs, denormals, the single and extended limits, long and
    // odd but valid forms.
    std::string boundary(char mark);
    // Texts that are mostly not numbers: random characters, broken numbers,
    // stray signs, blanks and marks, "%" and "'".
    std::string junk(char mark);
    // The exact decimal halfway between two neighbouring singles, or a text
    // just beside it: the traps of rounding twice.
    std::string nearTie(char mark);
    // Many digits, with or without a mark and an exponent.
    std::string longDigits(char mark);
    // Any of the above.
    std::string any(char mark);

private:
    std::string decorate(std::string text);
    SplitMix64& random_;
};

struct DesignCase {
    std::array<std::string, 8> texts;  // E1 .. E8
    char mark;
    const char* family;
};

// A design from a weighted mix of families: realistic regulators, realistic
// ones with one odd entry, entries out of range, and families built to drive
// the calculation into each of its faults.
DesignCase randomDesign(SplitMix64& random);

// Replaces '.' by `mark`.
std::string withMark(std::string text, char mark);

}  // namespace oracle
