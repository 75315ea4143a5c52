#include "calc/Numbers.h"

#include "calc/ExactScaling.h"
#include "calc/Exceptions.h"
#include "calc/FloatMode.h"

#include "calc/Single.h"

#include <cstdint>
#include <string>

namespace {
constexpr Extended power(std::uint64_t significand, int exponent) { return Extended::fromParts(significand, exponent); }
}  // namespace

// Each entry is the integer 10^n rounded to a 64-bit significand, ties to
// even, written as significand x 2^exponent so that no rounding, by the
// compiler or at run time, is involved.
const Extended powersOfTenLow[32] = {
    power(0x8000000000000000, -63), power(0xA000000000000000, -60), power(0xC800000000000000, -57),
    power(0xFA00000000000000, -54), power(0x9C40000000000000, -50), power(0xC350000000000000, -47),
    power(0xF424000000000000, -44), power(0x9896800000000000, -40), power(0xBEBC200000000000, -37),
    power(0xEE6B280000000000, -34), power(0x9502F90000000000, -30), power(0xBA43B74000000000, -27),
    power(0xE8D4A51000000000, -24), power(0x9184E72A00000000, -20), power(0xB5E620F480000000, -17),
    power(0xE35FA931A0000000, -14), power(0x8E1BC9BF04000000, -10), power(0xB1A2BC2EC5000000, -7),
    power(0xDE0B6B3A76400000, -4),  power(0x8AC7230489E80000, 0),   power(0xAD78EBC5AC620000, 3),
    power(0xD8D726B7177A8000, 6),   power(0x878678326EAC9000, 10),  power(0xA968163F0A57B400, 13),
    power(0xD3C21BCECCEDA100, 16),  power(0x84595161401484A0, 20),  power(0xA56FA5B99019A5C8, 23),
    power(0xCECB8F27F4200F3A, 26),  power(0x813F3978F8940984, 30),  power(0xA18F07D736B90BE5, 33),
    power(0xC9F2C9CD04674EDF, 36),  power(0xFC6F7C4045812296, 39),
};

const Extended powersOfTenMid[16] = {
    power(1, 0),
    power(0x9DC5ADA82B70B59E, 43),
    power(0xC2781F49FFCFA6D5, 149),
    power(0xEFB3AB16C59B14A3, 255),
    power(0x93BA47C980E98CE0, 362),
    power(0xB616A12B7FE617AA, 468),
    power(0xE070F78D3927556B, 574),
    power(0x8A5296FFE33CC930, 681),
    power(0xAA7EEBFB9DF9DE8E, 787),
    power(0xD226FC195C6A2F8C, 893),
    power(0x81842F29F2CCE376, 1000),
    power(0x9FA42700DB900AD2, 1106),
    power(0xC4C5E310AEF8AA17, 1212),
    power(0xF28A9C07E9B09C59, 1318),
    power(0x957A4AE1EBF7F3D4, 1425),
    power(0xB83ED8DC0795A262, 1531),
};

const Extended powersOfTenHigh[10] = {
    power(1, 0),
    power(0xE319A0AEA60E91C7, 1637),
    power(0xC976758681750C17, 3338),
    power(0xB2B8353B3993A7E4, 5039),
    power(0x9E8B3B5DC53D5DE5, 6740),
    power(0x8CA554C020A1F0A6, 8441),
    power(0xF9895D25D88B5A8B, 10141),
    power(0xDD5DC8A2BF27F3F8, 11842),
    power(0xC46052028A20979B, 13543),
    power(0xAE3511626ED559F0, 15244),
};

