#include "ResultText.h"

#include "Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxPrecision = 18;
constexpr int kMaxDecimals = 18;
constexpr long double kImageLimit = 1e18L;  // exact in the extended format
constexpr long double kImageFloor = 1e17L;

__extension__ typedef unsigned __int128 UInt128;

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

int bitLength(UInt128 value) {
    int bits = 0;
    for (; value != 0; value >>= 1) ++bits;
    return bits;
}

UInt128 powerOfFive(int exponent) {
    UInt128 result = 1;
    for (int i = 0; i < exponent; ++i) result *= 5;
    return result;
}

// Exactly whether significand * 2^binaryExponent >= 10^k.
// As 10^k = 5^k * 2^k, compare significand * 5^(-k) * 2^(binaryExponent - k)
// with 5^k when k >= 0, and with 1 when k < 0.
bool atLeastPowerOfTen(std::uint64_t significand, int binaryExponent, int k) {
    const int fivesLeft = k < 0 ? -k : 0;
    const int fivesRight = k > 0 ? k : 0;
    const int twos = binaryExponent - k;
    if (fivesLeft <= 54 && fivesRight <= 54) {
        const UInt128 left = static_cast<UInt128>(significand) * powerOfFive(fivesLeft);
        const UInt128 right = powerOfFive(fivesRight);
        if (twos >= 0 && bitLength(left) + twos <= 127) return (left << twos) >= right;
        if (twos < 0 && bitLength(right) - twos <= 127) return left >= (right << -twos);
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
int decimalExponent(long double magnitude) {
    int binaryExponent;  // magnitude = fraction * 2^binaryExponent, fraction in [0.5, 1)
    const long double fraction = std::frexp(magnitude, &binaryExponent);
    auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    int exponent = binaryExponent - 64;
    const int zeros = __builtin_ctzll(significand);
    significand >>= zeros;
    exponent += zeros;

    // floor((binaryExponent - 1) * log10(2)), possibly one too low: a start
    // from below, raised until magnitude < 10^E.
    const int lowest = binaryExponent - 1;
    int e = (lowest >= 0 ? (lowest * 78913) >> 18 : -((-lowest * 78913 + (1 << 18) - 1) >> 18)) - 1;
    while (atLeastPowerOfTen(significand, exponent, e)) ++e;
    return e;
}

// value * 10^k, k >= 0, each factor applied with one extended rounding. Up to
// 10^31 this is one multiplication by the table; beyond it the factor is
// applied in parts as the entry parser scales.
long double scaleUp(long double value, int k) {
    value *= powersOfTenLow[k % 32];
    if ((k / 32) % 16 != 0) value *= powersOfTenMid[(k / 32) % 16];
    if (k / 512 != 0) value *= powersOfTenHigh[k / 512];
    return value;
}

long double scaleDown(long double value, int k) {
    value /= powersOfTenLow[k % 32];
    if ((k / 32) % 16 != 0) value /= powersOfTenMid[(k / 32) % 16];
    if (k / 512 != 0) value /= powersOfTenHigh[k / 512];
    return value;
}

}  // namespace

DecimalImage makeDecimalImage(long double value, int precision, int decimals) {
    DecimalImage image;
    // Step 1: zero of either sign.
    if (value == 0) return image;

    // Step 2: the decimal exponent.
    const long double magnitude = std::fabs(value);
    int e = decimalExponent(magnitude);

    // Step 3: nothing reaches a tenth of the last decimal shown.
    if (e + decimals < 0) return image;

    // Step 4: eighteen candidate digits, by one scaling rounded to 64 bits
    // and one rounding to an integer, both to nearest even.
    long double scaled = e <= 18 ? scaleUp(magnitude, 18 - e) : scaleDown(magnitude, e - 18);
    scaled = std::nearbyint(scaled);
    if (scaled >= kImageLimit) {
        scaled = std::nearbyint(scaled / 10.0L);
        ++e;
    }
    // Only values far outside the singles' range can land below 10^17 by
    // rounding of the scale factor; keep the first digit significant.
    if (scaled < kImageFloor) {
        scaled = std::nearbyint(scaled * 10.0L);
        --e;
    }
    char candidates[kMaxPrecision + 1];
    auto integer = static_cast<std::uint64_t>(scaled);
    for (int i = kMaxPrecision - 1; i >= 0; --i) {
        candidates[i] = static_cast<char>('0' + integer % 10);
        integer /= 10;
    }
    candidates[kMaxPrecision] = '0';

    // Step 5: how many digits are kept.
    const int kept = std::min(e + decimals, precision);

    // Step 6: round at the first digit dropped, halves away from zero.
    int length = kept;
    if (length < 0) return image;
    std::memcpy(image.digits, candidates, static_cast<std::size_t>(length));
    if (candidates[kept] >= '5') {
        while (length > 0 && image.digits[length - 1] == '9') --length;
        if (length == 0) {
            image.digits[0] = '1';
            length = 1;
            ++e;
        } else {
            ++image.digits[length - 1];
        }
    } else {
        while (length > 0 && image.digits[length - 1] == '0') --length;
        if (length == 0) return image;
    }
    image.digits[length] = '\0';
    image.exponent = e;
    // Step 7: the sign, only on an image that is not zero.
    image.negative = std::signbit(value);
    return image;
}

std::string formatResultText(long double value, int precision, int decimals) {
    precision = std::clamp(precision, 1, kMaxPrecision);
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const char mark = decimalMark;

    // Stage 1: special values.
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return std::signbit(value) ? "-INF" : "INF";

    // Stage 2: the decimal image.
    const DecimalImage image = makeDecimalImage(value, precision, decimals);
    const int e = image.exponent;
    const int length = static_cast<int>(std::strlen(image.digits));
    auto digitAt = [&](int index) { return index >= 0 && index < length ? image.digits[index] : '0'; };

    std::string text;
    text.reserve(24);
    if (image.negative) text += '-';

    // Stage 3: more than `precision` digits before the point go scientific.
    if (e > precision) {
        // Stage 4b: d.ddddddEn, no trailing zeros, no plus sign.
        text += image.digits[0];
        if (length > 1) {
            text += mark;
            text.append(image.digits + 1, static_cast<std::size_t>(length - 1));
        }
        text += 'E';
        text += std::to_string(e - 1);
        return text;
    }

    // Stage 4a: fixed form with exactly `decimals` decimals.
    if (e <= 0) {
        text += '0';
    } else {
        for (int i = 0; i < e; ++i) text += digitAt(i);
    }
    if (decimals > 0) {
        text += mark;
        for (int place = 0; place < decimals; ++place) text += digitAt(e + place);
    }
    return text;
}
