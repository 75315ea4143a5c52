#include "calc/ResultText.h"

#include "calc/ExactScaling.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"
#include "calc/Single.h"
#include "calc/WideInteger.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxPrecision = 18;
constexpr int kMaxDecimals = 18;
constexpr Extended kImageLimit = Extended::fromParts(1000000000000000000u, 0);  // 10^18, exact
constexpr Extended kImageFloor = Extended::fromParts(100000000000000000u, 0);   // 10^17
constexpr std::uint64_t kImageLimitInteger = 1000000000000000000u;
constexpr std::uint64_t kImageFloorInteger = 100000000000000000u;
constexpr int kImageDigits = 18;

constexpr std::uint64_t kPowersOfTenInteger[kImageDigits + 1] = {1ull,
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
    if (twos >= 0)
        left.shiftLeft(twos);
    else
        right.shiftLeft(-twos);
    return compare(left, right) >= 0;
}

// A finite magnitude > 0 as significand * 2^exponent, the significand odd.
struct OddParts {
    std::uint64_t significand;
    int exponent;
};

OddParts oddParts(ExtendedBits parts) {
    // The extended format holds an explicit 64-bit significand and a biased
    // 15-bit exponent: magnitude = significand * 2^(exponent - 16383 - 63).
    const int biased = parts.signExponent & kExtendedExponentMask;
    std::uint64_t significand = parts.significand;
    int exponent = (biased == 0 ? 1 : biased) - kExtendedBias - 63;
    const int zeros = wide::countTrailingZeros(significand);
    significand >>= zeros;
    exponent += zeros;
    return {significand, exponent};
}

// floor((top bit's exponent) * log10(2)), possibly one too low: where the
// search for the decimal exponent starts.
int decimalExponentFromBelow(OddParts parts) {
    const int lowest = parts.exponent + 63 - wide::countLeadingZeros(parts.significand);
    return lowest >= 0 ? (lowest * 78913) >> 18 : -((-lowest * 78913 + (1 << 18) - 1) >> 18);
}

// The integer E with 10^(E-1) <= magnitude < 10^E, for a finite magnitude > 0.
int decimalExponent(Extended magnitude) {
    const OddParts parts = oddParts(magnitude.bits());
    int e = decimalExponentFromBelow(parts);
    // 10^0 .. 10^27 are exact in the table, where a plain comparison is exact.
    while (e >= 0 && e <= 27 ? isGreaterEqual(magnitude, powersOfTenLow[e])
                             : atLeastPowerOfTen(parts.significand, parts.exponent, e))
        ++e;
    return e;
}

// 10^0 .. 10^27 in the extended format, each exact (5^k < 2^63).
struct ExactPowersOfTen {
    ExtendedBits bits[28];
    constexpr ExactPowersOfTen() : bits() {
        std::uint64_t five = 1;
        for (int k = 0; k < 28; ++k, five *= 5) {
            const int shift = wide::countLeadingZeros(five);
            bits[k] = {five << shift, static_cast<std::uint16_t>(k + 63 - shift + kExtendedBias)};
        }
    }
};
constexpr ExactPowersOfTen kExactPowersOfTen;

// The same for a positive magnitude whose significand has its top bit set,
// by exact integer comparisons only: with both significands normalised, the
// larger value has the larger exponent, or the same and the larger significand.
int decimalExponentOfNormal(ExtendedBits magnitude) {
    const OddParts parts = oddParts(magnitude);
    int e = decimalExponentFromBelow(parts);
    for (;;) {
        bool atLeast = false;
        if (e >= 0 && e <= 27) {
            const ExtendedBits power = kExactPowersOfTen.bits[e];
            atLeast = magnitude.signExponent != power.signExponent ? magnitude.signExponent > power.signExponent
                                                                   : magnitude.significand >= power.significand;
        } else {
            atLeast = atLeastPowerOfTen(parts.significand, parts.exponent, e);
        }
        if (!atLeast) return e;
        ++e;
    }
}

// value / 10^n for n = 0 .. 17, by a constant divisor each, which the
// compiler turns into a multiplication.
std::uint64_t divideIntegerByPowerOfTen(std::uint64_t value, int n) {
    switch (n) {
    case 0: return value;
    case 1: return value / 10u;
    case 2: return value / 100u;
    case 3: return value / 1000u;
    case 4: return value / 10000u;
    case 5: return value / 100000u;
    case 6: return value / 1000000u;
    case 7: return value / 10000000u;
    case 8: return value / 100000000u;
    case 9: return value / 1000000000u;
    case 10: return value / 10000000000u;
    case 11: return value / 100000000000u;
    case 12: return value / 1000000000000u;
    case 13: return value / 10000000000000u;
    case 14: return value / 100000000000000u;
    case 15: return value / 1000000000000000u;
    case 16: return value / 10000000000000000u;
    case 17: return value / 100000000000000000u;
    default: return value / kPowersOfTenInteger[n];
    }
}

