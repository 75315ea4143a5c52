#pragma once
// Texts that voltira-calc echoes (an entry quoted in an error, an unknown
// option, a file name) are written so that they can neither break a batch
// line nor reach a terminal as a control sequence.

#include <string>
#include <string_view>

// Returns `text` with every byte that is not printable text written as a
// four-character escape "\xHH" (two lower-case hex digits), and every
// backslash doubled, so that the escaped text always reads back to exactly
// the original bytes: "\\" is one backslash, "\xHH" one byte, anything else
// itself. Escaped are the control characters below 0x20 (tab, carriage
// return and line feed included), DEL (0x7f), the C1 control characters
// U+0080 .. U+009F (byte by byte: CSI U+009B is read as an escape sequence by
// some terminals), and every byte that is not part of a well-formed UTF-8
// sequence (stray continuation bytes, overlong forms, surrogates, code points
// beyond U+10FFFF, sequences cut short). Other UTF-8 text passes unchanged.
// Bytes in, characters out:
//   abc                     -> abc
//   1 ESC [ 3 1 m           -> 1\x1b[31m
//   a TAB b                 -> a\x09b
//   C : \ d i r             -> C:\\dir   (one backslash in, two out)
//   ff fe                   -> \xff\xfe
//   ce a9 (U+03A9)          -> the same two bytes
std::string escapeText(std::string_view text);

// escapeText(text) appended to `out`, without a text of its own between.
//   ("x=", "a TAB b") -> "x=a\x09b"
void appendEscapedText(std::string_view text, std::string& out);

// True when escapeText(text) would return `text` unchanged.
bool isPlainText(std::string_view text);
