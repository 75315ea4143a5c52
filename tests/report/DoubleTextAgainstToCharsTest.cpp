// The number texts of the sheet and the plot against the C++ library's own
// std::to_chars (libstdc++'s, where it has the floating-point forms): the
// same bytes on millions of seeded numbers, in every form the programs use.
// Random bit patterns reach every exponent, subnormals and the ends of the
// range; the sheet's realistic figures (volts, milliamperes, ohms, watts
// from 1e-6 to 1e7) and short decimals near the rounding ties are where the
// texts are read. VOLTIRA_DOUBLE_TEXT_CASES sets the random bit patterns
// (default 1,000,000); the other tables take a fixed share of it.

#include "report/DoubleText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <random>
#include <string>

namespace {

long casesFromEnvironment() {
    const char* text = std::getenv("VOLTIRA_DOUBLE_TEXT_CASES");
    const long cases = text != nullptr ? std::atol(text) : 0;
    return cases > 0 ? cases : 1000000;
}

const long kCases = casesFromEnvironment();

// The number's bits in hex, for the failure messages.
std::string bitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(bits));
    return text;
}

std::string library(double value) {
    char digits[400];
    return std::string(digits, std::to_chars(digits, std::end(digits), value).ptr);
}

std::string library(float value) {
    char digits[400];
    return std::string(digits, std::to_chars(digits, std::end(digits), value).ptr);
}

std::string library(double value, std::chars_format format, int precision) {
    char digits[1200];
    return std::string(digits, std::to_chars(digits, std::end(digits), value, format, precision).ptr);
}

// Counts the differences and reports the first few with both texts.
class Comparison {
public:
    void check(const std::string& ours, const std::string& theirs, double value, const char* form, int precision) {
        if (ours == theirs) return;
        ++differences_;
        if (differences_ <= 10) {
            ADD_FAILURE() << form << " " << precision << " of " << bitsOf(value) << ": ours \"" << ours
                          << "\", to_chars \"" << theirs << "\"";
        }
    }

    // Every form the programs use, and its neighbours: shortest, fixed with
    // 0..15 decimals (the sheet goes to 14, the plot to 12), scientific with
    // 0..17 (the sheet's 4..11), general with 6 and 9. For the random bit
    // patterns the precisions are drawn, one of each form per number.
    void allForms(double value, std::mt19937_64& random, bool everyPrecision) {
        check(shortestText(value), library(value), value, "shortest", 0);
        check(generalText(value, 6), library(value, std::chars_format::general, 6), value, "general", 6);
        check(generalText(value, 9), library(value, std::chars_format::general, 9), value, "general", 9);
        if (everyPrecision) {
            for (int decimals = 0; decimals <= 15; ++decimals) {
                check(fixedText(value, decimals), library(value, std::chars_format::fixed, decimals), value, "fixed",
                      decimals);
            }
            for (int precision = 0; precision <= 17; ++precision) {
                check(scientificText(value, precision), library(value, std::chars_format::scientific, precision), value,
                      "scientific", precision);
            }
        } else {
            const int decimals = static_cast<int>(random() % 16);
            const int precision = static_cast<int>(random() % 18);
            check(fixedText(value, decimals), library(value, std::chars_format::fixed, decimals), value, "fixed",
                  decimals);
            check(scientificText(value, precision), library(value, std::chars_format::scientific, precision), value,
                  "scientific", precision);
        }
    }

    long differences() const { return differences_; }

private:
    long differences_ = 0;
};

double randomFinite(std::mt19937_64& random) {
    for (;;) {
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) return value;
    }
}

TEST(DoubleTextAgainstToCharsTest, RandomBitPatterns) {
    std::mt19937_64 random(20261215);
    Comparison comparison;
    for (long i = 0; i < kCases; ++i) comparison.allForms(randomFinite(random), random, false);
    EXPECT_EQ(comparison.differences(), 0);
}

TEST(DoubleTextAgainstToCharsTest, TheSheetsRangesInEveryPrecision) {
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> decades(-6, 7);
    Comparison comparison;
    for (long i = 0; i < kCases / 5; ++i) {
        double value = std::pow(10.0, decades(random));
        if (random() % 2 == 0) value = -value;
        comparison.allForms(value, random, true);
    }
    EXPECT_EQ(comparison.differences(), 0);
}

// Short decimals (a few digits at some power of ten) and binary fractions
// with a 5 where the rounding falls: the ties and near-ties of every form.
TEST(DoubleTextAgainstToCharsTest, NearTheRoundingTies) {
    std::mt19937_64 random(20261217);
    Comparison comparison;
    for (long i = 0; i < kCases / 5; ++i) {
        const double digits = static_cast<double>(random() % 100000);
        const int power = static_cast<int>(random() % 16) - 8;
        comparison.allForms(digits * std::pow(10.0, power), random, true);
        const double fraction =
            std::ldexp(static_cast<double>(random() % (1u << 20)), -static_cast<int>(random() % 24));
        comparison.allForms(fraction, random, true);
    }
    EXPECT_EQ(comparison.differences(), 0);
}

TEST(DoubleTextAgainstToCharsTest, SinglesShortestAndAsNineDigits) {
    std::mt19937_64 random(20261218);
    long differences = 0;
    for (long i = 0; i < 2 * kCases; ++i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(random());
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        const std::string ours = shortestText(value);
        const std::string nine = generalText(static_cast<double>(value), 9);
        const std::string theirs = library(value);
        const std::string theirsNine = library(static_cast<double>(value), std::chars_format::general, 9);
        if (ours != theirs || nine != theirsNine) {
            if (++differences <= 10) {
                ADD_FAILURE() << "single 0x" << std::hex << bits << std::dec << ": shortest ours \"" << ours
                              << "\", to_chars \"" << theirs << "\"; nine digits ours \"" << nine << "\", to_chars \""
                              << theirsNine << "\"";
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST(DoubleTextAgainstToCharsTest, ReadingAgreesWithFromChars) {
    std::mt19937_64 random(20261219);
    const char* const pieces[] = {"0", "1", "9", "5", ".", "e", "E", "-", "+", "12", "e-", "e+3", "00", " ", "x"};
    long differences = 0;
    for (int i = 0; i < 300000; ++i) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < count; ++k) text += pieces[random() % std::size(pieces)];
        if (i % 3 == 0) text = library(randomFinite(random));
        double value = 0;
        const char* end = text.data() + text.size();
        const std::from_chars_result read = std::from_chars(text.data(), end, value);
        const bool accepted = read.ec == std::errc() && read.ptr == end && std::isfinite(value);
        const std::optional<double> ours = readDoubleText(text);
        const bool same = ours.has_value() == accepted && (!accepted || bitsOf(*ours) == bitsOf(value));
        if (!same && ++differences <= 10) {
            ADD_FAILURE() << "'" << text << "': from_chars " << (accepted ? library(value) : "refused") << ", ours "
                          << (ours ? library(*ours) : "refused");
        }
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