// Steps 5 to 7: the kept digits of the eighteen candidates, for the value
// 0.candidates x 10^e, into an empty image.
void imageFromCandidates(std::uint64_t candidates, int e, bool negative, int precision, int decimals,
                         DecimalImage& image) {
    // Step 5: how many digits are kept.
    const int kept = std::min(e + decimals, precision);

    // Step 6: round at the first digit dropped, halves away from zero. The
    // kept digits and the one after them, as one integer; when all eighteen
    // are kept nothing is dropped, and the digit after them is 0.
    const std::uint64_t withNext =
        kept >= kImageDigits ? candidates * 10 : divideIntegerByPowerOfTen(candidates, kImageDigits - 1 - kept);
    // The candidates have eighteen digits, so `digits` has `kept` of them.
    // Rounding up as a number rather than a branch: the data decide it, half
    // the time each way, and a mispredicted branch costs more.
    std::uint64_t digits = withNext / 10 + static_cast<std::uint64_t>(withNext % 10 >= 5);
    int length = kept;
    if (digits == kPowersOfTenInteger[kept]) {  // the carry passed the first digit (kept <= 18)
        digits = 1;
        length = 1;
        ++e;
    }
    if (digits == 0) return;
    for (; digits % 10 == 0; --length) digits /= 10;

    // The digits written from the last one back.
    image.digits[length] = '\0';
    for (int i = length - 1; i >= 0; --i, digits /= 10) image.digits[i] = static_cast<char>('0' + digits % 10);
    image.exponent = e;
    // Step 7: the sign, only on an image that is not zero.
    image.negative = negative;
}

// Stages 3 and 4: the text of an image, appended to `out`.
void appendTextOfImage(const DecimalImage& image, int precision, int decimals, char mark, std::string& out) {
    const int e = image.exponent;
    // At most 18 digits: counted here, where a call to strlen costs more.
    int length = 0;
    while (length < kImageDigits && image.digits[length] != '\0') ++length;
    auto digitAt = [&](int index) { return index >= 0 && index < length ? image.digits[index] : '0'; };

    // Stage 3: more than `precision` digits before the point go scientific.
    if (e > precision) {
        // Stage 4b: d.ddddddEn, no trailing zeros, no plus sign.
        if (image.negative) out += '-';
        out += image.digits[0];
        if (length > 1) {
            out += mark;
            out.append(image.digits + 1, static_cast<std::size_t>(length - 1));
        }
        out += 'E';
        out += std::to_string(e - 1);
        return;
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
        text[size++] = mark;
        for (int place = 0; place < decimals; ++place) text[size++] = digitAt(e + place);
    }
    out.append(text, static_cast<std::size_t>(size));
}

std::string textOfImage(const DecimalImage& image, int precision, int decimals, char mark) {
    std::string text;
    appendTextOfImage(image, precision, decimals, mark, text);
    return text;
}

// The image of a single that is neither zero, infinite nor NaN, in integers
// (ExactScaling.h) when its scaling needs at most 10^27 and lands on
// eighteen digits; declines otherwise.
bool singleImage(float value, int precision, int decimals, DecimalImage& image) {
    const std::uint32_t bits = singleBits(value);
    // The single widened: its significand at the top of 64 bits.
    std::uint32_t significand = bits & 0x7FFFFFu;
    int biased = static_cast<int>((bits >> 23) & 0xFFu);
    if (biased == 0) {  // a denormal single is a normal extended value
        const int shift = wide::countLeadingZeros(significand) - 40;
        significand <<= shift;
        biased = 1 - shift;
    } else {
        significand |= 0x800000u;
    }
    const ExtendedBits magnitude{static_cast<std::uint64_t>(significand) << 40,
                                 static_cast<std::uint16_t>(biased - 127 + kExtendedBias)};

    image = DecimalImage();
    int e = decimalExponentOfNormal(magnitude);
    if (e + decimals < 0) return true;  // step 3
    std::uint64_t candidates = 0;
    if (e > 18 || !scaleToIntegerExactly(magnitude, 18 - e, candidates) || candidates < kImageFloorInteger ||
        candidates >= kImageLimitInteger) {
        return false;
    }
    imageFromCandidates(candidates, e, (bits >> 31) != 0, precision, decimals, image);
    return true;
}

// The bits of a positive whole number below 2^24 as a single, exactly.
constexpr std::uint32_t singleBitsOfWhole(std::uint32_t whole) {
    int top = 23;
    while ((whole >> top) == 0) --top;
    return static_cast<std::uint32_t>(127 + top) << 23 | ((whole << (23 - top)) & 0x7FFFFFu);
}
constexpr std::uint32_t kHundredThousandBits = singleBitsOfWhole(100000);
constexpr std::uint32_t kMillionBits = singleBitsOfWhole(1000000);
constexpr std::uint32_t kTenMillionBits = singleBitsOfWhole(10000000);

