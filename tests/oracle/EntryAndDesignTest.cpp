// Entry reading and the regulator calculation against an independent MPFR
// evaluation of the same steps: every value, every result bit and every error
// (class and message) must agree.

#include "Answers.h"
#include "EntryOracle.h"
#include "LibraryAnswers.h"
#include "RandomCases.h"
#include "RegulatorOracle.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <map>
#include <sstream>

namespace {

using oracle::Answer;
using oracle::AnswerKind;
using oracle::bitsOf;

constexpr std::uint64_t kSeed = 0x566F6C7469726131ull;  // fixed: every run checks the same cases
// The coverage floors of the random tests are fractions of these counts: 200000 / 50 = 4000 texts
// and 100000 / 100 = 1000 designs of each kind. Changing a count moves its floor with it.
constexpr int kRandomTexts = 200000;
constexpr int kRandomDesigns = 100000;
// Caps the printed failures, not the counting: a systematic difference could otherwise fill the
// log, while the final EXPECT_EQ still reports the full number.
constexpr int kMismatchesShown = 10;

// Goes through the bit pattern rather than the float, because 0.0f and -0.0f compare equal as
// numbers but have the bits 0x00000000 and 0x80000000, and the rows for "-0" and "-.0" expect the
// minus sign to survive.
Answer valueAnswer(float value) {
    Answer answer;
    answer.kind = AnswerKind::Value;
    answer.values.push_back(oracle::describeSingle(bitsOf(value)));
    return answer;
}

// The four results are added for every outcome, not just Computed, because libraryDesignAnswer
// also reports four values whatever the outcome is. A rejected design is therefore expected as its
// outcome plus four zeros.
Answer designAnswer(AnswerKind outcome, std::array<float, 4> results) {
    Answer answer;
    answer.kind = outcome;
    for (float result : results) {
        answer.values.push_back(oracle::describeSingle(bitsOf(result)));
    }
    return answer;
}

// The views point into the strings of `texts` and own nothing, so the array passed in must outlive
// the result. Passing a temporary would compile, since the parameter is a const reference, and
// leave eight dangling views.
std::array<std::string_view, 8> views(const std::array<std::string, 8>& texts) {
    std::array<std::string_view, 8> result;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        result[i] = texts[i];
    }
    return result;
}

std::string describeTexts(const std::array<std::string_view, 8>& texts, char mark) {
    std::ostringstream out;
    out << "decimal mark '" << mark << "', E1..E8:";
    for (std::string_view text : texts) {
        out << " " << oracle::printableText(text);
    }
    return out.str();
}

::testing::AssertionResult sameAnswer(const char* leftName, const char* rightName, const Answer& left,
                                      const Answer& right) {
    if (left == right) {
        return ::testing::AssertionSuccess();
    }
    // EXPECT_PRED_FORMAT2 fills the two names with the argument expressions as written at the
    // call, so a failure says which side came from the oracle and which from the library.
    return ::testing::AssertionFailure() << "\n  " << leftName << ": " << left.describe() << "\n  " << rightName << ": "
                                         << right.describe();
}

class OracleAgreement : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the float unit state that one test leaves behind
    // does not carry over to the next one in the same process.
    void SetUp() override { resetFloatUnit(); }
};

// The documented readings, held by the oracle and the library alike.
struct EntryRow {
    std::string text;
    const char* marks;  // the decimal marks the row holds for
    AnswerKind kind;
    float value;  // Value rows only
};

