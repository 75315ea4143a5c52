#include "report/DoubleText.h"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// Room for any shortest text: a sign, 17 digits, the mark and "e-308", or a
// whole number's 22 exact digits (a plain form is chosen only when it is no
// longer than the exponent form of at most 17 digits).
constexpr std::size_t kShortestRoom = 32;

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

// The shortest text of a finite number into `out` (kShortestRoom bytes);
// returns its end.
template <typename Float>
char* writeShortest(char* out, Float value, char mark) {
    // Step 1: the sign, and zero, which has no digits.
    if (std::signbit(value)) *out++ = '-';
    if (value == 0) {
        *out++ = '0';
        return out;
    }
    // Step 2: Dragonbox's digits, value = significand * 10^exponent, without
    // trailing zeros; x is the exponent of the first digit.
    const auto decimal = fmt::detail::dragonbox::to_decimal(std::fabs(value));
    std::uint64_t significand = decimal.significand;
    int exponent = decimal.exponent;
    while (significand % 10 == 0) {
        significand /= 10;
        ++exponent;
    }
    const fmt::format_int text(significand);
    const char* const digits = text.data();
    const int count = static_cast<int>(text.size());
    const int x = exponent + count - 1;

    // Step 3: the shorter form, the plain one on a tie (sign aside).
    const int scientificLength = count + (count > 1 ? 1 : 0) + (x <= -100 || x >= 100 ? 5 : 4);
    int plainLength = 0;
    if (x >= count - 1) {
        plainLength = x + 1;
    } else if (x >= 0) {
        plainLength = count + 1;
    } else {
        plainLength = count + 1 - x;
    }

    // Step 4: writing. d.ddde+XX, with at least two exponent digits.
    if (plainLength > scientificLength) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = mark;
            std::memcpy(out, digits + 1, static_cast<std::size_t>(count - 1));
            out += count - 1;
        }
        *out++ = 'e';
        *out++ = x < 0 ? '-' : '+';
        const int magnitude = x < 0 ? -x : x;
        if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
        *out++ = static_cast<char>('0' + magnitude / 10 % 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
        return out;
    }
    // A whole number wider than its shortest digits: its own exact digits.
    if (x >= count) return fmt::format_to(out, "{:.0f}", std::fabs(static_cast<double>(value)));
    if (x < 0) {
        *out++ = '0';
        *out++ = mark;
        std::memset(out, '0', static_cast<std::size_t>(-x - 1));
        out += -x - 1;
        std::memcpy(out, digits, static_cast<std::size_t>(count));
        return out + count;
    }
    std::memcpy(out, digits, static_cast<std::size_t>(x + 1));
    out += x + 1;
    if (x + 1 < count) {
        *out++ = mark;
        std::memcpy(out, digits + x + 1, static_cast<std::size_t>(count - x - 1));
        out += count - x - 1;
    }
    return out;
}

template <typename Float>
void appendShortest(std::string& out, Float value, char mark) {
    if (special(value, out)) return;
    char text[kShortestRoom];
    out.append(text, static_cast<std::size_t>(writeShortest(text, value, mark) - text));
}

// fmt's text of a finite number (`write` puts it into a fmt buffer), with the
// point, the first '.', written as `mark` while the text is still fmt's.
template <typename Write>
std::string formatted(double value, char mark, Write write) {
    std::string out;
    if (special(value, out)) return out;
    fmt::memory_buffer text;
    write(std::back_inserter(text));
    if (mark != '.') {
        char* point = static_cast<char*>(std::memchr(text.data(), '.', text.size()));
        if (point) *point = mark;
    }
    out.assign(text.data(), text.size());
    return out;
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

std::string fixedText(double value, int decimals, char mark) {
    return formatted(value, mark, [&](auto out) { fmt::format_to(out, "{:.{}f}", value, decimals); });
}

std::string scientificText(double value, int precision, char mark) {
    return formatted(value, mark, [&](auto out) { fmt::format_to(out, "{:.{}e}", value, precision); });
}

std::string generalText(double value, int precision, char mark) {
    return formatted(value, mark, [&](auto out) { fmt::format_to(out, "{:.{}g}", value, precision); });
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