namespace {

// The exponent reading stops at the digit that brings it to this value, so
// the largest exponent that can be written is 4999.
constexpr int kExponentStop = 500;
// From this many decimal places below the units the value is 0 whatever the
// digits: the tables' limit.
constexpr long long kNegligibleScale = static_cast<long long>(kPowerOfTenLimit);

bool isDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void throwConvertError(std::string_view text) { throw EConvertError(entryErrorMessage(text)); }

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
Extended accumulate(Extended value, std::string_view digits) {
    for (const char c : digits) {
        value = value * kTen;
        value = value + Extended::fromInteger(static_cast<std::uint64_t>(c - '0'));
    }
    return value;
}

// The accumulation of all mantissa digits. While the running value stays
// below 2^64 every step of the extended accumulation is exact, so the first
// nineteen digits are gathered as an integer: the same value, sooner.
Extended accumulateMantissa(std::string_view integerDigits, std::string_view fractionDigits) {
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
    Extended value = Extended::fromInteger(exact);
    if (!integerDigits.empty()) value = accumulate(value, integerDigits);
    if (!fractionDigits.empty()) value = accumulate(value, fractionDigits);
    return value;
}

// Steps 2 to 6 on a text that matches the grammar. Returns false when the
// value leaves the extended range.
bool parseEntryValue(const EntrySyntax& syntax, Extended& result) {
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
    Extended value = accumulateMantissa(syntax.integerDigits, syntax.fractionDigits);
    bool overflow = value.isInfinite();

    // Step 3: the decimal scale, applied by at most three table factors.
    const long long scale =
        static_cast<long long>(syntax.exponent) - static_cast<long long>(syntax.fractionDigits.size());
    // The exponent stops below 5000, so a positive scale is within the tables.
    if (scale > 0) {
        value = multiplyByPowerOfTen(value, static_cast<std::size_t>(scale));
    } else if (scale < 0) {
        value = -scale >= kNegligibleScale ? Extended() : divideByPowerOfTen(value, static_cast<std::size_t>(-scale));
    }
    overflow = overflow || value.isInfinite();

    // Step 4: the sign, so "-0" gives negative zero.
    if (syntax.negative) value = -value;

    // Steps 5 and 6: reject on overflow; leave no flag behind for the next
    // operation to find.
    if (overflow) clearFloatFlags();
    loadFloatMode(savedMode);
    result = value;
    return !overflow;
}

// An entry of at most nineteen digits whose single is normal, in integers
// (ExactScaling.h): the same bits as the steps above and the store to a
// single. Only where the single is rounded to nearest, as programFloatMode does.
bool readShortEntry(const EntrySyntax& syntax, float& single) {
    constexpr std::size_t kExactDigits = 19;  // 10^19 - 1 < 2^64
    if (syntax.integerDigits.size() + syntax.fractionDigits.size() > kExactDigits) return false;
    std::uint64_t mantissa = 0;
    for (const char c : syntax.integerDigits) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    for (const char c : syntax.fractionDigits) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    const int scale = syntax.exponent - static_cast<int>(syntax.fractionDigits.size());
    return roundEntryExactly(mantissa, scale, syntax.negative, single);
}

// The commonest entry in one pass: blanks, a sign, at most nineteen digits
// with at most one mark among them, blanks; no exponent. The same answer as
// scanEntry and readShortEntry, and false for anything else. The order of the
// tests is scanEntry's: a digit before the mark, so a mark that is itself a
// digit, a blank or a sign reads as scanEntry reads it.
bool readPlainEntry(std::string_view text, char mark, float& single) {
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end && *at == ' ') ++at;
    bool negative = false;
    if (at != end && (*at == '+' || *at == '-')) negative = *at++ == '-';
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fractionDigits = -1;  // -1 until the mark
    for (; at != end; ++at) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(*at)) - unsigned{'0'};
        if (digit < 10) {
            if (++digits > 19) return false;
            mantissa = mantissa * 10 + digit;
            if (fractionDigits >= 0) ++fractionDigits;
        } else if (*at == mark && fractionDigits < 0) {
            fractionDigits = 0;
        } else {
            break;
        }
    }
    while (at != end && *at == ' ') ++at;
    if (at != end || digits == 0) return false;
    return roundEntryExactly(mantissa, fractionDigits > 0 ? -fractionDigits : 0, negative, single);
}

}  // namespace

Extended parseEntryText(std::string_view text, char decimalMark) {
    EntrySyntax syntax;
    Extended value;
    if (!scanEntry(text, decimalMark, syntax) || !parseEntryValue(syntax, value)) throwConvertError(text);
    return value;
}

EntryProblem tryReadEntry(std::string_view text, char decimalMark, float& single) {
    const bool nearest = roundingOf(currentFloatMode()) == kRoundToNearest;
    if (nearest && readPlainEntry(text, decimalMark, single)) return EntryProblem::None;
    EntrySyntax syntax;
    if (!scanEntry(text, decimalMark, syntax)) return EntryProblem::NotANumber;
    if (nearest && readShortEntry(syntax, single)) return EntryProblem::None;
    Extended value;
    if (!parseEntryValue(syntax, value)) return EntryProblem::NotANumber;
    // Rounds to a single as the unit stores one. The value is finite, so the
    // single is infinite exactly when the store overflowed.
    single = value.toSingle();
    if (isInfiniteSingle(single)) {
        clearFloatFlags();
        if ((currentFloatMode() & kFaultOverflow) == 0) return EntryProblem::Overflow;
    }
    return EntryProblem::None;
}

float readEntry(std::string_view text, char decimalMark) {
    float single = 0;
    switch (tryReadEntry(text, decimalMark, single)) {
    case EntryProblem::None: break;
    case EntryProblem::NotANumber: throwConvertError(text);
    case EntryProblem::Overflow: raiseEnabledFloatFaults(kFaultOverflow); break;
    }
    return single;
}

std::string entryErrorMessage(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' is not a valid floating point value";
    return message;
}