// The expectations are written by hand and checked against the oracle and the library separately,
// so a misreading that both share would still fail here. The random test, which compares the two
// with each other, cannot notice that.
TEST_F(OracleAgreement, DocumentedEntryReadings) {
    // The zeros push intermediate steps past the limits. "1", 5000 zeros and "e-4999" has the
    // value 10, but the accumulator passes the extended maximum of about 1.19e4932 while the
    // digits are still being read, so the text is refused. "0.", 5000 zeros and "1" is 10^-5001,
    // too small even for the extended format, and reads as 0 without an error.
    const std::string zeros(5000, '0');
    // clang-format off
    const EntryRow rows[] = {
        {"12", ".,", AnswerKind::Value, 12.0f},
        {" 12 ", ".,", AnswerKind::Value, 12.0f},
        {"+7", ".,", AnswerKind::Value, 7.0f},
        {" -3 ", ".,", AnswerKind::Value, -3.0f},
        {"1.5", ".", AnswerKind::Value, 1.5f},
        {"1,5", ",", AnswerKind::Value, 1.5f},
        {"1,5", ".", AnswerKind::EConvertError, 0},
        {"1.5", ",", AnswerKind::EConvertError, 0},
        {"5.", ".", AnswerKind::Value, 5.0f},
        {".5", ".", AnswerKind::Value, 0.5f},
        {".", ".", AnswerKind::Value, 0.0f},
        {"-0", ".,", AnswerKind::Value, -0.0f},
        {"-.0", ".", AnswerKind::Value, -0.0f},
        {"1e3", ".,", AnswerKind::Value, 1000.0f},
        {"1E3", ".,", AnswerKind::Value, 1000.0f},
        {"1e+3", ".,", AnswerKind::Value, 1000.0f},
        {"1e0003", ".,", AnswerKind::Value, 1000.0f},
        {"12.5e1", ".", AnswerKind::Value, 125.0f},
        {"2.5E-3", ".", AnswerKind::Value, 0.00249999994f},
        {"0.1", ".", AnswerKind::Value, 0.100000001f},
        {"16777217", ".,", AnswerKind::Value, 16777216.0f},
        {"1e", ".,", AnswerKind::Value, 1.0f},
        {"1e-", ".,", AnswerKind::Value, 1.0f},
        {"", ".,", AnswerKind::EConvertError, 0},
        {"   ", ".,", AnswerKind::EConvertError, 0},
        {"abc", ".,", AnswerKind::EConvertError, 0},
        {"12abc", ".,", AnswerKind::EConvertError, 0},
        {"e5", ".,", AnswerKind::EConvertError, 0},
        {"0x10", ".,", AnswerKind::EConvertError, 0},
        {"INF", ".,", AnswerKind::EConvertError, 0},
        {"NAN", ".,", AnswerKind::EConvertError, 0},
        {"+-7", ".", AnswerKind::EConvertError, 0},
        {"- 7", ".", AnswerKind::EConvertError, 0},
        {"1 000", ".", AnswerKind::EConvertError, 0},
        {"1 e5", ".", AnswerKind::EConvertError, 0},
        {"1e 5", ".", AnswerKind::EConvertError, 0},
        {"1e+-5", ".", AnswerKind::EConvertError, 0},
        {"1.2.3", ".", AnswerKind::EConvertError, 0},
        {"1,000.5", ".", AnswerKind::EConvertError, 0},
        {"\t5", ".,", AnswerKind::EConvertError, 0},
        {"3.4028235e38", ".", AnswerKind::Value, FLT_MAX},
        {"3.4028236e38", ".", AnswerKind::EOverflow, 0},
        {"1e39", ".", AnswerKind::EOverflow, 0},
        {"1e4931", ".", AnswerKind::EOverflow, 0},
        {"1e0500", ".,", AnswerKind::EOverflow, 0},
        {"2e4932", ".,", AnswerKind::EConvertError, 0},
        {"1e4999", ".,", AnswerKind::EConvertError, 0},
        {"1e5000", ".,", AnswerKind::EConvertError, 0},
        {"1e-40", ".,", AnswerKind::Value, 9.9999461e-41f},
        {"1e-45", ".,", AnswerKind::Value, 1.40129846e-45f},
        {"8e-46", ".,", AnswerKind::Value, 1.40129846e-45f},
        {"7e-46", ".,", AnswerKind::Value, 0.0f},
        {"1e-46", ".,", AnswerKind::Value, 0.0f},
        {"1e-4999", ".,", AnswerKind::Value, 0.0f},
        {"1" + zeros + "e-4999", ".,", AnswerKind::EConvertError, 0},
        {"0." + zeros + "1", ".", AnswerKind::Value, 0.0f},
    };
    for (const EntryRow& row : rows) {
        for (const char* mark = row.marks; *mark != '\0'; ++mark) {
            Answer expected = row.kind == AnswerKind::Value ? valueAnswer(row.value)
                              : row.kind == AnswerKind::EOverflow
                                  ? oracle::errorAnswer(AnswerKind::EOverflow, oracle::kOverflowMessage)
                                  : oracle::errorAnswer(AnswerKind::EConvertError, oracle::conversionErrorMessage(row.text));
            SCOPED_TRACE(oracle::printableText(row.text) + " with decimal mark '" + *mark + "'");
            EXPECT_PRED_FORMAT2(sameAnswer, expected, oracle::readEntryOracle(row.text, *mark).answer);
            EXPECT_PRED_FORMAT2(sameAnswer, expected, oracle::libraryReadAnswer(row.text, *mark));
        }
    }
}

