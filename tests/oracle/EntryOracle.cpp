/*
 * Reads an entry text into an extended value by emulating each conversion step with MPFR, as the
 * reference the library is compared with. The scanner gathers the mantissa digits in one
 * accumulator, then scales it by at most three powers of ten from tables built on first use. The
 * parse answer reports the extended bits; the read answer takes the same value one step further
 * and rounds it to a single, which is where EOverflow can arise.
 */
#include "EntryOracle.h"

#include <gmp.h>

#include <stdexcept>

namespace oracle {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Other faults do not reject a text, so 1e-4999 may shrink to 0 without an error.
bool raisesConversionFault(Fault fault) { return fault == Fault::Overflow || fault == Fault::InvalidOp; }

// The extended integers 0 .. 10: the digits, and the factor ten.
const std::vector<Real>& extendedSmallIntegers() {
    static const std::vector<Real> integers = [] {
        std::vector<Real> values;
        // The index equals the value, which digit - '0' and digits[10] rely on.
        for (long digit = 0; digit <= 10; ++digit) {
            values.push_back(extendedFromInteger(digit));
        }
        return values;
    }();
    return integers;
}

}  // namespace

Real extendedPowerOfTen(unsigned long exponent, bool* exact) {
    mpz_t power;
    mpz_init(power);
    mpz_ui_pow_ui(power, 10, exponent);
    Real value(kExtendedFormat.precision);
    // MPFR returns 0 when nothing was rounded off. With a 64-bit significand that holds up to
    // 10^27, because 5^27 is below 2^64 and 5^28 is not.
    int inexact = mpfr_set_z(value.get(), power, MPFR_RNDN);
    mpz_clear(power);
    if (exact != nullptr) {
        *exact = inexact == 0;
    }
    return value;
}

// An exponent n splits into n % 32, (n / 32) % 16 and n / 512, so the three tables together cover
// 0 to 5119.
const PowerOfTenTables& oraclePowersOfTen() {
    static const PowerOfTenTables tables = [] {
        PowerOfTenTables t;
        for (unsigned long k = 0; k <= 31; ++k) {
            t.low.push_back(extendedPowerOfTen(k));
        }
        for (unsigned long k = 0; k <= 15; ++k) {
            t.mid.push_back(extendedPowerOfTen(32 * k));
        }
        for (unsigned long k = 0; k <= 9; ++k) {
            t.high.push_back(extendedPowerOfTen(512 * k));
        }
        return t;
    }();
    return tables;
}

