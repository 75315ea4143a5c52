#pragma once
// Reading voltira-calc's options.

#include <optional>
#include <string_view>

// A number in an option's value or a supply-first batch column, with '.' or
// ',' as decimal separator (an option's value is read before --decimal-mark
// may be, and ':' separates the two numbers of a range).
//   "5.1" -> 5.1;   "5,1" -> 5.1;   "1e3" -> 1000;   "x", "" -> none
std::optional<double> optionNumber(std::string_view text);
