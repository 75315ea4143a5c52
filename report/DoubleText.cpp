#include "report/DoubleText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A double's exact decimal value has at most 767 significant digits (the
// smallest subnormal, 2^-1074, has 751; the ends of the shortest search's
// interval, at 2^-1076, a few more) and at most 309 before the point.
constexpr int kMaxExactDigits = 800;

// Digits that belong to a number: value = d1.d2d3... * 10^exponent, no
// leading and no trailing zeros; a length of 0 means zero.
struct DigitsView {
    const char* digits;
    int length;
    int exponent;
};

// A positive number as its decimal digits: value = 0.d1d2d3... * 10^(exponent + 1),
// that is d1.d2d3... * 10^exponent. `digits` has no leading and no trailing
// zeros; empty means zero.
struct Decimal {
    std::string digits;
    int exponent = 0;
    DigitsView view() const { return {digits.data(), static_cast<int>(digits.size()), exponent}; }
};

// The same for the exact value of a double, kept on the stack: the three
// exact values of each shortest search cost no allocation.
struct ExactDecimal {
    char digits[kMaxExactDigits];
    int length = 0;
    int exponent = 0;
    DigitsView view() const { return {digits, length, exponent}; }
};

// A number of at most 18 digits, the candidates of the shortest search.
struct ShortDecimal {
    char digits[20];
    int length = 0;
    int exponent = 0;
    DigitsView view() const { return {digits, length, exponent}; }
};

// "00" to "99", the digits of a limb written two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Step 1: the exact decimal value of mantissa * 2^binaryExponent. A whole
// number is mantissa * 2^e itself; a fraction is mantissa * 5^k / 10^k with
// k = -e, since 2^-k = 5^k / 10^k. Either way the work is one big integer
// in base 10^9, grown by repeated multiplication with small factors, in a
// fixed array large enough for any double.
class BigDecimal {
public:
    explicit BigDecimal(std::uint64_t value) {
        while (value != 0) {
            limbs_[size_++] = static_cast<std::uint32_t>(value % kBase);
            value /= kBase;
        }
    }

    // factor below 2^32, so that limb * factor + carry fits in 64 bits.
    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            const std::uint64_t product = static_cast<std::uint64_t>(limbs_[i]) * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(product % kBase);
            carry = product / kBase;
        }
        while (carry != 0) {
            limbs_[size_++] = static_cast<std::uint32_t>(carry % kBase);
            carry /= kBase;
        }
    }

    void multiplyByPowerOfFive(int count) {
        constexpr std::uint32_t kFiveToThe13 = 1220703125u;  // the largest power of 5 below 2^32
        for (; count >= 13; count -= 13) multiply(kFiveToThe13);
        std::uint32_t rest = 1;
        for (; count > 0; --count) rest *= 5;
        if (rest != 1) multiply(rest);
    }

    // The decimal digits, most significant first, without leading zeros;
    // returns their number.
    int digits(char* out) const {
        if (size_ == 0) return 0;
        char group[10];
        int length = 0;
        std::uint32_t top = limbs_[size_ - 1];
        int topDigits = 0;
        do {
            group[topDigits++] = static_cast<char>('0' + top % 10);
            top /= 10;
        } while (top != 0);
        while (topDigits > 0) out[length++] = group[--topDigits];
        for (int i = size_ - 1; i-- > 0;) {
            // Nine digits: four pairs from the last one back, then the first.
            std::uint32_t limb = limbs_[i];
            for (int d = 7; d >= 1; d -= 2) {
                std::memcpy(out + length + d, kDigitPairs + 2 * (limb % 100), 2);
                limb /= 100;
            }
            out[length] = static_cast<char>('0' + limb);
            length += 9;
        }
        return length;
    }

private:
    static constexpr std::uint64_t kBase = 1000000000u;
    // 2^55 * 5^1076 (the lowest end of a shortest search) has 770 digits.
    static constexpr int kMaxLimbs = (kMaxExactDigits + 8) / 9;
    std::uint32_t limbs_[kMaxLimbs];  // least significant first
    int size_ = 0;
};

void exactDecimal(std::uint64_t mantissa, int binaryExponent, ExactDecimal& result) {
    result.length = 0;
    result.exponent = 0;
    if (mantissa == 0) return;
    BigDecimal number(mantissa);
    int scale = 0;  // value = number * 10^scale
    if (binaryExponent >= 0) {
        for (int count = binaryExponent; count > 0; count -= std::min(count, 31)) {
            number.multiply(static_cast<std::uint32_t>(1u << std::min(count, 31)));
        }
    } else {
        number.multiplyByPowerOfFive(-binaryExponent);
        scale = binaryExponent;
    }
    const int length = number.digits(result.digits);
    result.exponent = length - 1 + scale;
    result.length = length;
    while (result.length > 0 && result.digits[result.length - 1] == '0') --result.length;
}