std::optional<Real> parseEntryOracle(std::string_view text, char mark) {
    ExponentRangeScope extendedRange(kExtendedFormat);
    const std::vector<Real>& digits = extendedSmallIntegers();
    const Real& ten = digits[10];
    const PowerOfTenTables& powers = oraclePowersOfTen();
    const std::size_t length = text.size();
    std::size_t at = 0;

    // Leading blanks (spaces only) and one optional sign.
    while (at < length && text[at] == ' ') {
        ++at;
    }
    bool negative = false;
    if (at < length && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }

    // Mantissa: every digit, before and after the mark, goes through the
    // accumulator as "times ten, plus digit", each step rounded to extended.
    Real accumulator = extendedFromInteger(0);
    // Sticky: a later division cannot bring back an accumulator that has left the extended range.
    bool faulted = false;
    auto accumulate = [&](char digit) {
        faulted |= raisesConversionFault(extendedMul(accumulator, accumulator, ten));
        faulted |=
            raisesConversionFault(extendedAdd(accumulator, accumulator, digits[static_cast<std::size_t>(digit - '0')]));
    };
    const std::size_t mantissaStart = at;
    long long fractionDigits = 0;
    while (at < length && isDigit(text[at])) {
        accumulate(text[at++]);
    }
    if (at < length && text[at] == mark) {
        // Consuming the mark moves `at` even without digits, so "." passes the mantissa check and
        // reads as 0, while "e5" does not.
        ++at;
        while (at < length && isDigit(text[at])) {
            accumulate(text[at++]);
            ++fractionDigits;
        }
    }
    if (at == mantissaStart) {
        return std::nullopt;
    }

    // Exponent: letter, optional sign, digits until the value reaches 500.
    long long exponent = 0;
    if (at < length && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool exponentNegative = false;
        if (at < length && (text[at] == '+' || text[at] == '-')) {
            exponentNegative = text[at] == '-';
            ++at;
        }
        while (at < length && isDigit(text[at])) {
            exponent = exponent * 10 + (text[at] - '0');
            ++at;
            // Leaves the rest unread: "1e5000" stops at 500, and the last 0 then fails the
            // end-of-text check. "1e4999" goes from 499 to 4999, the largest value possible.
            if (exponent >= 500) {
                break;
            }
        }
        if (exponentNegative) {
            exponent = -exponent;
        }
    }
    while (at < length && text[at] == ' ') {
        ++at;
    }
    if (at != length) {
        return std::nullopt;
    }

    // Scaling by the three tables, each product or quotient rounded.
    const long long scale = exponent - fractionDigits;
    // For 1e4931 the factors are 10^3, 10^320 and 10^4608, from low[3], mid[10] and high[9].
    if (scale > 0) {
        auto n = static_cast<std::size_t>(scale);
        faulted |= raisesConversionFault(extendedMul(accumulator, accumulator, powers.low[n % 32]));
        if ((n / 32) % 16 != 0) {
            faulted |= raisesConversionFault(extendedMul(accumulator, accumulator, powers.mid[(n / 32) % 16]));
        }
        if (n / 512 != 0) {
            faulted |= raisesConversionFault(extendedMul(accumulator, accumulator, powers.high.at(n / 512)));
        }
    } else if (scale < 0) {
        const unsigned long long m = static_cast<unsigned long long>(-scale);
        // From 5120 on, m / 512 would be index 10, past the end of `high`. Long fractions can get
        // here, and the result is set to 0 instead of being divided.
        if (m >= 5120) {
            mpfr_set_zero(accumulator.get(), 1);
        } else {
            auto k = static_cast<std::size_t>(m);
            faulted |= raisesConversionFault(extendedDiv(accumulator, accumulator, powers.low[k % 32]));
            if ((k / 32) % 16 != 0) {
                faulted |= raisesConversionFault(extendedDiv(accumulator, accumulator, powers.mid[(k / 32) % 16]));
            }
            if (k / 512 != 0) {
                faulted |= raisesConversionFault(extendedDiv(accumulator, accumulator, powers.high.at(k / 512)));
            }
        }
    }
    // Negating last keeps the sign of zero, so "-0" ends as minus zero.
    if (negative) {
        mpfr_neg(accumulator.get(), accumulator.get(), MPFR_RNDN);
    }
    if (faulted) {
        return std::nullopt;
    }
    return accumulator;
}

Answer parseAnswerOracle(std::string_view text, char mark) {
    std::optional<Real> value = parseEntryOracle(text, mark);
    if (!value) {
        return errorAnswer(AnswerKind::EConvertError, conversionErrorMessage(text));
    }
    Answer answer;
    answer.kind = AnswerKind::Value;
    answer.values.push_back(describeExtended(extendedBits(*value)));
    return answer;
}

EntryReading readEntryOracle(std::string_view text, char mark) {
    EntryReading reading;
    std::optional<Real> value = parseEntryOracle(text, mark);
    if (!value) {
        reading.answer = errorAnswer(AnswerKind::EConvertError, conversionErrorMessage(text));
        return reading;
    }
    // The scope inside parseEntryOracle ended with that call, so the narrowing needs its own.
    ExponentRangeScope extendedRange(kExtendedFormat);
    // A second rounding: 16777217 is exact in extended and becomes 16777216 here, while 1e39
    // overflows.
    if (storeSingle(reading.single, *value) == Fault::Overflow) {
        reading.answer = errorAnswer(AnswerKind::EOverflow, kOverflowMessage);
        return reading;
    }
    reading.answer.kind = AnswerKind::Value;
    reading.answer.values.push_back(describeSingle(singleBits(reading.single)));
    return reading;
}

}  // namespace oracle
