#include "report/DoubleText.h"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Digits of a number from fmt: value = digits * 10^exponent, `digits` of
// `count` characters. Where they come from, each text's leading digit is
// at place exponent + count - 1 (the ones' place being 0).
struct Digits {
    const char* digits;
    int count;
    int exponent;

    int top() const { return exponent + count - 1; }
    // The digit at `place` (0: ones, -1: tenths, ...), '0' outside the digits.
    char at(int place) const {
        const int i = top() - place;
        return i >= 0 && i < count ? digits[i] : '0';
    }
};

// "inf", "-inf", "nan", "-nan" into `out`; false for a finite number.
template <typename Float>
bool special(Float value, std::string& out) {
    if (std::isnan(value)) {
        out += std::signbit(value) ? "-nan" : "nan";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

// The digits of a whole number and `decimals` places after the mark.
//   ("1234", -2), 2 -> "12.34";  ("5", -3), 2 -> "0.00";  ("1", 2), 0 -> "100"
void appendPlain(std::string& out, const Digits& d, int decimals, char mark) {
    const int top = d.top();
    const int whole = top < 0 ? 1 : top + 1;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(whole + (decimals > 0 ? decimals + 1 : 0)), '0');
    // Digit i stands at place top - i; every place without one keeps its 0.
    char* text = &out[at];
    if (top >= 0) std::memcpy(text, d.digits, static_cast<std::size_t>(std::min(d.count, top + 1)));
    if (decimals > 0) {
        text[whole] = mark;
        char* const tenths = text + whole + 1;  // place -1, digit top + 1
        const int first = std::max(top + 1, 0);
        const int last = std::min(d.count, top + 1 + decimals);
        if (last > first) {
            std::memcpy(tenths + (first - (top + 1)), d.digits + first, static_cast<std::size_t>(last - first));
        }
    }
}

// The first digit, the mark and `fraction` more digits (none: no mark),
// then the exponent with its sign and at least two digits.
//   ("124", 1), 2 -> "1.24e+03";  ("5", -7), 0 -> "5e-07";  ("0", 0), 2 -> "0.00e+00"
void appendExponent(std::string& out, const Digits& d, int fraction, char mark) {
    const int x = d.count > 0 && d.digits[0] != '0' ? d.top() : 0;
    const int magnitude = x < 0 ? -x : x;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(1 + (fraction > 0 ? fraction + 1 : 0) + (magnitude >= 100 ? 5 : 4)));
    char* text = &out[at];
    *text++ = d.count > 0 ? d.digits[0] : '0';
    if (fraction > 0) {
        *text++ = mark;
        for (int i = 1; i <= fraction; ++i) *text++ = i < d.count ? d.digits[i] : '0';
    }
    *text++ = 'e';
    *text++ = x < 0 ? '-' : '+';
    if (magnitude >= 100) *text++ = static_cast<char>('0' + magnitude / 100);
    *text++ = static_cast<char>('0' + magnitude / 10 % 10);
    *text = static_cast<char>('0' + magnitude % 10);
}

// fmt's estimate of the place of a positive value's first digit, from its
// binary exponent (log10(2) of it, as fmt's format_float takes it): right or
// one too high.
int estimatedFirstPlace(double value) {
    const fmt::detail::fp binary(value);
    return static_cast<int>(
        std::ceil((binary.e + fmt::detail::count_digits<1>(binary.f) - 1) * 0.3010299956639812 - 1e-10));
}

// The place of the first digit of a positive `value`, exactly: fmt's
// estimate from the binary exponent is right or one too high, and a
// comparison with that power of ten on big integers decides.
//   1234.5 -> 3;  1e23 (99999999999999991611392) -> 22;  1e-06 (9.99999999999999954748e-07) -> -7
int firstPlace(const fmt::detail::basic_fp<fmt::detail::uint128_t>& exact, double value) {
    namespace fd = fmt::detail;
    const int estimate = estimatedFirstPlace(value);
    // value = f * 2^e against 10^estimate, both sides whole numbers.
    fd::bigint number;
    fd::bigint power;
    if (exact.e >= 0) {
        number = exact.f;
        number <<= exact.e;
        if (estimate < 0) return estimate;  // a value of at least 1 is above 10^estimate
        power.assign_pow10(estimate);
    } else if (estimate >= 0) {
        number = exact.f;
        power.assign_pow10(estimate);
        power <<= -exact.e;
    } else {
        number.assign_pow10(-estimate);
        number *= exact.f;
        power = 1;
        power <<= -exact.e;
    }
    return compare(number, power) >= 0 ? estimate : estimate - 1;
}

