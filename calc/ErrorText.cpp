/*
 * Punctuates an error message by its last byte.
 */
#include "calc/ErrorText.h"

std::string errorBoxText(std::string_view message) {
    std::string text(message);
    // Where char is signed, bytes from 0x80 would compare negative.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}