// Adds one unit at the last of `length` digits of `digits`, carrying to
// the left; all nines become a leading "1" (the exponent grows). Then drops
// trailing zeros. Returns the new length; `digits` has room for length + 1.
int addUnitAtEnd(char* digits, int length, int& exponent) {
    int i = length - 1;
    while (i >= 0 && digits[i] == '9') {
        digits[i] = '0';
        --i;
    }
    if (i >= 0) {
        ++digits[i];
    } else {
        std::memmove(digits + 1, digits, static_cast<std::size_t>(length));
        digits[0] = '1';
        ++length;
        ++exponent;
    }
    while (length > 0 && digits[length - 1] == '0') --length;
    return length;
}

// Step 2: rounding to a number of significant digits, nearest, ties to even,
// into `out` (room for max(count, 0) + 1 digits; `number`'s own length when
// count reaches it). `count` may be 0 or negative (a fixed form's rounding far
// below the number's first digit): 0 keeps nothing but may round up to one
// unit of the next place; below 0 the number rounds to zero. Returns the
// length; `exponent` receives the rounded number's exponent.
int roundDigits(DigitsView number, int count, char* out, int& exponent) {
    exponent = number.exponent;
    if (number.length == 0 || count >= number.length) {
        std::memcpy(out, number.digits, static_cast<std::size_t>(number.length));
        return number.length;
    }
    if (count < 0) {
        exponent = 0;
        return 0;
    }
    const char first = number.digits[count];
    const bool beyondHalf = number.length > count + 1;  // the dropped part goes on after its first digit
    const bool keptOdd = count > 0 && (number.digits[count - 1] - '0') % 2 == 1;
    const bool up = first > '5' || (first == '5' && (beyondHalf || keptOdd));
    std::memcpy(out, number.digits, static_cast<std::size_t>(count));
    int length = count;
    if (up) {
        length = addUnitAtEnd(out, length, exponent);
    } else {
        while (length > 0 && out[length - 1] == '0') --length;
    }
    if (length == 0) exponent = 0;
    return length;
}

Decimal roundToSignificant(DigitsView number, int count) {
    Decimal rounded;
    rounded.digits.resize(static_cast<std::size_t>(std::max(0, std::min(count, number.length)) + 1));
    const int length = roundDigits(number, count, &rounded.digits[0], rounded.exponent);
    rounded.digits.resize(static_cast<std::size_t>(length));
    return rounded;
}

// The same for a count below 18, on the stack.
ShortDecimal roundToShort(DigitsView number, int count) {
    ShortDecimal rounded;
    rounded.length = roundDigits(number, count, rounded.digits, rounded.exponent);
    return rounded;
}

// The digits cut after `count` (1 .. 18) significant ones (toward zero).
ShortDecimal truncateToSignificant(DigitsView number, int count) {
    ShortDecimal cut;
    cut.exponent = number.exponent;
    cut.length = std::min(number.length, count);
    std::memcpy(cut.digits, number.digits, static_cast<std::size_t>(cut.length));
    while (cut.length > 0 && cut.digits[cut.length - 1] == '0') --cut.length;
    return cut;
}

// One unit of the `count`th significant digit added (count 1 .. 18).
ShortDecimal addUnit(const ShortDecimal& number, int count) {
    ShortDecimal sum = number;
    for (int i = sum.length; i < count; ++i) sum.digits[i] = '0';
    sum.length = addUnitAtEnd(sum.digits, count, sum.exponent);
    return sum;
}

// <0, 0, >0 as a is below, equal to or above b; both positive.
int compare(DigitsView a, DigitsView b) {
    if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
    // The digits both have, then the longer one's rest against zeros.
    const int common = std::min(a.length, b.length);
    const int order = std::memcmp(a.digits, b.digits, static_cast<std::size_t>(common));
    if (order != 0) return order < 0 ? -1 : 1;
    for (int i = common; i < a.length; ++i) {
        if (a.digits[i] != '0') return 1;
    }
    for (int i = common; i < b.length; ++i) {
        if (b.digits[i] != '0') return -1;
    }
    return 0;
}

