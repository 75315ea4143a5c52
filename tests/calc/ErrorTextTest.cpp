/*
 * Pins down when errorBoxText adds a closing full stop: the code of the last byte decides, not
 * whether that byte ends a sentence.
 */
#include "calc/ErrorText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ErrorTextCase {
    std::string message;
    std::string shown;
};

TEST(ErrorBoxText, AppendsAFullStopAfterACharacterAboveIt) {
    // '.' is 0x2E, so '!' (0x21) stays bare while '/' (0x2F) and '?' (0x3F) gain a stop. 0xA9
    // ranks above it only as an unsigned byte.
    const std::vector<ErrorTextCase> rows = {
        {"Floating point overflow", "Floating point overflow."},
        {"'abc' is not a valid floating point value", "'abc' is not a valid floating point value."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"(see above)", "(see above)"},
        {"a,", "a,"},
        {"ends in a blank ", "ends in a blank "},
        {"dash-", "dash-"},
        {"quote'", "quote'"},
        {"quote\"", "quote\""},
        {"tab\t", "tab\t"},
        {"Why?", "Why?."},
        {"Note:", "Note:."},
        {"Value 7", "Value 7."},
        {"path/", "path/."},
        {"\xc3\xa9", "\xc3\xa9."},  // a byte above 0x7F
        {"", ""},
    };
    for (const ErrorTextCase& row : rows) EXPECT_EQ(errorBoxText(row.message), row.shown) << '"' << row.message << '"';
}

}  // namespace
