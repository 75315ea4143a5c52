/*
 * Builds answers and turns them, and raw bit patterns, into report text. An answer's description
 * joins its kind, its message if it is an error, and its values if there are any. Bit patterns are
 * printed as hex followed by a decimal reading, so a mismatch in the last bit stays visible.
 */
#include "Answers.h"

#include <cstdio>
#include <cstring>

namespace oracle {

const char* answerKindName(AnswerKind kind) {
    switch (kind) {
    case AnswerKind::Value: return "Value";
    case AnswerKind::Computed: return "Computed";
    case AnswerKind::InvalidInput: return "InvalidInput";
    case AnswerKind::DiodeUnsuitable: return "DiodeUnsuitable";
    case AnswerKind::EConvertError: return "EConvertError";
    case AnswerKind::EOverflow: return "EOverflow";
    case AnswerKind::EZeroDivide: return "EZeroDivide";
    case AnswerKind::EInvalidOp: return "EInvalidOp";
    case AnswerKind::OtherError: return "OtherError";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn about an enumerator left out.
    return "?";
}

std::string conversionErrorMessage(std::string_view text) {
    std::string message = "'";
    message.append(text);
    message += "' is not a valid floating point value";
    return message;
}

bool Answer::isError() const {
    return kind == AnswerKind::EConvertError || kind == AnswerKind::EOverflow || kind == AnswerKind::EZeroDivide ||
           kind == AnswerKind::EInvalidOp || kind == AnswerKind::OtherError;
}

std::string Answer::describe() const {
    std::string text = answerKindName(kind);
    // Only the printed message is shortened: one of 4000 characters shows its first 300 and then
    // "...(4000 chars)". Equality still compares it in full.
    if (isError()) {
        text += " \"";
        // Entry texts can be thousands of characters long; keep the report readable.
        text += message.size() > 300 ? message.substr(0, 300) + "...(" + std::to_string(message.size()) + " chars)"
                                     : message;
        text += "\"";
    }
    if (!values.empty()) {
        text += " [";
        for (std::size_t i = 0; i < values.size(); ++i) {
            text += (i == 0 ? "" : ", ") + values[i];
        }
        text += "]";
    }
    return text;
}

Answer errorAnswer(AnswerKind kind, std::string message) {
    Answer answer;
    answer.kind = kind;
    answer.message = std::move(message);
    return answer;
}

std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    // Copying the bytes keeps the exact pattern without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float singleOf(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string describeSingle(std::uint32_t bits) {
    char text[64];
    // Nine significant digits are enough to tell any two singles apart.
    std::snprintf(text, sizeof text, " (%.9g)", static_cast<double>(singleOf(bits)));
    return hexBits(bits) + text;
}

std::string describeExtended(const ExtendedBits& bits) {
    // The decimal reading, from the bits through MPFR: no long double, so the
    // text is the same wherever the tests run.
    const int biased = bits.signExponent & 0x7FFF;
    const bool negative = (bits.signExponent & 0x8000) != 0;
    char text[80];
    if (biased == 0x7FFF) {
        // The shift drops the explicit integer bit: an infinity has nothing below it, anything
        // else is a NaN.
        std::snprintf(text, sizeof text, " (%s)", (bits.significand << 1) == 0 ? (negative ? "-inf" : "inf") : "nan");
    } else {
        Real value(64);
        // The significand goes in as two 32-bit halves, because unsigned long may have only 32
        // bits. At 64 bits of precision every step is exact.
        mpfr_set_ui(value.get(), static_cast<unsigned long>(bits.significand >> 32), MPFR_RNDN);
        mpfr_mul_2ui(value.get(), value.get(), 32, MPFR_RNDN);
        mpfr_add_ui(value.get(), value.get(), static_cast<unsigned long>(bits.significand & 0xFFFFFFFFu), MPFR_RNDN);
        // A biased exponent of 0 scales like 1, as denormals do. For 0x4002:C800000000000000 the
        // power is 16386 - 16383 - 63 = -60, which gives 12.5.
        mpfr_mul_2si(value.get(), value.get(), (biased == 0 ? 1 : biased) - 16383 - 63, MPFR_RNDN);
        if (negative) mpfr_neg(value.get(), value.get(), MPFR_RNDN);
        mpfr_snprintf(text, sizeof text, " (%.21Rg)", value.get());
    }
    return hexBits(bits) + text;
}

}  // namespace oracle