// Step 3: the shortest digits. The number v = m * 2^e stands for every real
// that rounds to it: the interval from halfway to the next number below to
// halfway to the next above, its ends included when m is even (a tie rounds
// to the even mantissa). The lower neighbour is half as far when m is the
// smallest mantissa of its binade (and not the smallest exponent). With all
// three scaled by 4 the ends are whole multiples of 2^(e-2) and exact. For
// each digit count from 1 up, the nearest number of that many digits is
// taken when it lies in the interval; if it does not, its neighbour on the
// other side of v may (the interval is lopsided at a binade's start).
Decimal shortestDigits(std::uint64_t mantissa, int binaryExponent, bool lowerGapHalved, int maxDigits) {
    ExactDecimal exactValue;
    ExactDecimal exactLow;
    ExactDecimal exactHigh;
    exactDecimal(mantissa, binaryExponent, exactValue);
    exactDecimal(4 * mantissa - (lowerGapHalved ? 1 : 2), binaryExponent - 2, exactLow);
    exactDecimal(4 * mantissa + 2, binaryExponent - 2, exactHigh);
    const DigitsView value = exactValue.view();
    const DigitsView low = exactLow.view();
    const DigitsView high = exactHigh.view();
    const bool endsIncluded = mantissa % 2 == 0;
    auto inside = [&](DigitsView candidate) {
        const int fromLow = compare(candidate, low);
        const int fromHigh = compare(candidate, high);
        return endsIncluded ? fromLow >= 0 && fromHigh <= 0 : fromLow > 0 && fromHigh < 0;
    };
    auto asDecimal = [](const ShortDecimal& digits) {
        return Decimal{std::string(digits.digits, static_cast<std::size_t>(digits.length)), digits.exponent};
    };
    // Below the digits that both ends share (while the low end has more
    // digits than that) no shorter number fits: the low end rounded up at
    // such a place passes the high end. The search starts there.
    int start = 1;
    if (low.exponent == high.exponent) {
        int shared = 0;
        while (shared < low.length && shared < high.length && low.digits[shared] == high.digits[shared]) ++shared;
        if (shared < low.length) start = std::max(1, shared);
    }
    for (int count = start; count < maxDigits; ++count) {
        const ShortDecimal nearest = roundToShort(value, count);
        if (inside(nearest.view())) return asDecimal(nearest);
        const ShortDecimal down = truncateToSignificant(value, count);
        const ShortDecimal other = compare(nearest.view(), value) > 0 ? down : addUnit(down, count);
        if (compare(other.view(), nearest.view()) != 0 && inside(other.view())) return asDecimal(other);
    }
    return roundToSignificant(value, maxDigits);
}

// Step 4: writing. The digits of a number placed at its exponent.
std::string plainDigits(DigitsView number, int decimals) {
    std::string out;
    if (number.length == 0 || number.exponent < 0) {
        out = "0";
    } else {
        for (int place = number.exponent; place >= 0; --place) {
            const int i = number.exponent - place;
            out += i < number.length ? number.digits[i] : '0';
        }
    }
    if (decimals > 0) {
        out += '.';
        for (int place = -1; place >= -decimals; --place) {
            const int i = number.exponent - place;
            out += number.length != 0 && i >= 0 && i < number.length ? number.digits[i] : '0';
        }
    }
    return out;
}

std::string exponentText(int exponent) {
    std::string out = exponent < 0 ? "e-" : "e+";
    const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
    if (magnitude.size() < 2) out += '0';
    return out + magnitude;
}

// d.ddd e+XX with exactly `fraction` digits after the point (none, no point).
std::string scientificDigits(DigitsView number, int fraction) {
    std::string out(1, number.length == 0 ? '0' : number.digits[0]);
    if (fraction > 0) {
        out += '.';
        for (int i = 1; i <= fraction; ++i) out += i < number.length ? number.digits[i] : '0';
    }
    return out + exponentText(number.length == 0 ? 0 : number.exponent);
}

// The parts of a double: mantissa * 2^exponent, and whether the next number
// below is nearer than the next above.
struct Parts {
    std::uint64_t mantissa;
    int exponent;
    bool lowerGapHalved;
};

Parts partsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0) return {fraction, -1074, false};
    return {fraction | (std::uint64_t{1} << 52), biased - 1075, fraction == 0 && biased > 1};
}

Parts partsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint32_t fraction = bits & ((1u << 23) - 1);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    if (biased == 0) return {fraction, -149, false};
    return {fraction | (1u << 23), biased - 150, fraction == 0 && biased > 1};
}

