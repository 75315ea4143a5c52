// The decimal mark of the web build under node: the locale variables of the
// process (node's process.env, which the program reads itself), each name
// asked of Intl. The browser's branch (navigator.language) is driven by the
// page's tests in Chromium.
#include "platform/DecimalMark.h"

#include <emscripten.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// clang-format off
// Sets (or with an empty value removes) one of node's environment variables.
EM_JS(void, setNodeVariable, (const char* name, const char* value), {
    var text = UTF8ToString(value);
    if (text === "") delete process.env[UTF8ToString(name)];
    else process.env[UTF8ToString(name)] = text;
});
// clang-format on

struct MarkCase {
    const char* lcAll;
    const char* lcNumeric;
    const char* lang;
    char expected;
};

// clang-format off
const MarkCase kMarkCases[] = {
    {"",                 "",            "",                 '.'},
    {"",                 "",            "de_DE.UTF-8",      ','},
    {"",                 "",            "fr_FR.UTF-8@euro", ','},
    {"",                 "",            "en_US.UTF-8",      '.'},
    {"",                 "",            "C",                '.'},
    {"",                 "",            "POSIX",            '.'},
    {"",                 "C",           "de_DE.UTF-8",      '.'},  // LC_NUMERIC outranks LANG
    {"de_DE.UTF-8",      "C",           "en_US.UTF-8",      ','},  // LC_ALL outranks both
    {"C.UTF-8",          "de_DE.UTF-8", "",                 '.'},
    {"",                 "pt_BR",       "",                 ','},
    {"",                 "",            "ar_EG.UTF-8",      '.'},  // the Arabic separator is not one byte
    {"",                 "",            "not a locale!",    '.'},  // Intl refuses the tag
};
// clang-format on

class WebDecimalMark : public testing::TestWithParam<MarkCase> {
protected:
    void TearDown() override {
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) setNodeVariable(name, "");
    }
};

TEST_P(WebDecimalMark, FollowsTheLocaleVariablesAsOnLinux) {
    const MarkCase& row = GetParam();
    setNodeVariable("LC_ALL", row.lcAll);
    setNodeVariable("LC_NUMERIC", row.lcNumeric);
    setNodeVariable("LANG", row.lang);
    EXPECT_EQ(loadDecimalMark(), row.expected)
        << "LC_ALL='" << row.lcAll << "' LC_NUMERIC='" << row.lcNumeric << "' LANG='" << row.lang << "'";
}

INSTANTIATE_TEST_SUITE_P(Rows, WebDecimalMark, testing::ValuesIn(kMarkCases));

}  // namespace
