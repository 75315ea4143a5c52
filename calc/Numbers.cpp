#include "Numbers.h"

#include "Exceptions.h"
#include "FloatMode.h"

#include <cmath>
#include <cstdint>
#include <string>

// Each entry is the integer 10^n rounded to a 64-bit significand, ties to
// even, written as significand x 2^exponent so that no compiler rounding is
// involved.
const long double powersOfTenLow[32] = {
    0x8000000000000000p-63L, 0xA000000000000000p-60L, 0xC800000000000000p-57L,
    0xFA00000000000000p-54L, 0x9C40000000000000p-50L, 0xC350000000000000p-47L,
    0xF424000000000000p-44L, 0x9896800000000000p-40L, 0xBEBC200000000000p-37L,
    0xEE6B280000000000p-34L, 0x9502F90000000000p-30L, 0xBA43B74000000000p-27L,
    0xE8D4A51000000000p-24L, 0x9184E72A00000000p-20L, 0xB5E620F480000000p-17L,
    0xE35FA931A0000000p-14L, 0x8E1BC9BF04000000p-10L, 0xB1A2BC2EC5000000p-7L,
    0xDE0B6B3A76400000p-4L,  0x8AC7230489E80000p+0L,  0xAD78EBC5AC620000p+3L,
    0xD8D726B7177A8000p+6L,  0x878678326EAC9000p+10L, 0xA968163F0A57B400p+13L,
    0xD3C21BCECCEDA100p+16L, 0x84595161401484A0p+20L, 0xA56FA5B99019A5C8p+23L,
    0xCECB8F27F4200F3Ap+26L, 0x813F3978F8940984p+30L, 0xA18F07D736B90BE5p+33L,
    0xC9F2C9CD04674EDFp+36L, 0xFC6F7C4045812296p+39L,
};

const long double powersOfTenMid[16] = {
    1.0L,
    0x9DC5ADA82B70B59Ep+43L,   0xC2781F49FFCFA6D5p+149L,  0xEFB3AB16C59B14A3p+255L,
    0x93BA47C980E98CE0p+362L,  0xB616A12B7FE617AAp+468L,  0xE070F78D3927556Bp+574L,
    0x8A5296FFE33CC930p+681L,  0xAA7EEBFB9DF9DE8Ep+787L,  0xD226FC195C6A2F8Cp+893L,
    0x81842F29F2CCE376p+1000L, 0x9FA42700DB900AD2p+1106L, 0xC4C5E310AEF8AA17p+1212L,
    0xF28A9C07E9B09C59p+1318L, 0x957A4AE1EBF7F3D4p+1425L, 0xB83ED8DC0795A262p+1531L,
};

const long double powersOfTenHigh[10] = {
    1.0L,
    0xE319A0AEA60E91C7p+1637L,  0xC976758681750C17p+3338L,  0xB2B8353B3993A7E4p+5039L,
    0x9E8B3B5DC53D5DE5p+6740L,  0x8CA554C020A1F0A6p+8441L,  0xF9895D25D88B5A8Bp+10141L,
    0xDD5DC8A2BF27F3F8p+11842L, 0xC46052028A20979Bp+13543L, 0xAE3511626ED559F0p+15244L,
};

namespace {

// The exponent reading stops at the digit that brings it to this value, so
// the largest exponent that can be written is 4999.
constexpr int kExponentStop = 500;
// From this many decimal places below the units the value is 0 whatever the digits.
constexpr long long kNegligibleScale = 5120;


bool isDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void throwConvertError(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' is not a valid floating point value";
    throw EConvertError(std::move(message));
}

// Where the mantissa and exponent of an accepted text lie.
struct EntrySyntax {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    int exponent = 0;
};

// Step 1: the grammar. Returns false when the text is not a number.
bool scanEntry(std::string_view text, char mark, EntrySyntax& syntax) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) syntax.negative = text[i++] == '-';

    const std::size_t integerBegin = i;
    while (i < n && isDigit(text[i])) ++i;
    syntax.integerDigits = text.substr(integerBegin, i - integerBegin);
    bool hasMark = false;
    if (i < n && text[i] == mark) {
        hasMark = true;
        const std::size_t fractionBegin = ++i;
        while (i < n && isDigit(text[i])) ++i;
        syntax.fractionDigits = text.substr(fractionBegin, i - fractionBegin);
    }
    if (syntax.integerDigits.empty() && !hasMark) return false;

    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) exponentNegative = text[i++] == '-';
        int value = 0;
        while (i < n && isDigit(text[i]) && value < kExponentStop) value = value * 10 + (text[i++] - '0');
        syntax.exponent = exponentNegative ? -value : value;
    }
    while (i < n && text[i] == ' ') ++i;
    return i == n;
}

