// voltira-calc --batch --supply-first: the supply-first rows through the same
// batch as the design rows: notes written back, lines bounded, errors as the
// chosen output form writes them, --jobs honoured, answered line by line.

#include "ChildProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

const std::string kProgram = VOLTIRA_CALC_PROGRAM;
constexpr std::size_t kLineLimit = 1048576;  // as the help text promises

const std::string kBatteryLine = "7\t9\t5.1\t30\t30\t1\t65\t7";
// The window with the load unplugged as a corner: Izref 33 mA, knee 4.869 V,
//   r1Min = (1000 (9 - 4.869) - 7 x 65) / 65 / 0.95,  r1Max = (1000 (7 - 4.869) - 7) / 31 / 1.05
// and the least-power pick, 62 ohm, its least current 2.47 mA.
const std::string kBatteryAnswer = "Feasible\t59.530364372469634\t65.25345622119815\t62";
// The same with R1 given: 51 ohm checked, below the window.
const std::string kBatteryCheckLine = "7\t9\t5.1\t30\t30\t1\t65\t7\t51";
const std::string kRailLine = "21.6\t26.4\t12\t0\t30\t5\t20\t10";
const std::string kRailAnswer = "Infeasible\t753.9473684210526\t263.26530612244903\t";
const std::string kTooLong = "longer than 1048576 bytes, not read";

ProgramRun runSupplyBatch(const std::string& input, std::vector<std::string> options = {}) {
    options.insert(options.begin(), {"--batch", "--supply-first"});
    return runProgram(kProgram, options, input);
}

// One input line and its answer, tab-separated and as JSON; "{N}" stands for
// the line's number.
struct SupplyBatchCase {
    const char* name;
    std::string line;
    std::string answer;
    std::string json;  // empty: the JSON answer is a supply-first object, not compared here
};

void PrintTo(const SupplyBatchCase& row, std::ostream* os) { *os << row.name; }

std::string withLineNumber(std::string answer, std::size_t lineNumber) {
    const std::size_t mark = answer.find("{N}");
    if (mark != std::string::npos) answer.replace(mark, 3, std::to_string(lineNumber));
    return answer;
}

