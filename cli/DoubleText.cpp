#include "cli/DoubleText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A positive number as its decimal digits: value = 0.d1d2d3... * 10^(exponent + 1),
// that is d1.d2d3... * 10^exponent. `digits` has no leading and no trailing
// zeros; empty means zero.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// Step 1: the exact decimal value of mantissa * 2^binaryExponent. A whole
// number is mantissa * 2^e itself; a fraction is mantissa * 5^k / 10^k with
// k = -e, since 2^-k = 5^k / 10^k. Either way the work is one big integer
// in base 10^9, grown by repeated multiplication with small factors.
class BigDecimal {
public:
    explicit BigDecimal(std::uint64_t value) {
        while (value != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
            value /= kBase;
        }
    }

    // factor below 2^32, so that limb * factor + carry fits in 64 bits.
    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product % kBase);
            carry = product / kBase;
        }
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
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

    // The decimal digits, most significant first, without leading zeros.
    std::string text() const {
        if (limbs_.empty()) return {};
        std::string out = std::to_string(limbs_.back());
        char group[10];
        for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
            std::uint32_t limb = limbs_[i];
            for (int d = 8; d >= 0; --d) {
                group[d] = static_cast<char>('0' + limb % 10);
                limb /= 10;
            }
            out.append(group, 9);
        }
        return out;
    }

private:
    static constexpr std::uint64_t kBase = 1000000000u;
    std::vector<std::uint32_t> limbs_;  // least significant first
};

Decimal exactDecimal(std::uint64_t mantissa, int binaryExponent) {
    Decimal result;
    if (mantissa == 0) return result;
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
    result.digits = number.text();
    result.exponent = static_cast<int>(result.digits.size()) - 1 + scale;
    result.digits.erase(result.digits.find_last_not_of('0') + 1);
    return result;
}

// Step 2: rounding to a number of significant digits, nearest, ties to even.
// `count` may be 0 or negative (a fixed form's rounding far below the
// number's first digit): 0 keeps nothing but may round up to one unit of
// the next place; below 0 the number rounds to zero.
Decimal roundToSignificant(const Decimal& number, int count) {
    const int length = static_cast<int>(number.digits.size());
    if (number.digits.empty() || count >= length) return number;
    if (count < 0) return {};
    const char first = number.digits[static_cast<std::size_t>(count)];
    const bool beyondHalf = length > count + 1;  // the dropped part goes on after its first digit
    const bool keptOdd = count > 0 && (number.digits[static_cast<std::size_t>(count) - 1] - '0') % 2 == 1;
    const bool up = first > '5' || (first == '5' && (beyondHalf || keptOdd));
    Decimal rounded;
    rounded.exponent = number.exponent;
    rounded.digits = number.digits.substr(0, static_cast<std::size_t>(count));
    if (up) {
        int i = count - 1;
        while (i >= 0 && rounded.digits[static_cast<std::size_t>(i)] == '9') {
            rounded.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++rounded.digits[static_cast<std::size_t>(i)];
        } else {
            rounded.digits.insert(rounded.digits.begin(), '1');
            ++rounded.exponent;
        }
    }
    rounded.digits.erase(rounded.digits.find_last_not_of('0') + 1);
    if (rounded.digits.empty()) rounded.exponent = 0;
    return rounded;
}

// The digits cut after `count` significant ones (toward zero).
Decimal truncateToSignificant(const Decimal& number, int count) {
    Decimal cut = number;
    if (static_cast<int>(cut.digits.size()) > count) cut.digits.resize(static_cast<std::size_t>(count));
    cut.digits.erase(cut.digits.find_last_not_of('0') + 1);
    return cut;
}

// One unit of the `count`th significant digit added (count >= 1).
Decimal addUnit(const Decimal& number, int count) {
    Decimal sum = number;
    sum.digits.resize(static_cast<std::size_t>(count), '0');
    int i = count - 1;
    while (i >= 0 && sum.digits[static_cast<std::size_t>(i)] == '9') {
        sum.digits[static_cast<std::size_t>(i)] = '0';
        --i;
    }
    if (i >= 0) {
        ++sum.digits[static_cast<std::size_t>(i)];
    } else {
        sum.digits.insert(sum.digits.begin(), '1');
        ++sum.exponent;
    }
    sum.digits.erase(sum.digits.find_last_not_of('0') + 1);
    return sum;
}

