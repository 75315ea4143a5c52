// Calculate from the eight entry texts: the outcome and the four label texts,
// or the error that ends it; and the unit it leaves for the next design.

#include "TestSupport.h"
#include "calc/Design.h"
#include "calc/FloatMode.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct CalculateCase {
    const char* entries;  // E1 .. E8, blank-separated
    char mark;
    const char* expected;  // "Outcome|L1|L2|L3|L4", or "Class: message" of the error
    // The entry whose reading failed: "E3 text" (not a number), "E1 value"
    // (beyond the single range), or "" when none did.
    const char* failedEntry;
};

// In this order, with no reset of the unit between rows: a design after an
// error must come out as it does on a fresh unit.
const std::vector<CalculateCase> kCalculateCases = {
    {"9 20 5 10 10 40 5 10", '.', "Computed|9|14|138|0.28", ""},
    {"0 0 0 0 0 0 0 0", '.', "InvalidInput|0|0|0|0.00", ""},
    {"9 20 0 10 10 20 5 10", '.', "DiodeUnsuitable|0|0|0|0.00", ""},
    {"9 20 abc 10 10 40 5 10", '.', "EConvertError: 'abc' is not a valid floating point value", "E3 text"},
    {"9 20 5 10 10 40 5 10", '.', "Computed|9|14|138|0.28", ""},
    {"5,6 10 0 10 15 30 3 20", ',', "Computed|4|8|116|0,10", ""},
    {"5,6 10 0 10 15 30 3 20", '.', "EConvertError: '5,6' is not a valid floating point value", "E1 text"},
    {"5.6 10 0 10 15 30 3 20", '.', "Computed|4|8|116|0.10", ""},
    // Narrowing to a single overflows; the parser's own overflow is a text
    // error; the first failing entry is the one reported.
    {"1e39 20 5 10 10 40 5 10", '.', "EOverflow: Floating point overflow", "E1 value"},
    {"9 20 5 10 10 40 5 2e4932", '.', "EConvertError: '2e4932' is not a valid floating point value", "E8 text"},
    {"9 x 5 10 10 40 5 y", '.', "EConvertError: 'x' is not a valid floating point value", "E2 text"},
    {"5.6 10 0 10 15 30 3 20", '.', "Computed|4|8|116|0.10", ""},
    {"9 20 5 10 10 40 1e39 x", '.', "EOverflow: Floating point overflow", "E7 value"},
    // Faults of the calculation itself.
    {"3e38 20 5 10 10 40 5 10", '.', "EOverflow: Floating point overflow", ""},
    {"9 20 5 1e-45 1e-45 40 5 10", '.', "EInvalidOp: Invalid floating point operation", ""},
    {"1e-40 1e9 0 1e-45 1e-7 1000000064 0 10", '.', "EZeroDivide: Floating point division by zero", ""},
    {"9 20 5 10 10 40 5 10", '.', "Computed|9|14|138|0.28", ""},
};

std::vector<std::string> split(const char* entries) {
    std::vector<std::string> texts;
    std::istringstream in(entries);
    for (std::string text; in >> text;) texts.push_back(text);
    return texts;
}

std::string shownFailedEntry(const Calculation& calculation) {
    if (!calculation.failedEntry) return "";
    return "E" + std::to_string(calculation.failedEntry->index + 1) +
           (calculation.failedEntry->notANumber ? " text" : " value");
}

std::string shownOutcome(const Calculation& calculation) {
    if (calculation.error) {
        // The returned error, of its own class, with the message it carries.
        const std::string raised = errorRaisedBy([&] { std::rethrow_exception(calculation.fault); });
        return raised.substr(0, raised.find(':') + 2) + *calculation.error;
    }
    std::string text = outcomeName(calculation.outcome);
    for (const std::string& result : calculation.results) text += "|" + result;
    return text;
}

TEST(Calculate, GivesTheOutcomeAndResultTextsOrTheErrorAndLeavesTheUnitReady) {
    resetFloatUnit();
    for (const CalculateCase& row : kCalculateCases) {
        const std::vector<std::string> texts = split(row.entries);
        ASSERT_EQ(texts.size(), 8u) << row.entries;
        EntryTexts entries;
        for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = texts[i];
        const std::string shown = std::string("entries \"") + row.entries + "\" with mark '" + row.mark + "'";

        const Calculation calculation = calculate(entries, row.mark);
        EXPECT_EQ(calculation.error.has_value(), calculation.fault != nullptr) << shown;
        EXPECT_EQ(shownOutcome(calculation), row.expected) << shown;
        EXPECT_EQ(shownFailedEntry(calculation), row.failedEntry) << shown;
        EXPECT_EQ(currentFloatMode(), programFloatMode) << shown;
        EXPECT_EQ(floatFlags() & kErrorFaultFlags, 0) << shown << ", flags " << floatFlags();
    }
    resetFloatUnit();
}

// The throwing form gives the same error, of the same class.
TEST(DesignFromTexts, ThrowsTheErrorThatCalculateReturns) {
    resetFloatUnit();
    const EntryTexts overflow = {"1e39", "20", "5", "10", "10", "40", "5", "10"};
    EXPECT_EQ(errorRaisedBy([&] { designFromTexts(overflow, '.'); }), "EOverflow: Floating point overflow");
    const EntryTexts computed = {"9", "20", "5", "10", "10", "40", "5", "10"};
    const DesignTexts design = designFromTexts(computed, '.');
    EXPECT_EQ(design.outcome, CalculationOutcome::Computed);
    EXPECT_EQ(design.results[3], "0.28");
}

}  // namespace