template <typename Float>
bool special(Float value, std::string& out) {
    if (std::isnan(value)) {
        out = std::signbit(value) ? "-nan" : "nan";
        return true;
    }
    if (std::isinf(value)) {
        out = value < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

template <typename Float>
std::string shortest(Float value, int maxDigits) {
    std::string out;
    if (special(value, out)) return out;
    out = std::signbit(value) ? "-" : "";
    const Parts parts = partsOf(std::fabs(value));
    if (parts.mantissa == 0) return out + "0";
    const Decimal digits = shortestDigits(parts.mantissa, parts.exponent, parts.lowerGapHalved, maxDigits);
    const int count = static_cast<int>(digits.digits.size());
    const int x = digits.exponent;
    // The lengths of both forms, sign aside.
    const int scientificLength = count + (count > 1 ? 1 : 0) + (x <= -100 || x >= 100 ? 5 : 4);
    int plainLength = 0;
    if (x >= count - 1) {
        plainLength = x + 1;
    } else if (x >= 0) {
        plainLength = count + 1;
    } else {
        plainLength = count + 1 - x;
    }
    if (plainLength > scientificLength) return out + scientificDigits(digits.view(), count - 1);
    if (x >= count) {
        // A whole number wider than its shortest digits: its own exact digits.
        ExactDecimal exact;
        exactDecimal(parts.mantissa, parts.exponent, exact);
        return out + plainDigits(exact.view(), 0);
    }
    return out + plainDigits(digits.view(), std::max(0, count - 1 - x));
}

}  // namespace

std::string shortestText(double value) { return shortest(value, 17); }

std::string shortestText(float value) { return shortest(value, 9); }

std::string fixedText(double value, int decimals) {
    std::string out;
    if (special(value, out)) return out;
    out = std::signbit(value) ? "-" : "";
    const Parts parts = partsOf(std::fabs(value));
    ExactDecimal exact;
    exactDecimal(parts.mantissa, parts.exponent, exact);
    const Decimal rounded = roundToSignificant(exact.view(), exact.exponent + 1 + decimals);
    return out + plainDigits(rounded.view(), decimals);
}

std::string scientificText(double value, int precision) {
    std::string out;
    if (special(value, out)) return out;
    out = std::signbit(value) ? "-" : "";
    const Parts parts = partsOf(std::fabs(value));
    ExactDecimal exact;
    exactDecimal(parts.mantissa, parts.exponent, exact);
    return out + scientificDigits(roundToSignificant(exact.view(), precision + 1).view(), precision);
}

std::string generalText(double value, int precision) {
    std::string out;
    if (special(value, out)) return out;
    out = std::signbit(value) ? "-" : "";
    const int significant = precision == 0 ? 1 : precision;
    const Parts parts = partsOf(std::fabs(value));
    ExactDecimal exact;
    exactDecimal(parts.mantissa, parts.exponent, exact);
    const Decimal rounded = roundToSignificant(exact.view(), significant);
    const int x = rounded.digits.empty() ? 0 : rounded.exponent;
    std::string text = significant > x && x >= -4 ? plainDigits(rounded.view(), significant - 1 - x)
                                                  : scientificDigits(rounded.view(), significant - 1);
    // Trailing zeros of the fraction, and then a bare point, go.
    const std::size_t exponentAt = std::min(text.find('e'), text.size());
    const std::size_t point = text.find('.');
    if (point != std::string::npos && point < exponentAt) {
        std::size_t end = exponentAt;
        while (end > point + 1 && text[end - 1] == '0') --end;
        if (end == point + 1) end = point;
        text.erase(end, exponentAt - end);
    }
    return out + text;
}

std::optional<double> readDoubleText(std::string_view text) {
    std::size_t at = 0;
    auto digitsFrom = [&](std::size_t from) {
        std::size_t end = from;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        return end;
    };
    if (at < text.size() && text[at] == '-') ++at;
    const std::size_t wholeEnd = digitsFrom(at);
    std::size_t fractionEnd = wholeEnd;
    if (wholeEnd < text.size() && text[wholeEnd] == '.') fractionEnd = digitsFrom(wholeEnd + 1);
    const std::size_t digitCount = (wholeEnd - at) + (fractionEnd > wholeEnd ? fractionEnd - wholeEnd - 1 : 0);
    if (digitCount == 0) return std::nullopt;
    bool nonZero = false;
    for (std::size_t i = at; i < fractionEnd; ++i) nonZero = nonZero || (text[i] >= '1' && text[i] <= '9');
    at = fractionEnd;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponentDigits = at + 1;
        if (exponentDigits < text.size() && (text[exponentDigits] == '+' || text[exponentDigits] == '-')) {
            ++exponentDigits;
        }
        const std::size_t exponentEnd = digitsFrom(exponentDigits);
        if (exponentEnd == exponentDigits) return std::nullopt;
        at = exponentEnd;
    }
    if (at != text.size()) return std::nullopt;
    // The text is now plain digits: the C library reads them exactly (this
    // program never changes its C locale, so the point is '.').
    const std::string copy(text);
    const double value = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(value) || (value == 0 && nonZero)) return std::nullopt;
    return value;
}
