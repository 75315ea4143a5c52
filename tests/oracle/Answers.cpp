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
    return "?";
}

std::string conversionErrorMessage(std::string_view text) {
    std::string message = "'";
    message.append(text);
    message += "' is not a valid floating point value";
    return message;
}

bool Answer::isError() const {
    return kind == AnswerKind::EConvertError || kind == AnswerKind::EOverflow ||
           kind == AnswerKind::EZeroDivide || kind == AnswerKind::EInvalidOp ||
           kind == AnswerKind::OtherError;
}

std::string Answer::describe() const {
    std::string text = answerKindName(kind);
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
    std::snprintf(text, sizeof text, " (%.9g)", static_cast<double>(singleOf(bits)));
    return hexBits(bits) + text;
}

std::string describeExtended(const ExtendedBits& bits) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &bits.significand, 8);
    std::memcpy(bytes + 8, &bits.signExponent, 2);
    long double value = 0;
    std::memcpy(&value, bytes, sizeof value);
    char text[80];
    std::snprintf(text, sizeof text, " (%.21Lg)", value);
    return hexBits(bits) + text;
}

}  // namespace oracle