// The correctly rounded digits of a positive or zero `value`, the digits of
// fmt's own "{:.Nf}" (fixed: `precision` decimals), "{:.Ne}" (`precision`
// significant digits) and "{:.Ng}" (the same with trailing zeros dropped,
// `keepZeros` false). They come from fmt's exact generator, format_dragon
// (Steele and White's algorithm on big integers), given the first digit's
// place. fmt's format_float would try Grisu first; the page's panel carries
// this in its .wasm, and one generator is the smaller.
Digits roundedDigits(double value, int precision, bool fixed, bool keepZeros, fmt::memory_buffer& buffer) {
    namespace fd = fmt::detail;
    if (value == 0) {
        if (precision <= 0 || !fixed) {
            buffer.push_back('0');
            return {buffer.data(), 1, 0};
        }
        buffer.resize(static_cast<std::size_t>(precision));
        std::memset(buffer.data(), '0', buffer.size());
        return {buffer.data(), precision, -precision};
    }
    fd::basic_fp<fd::uint128_t> exact;
    exact.assign(value);
    int exponent = firstPlace(exact, value);
    // The digits from the first place down to the last one asked for; none
    // when the last place asked for is above the first (the value rounds to
    // 0 there), one that is 0 or 1 when it is the place just above it. No
    // double has more significant digits than 767: none beyond are zeros to
    // generate.
    int digits = fixed ? precision + exponent + 1 : precision;
    if (digits < 0) return {buffer.data(), 0, 0};
    if (digits > 767) digits = 767;
    fd::format_dragon(exact, 0, digits, buffer, exponent);
    std::size_t count = buffer.size();
    if (!keepZeros) {
        while (count > 0 && buffer[count - 1] == '0') {
            --count;
            ++exponent;
        }
    }
    return {buffer.data(), static_cast<int>(count), exponent};
}

// The shorter form of a positive number's shortest digits, the plain one on a tie
// (sign aside); a whole number wider than its digits is written with the
// exact digits of `value`, the first whole number without a double (or a
// single) of its own being `firstInexactWhole`.
void appendShortestForm(std::string& out, const Digits& digits, double value, double firstInexactWhole, char mark) {
    const int count = digits.count;
    const int x = digits.top();
    const int scientificLength = count + (count > 1 ? 1 : 0) + (x <= -100 || x >= 100 ? 5 : 4);
    int plainLength = 0;
    if (x >= count - 1) {
        plainLength = x + 1;
    } else if (x >= 0) {
        plainLength = count + 1;
    } else {
        plainLength = count + 1 - x;
    }
    if (plainLength > scientificLength) {
        appendExponent(out, digits, count - 1, mark);
    } else if (x >= count && value >= firstInexactWhole) {
        // From 2^53 (a single's 2^24) on a whole number's shortest digits may
        // end before its own: those come from the exact generator. Below,
        // every whole number has its own double and its shortest digits are
        // its own.
        fmt::memory_buffer buffer;
        appendPlain(out, roundedDigits(value, 0, true, true, buffer), 0, mark);
    } else {
        appendPlain(out, digits, count - 1 - x, mark);
    }
}

// The shortest text of a positive number: the fewest digits that read back
// to it, and of those the nearest (value = digits * 10^exponent, no trailing
// zeros), in their shorter form. A double's digits from Dragonbox; a
// single's from fmt's exact generator in its shortest mode, as fmt's
// format_float runs it for a number without Dragonbox (a single is rare
// here: the entry text of a sheet's reason), which keeps Dragonbox's tables
// for singles out of the page's panel.
void appendShortestOf(std::string& out, double value, char mark) {
    const auto decimal = fmt::detail::dragonbox::to_decimal(value);
    std::uint64_t significand = decimal.significand;
    int exponent = decimal.exponent;
    while (significand % 10 == 0) {
        significand /= 10;
        ++exponent;
    }
    const fmt::format_int text(significand);
    appendShortestForm(out, {text.data(), static_cast<int>(text.size()), exponent}, value, 9007199254740992.0, mark);
}