// Compares two stages for each text. The parse answer holds the extended bits, the read answer the
// single made from them, so a wrong last bit of the extended value shows up even where rounding to
// single hides it. The stages can also differ in kind: "1e39" parses to a value, yet reading it
// ends in EOverflow.
TEST_F(OracleAgreement, RandomEntryTextsParseAndNarrowAlike) {
    oracle::SplitMix64 random(kSeed);
    oracle::EntryTextGenerator generator(random);
    int mismatches = 0;
    std::map<AnswerKind, int> seen;
    for (int i = 0; i < kRandomTexts; ++i) {
        const char mark = (i % 2 == 0) ? '.' : ',';
        const std::string text = generator.any(mark);
        const Answer expectedParse = oracle::parseAnswerOracle(text, mark);
        const Answer actualParse = oracle::libraryParseAnswer(text, mark);
        const Answer expectedRead = oracle::readEntryOracle(text, mark).answer;
        const Answer actualRead = oracle::libraryReadAnswer(text, mark);
        // Counted by the oracle's kind, so that a differing library answer cannot distort the
        // coverage figures checked after the loop.
        ++seen[expectedRead.kind];
        if (expectedParse != actualParse || expectedRead != actualRead) {
            // The increment sits inside the condition so that it runs for each differing text,
            // including those past the tenth that are no longer printed.
            if (++mismatches <= kMismatchesShown) {
                ADD_FAILURE() << "entry " << oracle::printableText(text) << " with decimal mark '" << mark << "'"
                              << "\n  parseEntryText oracle: " << expectedParse.describe()
                              << "\n  parseEntryText library: " << actualParse.describe()
                              << "\n  readEntry oracle: " << expectedRead.describe()
                              << "\n  readEntry library: " << actualRead.describe();
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "entry texts on which the library and the oracle differ, of " << kRandomTexts;
    for (AnswerKind kind : {AnswerKind::Value, AnswerKind::EConvertError, AnswerKind::EOverflow}) {
        // A run without mismatches says little if hardly any text overflowed, so each kind must
        // make up at least 2 percent. A kind that did not occur is created by operator[] with
        // count 0 and fails.
        EXPECT_GE(seen[kind], kRandomTexts / 50) << oracle::answerKindName(kind) << " seen too rarely";
    }
}

// Designs whose intermediates leave the single range or divide by zero, each
// with the error that its first faulting step raises.
struct FaultRow {
    const char* why;
    std::array<const char*, 8> texts;  // E1 .. E8, '.' as mark
    AnswerKind expected;
};
// clang-format on

TEST_F(OracleAgreement, DesignsWhoseIntermediatesFault) {
    // clang-format off
    const FaultRow rows[] = {
        {"a = b = 0; F rounds to 0 while D = 2, so R1 = 0/0",
         {"9", "18446744073709551616", "2", "1e-45", "1e-45", "18446744073709551616", "1", "10"},
         AnswerKind::EInvalidOp},
        {"a = b = 0: R1 = 0 and no voltage across it, power = 0/0",
         {"9", "20", "5", "1e-45", "1e-45", "40", "5", "10"}, AnswerKind::EInvalidOp},
        {"R1 underflows to 0 with voltage across it: power = x/0",
         {"1e-30", "20", "5", "10", "10", "1e30", "5", "10"}, AnswerKind::EZeroDivide},
        {"D beyond the single range", {"9", "20", "3e38", "10", "10", "3e38", "5", "10"}, AnswerKind::EOverflow},
        {"F beyond the single range while D fits", {"9", "1", "3e38", "90", "10", "3e38", "0", "10"},
         AnswerKind::EOverflow},
        {"input voltage beyond the single range", {"3e38", "20", "5", "10", "10", "40", "5", "10"},
         AnswerKind::EOverflow},
        {"M beyond the single range", {"1e37", "20", "5", "10", "10", "40", "5", "10"}, AnswerKind::EOverflow},
        {"R1 beyond the single range", {"1e8", "20e-30", "5e-30", "10", "10", "40e-30", "5e-30", "10"},
         AnswerKind::EOverflow},
        {"power beyond the single range", {"1e8", "20", "5", "10", "10", "1e35", "5", "10"}, AnswerKind::EOverflow},
        {"stabilisation factor beyond the single range", {"9", "20", "5", "10", "10", "40", "5", "1e-45"},
         AnswerKind::EOverflow},
        {"E2 not a number comes before E5 beyond the single range",
         {"9", "2O", "5", "10", "1e39", "40", "5", "10"}, AnswerKind::EConvertError},
        {"E2 beyond the single range comes before E5 not a number",
         {"9", "1e39", "5", "10", "x", "40", "5", "10"}, AnswerKind::EOverflow},
        {"an entry beyond the single range comes before a failing range check",
         {"0", "20", "5", "10", "10", "40", "5", "1e0500"}, AnswerKind::EOverflow},
    };
    // The last three rows are about order. In two of them a pair of entries is bad and the error
    // of the earlier one must win; in "2O" the second character is the letter O, so E2 fails to
    // convert before the 1e39 in E5 counts. In the final row E1 = 0 would fail its range check,
    // but the overflow of E8 wins, because reading all eight entries comes before checking them.
    for (const FaultRow& row : rows) {
        std::array<std::string_view, 8> texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            texts[i] = row.texts[i];
        }
        SCOPED_TRACE(std::string(row.why) + "; " + describeTexts(texts, '.'));
        const Answer expected = oracle::designOracle(texts, '.');
        // Guards the row itself: if the oracle ended in another kind, the comparison below could
        // pass without reaching the fault described in `why`. Being an EXPECT, it lets that
        // comparison run anyway.
        EXPECT_EQ(oracle::answerKindName(expected.kind), std::string(oracle::answerKindName(row.expected)))
            << "the oracle does not reach the fault this row is built for";
        EXPECT_PRED_FORMAT2(sameAnswer, expected, oracle::libraryDesignAnswer(texts, '.'));
    }
}

struct DesignRow {
    std::array<const char*, 8> texts;
    AnswerKind outcome;
    std::array<float, 4> results;  // Kstab, input voltage, R1, power, each naming one single
};
// clang-format on

TEST_F(OracleAgreement, DocumentedDesigns) {
    // E3 = 0 is allowed, as the second row computes with it, while 0 in E4 or E8, -0 in E5 and -1
    // in E7 give InvalidInput. The first row expects 8.99999905, the single just below 9 (singles
    // from 8 to 16 are 2^-20 apart), so a change in the rounding steps that landed on 9 would
    // fail.
    const DesignRow rows[] = {
        {{"9", "20", "5", "10", "10", "40", "5", "10"},
         AnswerKind::Computed,
         {8.99999905f, 13.846154f, 138.46153f, 0.28038466f}},
        {{"5.6", "10", "0", "10", "15", "30", "3", "20"},
         AnswerKind::Computed,
         {4.1176467f, 7.9004145f, 116.182556f, 0.1045643f}},
        {{"9", "20", "0", "10", "10", "20", "5", "10"}, AnswerKind::DiodeUnsuitable, {0, 0, 0, 0}},
        {{"9", "20", "5", "100", "10", "40", "5", "10"}, AnswerKind::DiodeUnsuitable, {0, 0, 0, 0}},
        {{"9", "20", "5", "0", "10", "40", "5", "10"}, AnswerKind::InvalidInput, {0, 0, 0, 0}},
        {{"9", "20", "5", "10", "-0", "40", "5", "10"}, AnswerKind::InvalidInput, {0, 0, 0, 0}},
        {{"9", "20", "5", "10", "10", "40", "-1", "10"}, AnswerKind::InvalidInput, {0, 0, 0, 0}},
        {{"9", "20", "5", "10", "10", "40", "5", "0"}, AnswerKind::InvalidInput, {0, 0, 0, 0}},
    };
    for (const DesignRow& row : rows) {
        std::array<std::string_view, 8> texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            texts[i] = row.texts[i];
        }
        SCOPED_TRACE(describeTexts(texts, '.'));
        const Answer expected = designAnswer(row.outcome, row.results);
        EXPECT_PRED_FORMAT2(sameAnswer, expected, oracle::designOracle(texts, '.'));
        EXPECT_PRED_FORMAT2(sameAnswer, expected, oracle::libraryDesignAnswer(texts, '.'));
    }
}

TEST_F(OracleAgreement, RandomDesignsGiveTheSameOutcomeBitsAndErrors) {
    oracle::SplitMix64 random(kSeed + 1);
    int mismatches = 0;
    std::map<AnswerKind, int> seen;
    std::map<std::string, std::map<AnswerKind, int>> seenByFamily;
    for (int i = 0; i < kRandomDesigns; ++i) {
        // `design` owns the strings that `texts` looks into, so it must stay in scope until both
        // calculations and the failure message are done.
        const oracle::DesignCase design = oracle::randomDesign(random);
        const std::array<std::string_view, 8> texts = views(design.texts);
        const Answer expected = oracle::designOracle(texts, design.mark);
        const Answer actual = oracle::libraryDesignAnswer(texts, design.mark);
        ++seen[expected.kind];
        ++seenByFamily[design.family][expected.kind];
        if (expected != actual && ++mismatches <= kMismatchesShown) {
            ADD_FAILURE() << "design #" << i << " (" << design.family << "), " << describeTexts(texts, design.mark)
                          << "\n  oracle:  " << expected.describe() << "\n  library: " << actual.describe();
        }
    }
    EXPECT_EQ(mismatches, 0) << "designs on which the library and the oracle differ, of " << kRandomDesigns;

    // The mix is gathered before the floors are checked because it is needed twice: in the log of
    // each run, and in the message of a failed floor, where it shows how each family contributed.
    // Both levels are std::map, so the lines keep the same order from run to run.
    std::ostringstream mix;
    for (const auto& [family, kinds] : seenByFamily) {
        mix << "  " << family << ":";
        for (const auto& [kind, count] : kinds) {
            mix << " " << oracle::answerKindName(kind) << " " << count;
        }
        mix << "\n";
    }
    std::cout << "Answers of the random designs by family:\n" << mix.str();
    // Every outcome and every error class must be reached often enough to
    // mean something.
    for (AnswerKind kind :
         {AnswerKind::Computed, AnswerKind::InvalidInput, AnswerKind::DiodeUnsuitable, AnswerKind::EConvertError,
          AnswerKind::EOverflow, AnswerKind::EZeroDivide, AnswerKind::EInvalidOp}) {
        // At least 1000 of the 100000 designs must reach each listed kind. Value and OtherError
        // are not in the list: the first is the answer to a single entry, the second stands for an
        // exception outside the four error classes.
        EXPECT_GE(seen[kind], kRandomDesigns / 100)
            << oracle::answerKindName(kind) << " reached too rarely by the random mix:\n"
            << mix.str();
    }
}

}  // namespace
