// fitToColumns: the program's texts broken to the width of a terminal.

#include "report/TextColumns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks fitToColumns against a table of texts, each row becoming a test of its own that compares
// the whole result, spaces and line ends included.
struct FitCase {
    const char* name;
    std::string text;
    std::size_t columns;
    std::string fitted;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in FitCase's namespace; a
// failing row is then reported by its name.
void PrintTo(const FitCase& row, std::ostream* os) { *os << row.name; }

class FitToColumns : public testing::TestWithParam<FitCase> {};

TEST_P(FitToColumns, BreaksOnlyWhatIsTooWide) {
    const FitCase& row = GetParam();
    // The 4 is the hanging indent, added to the line's own: a line indented by 2 continues at 6.
    EXPECT_EQ(fitToColumns(row.text, row.columns, 4), row.fitted)
        << "text: " << row.text << "\ncolumns: " << row.columns;
}

// Continuation indents count towards the width: at 8 columns "    dd ee" would take 9, so dd and
// ee part. A comma can win over a fuller line: "x: aa, bb cc" fits 12 exactly, yet the break comes
// after "aa,".
const FitCase kFitCases[] = {
    {"ShortLineUnchanged", "short\n", 10, "short\n"},
    {"ExactlyTheWidthUnchanged", "aaaa bbbbb", 10, "aaaa bbbbb"},
    {"NoLineEndKeptSo", "aaa bbb ccc", 10, "aaa bbb\n    ccc"},
    {"HangingIndentAddedToTheOwn", "  aaa bbb ccc\n", 10, "  aaa bbb\n      ccc\n"},
    {"BrokenAgainWhereStillTooWide", "aa bb cc dd ee ff gg", 8, "aa bb cc\n    dd\n    ee\n    ff\n    gg"},
    {"SpacesAtTheBreakDropped", "aaa   bbb    ccc", 9, "aaa   bbb\n    ccc"},
    {"AfterACommaRatherThanBeforeAUnit", "x: aa, bb cc dd", 12, "x: aa,\n    bb cc dd"},
    {"BeforeAParenthesis", "0.36 W class 1 W (at least 2 W)", 24, "0.36 W class 1 W\n    (at least 2 W)"},
    {"ClauseBreakTooEarlyIgnored", "x, aaaa bbbb cccc dddd", 20, "x, aaaa bbbb cccc\n    dddd"},
    {"IndentIsNoPlaceToBreak", "      aaaaaaaaaaaa", 10, "      aaaaaaaaaaaa"},
    {"OneLongWordStays", "aaaaaaaaaaaa b", 10, "aaaaaaaaaaaa b"},
    {"EveryLineOnItsOwn", "aaa bbb ccc\nddd\neee fff ggg\n", 8, "aaa bbb\n    ccc\nddd\neee fff\n    ggg\n"},
    {"EmptyLinesKept", "\n\n", 8, "\n\n"},
    {"Utf8CountedByCharacters", "\xce\xa9\xce\xa9\xce\xa9 \xce\xa9\xce\xa9", 6,
     "\xce\xa9\xce\xa9\xce\xa9 \xce\xa9\xce\xa9"},
    {"Utf8BrokenByCharacters", "\xce\xa9\xce\xa9\xce\xa9 \xce\xa9\xce\xa9 x", 6,
     "\xce\xa9\xce\xa9\xce\xa9 \xce\xa9\xce\xa9\n    x"},
    {"TrailingSpacesOfATooWideLineDropped", "aaa bbb     ", 8, "aaa bbb"},
    {"TrailingSpacesBeforeALineEnd", "aaa bbb     \nc", 8, "aaa bbb\nc"},
};

// Row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, FitToColumns, testing::ValuesIn(kFitCases),
                         [](const testing::TestParamInfo<FitCase>& row) { return row.param.name; });

}  // namespace
