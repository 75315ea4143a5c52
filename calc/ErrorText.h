#pragma once
// The text that the error box shows for an error message.

#include <string>
#include <string_view>

// Appends "." when the message is not empty and its last byte is above "."
// (0x2E) as an unsigned code; otherwise returns it unchanged.
//   "Floating point overflow" -> "Floating point overflow."
//   "Done." -> "Done.";  "Stop!" -> "Stop!";  "Why?" -> "Why?.";  "" -> ""
std::string errorBoxText(std::string_view message);