// The results a design usually has: below ten million, with at most two
// decimals and at least seven significant digits. Their text is the exact
// value of the single rounded at the last place shown, halves away from
// zero; for every single below 10^18 that is what the eighteen candidate
// digits give (the full format sweep holds the two against each other), and
// here it takes a few integer operations on the single's bits:
//   v = significand * 2^-shift;  kept = round(v * 10^places), halves up;
//   text = kept / 10^places, then its `places` decimals, then zeros up to `decimals`.
// `places` is min(decimals, precision - E): every decimal shown below 10^5,
// fewer where the seventh significant digit comes first. Below ten million
// the form is always fixed. Declines every other value.
//   (13.846154f, 7, 0) -> "14";   (0.28038466f, 7, 2) -> "0.28";   (123456.78f, 7, 2) -> "123456.80"
//   (-0.004f, 7, 2) -> "0.00";   (9999999, 7, 0) -> "9999999";   (1e7f, 7, 0) -> declined
bool appendUsualResultText(std::uint32_t bits, int precision, int decimals, char mark, std::string& out) {
    const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
    if (magnitude >= kTenMillionBits || decimals > 2 || precision < 7) return false;

    int places = decimals;
    if (magnitude >= kMillionBits) {
        places = std::min(decimals, precision - 7);
    } else if (magnitude >= kHundredThousandBits) {
        places = std::min(decimals, precision - 6);
    }
    // The single as significand * 2^-shift; below 2^24, so shift >= 0.
    const std::uint32_t biased = magnitude >> 23;
    const std::uint64_t significand = biased == 0 ? magnitude : (magnitude & 0x7FFFFFu) | 0x800000u;
    const int shift = biased == 0 ? 149 : 150 - static_cast<int>(biased);
    // significand * 100 < 2^31: from 2^32 down the value lies below a half.
    const std::uint64_t scaled = significand * kPowersOfTenInteger[places];
    const std::uint64_t kept = shift >= 32 ? 0 : (scaled + ((std::uint64_t{1} << shift) >> 1)) >> shift;

    // At most a sign, seven digits before the mark, the mark and two decimals.
    char text[12];
    char* end = text + sizeof text;
    char* first = end;
    std::uint64_t units = kept;
    for (int zeros = decimals - places; zeros > 0; --zeros) *--first = '0';
    for (int place = 0; place < places; ++place, units /= 10) *--first = static_cast<char>('0' + units % 10);
    if (decimals > 0) *--first = mark;
    do {
        *--first = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    // A text that shows only zeros carries no sign.
    if ((bits >> 31) != 0 && kept != 0) *--first = '-';
    out.append(first, static_cast<std::size_t>(end - first));
    return true;
}

}  // namespace

DecimalImage makeDecimalImage(Extended value, int precision, int decimals) {
    // Step 1: zero of either sign.
    if (value.isZero()) return DecimalImage();

    // Step 2: the decimal exponent.
    const Extended magnitude = value.absolute();
    int e = decimalExponent(magnitude);

    // Step 3: nothing reaches a tenth of the last decimal shown.
    if (e + decimals < 0) return DecimalImage();

    // Step 4: eighteen candidate digits, by one scaling rounded to 64 bits
    // and one rounding to an integer, both to nearest even.
    // Up to 10^31 the scaling is one multiplication by the table; beyond it
    // the factor is applied in parts, as the entry parser scales. The
    // extended range keeps |18 - e| below 5000, within the tables.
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
    DecimalImage image;
    imageFromCandidates(scaled.toUnsignedInteger(), e, value.signBit(), precision, decimals, image);
    return image;
}

std::string formatResultText(Extended value, int precision, int decimals, char decimalMark) {
    precision = std::clamp(precision, 1, kMaxPrecision);
    decimals = std::clamp(decimals, 0, kMaxDecimals);

    // Stage 1: special values.
    if (value.isNaN()) return "NAN";
    if (value.isInfinite()) return value.signBit() ? "-INF" : "INF";

    // Stage 2: the decimal image.
    return textOfImage(makeDecimalImage(value, precision, decimals), precision, decimals, decimalMark);
}

std::string formatSingleResultText(float value, int precision, int decimals, char decimalMark) {
    std::string text;
    appendSingleResultText(value, precision, decimals, decimalMark, text);
    return text;
}

void appendSingleResultText(float value, int precision, int decimals, char decimalMark, std::string& out) {
    precision = std::clamp(precision, 1, kMaxPrecision);
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    // The integer steps round as the unit does under programFloatMode.
    const FloatControlWord mode = currentFloatMode();
    const bool nearest64 = precisionBits(mode) == 64 && roundingOf(mode) == kRoundToNearest;
    if (nearest64 && appendUsualResultText(singleBits(value), precision, decimals, decimalMark, out)) return;
    if (!nearest64 || isNaNSingle(value) || isInfiniteSingle(value)) {
        out += formatResultText(Extended(value), precision, decimals, decimalMark);
        return;
    }
    DecimalImage image;
    if ((singleBits(value) & 0x7FFFFFFFu) != 0 && !singleImage(value, precision, decimals, image)) {
        image = makeDecimalImage(Extended(value), precision, decimals);
    }
    appendTextOfImage(image, precision, decimals, decimalMark, out);
}