// Multiplies by ten and adds each digit, every step rounded to extended.
long double accumulate(long double value, std::string_view digits) {
    for (const char c : digits) {
        value = value * 10.0L;
        value = value + static_cast<long double>(c - '0');
    }
    return value;
}

// The accumulation of all mantissa digits. While the running value stays
// below 2^64 every step of the extended accumulation is exact, so the first
// nineteen digits are gathered as an integer: the same value, sooner.
long double accumulateMantissa(std::string_view integerDigits, std::string_view fractionDigits) {
    constexpr std::size_t kExactDigits = 19;  // 10^19 - 1 < 2^64
    std::uint64_t exact = 0;
    std::size_t taken = 0;
    auto take = [&](std::string_view& digits) {
        std::size_t i = 0;
        for (; i < digits.size() && taken < kExactDigits; ++i, ++taken)
            exact = exact * 10 + static_cast<std::uint64_t>(digits[i] - '0');
        digits.remove_prefix(i);
    };
    take(integerDigits);
    take(fractionDigits);
    return accumulate(accumulate(static_cast<long double>(exact), integerDigits), fractionDigits);
}

}  // namespace

long double parseEntryText(std::string_view text) {
    EntrySyntax syntax;
    if (!scanEntry(text, decimalMark, syntax)) throwConvertError(text);

    // Under conversionFloatMode every fault is silent. The only fault these
    // steps can raise is overflow (no operation here can be invalid: the
    // operands are finite and positive), and a silent overflow rounds to
    // nearest, which gives an infinity that every later multiplication and
    // division by a finite power keeps. So the overflow flag is up exactly
    // when the accumulated digits or the scaled value are infinite, and the
    // value itself tells it without a round trip to the unit's status word.
    const FloatControlWord savedMode = currentFloatMode();
    loadFloatMode(conversionFloatMode);

    // Step 2: every digit, before and after the mark, into one accumulator.
    long double value = accumulateMantissa(syntax.integerDigits, syntax.fractionDigits);
    bool overflow = std::isinf(value);

    // Step 3: the decimal scale, applied by at most three table factors.
    const long long scale = static_cast<long long>(syntax.exponent) -
                            static_cast<long long>(syntax.fractionDigits.size());
    if (scale > 0) {
        const auto n = static_cast<std::size_t>(scale);
        value = value * powersOfTenLow[n % 32];
        if ((n / 32) % 16 != 0) value = value * powersOfTenMid[(n / 32) % 16];
        if (n / 512 != 0) value = value * powersOfTenHigh[n / 512];
    } else if (scale < 0) {
        if (-scale >= kNegligibleScale) {
            value = 0.0L;
        } else {
            const auto m = static_cast<std::size_t>(-scale);
            value = value / powersOfTenLow[m % 32];
            if ((m / 32) % 16 != 0) value = value / powersOfTenMid[(m / 32) % 16];
            if (m / 512 != 0) value = value / powersOfTenHigh[m / 512];
        }
    }
    overflow = overflow || std::isinf(value);

    // Step 4: the sign, so "-0" gives negative zero.
    if (syntax.negative) value = -value;

    // Steps 5 and 6: reject on overflow; leave no flag behind for the next
    // operation to find.
    if (overflow) clearFloatFlags();
    loadFloatMode(savedMode);
    if (overflow) throwConvertError(text);
    return value;
}

float readEntry(std::string_view text) {
    const long double value = parseEntryText(text);
    // Rounds to a single as the unit stores one. The value is finite, so the
    // single is infinite exactly when the store overflowed.
    float single;
    asm("fsts %0" : "=m"(single) : "t"(value));
    if (std::isinf(single)) {
        clearFloatFlags();
        raiseEnabledFloatFaults(kFaultOverflow);
    }
    return single;
}
