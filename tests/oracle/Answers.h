#pragma once
// What one entry text, or one whole design, comes to: a value, an outcome with
// its four results, or an error with its class and message. Both the library
// and the oracle are described this way, so that two answers compare as a
// whole and a mismatch prints both in full.

#include "BinaryFloat.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace oracle {

enum class AnswerKind {
    Value,  // an entry text that gives a number
    Computed,
    InvalidInput,
    DiodeUnsuitable,
    EConvertError,
    EOverflow,
    EZeroDivide,
    EInvalidOp,
    OtherError,  // any other exception: always a fault of the library
};

const char* answerKindName(AnswerKind kind);

inline constexpr const char* kOverflowMessage = "Floating point overflow";
inline constexpr const char* kZeroDivideMessage = "Floating point division by zero";
inline constexpr const char* kInvalidOpMessage = "Invalid floating point operation";

// "'<text>' is not a valid floating point value", the text exactly as typed.
std::string conversionErrorMessage(std::string_view text);

struct Answer {
    AnswerKind kind = AnswerKind::OtherError;
    std::string message;              // errors only
    std::vector<std::string> values;  // bit patterns with their decimal reading

    bool operator==(const Answer& other) const {
        return kind == other.kind && message == other.message && values == other.values;
    }
    bool operator!=(const Answer& other) const { return !(*this == other); }
    bool isError() const;
    // "EConvertError 'x' is not a valid floating point value"
    // "Computed [0x41100000 (9), ...]"
    std::string describe() const;
};

Answer errorAnswer(AnswerKind kind, std::string message);
// The bit pattern of a single, and the single of a bit pattern.
std::uint32_t bitsOf(float value);
float singleOf(std::uint32_t bits);
// "0x41100000 (9)"
std::string describeSingle(std::uint32_t bits);
// "0x4002:C800000000000000 (12.5)"
std::string describeExtended(const ExtendedBits& bits);

}  // namespace oracle
