#include "report/SafeText.h"

#include <cstddef>
#include <cstdint>

namespace {

// The length of the well-formed UTF-8 sequence of printable text that begins
// at `at`, or 0 when the byte there must be escaped. Well-formed as Unicode
// defines it (Table 3-7): no overlong forms, no surrogates, nothing above
// U+10FFFF.
std::size_t printableSequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x20 || lead == 0x7f) return 0;
    if (lead < 0x80) return lead == '\\' ? 0 : 1;

    std::size_t length = 0;
    std::uint8_t secondLow = 0x80;
    std::uint8_t secondHigh = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) secondLow = 0xa0;   // overlong below U+0800
        if (lead == 0xed) secondHigh = 0x9f;  // surrogates U+D800 .. U+DFFF
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) secondLow = 0x90;   // overlong below U+10000
        if (lead == 0xf4) secondHigh = 0x8f;  // beyond U+10FFFF
    } else {
        return 0;  // a continuation byte, C0, C1 or F5 .. FF as a lead
    }
    if (text.size() - at < length) return 0;
    if (byte(at + 1) < secondLow || byte(at + 1) > secondHigh) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) return 0;
    }
    // U+0080 .. U+009F, the C1 control characters.
    if (lead == 0xc2 && byte(at + 1) <= 0x9f) return 0;
    return length;
}

}  // namespace

void appendEscapedText(std::string_view text, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Printable runs are copied whole; each other byte is written escaped.
    std::size_t runStart = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = printableSequenceLength(text, at);
        if (length > 0) {
            at += length;
            continue;
        }
        out.append(text, runStart, at - runStart);
        const auto value = static_cast<std::uint8_t>(text[at]);
        if (value == '\\') {
            out += "\\\\";
        } else {
            out += "\\x";
            out += kHex[value >> 4];
            out += kHex[value & 0x0f];
        }
        runStart = ++at;
    }
    out.append(text, runStart, text.size() - runStart);
}

std::string escapeText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    appendEscapedText(text, escaped);
    return escaped;
}

bool isPlainText(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = printableSequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}