void appendShortestOf(std::string& out, float value, char mark) {
    namespace fd = fmt::detail;
    fd::basic_fp<fd::uint128_t> exact;
    unsigned flags = fd::dragon::fixup;
    if (exact.assign(value)) flags |= fd::dragon::predecessor_closer;
    int exponent = estimatedFirstPlace(static_cast<double>(value));
    fmt::memory_buffer buffer;
    fd::format_dragon(exact, flags, -1, buffer, exponent);
    std::size_t count = buffer.size();
    while (count > 1 && buffer[count - 1] == '0') {
        --count;
        ++exponent;
    }
    appendShortestForm(out, {buffer.data(), static_cast<int>(count), exponent}, static_cast<double>(value), 16777216.0,
                       mark);
}

// The sign, zero, and the shortest text of the rest.
template <typename Float>
void appendShortest(std::string& out, Float value, char mark) {
    if (special(value, out)) return;
    if (std::signbit(value)) out += '-';
    if (value == 0) {
        out += '0';
        return;
    }
    appendShortestOf(out, std::fabs(value), mark);
}

}  // namespace

std::string shortestText(double value, char mark) {
    std::string out;
    appendShortest(out, value, mark);
    return out;
}

std::string shortestText(float value, char mark) {
    std::string out;
    appendShortest(out, value, mark);
    return out;
}

void appendShortestText(std::string& out, double value, char mark) { appendShortest(out, value, mark); }

void appendFixedText(std::string& out, double value, int decimals, char mark) {
    if (special(value, out)) return;
    if (std::signbit(value)) out += '-';
    fmt::memory_buffer buffer;
    appendPlain(out, roundedDigits(std::fabs(value), decimals, true, true, buffer), decimals, mark);
}

std::string fixedText(double value, int decimals, char mark) {
    std::string out;
    appendFixedText(out, value, decimals, mark);
    return out;
}

std::string scientificText(double value, int precision, char mark) {
    std::string out;
    if (special(value, out)) return out;
    if (std::signbit(value)) out += '-';
    fmt::memory_buffer buffer;
    appendExponent(out, roundedDigits(std::fabs(value), precision + 1, false, true, buffer), precision, mark);
    return out;
}

std::string generalText(double value, int precision, char mark) {
    std::string out;
    if (special(value, out)) return out;
    if (std::signbit(value)) out += '-';
    const int significant = precision == 0 ? 1 : precision;
    fmt::memory_buffer buffer;
    const Digits digits = roundedDigits(std::fabs(value), significant, false, false, buffer);
    // printf's choice: plainly when significant > X >= -4 for the rounded
    // number's exponent X (0 for zero); its trailing zeros are already gone.
    const int x = value == 0 ? 0 : digits.top();
    if (significant > x && x >= -4) {
        appendPlain(out, digits, digits.count - 1 - x > 0 ? digits.count - 1 - x : 0, mark);
    } else {
        appendExponent(out, digits, digits.count - 1, mark);
    }
    return out;
}

std::optional<double> readDoubleText(std::string_view text) {
    // Step 1: fast_float reads the general form and refuses '+' and spaces in
    // front; the whole text must be its number.
    const char* const end = text.data() + text.size();
    double value = 0;
    const fast_float::from_chars_result read = fast_float::from_chars(text.data(), end, value);
    if (read.ec != std::errc() || read.ptr != end) return std::nullopt;
    // Step 2: what it takes beyond that grammar: "inf" and "nan" are read as
    // such, a number beyond the largest double as an infinity, and one too
    // small as zero.
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) {
        for (char c : text) {
            if (c == 'e' || c == 'E') break;
            if (c >= '1' && c <= '9') return std::nullopt;
        }
    }
    return value;
}
