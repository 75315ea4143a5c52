#include "ResultText.h"

#include "Numbers.h"
#include "WideInteger.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxPrecision = 18;
constexpr int kMaxDecimals = 18;
constexpr Extended kImageLimit = Extended::fromParts(1000000000000000000u, 0);  // 10^18, exact
constexpr Extended kImageFloor = Extended::fromParts(100000000000000000u, 0);   // 10^17
constexpr int kImageDigits = 18;

constexpr std::uint64_t kPowersOfTenInteger[kImageDigits + 1] = {
    1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull,
    1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull,
    100000000000000ull, 1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
    1000000000000000000ull};

// An unsigned number of any size, just enough to compare a value with a power
// of ten exactly.
class BigNumber {
public:
    explicit BigNumber(std::uint64_t value) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        limbs_.push_back(static_cast<std::uint32_t>(value >> 32));
        trim();
    }
    void multiplyByPowerOfFive(int exponent) {
        for (; exponent >= 13; exponent -= 13) multiplySmall(1220703125u);  // 5^13
        std::uint32_t rest = 1;
        for (; exponent > 0; --exponent) rest *= 5;
        multiplySmall(rest);
    }
    void shiftLeft(int bits) {
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0u);
        const int shift = bits % 32;
        if (shift == 0) return;
        std::uint32_t carry = 0;
        for (auto& limb : limbs_) {
            const std::uint32_t next = limb >> (32 - shift);
            limb = (limb << shift) | carry;
            carry = next;
        }
        if (carry != 0) limbs_.push_back(carry);
    }
    friend int compare(const BigNumber& a, const BigNumber& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }

private:
    void multiplySmall(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    void trim() {
        while (limbs_.size() > 1 && limbs_.back() == 0) limbs_.pop_back();
    }
    std::vector<std::uint32_t> limbs_;
};

constexpr int kMaxFiveInWord = 27;   // 5^27 < 2^63
constexpr int kMaxFiveInTable = 54;  // 5^54 < 2^126

struct PowersOfFive {
    std::uint64_t word[kMaxFiveInWord + 1];
    wide::UInt128 large[kMaxFiveInTable + 1];
    constexpr PowersOfFive() : word(), large() {
        word[0] = 1;
        for (int k = 1; k <= kMaxFiveInWord; ++k) word[k] = word[k - 1] * 5;
        large[0] = {0, 1};
        for (int k = 1; k <= kMaxFiveInTable; ++k) {
            const wide::UInt128 low = wide::multiply(large[k - 1].low, 5);
            large[k] = {large[k - 1].high * 5 + low.high, low.low};
        }
    }
};
constexpr PowersOfFive kPowersOfFive;

// Exactly whether significand * 2^binaryExponent >= 10^k.
// As 10^k = 5^k * 2^k, compare significand * 5^(-k) * 2^(binaryExponent - k)
// with 5^k when k >= 0, and with 1 when k < 0.
bool atLeastPowerOfTen(std::uint64_t significand, int binaryExponent, int k) {
    const int fivesLeft = k < 0 ? -k : 0;
    const int fivesRight = k > 0 ? k : 0;
    const int twos = binaryExponent - k;
    if (fivesLeft <= kMaxFiveInWord && fivesRight <= kMaxFiveInTable) {
        // The left side fits in 127 bits.
        const wide::UInt128 left = wide::multiply(significand, kPowersOfFive.word[fivesLeft]);
        const wide::UInt128 right = kPowersOfFive.large[fivesRight];
        if (twos >= 0) {
            if (wide::bitLength(left) + twos > 127) return true;  // left >= 2^127 > right
            return wide::shiftLeft(left, twos) >= right;
        }
        if (wide::bitLength(right) - twos > 127) return false;
        return left >= wide::shiftLeft(right, -twos);
    }
    BigNumber left(significand);
    BigNumber right(1);
    left.multiplyByPowerOfFive(fivesLeft);
    right.multiplyByPowerOfFive(fivesRight);
    if (twos >= 0) left.shiftLeft(twos);
    else right.shiftLeft(-twos);
    return compare(left, right) >= 0;
}

// The integer E with 10^(E-1) <= magnitude < 10^E, for a finite magnitude > 0.
int decimalExponent(Extended magnitude) {
    // The extended format holds an explicit 64-bit significand and a biased
    // 15-bit exponent: magnitude = significand * 2^(exponent - 16383 - 63).
    const ExtendedBits parts = magnitude.bits();
    const int biased = parts.signExponent & kExtendedExponentMask;
    std::uint64_t significand = parts.significand;
    int exponent = (biased == 0 ? 1 : biased) - kExtendedBias - 63;
    const int zeros = wide::countTrailingZeros(significand);
    significand >>= zeros;
    exponent += zeros;

    // floor((top bit's exponent) * log10(2)), possibly one too low: a start
    // from below, raised until magnitude < 10^E.
    const int lowest = exponent + 63 - wide::countLeadingZeros(significand);
    int e = (lowest >= 0 ? (lowest * 78913) >> 18 : -((-lowest * 78913 + (1 << 18) - 1) >> 18));
    // 10^0 .. 10^27 are exact in the table, where a plain comparison is exact.
    while (e >= 0 && e <= 27 ? isGreaterEqual(magnitude, powersOfTenLow[e])
                             : atLeastPowerOfTen(significand, exponent, e))
        ++e;
    return e;
}

}  // namespace

