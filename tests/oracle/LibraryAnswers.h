#pragma once
// The library's answers in the oracle's terms: each call is made as the
// Calculate command makes it, and an error leaves the float unit reset as the
// application's guard leaves it.

#include "Answers.h"

#include <array>
#include <string_view>

namespace oracle {

Answer libraryParseAnswer(std::string_view text, char mark);  // parseEntryText
Answer libraryReadAnswer(std::string_view text, char mark);   // readEntry
// calculate: readEntry x 8, calculateRegulator
Answer libraryDesignAnswer(const std::array<std::string_view, 8>& texts, char mark);

// A text fit for a failure message: control and non-ASCII bytes as \xNN,
// thousands of characters cut short.
std::string printableText(std::string_view text);

}  // namespace oracle
