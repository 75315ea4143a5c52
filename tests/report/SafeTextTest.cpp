// Escaping of echoed texts: which bytes are escaped, and that the escaped
// text always reads back to exactly the original bytes.

#include "report/SafeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

// Checks the escaping of arbitrary bytes in two ways. Named rows pair an input with its exact
// escaped form and run through escapeText, isPlainText and appendEscapedText, which must agree
// with one another. Random strings then go through escapeText and back through unescape, a small
// independent decoder, so that no information may be lost. hexBytes shows the input in failure
// messages, where raw control bytes would be unreadable.
struct EscapeCase {
    const char* name;
    std::string text;
    std::string escaped;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the row's name instead of
// a dump of the object's bytes.
void PrintTo(const EscapeCase& row, std::ostream* os) { *os << row.name; }

std::string hexBytes(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    for (const char byte : text) {
        // Where char is signed, a byte such as 0x9b is negative and its shift would index before
        // the array. As unsigned it splits into 9 and 11 and prints "9b ".
        const auto c = static_cast<unsigned char>(byte);
        shown += kHex[c >> 4];
        shown += kHex[c & 15];
        shown += ' ';
    }
    return shown;
}

// clang-format off
const EscapeCase kEscapeCases[] = {
    {"Empty", "", ""},
    {"PlainAscii", "abc 12.5e1 '%s%n'", "abc 12.5e1 '%s%n'"},
    {"Escape", "\x1b[31m", "\\x1b[31m"},
    {"Nul", std::string("a\0b", 3), "a\\x00b"},
    {"TabCarriageReturnLineFeed", "\t\r\n", "\\x09\\x0d\\x0a"},
    {"UnitSeparator", "\x1f", "\\x1f"},
    {"Space", " ", " "},
    {"Tilde", "~", "~"},
    {"Delete", "\x7f", "\\x7f"},
    {"Backslash", "\\", "\\\\"},
    {"BackslashBeforeX", "\\x1b", "\\\\x1b"},
    {"TwoByteUtf8", "\xce\xa9", "\xce\xa9"},                       // U+03A9
    {"FirstAfterC1", "\xc2\xa0", "\xc2\xa0"},                      // U+00A0
    {"C1ControlCsi", "\xc2\x9b", "\\xc2\\x9b"},                    // U+009B
    {"C1ControlFirst", "\xc2\x80", "\\xc2\\x80"},                  // U+0080
    {"ThreeByteUtf8", "\xe2\x82\xac", "\xe2\x82\xac"},             // U+20AC
    {"FourByteUtf8", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},      // U+1F600
    {"LargestCodePoint", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},  // U+10FFFF
    {"BeyondLargestCodePoint", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"OverlongTwoBytes", "\xc0\xaf", "\\xc0\\xaf"},
    {"OverlongC1Lead", "\xc1\xbf", "\\xc1\\xbf"},
    {"OverlongThreeBytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
    {"OverlongFourBytes", "\xf0\x80\x80\xaf", "\\xf0\\x80\\x80\\xaf"},
    {"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"LastBeforeSurrogates", "\xed\x9f\xbf", "\xed\x9f\xbf"},
    {"StrayContinuation", "a\x80z", "a\\x80z"},
    {"CutShortAtEnd", "5\xe2\x82", "5\\xe2\\x82"},
    {"CutShortBeforeAscii", "\xe2\x82" "5", "\\xe2\\x825"},
    {"LeadBytesNeverValid", "\xf5\xfe\xff", "\\xf5\\xfe\\xff"},
};
// clang-format on

class Escaping : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, EscapesExactlyWhatIsNotPrintableText) {
    const EscapeCase& row = GetParam();
    EXPECT_EQ(escapeText(row.text), row.escaped) << "input bytes: " << hexBytes(row.text);
    // Plain means that escaping changes nothing, so a lone backslash, though printable, is not
    // plain: it becomes two.
    EXPECT_EQ(isPlainText(row.text), row.text == row.escaped) << "input bytes: " << hexBytes(row.text);
    // Appended after a text already there, which stays as it was.
    std::string line = "x=\x01";
    // The control byte already in the line must stay raw, which shows that only the appended part
    // is escaped.
    appendEscapedText(row.text, line);
    EXPECT_EQ(line, "x=\x01" + row.escaped) << "input bytes: " << hexBytes(row.text);
}

INSTANTIATE_TEST_SUITE_P(Rows, Escaping, testing::ValuesIn(kEscapeCases),
                         [](const testing::TestParamInfo<EscapeCase>& row) { return row.param.name; });

// Reads an escaped text back: "\\" is a backslash, "\xHH" one byte.
std::string unescape(const std::string& escaped) {
    std::string text;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            text += escaped[i];
        } else if (escaped.at(i + 1) == '\\') {
            text += '\\';
            ++i;
        } else {
            // EXPECT is used because ASSERT needs a function returning void. at() throws on a
            // backslash that ends the text instead of reading past it.
            EXPECT_EQ(escaped.at(i + 1), 'x') << "escape at " << i << " in " << escaped;
            text += static_cast<char>(std::stoi(escaped.substr(i + 2, 2), nullptr, 16));
            // Together with the loop's own increment this passes the four characters of one
            // escape. In "a\x00b" the backslash is at 1, i becomes 4, and the next turn reads 'b'
            // at 5.
            i += 3;
        }
    }
    return text;
}

// Random byte strings, biased towards the interesting ones: the escaped text
// holds no control byte, reads back to the input, and escaping it again only
// doubles its backslashes.
TEST(Escaping, RandomBytesRoundTrip) {
    std::mt19937 random(9);
    // The length is given because the first byte is NUL, where a plain C string would end: 16 + 10
    // + 6 = 32 bytes. The literal is split before "09" since those digits would otherwise extend
    // the \xff escape.
    const std::string alphabet = std::string(
        "\x00\x01\x09\x0a\x0d\x1b\x1f\x20\x5c\x78\x7e\x7f\x80\x9b\xbf\xc2"
        "\xc0\xce\xe0\xe2\xed\xef\xf0\xf4\xf5\xff"
        "09.eE-",
        32);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const std::size_t length = random() % 12;
        for (std::size_t i = 0; i < length; ++i) {
            // Uniform bytes alone would seldom form UTF-8 sequences or their near misses, so about
            // half are drawn from the alphabet.
            text += random() % 2 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
        }
        const std::string escaped = escapeText(text);
        ASSERT_EQ(unescape(escaped), text) << "input bytes: " << hexBytes(text);
        for (const char byte : escaped) {
            const auto c = static_cast<unsigned char>(byte);
            ASSERT_TRUE(c >= 0x20 && c != 0x7f) << "input bytes: " << hexBytes(text) << "\nescaped: " << escaped;
        }
        std::string doubled;
        for (char c : escaped) doubled += c == '\\' ? std::string("\\\\") : std::string(1, c);
        // Byte 0x1b becomes \x1b and then \\x1b. Equality also requires that bytes left raw the
        // first time still form valid UTF-8 among the inserted escapes.
        ASSERT_EQ(escapeText(escaped), doubled) << "input bytes: " << hexBytes(text);
    }
}

}  // namespace