DecimalImage makeDecimalImage(Extended value, int precision, int decimals) {
    DecimalImage image;
    // Step 1: zero of either sign.
    if (value.isZero()) return image;

    // Step 2: the decimal exponent.
    const Extended magnitude = value.absolute();
    int e = decimalExponent(magnitude);

    // Step 3: nothing reaches a tenth of the last decimal shown.
    if (e + decimals < 0) return image;

    // Step 4: eighteen candidate digits, by one scaling rounded to 64 bits
    // and one rounding to an integer, both to nearest even. Up to 10^31 the
    // scaling is one multiplication by the table; beyond it the factor is
    // applied in parts, as the entry parser scales. The extended range keeps
    // |18 - e| below 5000, within the tables.
    Extended scaled = (e <= 18 ? multiplyByPowerOfTen(magnitude, static_cast<std::size_t>(18 - e))
                               : divideByPowerOfTen(magnitude, static_cast<std::size_t>(e - 18)))
                          .roundToInteger();
    if (isGreaterEqual(scaled, kImageLimit)) {
        scaled = (scaled / kTen).roundToInteger();
        ++e;
    }
    // Only values far outside the singles' range can land below 10^17 by
    // rounding of the scale factor; keep the first digit significant.
    if (isLess(scaled, kImageFloor)) {
        scaled = (scaled * kTen).roundToInteger();
        --e;
    }
    const std::uint64_t candidates = scaled.toUnsignedInteger();

    // Step 5: how many digits are kept.
    const int kept = std::min(e + decimals, precision);

    // Step 6: round at the first digit dropped, halves away from zero. The
    // kept digits and the one after them, as one integer.
    const std::uint64_t withNext = candidates / kPowersOfTenInteger[kImageDigits - 1 - kept];
    std::uint64_t digits = withNext / 10;
    if (withNext % 10 >= 5) {
        ++digits;
        if (digits == kPowersOfTenInteger[kept]) {  // the carry passed the first digit
            digits = 1;
            ++e;
        }
    }
    if (digits == 0) return image;
    while (digits % 10 == 0) digits /= 10;

    char reversed[kImageDigits];
    int length = 0;
    for (; digits != 0; digits /= 10) reversed[length++] = static_cast<char>('0' + digits % 10);
    for (int i = 0; i < length; ++i) image.digits[i] = reversed[length - 1 - i];
    image.digits[length] = '\0';
    image.exponent = e;
    // Step 7: the sign, only on an image that is not zero.
    image.negative = value.signBit();
    return image;
}

std::string formatResultText(Extended value, int precision, int decimals, char decimalMark) {
    precision = std::clamp(precision, 1, kMaxPrecision);
    decimals = std::clamp(decimals, 0, kMaxDecimals);

    // Stage 1: special values.
    if (value.isNaN()) return "NAN";
    if (value.isInfinite()) return value.signBit() ? "-INF" : "INF";

    // Stage 2: the decimal image.
    const DecimalImage image = makeDecimalImage(value, precision, decimals);
    const int e = image.exponent;
    // At most 18 digits: counted here, where a call to strlen costs more.
    int length = 0;
    while (length < kImageDigits && image.digits[length] != '\0') ++length;
    auto digitAt = [&](int index) { return index >= 0 && index < length ? image.digits[index] : '0'; };

    // Stage 3: more than `precision` digits before the point go scientific.
    if (e > precision) {
        // Stage 4b: d.ddddddEn, no trailing zeros, no plus sign.
        std::string text;
        if (image.negative) text += '-';
        text += image.digits[0];
        if (length > 1) {
            text += decimalMark;
            text.append(image.digits + 1, static_cast<std::size_t>(length - 1));
        }
        text += 'E';
        text += std::to_string(e - 1);
        return text;
    }

    // Stage 4a: fixed form with exactly `decimals` decimals: at most a sign,
    // `precision` digits, the mark and `decimals` digits.
    char text[1 + kMaxPrecision + 1 + kMaxDecimals];
    int size = 0;
    if (image.negative) text[size++] = '-';
    if (e <= 0) {
        text[size++] = '0';
    } else {
        for (int i = 0; i < e; ++i) text[size++] = digitAt(i);
    }
    if (decimals > 0) {
        text[size++] = decimalMark;
        for (int place = 0; place < decimals; ++place) text[size++] = digitAt(e + place);
    }
    return std::string(text, static_cast<std::size_t>(size));
}
