// The decimal mark read from the user's regional settings on Windows: the
// test sets the user's decimal symbol (as Control Panel > Region does) and
// restores it afterwards.

#include "platform/DecimalMark.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

class UserDecimalSymbol : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t saved[16] = {};
        ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, saved, 16), 0);
        saved_ = saved;
    }
    void TearDown() override { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_.c_str()); }
    static bool setSymbol(const wchar_t* symbol) {
        return SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol) != FALSE;
    }

private:
    std::wstring saved_;
};

struct SymbolCase {
    const wchar_t* symbol;
    const char* describe;
    char expected;
};

TEST_F(UserDecimalSymbol, OneCharacterOfTheCodePageIsTheMarkAnythingElseAFullStop) {
    const SymbolCase cases[] = {
        {L",", "comma", ','},
        {L".", "full stop", '.'},
        {L"'", "apostrophe", '\''},
        {L"ab", "two characters", '.'},
        {L",,", "two commas", '.'},
        // The Arabic decimal separator has no place in the Western code page.
        {L"\x066B", "U+066B, outside the ANSI code page", '.'},
    };
    for (const SymbolCase& row : cases) {
        ASSERT_TRUE(setSymbol(row.symbol)) << row.describe;
        EXPECT_EQ(loadDecimalMark(), row.expected) << "decimal symbol " << row.describe;
    }
}

TEST_F(UserDecimalSymbol, ANewSymbolIsSeenOnTheNextReading) {
    ASSERT_TRUE(setSymbol(L","));
    EXPECT_EQ(loadDecimalMark(), ',');
    ASSERT_TRUE(setSymbol(L"."));
    EXPECT_EQ(loadDecimalMark(), '.');
}

}  // namespace
