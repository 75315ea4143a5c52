// The catalogue choice as text: the best part's reason against the part
// below it, the table's columns widening for a long number, the counts'
// line with its singulars and plurals, the decimal mark; and the JSON's
// members read back.

#include "report/DiodeChoiceText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Fills the members in their declared order. The four fixed numbers are the least and greatest
// Zener current in mA and the least and greatest output voltage, the same in each row so that the
// expected tables can be written out. Powers are given in watts and the margin in mA; the total
// power is computed here, so it agrees with its two parts.
DiodeChoiceRow row(const char* part, double r1, double zenerPower, double resistorPower, double margin,
                   RankReason reason) {
    DiodeChoiceRow result{findPart(part), {}, r1, 2.5, 24.88, 4.751, 5.374, zenerPower, resistorPower,
                          zenerPower + resistorPower, margin, reason};
    return result;
}

// Builds counts that add up: of the four parts tried, those not in `works` are counted as having
// no window, so one working part leaves three. At most four rows may be passed, or the unsigned
// subtraction wraps.
DiodeChoice choiceOf(std::vector<DiodeChoiceRow> works) {
    DiodeChoice choice;
    choice.partsLooked = 158;
    choice.fitting = 4;
    choice.tried = 4;
    // Must come before the move below, because a moved-from vector no longer has a dependable
    // size.
    choice.noWindow = 4 - works.size();
    choice.works = std::move(works);
    return choice;
}

// Without a line break, find() gives npos and substr() returns the whole text.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

struct ReasonCase {
    const char* name;
    DiodeChoice choice;
    // The sentence may wrap, so an expected line can end in the middle of it, as at "(diode 0.1
    // W,".
    const char* best;  // the first line
};

TEST(DiodeChoiceText, BestPartsReasonNamesThePartBelowIt) {
    // The reason is handed over in the first row, not worked out from the numbers, but the numbers
    // are chosen to suit it: "more margin" has 0.3 W on both rows and 1.5 mA against 1.25 mA. The
    // comparisons by margin and by catalogue order must name the second row's part.
    const ReasonCase cases[] = {
        {"only one", choiceOf({row("1N4742A", 300, 0.5571, 0.6704, 2.131, RankReason::OnlyOne)}),
         "Best: 1N4742A with R1 = 300 ohm: the only part that works"},
        {"less dissipation",
         choiceOf({row("1N5231B", 360, 0.1, 0.2, 0.7421, RankReason::LessDissipation),
                   row("BZX84C5V1", 330, 0.12, 0.2, 1.316, RankReason::Last)}),
         "Best: 1N5231B with R1 = 360 ohm: the least dissipation, 0.3 W (diode 0.1 W,"},
        {"more margin",
         choiceOf({row("BZX84C5V1", 330, 0.1, 0.2, 1.5, RankReason::MoreMargin),
                   row("BZX79C5V1", 330, 0.1, 0.2, 1.25, RankReason::Last)}),
         "Best: BZX84C5V1 with R1 = 330 ohm: as little dissipation as BZX79C5V1, 0.3 W,"},
        {"catalogue order",
         choiceOf({row("BZX84C5V1", 330, 0.1, 0.2, 1.5, RankReason::CatalogueOrder),
                   row("BZX79C5V1", 330, 0.1, 0.2, 1.5, RankReason::Last)}),
         "Best: BZX84C5V1 with R1 = 330 ohm: the same dissipation and margin as BZX79C5V1,"},
        {"none", choiceOf({}), "No catalogue part works for this design."},
    };
    for (const ReasonCase& row : cases) {
        const std::string text = choiceText(row.choice, 5.1);
        EXPECT_EQ(firstLine(text), row.best) << row.name << ":\n" << text;
        std::istringstream lines(text);
        // The 80-character limit is checked on the whole text, so the table and the counts are
        // held to it as well as the sentence.
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << row.name << ": " << line;
    }
}

TEST(DiodeChoiceText, TableInMilliwattsWithAColumnWidenedForALongNumber) {
    // The rows are in watts and the table in milliwatts with four significant digits: 0.06587 +
    // 0.1073 = 0.17317 W appears as 173,2.
    const DiodeChoice choice = choiceOf({row("1N5231B", 620, 0.06587, 0.1073, 4.036, RankReason::LessDissipation),
                                         row("1N4733A", 360, 0.1134, 0.1857, 9.992, RankReason::Last)});
    const std::string text = choiceText(choice, 5.1, ',');
    // The leading line break ties the heading to the start of a line, and the one after the first
    // row rules out trailing spaces there. Spacing is part of what is tested.
    EXPECT_NE(text.find("\nPart           R1 Iz min Iz max Vo min Vo max     Pz   P R1  P sum Margin\n"
                        "              ohm     mA     mA      V      V     mW     mW     mW     mA\n"
                        "1N5231B       620    2,5  24,88  4,751  5,374  65,87  107,3  173,2  4,036\n"),
              std::string::npos)
        << text;
    // 0.00006587 W becomes 0.06587 mW, seven characters where the column normally has six, and the
    // margin 0.01234 is just as long. Only these two columns may grow, by one character each, with
    // their headings and units moving along.
    const DiodeChoice tiny = choiceOf({row("1N5231B", 620, 0.00006587, 0.1073, 0.01234, RankReason::OnlyOne)});
    const std::string widened = choiceText(tiny, 5.1);
    EXPECT_NE(widened.find("\nPart           R1 Iz min Iz max Vo min Vo max      Pz   P R1  P sum  Margin\n"
                           "              ohm     mA     mA      V      V      mW     mW     mW      mA\n"
                           "1N5231B       620    2.5  24.88  4.751  5.374 0.06587  107.3  107.4 0.01234\n"),
              std::string::npos)
        << widened;
}

