/*
 * Formats the bits of a single as decimal text in two separate ways that follow the same rules.
 * exactResultText works on fractions of GMP integers; FastResultText uses 128-bit integers and a
 * table of thresholds that its constructor fills once. Both find the decimal exponent, decide how
 * many digits to keep, round the magnitude with halves away from zero and then lay out fixed or
 * exponent form. A change to a rule in one has to be made in the other as well.
 */
#include "ResultTextOracle.h"

#include <gmp.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace oracle {

namespace {

// Owns one GMP integer. Copying is disabled because two destructors would free the same memory.
class Integer {
public:
    Integer() { mpz_init(value_); }
    explicit Integer(unsigned long value) { mpz_init_set_ui(value_, value); }
    ~Integer() { mpz_clear(value_); }
    Integer(const Integer&) = delete;
    Integer& operator=(const Integer&) = delete;
    mpz_ptr get() { return value_; }
    mpz_srcptr get() const { return value_; }

private:
    mpz_t value_;
};

// Does nothing for zero or negative exponents. Callers use this by passing s to one side of a
// fraction and -s to the other, so that only one side is scaled.
void multiplyByPowerOfTen(Integer& value, long exponent) {
    if (exponent > 0) {
        Integer power;
        mpz_ui_pow_ui(power.get(), 10, static_cast<unsigned long>(exponent));
        mpz_mul(value.get(), value.get(), power.get());
    }
}

// Carries no sign, so a negative value that rounds to zero shows no minus.
std::string zeroText(int decimals, char mark) {
    std::string text = "0";
    if (decimals > 0) {
        text += mark;
        text.append(static_cast<std::size_t>(decimals), '0');
    }
    return text;
}

// value = numerator / denominator; is it below 10^power?
bool belowPowerOfTen(const Integer& numerator, const Integer& denominator, long power) {
    Integer left;
    Integer right;
    mpz_set(left.get(), numerator.get());
    mpz_set(right.get(), denominator.get());
    multiplyByPowerOfTen(left, -power);
    multiplyByPowerOfTen(right, power);
    return mpz_cmp(left.get(), right.get()) < 0;
}

std::string integerDigits(const Integer& value) {
    std::string digits(mpz_sizeinbase(value.get(), 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, value.get());
    digits.resize(std::char_traits<char>::length(digits.data()));
    return digits;
}

constexpr std::uint64_t kPowersOfTen[] = {1ull,
                                          10ull,
                                          100ull,
                                          1000ull,
                                          10000ull,
                                          100000ull,
                                          1000000ull,
                                          10000000ull,
                                          100000000ull,
                                          1000000000ull,
                                          10000000000ull,
                                          100000000000ull,
                                          1000000000000ull,
                                          10000000000000ull,
                                          100000000000000ull,
                                          1000000000000000ull,
                                          10000000000000000ull,
                                          100000000000000000ull,
                                          1000000000000000000ull};

struct SingleParts {
    bool negative;
    std::uint32_t exponentField;
    std::uint64_t significand;  // value = significand * 2^exponent
    int exponent;
};

// Zero and denormals keep the bare fraction at 2^-149; others get the hidden bit. 0x3F800000 gives
// 0x800000 * 2^-23 = 1. Infinities and NaN are not told apart here, so callers rule them out by
// the exponent field or the magnitude.
SingleParts splitSingle(std::uint32_t bits) {
    SingleParts parts{};
    parts.negative = (bits >> 31) != 0;
    parts.exponentField = (bits >> 23) & 0xFFu;
    std::uint32_t fraction = bits & 0x7FFFFFu;
    if (parts.exponentField == 0) {
        parts.significand = fraction;
        parts.exponent = -149;
    } else {
        parts.significand = fraction | 0x800000u;
        parts.exponent = static_cast<int>(parts.exponentField) - 150;
    }
    return parts;
}

}  // namespace

std::string exactResultText(std::uint32_t singleBits, int decimals, char mark) {
    const SingleParts parts = splitSingle(singleBits);
    if (parts.exponentField == 0xFF || decimals < 0) {
        throw std::logic_error("exactResultText: no finite single or negative decimals");
    }
    if (parts.significand == 0) {
        return zeroText(decimals, mark);
    }

    // The magnitude as the exact fraction numerator / denominator.
    Integer numerator(parts.significand);
    Integer denominator(1);
    // The power of two goes to whichever side keeps both integers whole.
    if (parts.exponent >= 0) {
        mpz_mul_2exp(numerator.get(), numerator.get(), static_cast<mp_bitcnt_t>(parts.exponent));
    } else {
        mpz_mul_2exp(denominator.get(), denominator.get(), static_cast<mp_bitcnt_t>(-parts.exponent));
    }

    // E with 10^(E-1) <= |v| < 10^E: start from an estimate, settle exactly.
    long e = static_cast<long>(
                 std::floor(std::log10(static_cast<double>(parts.significand)) + parts.exponent * std::log10(2.0))) +
             1;
    while (!belowPowerOfTen(numerator, denominator, e)) {
        ++e;
    }
    while (belowPowerOfTen(numerator, denominator, e - 1)) {
        --e;
    }
    if (e > 18) {
        throw std::logic_error("exactResultText: magnitude of 10^18 or more");
    }

    // E digits before the mark plus the decimals, capped by the precision. At -1 or less the value
    // is under a tenth of the last place and shows as zero. At 0 it can still round up: 0.007 with
    // two decimals has E = -2, scales to 0.7 and gives 0.01.
    const long kept = std::min<long>(e + decimals, kResultPrecision);
    if (kept < 0) {
        return zeroText(decimals, mark);
    }
    // q = |v| / 10^s rounded to an integer, halves away from zero.
    const long s = e - kept;
    Integer quotientNumerator;
    Integer quotientDenominator;
    mpz_set(quotientNumerator.get(), numerator.get());
    mpz_set(quotientDenominator.get(), denominator.get());
    multiplyByPowerOfTen(quotientNumerator, -s);
    multiplyByPowerOfTen(quotientDenominator, s);
    Integer q;
    Integer remainder;
    mpz_fdiv_qr(q.get(), remainder.get(), quotientNumerator.get(), quotientDenominator.get());
    // Doubling the remainder compares it with one half without a fraction. The sign is handled
    // apart, so rounding up here means away from zero.
    mpz_mul_2exp(remainder.get(), remainder.get(), 1);
    if (mpz_cmp(remainder.get(), quotientDenominator.get()) >= 0) {
        mpz_add_ui(q.get(), q.get(), 1);
    }
    if (mpz_sgn(q.get()) == 0) {
        return zeroText(decimals, mark);
    }

    std::string text = parts.negative ? "-" : "";
    std::string digits = integerDigits(q);
    // Taken from the digits of q, not from E, because rounding can add a digit: 9.996 at two
    // decimals becomes 1000 hundredths, one more place than E says.
    const long roundedExponent = static_cast<long>(digits.size()) + s;  // decimal exponent of q * 10^s
    // More integer places than the precision covers call for the exponent form. q is not zero
    // here, so stripping zeros leaves at least one digit.
    if (roundedExponent > kResultPrecision) {
        digits.erase(digits.find_last_not_of('0') + 1);
        text += digits[0];
        if (digits.size() > 1) {
            text += mark;
            text.append(digits, 1, std::string::npos);
        }
        return text + "E" + std::to_string(roundedExponent - 1);
    }
    // Fixed form: q * 10^(s + decimals) is the text without its separator.
    multiplyByPowerOfTen(q, s + decimals);
    digits = integerDigits(q);
    // Guarantees a digit before the mark: q = 5 at two decimals is padded to "005" and becomes
    // "0.05".
    if (digits.size() < static_cast<std::size_t>(decimals) + 1) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    const std::size_t integerLength = digits.size() - static_cast<std::size_t>(decimals);
    text.append(digits, 0, integerLength);
    if (decimals > 0) {
        text += mark;
        text.append(digits, integerLength, std::string::npos);
    }
    return text;
}

namespace {

// 128-bit products keep value * 2^64 exact for every single below 10^18.
__extension__ typedef unsigned __int128 UInt128;

// Is the positive finite single `bits` at least 10^power (-3 <= power <= 18)?
bool singleAtLeastPowerOfTen(std::uint32_t bits, int power) {
    const SingleParts parts = splitSingle(bits);
    if (parts.exponent > 40) {
        return true;  // at least 2^40 * 2^23 > 10^18
    }
    // Also protects the last product: below 1 the scaled value is under 2^64, so multiplying by up
    // to 1000 fits in 128 bits.
    if (power < 0 && bits >= 0x3F800000u) {
        return true;  // at least 1
    }
    if (parts.exponent < -64) {
        return false;  // below 2^24 * 2^-65 = 2^-41 < 10^-3
    }
    // The tests above limit the shift to 0 .. 104, and a 24-bit significand shifted by 104 just
    // fits in 128 bits.
    const UInt128 scaled = UInt128{parts.significand} << (parts.exponent + 64);  // value * 2^64
    if (power >= 0) {
        return scaled >= (UInt128{kPowersOfTen[power]} << 64);
    }
    return scaled * kPowersOfTen[-power] >= (UInt128{1} << 64);
}

// Collects digits from the last to the first, then reverses them. The loop runs at least once, so
// 0 gives "0". No terminator is written; callers go by the returned length.
std::size_t writeDigits(std::uint64_t value, char* out) {
    char reversed[24];
    std::size_t length = 0;
    do {
        reversed[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (std::size_t i = 0; i < length; ++i) {
        out[i] = reversed[length - 1 - i];
    }
    return length;
}

std::size_t writeZero(int decimals, char mark, char* out) {
    out[0] = '0';
    if (decimals == 0) {
        return 1;
    }
    out[1] = mark;
    for (int i = 0; i < decimals; ++i) {
        out[2 + i] = '0';
    }
    return 2 + static_cast<std::size_t>(decimals);
}

}  // namespace

// Positive singles sort in the same order as their bit patterns, so a binary search over the bits
// finds the smallest single that reaches each power of ten. Throughout, high reaches the power and
// every pattern below low does not.
FastResultText::FastResultText() {
    for (int power = kSmallestPower; power <= kLargestPower + 1; ++power) {
        std::uint32_t low = 1;
        std::uint32_t high = 0x7F7FFFFFu;  // the largest single is at least every power asked for
        while (low < high) {
            std::uint32_t middle = low + (high - low) / 2;
            if (singleAtLeastPowerOfTen(middle, power)) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        thresholds_[power - kSmallestPower] = low;
    }
}

// Writes to out without a terminator and returns the length; the caller provides the room.
std::size_t FastResultText::format(std::uint32_t singleBits, int decimals, char mark, char* out) const {
    const std::uint32_t magnitude = singleBits & 0x7FFFFFFFu;
    constexpr std::size_t kThresholds = sizeof thresholds_ / sizeof thresholds_[0];
    // The last threshold is the upper limit. Infinities and NaN have larger bit patterns than any
    // finite single, so this comparison refuses them too.
    if (magnitude >= thresholds_[kThresholds - 1] || decimals < 0 || decimals > 2) {
        throw std::logic_error("FastResultText: magnitude of 10^18 or more, or decimals beyond 0 .. 2");
    }
    if (magnitude < thresholds_[0]) {
        return writeZero(decimals, mark, out);  // below 10^-3: under half of the last place shown
    }
    // E - 1 is the largest power whose threshold the magnitude reaches.
    const auto index = std::upper_bound(thresholds_, thresholds_ + kThresholds, magnitude) - thresholds_ - 1;
    const int e = static_cast<int>(index) + kSmallestPower + 1;
    const int kept = std::min(e + decimals, kResultPrecision);
    if (kept < 0) {
        return writeZero(decimals, mark, out);
    }
    const int s = e - kept;
    const SingleParts parts = splitSingle(magnitude);
    const UInt128 scaled = UInt128{parts.significand} << (parts.exponent + 64);  // value * 2^64, exact
    std::uint64_t q = 0;
    if (s >= 0) {
        // floor(value / 10^s) from the integer part; the rest decides the half.
        const auto integerPart = static_cast<std::uint64_t>(scaled >> 64);
        const auto fractionTopBit = static_cast<std::uint64_t>(scaled) >> 63;
        const std::uint64_t power = kPowersOfTen[s];
        q = integerPart / power;
        // The top fraction bit stands for one half, so doubling the whole remainder and adding it
        // compares exactly. With power 10, 25 gives 10 and rounds up, while 24.9 gives 8 + 1 = 9
        // and does not.
        if (2 * (integerPart % power) + fractionTopBit >= power) {
            ++q;
        }
    } else {
        // s is at least -2 here, so the factor is 10 or 100. The upper half is the quotient and
        // the top bit of the lower half means one half or more: 0.125 times 100 is 12.5 and
        // becomes 13.
        const UInt128 shifted = scaled * kPowersOfTen[-s];
        q = static_cast<std::uint64_t>(shifted >> 64);
        if ((static_cast<std::uint64_t>(shifted) >> 63) != 0) {
            ++q;
        }
    }
    if (q == 0) {
        return writeZero(decimals, mark, out);
    }

    std::size_t length = 0;
    if ((singleBits >> 31) != 0) {
        out[length++] = '-';
    }
    char digits[24];
    const std::size_t digitCount = writeDigits(q, digits);
    const int roundedExponent = static_cast<int>(digitCount) + s;
    if (roundedExponent > kResultPrecision) {
        std::size_t significant = digitCount;
        // Stops at the first digit at the latest, since q is not zero.
        while (digits[significant - 1] == '0') {
            --significant;
        }
        out[length++] = digits[0];
        if (significant > 1) {
            out[length++] = mark;
            for (std::size_t i = 1; i < significant; ++i) {
                out[length++] = digits[i];
            }
        }
        out[length++] = 'E';
        return length + writeDigits(static_cast<std::uint64_t>(roundedExponent - 1), out + length);
    }
    const std::uint64_t whole = q * kPowersOfTen[s + decimals];
    const std::size_t wholeCount = writeDigits(whole, digits);
    const auto width = static_cast<std::size_t>(decimals) + 1;
    // Zeros are written in front rather than stored: for 5 at two decimals the width is 3, so two
    // zeros precede the digit and the result is "0.05".
    const std::size_t padding = wholeCount < width ? width - wholeCount : 0;
    const std::size_t total = padding + wholeCount;
    const std::size_t integerLength = total - static_cast<std::size_t>(decimals);
    for (std::size_t i = 0; i < total; ++i) {
        // Without decimals integerLength equals total, so the loop ends before a mark is written.
        if (i == integerLength) {
            out[length++] = mark;
        }
        out[length++] = i < padding ? '0' : digits[i - padding];
    }
    return length;
}

}  // namespace oracle