// clang-format off
const SupplyBatchCase kSupplyBatchCases[] = {
    {"Feasible", kBatteryLine, kBatteryAnswer, ""},
    {"SupplyEndsTheOtherWay", "9\t7\t5.1\t30\t30\t1\t65\t7", "error\tthe supply's minimum 9 V is above its maximum 7 V",
     R"({"outcome":"error","error":"the supply's minimum 9 V is above its maximum 7 V"})"},
    {"CommaUnderThePoint", "7\t9\t5,1\t30\t30\t1\t65\t7",
     "error\tcolumn 3 (OUTPUT) is not a number. The decimal mark is '.'; write 5.1, or use --decimal-mark ','",
     R"({"outcome":"error","error":"column 3 (OUTPUT) is not a number. The decimal mark is '.'; write 5.1, or use --decimal-mark ','"})"},
    {"NotANumberInAColumn", "7\t9\t5.1\t30\tx\t1\t65\t7", "error\tcolumn 5 (LOAD_MAX) is not a number",
     R"({"outcome":"error","error":"column 5 (LOAD_MAX) is not a number"})"},
    {"BeyondTheRangeInAColumn", "7\t9\t5.1\t30\t30\t1\t65\t1e999", "error\tcolumn 8 (RD) is not a number",
     R"({"outcome":"error","error":"column 8 (RD) is not a number"})"},
    {"GivenR1NotANumber", kBatteryLine + "\t5,1", "error\tcolumn 9 (R1) is not a number. The decimal mark is '.'; "
     "write 5.1, or use --decimal-mark ','",
     R"({"outcome":"error","error":"column 9 (R1) is not a number. The decimal mark is '.'; write 5.1, or use --decimal-mark ','"})"},
    {"GivenR1AtZero", kBatteryLine + "\t0", "error\tR1 must be above 0 ohm",
     R"({"outcome":"error","error":"R1 must be above 0 ohm"})"},
    {"CarriageReturnBeforeLineEnd", kBatteryLine + "\r", kBatteryAnswer, ""},
    {"InfeasibleHasAnEmptyChosenValue", kRailLine, kRailAnswer, ""},
    {"NotANumber", "x", "error\texpected 8 or 9 numbers separated by tabs, found 1",
     R"({"outcome":"error","error":"expected 8 or 9 numbers separated by tabs, found 1"})"},
    {"NineNumbersCheckTheGivenR1", kBatteryCheckLine, "Feasible\t59.530364372469634\t65.25345622119815\t51", ""},
    {"TenNumbers", kBatteryCheckLine + "\t1", "error\texpected 8 or 9 numbers separated by tabs, found 10",
     R"({"outcome":"error","error":"expected 8 or 9 numbers separated by tabs, found 10"})"},
    {"SevenTabsAreEightEmptyColumns", "\t\t\t\t\t\t\t", "error\tcolumn 1 (SUPPLY_MIN) is not a number",
     R"({"outcome":"error","error":"column 1 (SUPPLY_MIN) is not a number"})"},
    {"MaximumBelowMinimum", "7\t9\t5.1\t30\t30\t65\t1\t7",
     "error\tthe diode's maximum current must be above its minimum",
     R"({"outcome":"error","error":"the diode's maximum current must be above its minimum"})"},
    {"SupplyAtZero", "0\t9\t5.1\t30\t30\t1\t65\t7", "error\tthe supply must be above 0 V",
     R"({"outcome":"error","error":"the supply must be above 0 V"})"},

    // Notes for the reader are written back as they are, in every form.
    {"EmptyLine", "", "", ""},
    {"LoneCarriageReturn", "\r", "", ""},
    {"Comment", "# 9 V battery, 30 mA", "# 9 V battery, 30 mA", "# 9 V battery, 30 mA"},
    {"CommentedOutRow", "#" + kBatteryLine, "#" + kBatteryLine, "#" + kBatteryLine},
    {"CommentWithEscapeSequenceEscaped", "# \x1b[2J\tcleared?", "# \\x1b[2J\tcleared?", "# \\x1b[2J\tcleared?"},
    {"BlanksOnly", "   ", "   ", "   "},
    {"TabsOnly", "\t\t", "\t\t", "\t\t"},

    {"OverTheBound", std::string(kLineLimit + 1, '7'), "error\tline {N}: " + kTooLong,
     R"({"outcome":"error","error":"line {N}: )" + kTooLong + R"("})"},
    // The last column, 7 and a megabyte of zeros, is beyond the range of a double.
    {"AtTheBound", kBatteryLine + std::string(kLineLimit - kBatteryLine.size(), '0'),
     "error\tcolumn 8 (RD) is not a number",
     R"({"outcome":"error","error":"column 8 (RD) is not a number"})"},
};
// clang-format on

class SupplyBatchLine : public testing::TestWithParam<SupplyBatchCase> {};

TEST_P(SupplyBatchLine, AnsweredAlone) {
    const SupplyBatchCase& row = GetParam();
    const ProgramRun run = runSupplyBatch(row.line + "\n");
    EXPECT_EQ(run.exitCode, 0) << "stderr: " << run.err;
    EXPECT_EQ(run.out, withLineNumber(row.answer, 1) + "\n") << "input line: " << row.line.substr(0, 80);
    EXPECT_EQ(run.err, "");
}

TEST_P(SupplyBatchLine, AnsweredAsJson) {
    const SupplyBatchCase& row = GetParam();
    const ProgramRun run = runSupplyBatch(kBatteryLine + "\n" + row.line + "\n", {"--json"});
    EXPECT_EQ(run.exitCode, 0) << "stderr: " << run.err;
    const std::size_t first = run.out.find('\n');
    ASSERT_NE(first, std::string::npos) << run.out;
    const std::string answer = run.out.substr(first + 1);
    ASSERT_FALSE(answer.empty()) << "input line: " << row.line.substr(0, 80);
    const std::string line = answer.substr(0, answer.size() - 1);
    EXPECT_EQ(answer.back(), '\n');
    if (!row.json.empty() || row.answer.empty()) {
        EXPECT_EQ(line, withLineNumber(row.json, 2)) << "input line: " << row.line.substr(0, 80);
    } else {
        const nlohmann::json object = nlohmann::json::parse(line);
        EXPECT_EQ(object["mode"], "supply-first") << line;
        EXPECT_EQ(object["outcome"], row.answer.substr(0, row.answer.find('\t'))) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SupplyBatchLine, testing::ValuesIn(kSupplyBatchCases),
                         [](const testing::TestParamInfo<SupplyBatchCase>& row) { return row.param.name; });

// The columns are read with the decimal mark in force: --decimal-mark ','
// reads the comma, and the answer is the point's.
TEST(SupplyBatchMark, CommaColumnsUnderDecimalMarkComma) {
    const ProgramRun run =
        runSupplyBatch("7\t9\t5,1\t30\t30\t1\t65\t7\n7\t9\t5.1\t30\t30\t1\t65\t7\n", {"--decimal-mark", ","});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kBatteryAnswer + "\n" +
                           "error\tcolumn 3 (OUTPUT) is not a number. The decimal mark is ','; write 5,1, or use "
                           "--decimal-mark '.'\n");
}

// Every row in one batch, each after a good one, with the line numbers the
// notes count; then the short rows again and again, enough lines for every
// thread to take blocks of them.
struct MixedBatch {
    std::string input;
    std::string expected;
};

MixedBatch mixedBatch() {
    MixedBatch batch;
    std::size_t lineNumber = 0;
    for (int round = 0; round < 60; ++round) {
        for (const SupplyBatchCase& row : kSupplyBatchCases) {
            if (round > 0 && row.line.size() > 1000) continue;
            batch.input += row.line + "\n" + kBatteryLine + "\n";
            batch.expected += withLineNumber(row.answer, ++lineNumber) + "\n" + kBatteryAnswer + "\n";
            ++lineNumber;
        }
    }
    return batch;
}

// --jobs: the same bytes in the same order whatever the number of threads.
class SupplyBatchJobs : public testing::TestWithParam<const char*> {};

TEST_P(SupplyBatchJobs, SameAnswersInTheSameOrder) {
    const MixedBatch batch = mixedBatch();
    const ProgramRun run = runSupplyBatch(batch.input, {std::string("--jobs=") + GetParam()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.out.size(), batch.expected.size()) << "--jobs " << GetParam();
    for (std::size_t start = 0; start < run.out.size();) {
        const std::size_t end = batch.expected.find('\n', start);
        if (run.out.compare(start, end + 1 - start, batch.expected, start, end + 1 - start) != 0) {
            ADD_FAILURE() << "--jobs " << GetParam() << ": answer at byte " << start
                          << " differs\n  expected: " << batch.expected.substr(start, end - start)
                          << "\n  actual:   " << run.out.substr(start, run.out.find('\n', start) - start);
            break;
        }
        start = end + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SupplyBatchJobs, testing::Values("1", "2", "8"),
                         [](const testing::TestParamInfo<const char*>& row) {
                             return std::string("Jobs") + row.param;
                         });

// Through a pipe, each answer comes out before the next line is written.
TEST(SupplyBatchStream, AnswersEachLineBeforeTheNextArrives) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a dialogue needs the program running beside the test; under node the test starts it with "
                    "spawnSync, which hands over the whole input and waits for the end";
#endif
    for (const char* jobs : {"1", "4"}) {
        ChildProcess batch(kProgram, {"--batch", "--supply-first", "--jobs", jobs});
        batch.write(kBatteryLine + "\n");
        EXPECT_EQ(batch.readLine(), kBatteryAnswer) << "--jobs " << jobs;
        batch.write("# next: the rail\n");
        EXPECT_EQ(batch.readLine(), "# next: the rail") << "--jobs " << jobs;
        batch.write(kRailLine + "\r\n");
        EXPECT_EQ(batch.readLine(), kRailAnswer) << "--jobs " << jobs;
        batch.write("x\n");
        EXPECT_EQ(batch.readLine(), "error\texpected 8 or 9 numbers separated by tabs, found 1") << "--jobs " << jobs;
        const ProgramRun rest = batch.communicate("");
        EXPECT_EQ(rest.exitCode, 0);
        EXPECT_EQ(rest.out, "");
    }
}

}  // namespace