// <0, 0, >0 as a is below, equal to or above b; both positive.
int compare(const Decimal& a, const Decimal& b) {
    if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
    const std::size_t length = std::max(a.digits.size(), b.digits.size());
    for (std::size_t i = 0; i < length; ++i) {
        const char x = i < a.digits.size() ? a.digits[i] : '0';
        const char y = i < b.digits.size() ? b.digits[i] : '0';
        if (x != y) return x < y ? -1 : 1;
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
    const Decimal value = exactDecimal(mantissa, binaryExponent);
    const Decimal low = exactDecimal(4 * mantissa - (lowerGapHalved ? 1 : 2), binaryExponent - 2);
    const Decimal high = exactDecimal(4 * mantissa + 2, binaryExponent - 2);
    const bool endsIncluded = mantissa % 2 == 0;
    auto inside = [&](const Decimal& candidate) {
        const int fromLow = compare(candidate, low);
        const int fromHigh = compare(candidate, high);
        return endsIncluded ? fromLow >= 0 && fromHigh <= 0 : fromLow > 0 && fromHigh < 0;
    };
    for (int count = 1; count < maxDigits; ++count) {
        const Decimal nearest = roundToSignificant(value, count);
        if (inside(nearest)) return nearest;
        const Decimal down = truncateToSignificant(value, count);
        const Decimal other = compare(nearest, value) > 0 ? down : addUnit(down, count);
        if (compare(other, nearest) != 0 && inside(other)) return other;
    }
    return roundToSignificant(value, maxDigits);
}

// Step 4: writing. `digits` of a Decimal placed at its exponent.
std::string plainDigits(const Decimal& number, int decimals) {
    std::string out;
    if (number.digits.empty() || number.exponent < 0) {
        out = "0";
    } else {
        for (int place = number.exponent; place >= 0; --place) {
            const std::size_t i = static_cast<std::size_t>(number.exponent - place);
            out += i < number.digits.size() ? number.digits[i] : '0';
        }
    }
    if (decimals > 0) {
        out += '.';
        for (int place = -1; place >= -decimals; --place) {
            const int i = number.exponent - place;
            out += !number.digits.empty() && i >= 0 && i < static_cast<int>(number.digits.size())
                       ? number.digits[static_cast<std::size_t>(i)]
                       : '0';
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
std::string scientificDigits(const Decimal& number, int fraction) {
    std::string out(1, number.digits.empty() ? '0' : number.digits[0]);
    if (fraction > 0) {
        out += '.';
        for (int i = 1; i <= fraction; ++i) {
            out +=
                static_cast<std::size_t>(i) < number.digits.size() ? number.digits[static_cast<std::size_t>(i)] : '0';
        }
    }
    return out + exponentText(number.digits.empty() ? 0 : number.exponent);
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
    if (plainLength > scientificLength) return out + scientificDigits(digits, count - 1);
    if (x >= count) {
        // A whole number wider than its shortest digits: its own exact digits.
        return out + plainDigits(exactDecimal(parts.mantissa, parts.exponent), 0);
    }
    return out + plainDigits(digits, std::max(0, count - 1 - x));
}

}  // namespace

std::string shortestText(double value) { return shortest(value, 17); }

std::string shortestText(float value) { return shortest(value, 9); }

std::string fixedText(double value, int decimals) {
    std::string out;
    if (special(value, out)) return out;
    out = std::signbit(value) ? "-" : "";
    const Parts parts = partsOf(std::fabs(value));
    const Decimal exact = exactDecimal(parts.mantissa, parts.exponent);
    const Decimal rounded = exact.digits.empty() ? exact : roundToSignificant(exact, exact.exponent + 1 + decimals);
    return out + plainDigits(rounded, decimals);
}

std::string scientificText(double value, int precision) {
    std::string out;
    if (special(value, out)) return out;
    out = std::signbit(value) ? "-" : "";
    const Parts parts = partsOf(std::fabs(value));
    return out +
           scientificDigits(roundToSignificant(exactDecimal(parts.mantissa, parts.exponent), precision + 1), precision);
}

std::string generalText(double value, int precision) {
    std::string out;
    if (special(value, out)) return out;
    out = std::signbit(value) ? "-" : "";
    const int significant = precision == 0 ? 1 : precision;
    const Parts parts = partsOf(std::fabs(value));
    const Decimal rounded = roundToSignificant(exactDecimal(parts.mantissa, parts.exponent), significant);
    const int x = rounded.digits.empty() ? 0 : rounded.exponent;
    std::string text = significant > x && x >= -4 ? plainDigits(rounded, significant - 1 - x)
                                                  : scientificDigits(rounded, significant - 1);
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