TEST(DiodeChoiceText, CountsLineSaysWhatWasTriedAndSkipped) {
    struct CountCase {
        DiodeChoice choice;
        const char* last;
    };
    // The changed counts still add up: 6 fitting = 4 tried + 2 skipped, and 4 tried = 1 that works
    // + 1 without a window + 2 failing verdicts.
    DiodeChoice skipped = choiceOf({row("1N4742A", 300, 0.5, 0.6, 2, RankReason::OnlyOne)});
    skipped.fitting = 6;
    skipped.noWindow = 1;
    skipped.verdictFails = 2;
    skipped.skipped = {{SkipReason::NoTestCurrent, 1}, {SkipReason::NoImpedance, 1}};
    // The case for the singular "1 has" beside the plural "0 work". Its noWindow is set back to 0
    // because choiceOf({}) counts all four parts there, and the zero count must then not be
    // mentioned.
    DiodeChoice one = choiceOf({});
    one.fitting = 1;
    one.tried = 1;
    one.noWindow = 0;
    one.noStandardValue = 1;
    const CountCase cases[] = {
        {choiceOf({row("1N4742A", 300, 0.5, 0.6, 2, RankReason::OnlyOne)}),
         "Of the 158 parts, 4 have a Vz that fits 5.1 V; tried 4: 1 works,\n"
         "    3 have no window of R1; none skipped\n"},
        {skipped,
         "Of the 158 parts, 6 have a Vz that fits 5.1 V; tried 4: 1 works,\n"
         "    1 has no window of R1, 2 failing verdicts; skipped 2: no IzT 1, no ZzT 1\n"},
        {one,
         "Of the 158 parts, 1 has a Vz that fits 5.1 V; tried 1: 0 work,\n"
         "    1 no standard value in its window; none skipped\n"},
    };
    for (const CountCase& row : cases) {
        const std::string text = choiceText(row.choice, 5.1);
        const std::string last = row.last;
        // A text shorter than the expected ending would make the subtraction below wrap and
        // substr() throw, so the test stops here with the text shown.
        ASSERT_GE(text.size(), last.size()) << text;
        EXPECT_EQ(text.substr(text.size() - last.size()), last) << text;
    }
}

TEST(DiodeChoiceJson, MembersInAmperesAndWatts) {
    DiodeChoice choice = choiceOf({row("1N5231B", 360, 0.1, 0.2, 0.75, RankReason::LessDissipation),
                                   row("BZX84C5V1", 330, 0.12, 0.2, 1.25, RankReason::Last)});
    choice.skipped = {{SkipReason::NoMaximumCurrent, 3}};
    // Parsing the output first makes the checks independent of spacing and member order, and a
    // text that is not valid JSON fails the test with an exception.
    const nlohmann::json json = nlohmann::json::parse(choiceJson(choice));
    EXPECT_EQ(json["outcome"], "chosen");
    EXPECT_EQ(json["best"], "1N5231B");
    // An assertion, because the lines below index rows 0 and 1.
    ASSERT_EQ(json["parts"].size(), 2u);
    EXPECT_EQ(json["parts"][0]["series"], "1N5221B-1N5267B");
    EXPECT_EQ(json["parts"][0]["rank"], 1);
    EXPECT_EQ(json["parts"][0]["reason"], "less dissipation");
    EXPECT_EQ(json["parts"][1]["reason"], "last");
    EXPECT_EQ(json["parts"][0]["r1"], 360);
    // The rows hold mA and the JSON amperes: 0.75 becomes 0.00075 here, and the fixed 24.88
    // becomes 0.02488 below.
    EXPECT_DOUBLE_EQ(json["parts"][0]["margin"].get<double>(), 0.00075);
    EXPECT_DOUBLE_EQ(json["parts"][0]["currentMax"].get<double>(), 0.02488);
    // The double sum of 0.1 and 0.2, unrounded, where the text version shows 0.3 W.
    EXPECT_DOUBLE_EQ(json["parts"][0]["totalPower"].get<double>(), 0.30000000000000004);
    // choiceOf counts four tried parts less the two rows.
    EXPECT_EQ(json["noWindow"], 2);
    EXPECT_EQ(json["skipped"], nlohmann::json::parse(R"([{"reason":"no IzM nor Ptot","parts":3}])"));
    // With no working part there is no name to give, so `best` must read as null.
    EXPECT_EQ(nlohmann::json::parse(choiceJson(choiceOf({})))["best"], nullptr);
}

}  // namespace
