// voltira-calc --batch: one answer line per input line, in order, from a
// stream of any length.

#include "ChildProcess.h"

#include "calc/Design.h"
#include "calc/ErrorText.h"
#include "calc/Exceptions.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Feeds lines to voltira-calc --batch through a pipe or a file and compares the answers line by
// line. The expected answers come from hand-written rows or, for long streams, from the
// calculation library called in this process on the same texts. A line that cannot be answered
// gets an error line and the run still ends with exit code 0; only failing input or output gives
// 3. The later tests repeat the streams and the dialogue with different numbers of threads, which
// must not change a byte of the answers.
const std::string kProgram = VOLTIRA_CALC_PROGRAM;
// Counts the bytes of a line without its line end. A carriage return before the line end is not
// counted either: the row ExactlyTheLimitWithCarriageReturn sends 1048576 bytes and then "\r\n",
// and is still answered.
constexpr std::size_t kLineLimit = 1048576;  // as the help text promises

// Has no line end, so that a test can add "\n", "\r\n" or nothing. Many tests send it after a bad
// line, to show that the error did not spoil the next calculation.
const std::string kGoodLine = "9\t20\t5\t10\t10\t40\t5\t10";
// The name of the outcome, then the four results, separated by tabs.
const std::string kGoodAnswer = "Computed\t9\t14\t138\t0.28";

// Keeps failure messages readable when an answer quotes an entry of 600,000 bytes: that answer is
// shown as its first 120 bytes and "... (600045 bytes)".
std::string shortened(const std::string& text) {
    // The limit lies above 120 because the added note takes up to some thirty bytes itself. A text
    // of 161 bytes becomes 135, so shortening never makes a text longer.
    if (text.size() <= 160) return text;
    return text.substr(0, 120) + "... (" + std::to_string(text.size()) + " bytes)";
}

// A final line end closes the last line and does not open another: "a\nb\n" gives two lines, "\n"
// gives one empty line and an empty text gives none.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // The mark makes a missing last line end count as a difference. Without it "a" and
            // "a\n" would split into the same lines and compare as equal.
            lines.push_back(text.substr(start) + " (no line end)");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Compares answer by answer and names the first line that differs, without
// printing megabytes of input.
void expectSameAnswers(const std::string& actual, const std::string& expected, const std::string& what) {
    const std::vector<std::string> got = splitLines(actual);
    const std::vector<std::string> want = splitLines(expected);
    // Runs only as far as both sides have lines; a difference in number is left to the check after
    // the loop.
    for (std::size_t i = 0; i < got.size() && i < want.size(); ++i) {
        if (got[i] != want[i]) {
            ADD_FAILURE() << what << ": answer line " << i + 1 << " differs\n  expected: " << shortened(want[i])
                          << "\n  actual:   " << shortened(got[i]);
            // Stops at the first difference, since one lost or extra line shifts all that follow
            // and would report thousands of them.
            return;
        }
    }
    // Reached only when the common part agrees, so a failure here means that answers are missing
    // at the end or that there are too many.
    EXPECT_EQ(got.size(), want.size()) << what << ": number of answer lines";
}

// The options are taken by value, so adding --batch does not change the caller's list. It goes
// last, behind options such as --jobs 2.
ProgramRun runBatch(const std::string& input, std::vector<std::string> options = {}) {
    options.push_back("--batch");
    return runProgram(kProgram, options, input);
}

// One input line and its answer; "{N}" in the answer stands for the line's number.
struct BatchCase {
    const char* name;
    // Without a line end, which the tests add. The row with a NUL byte gives its length, 23,
    // because a string built from a bare literal would end at the NUL.
    std::string line;
    // Also without a line end. It is empty for an empty line, which is still answered by an empty
    // line.
    std::string answer;
};

void PrintTo(const BatchCase& row, std::ostream* os) { *os << row.name; }

std::string answerAt(const BatchCase& row, std::size_t lineNumber) {
    std::string answer = row.answer;
    const std::size_t mark = answer.find("{N}");
    if (mark != std::string::npos) answer.replace(mark, 3, std::to_string(lineNumber));
    return answer;
}

// The rows copy kGoodLine and kGoodAnswer while the program starts, in the order of definition
// within the file, so those two must stay above this table. The names must be unique, as they
// become test names.
const BatchCase kBatchCases[] = {
    {"Computed", kGoodLine, kGoodAnswer},
    {"ComputedFractionalVoltage", "5.6\t10\t0\t10\t15\t30\t3\t20", "Computed\t4\t8\t116\t0.10"},
    {"InvalidInputAllZero", "0\t0\t0\t0\t0\t0\t0\t0", "InvalidInput\t0\t0\t0\t0.00"},
    {"DiodeUnsuitable", "9\t20\t0\t10\t10\t20\t5\t10", "DiodeUnsuitable\t0\t0\t0\t0.00"},
    {"NegativeVoltage", "-3\t20\t5\t10\t10\t40\t5\t10", "InvalidInput\t0\t0\t0\t0.00"},
    {"BlanksAroundEntries", " 9 \t 20\t5 \t10\t10\t40\t5\t10 ", kGoodAnswer},
    {"CarriageReturnBeforeLineEnd", kGoodLine + "\r", kGoodAnswer},
    {"ConversionError", "9\t20\tabc\t10\t10\t40\t5\t10", "error\t'abc' is not a valid floating point value."},
    {"PercentQuotedAsItIs", "%s%n\t20\t5\t10\t10\t40\t5\t10", "error\t'%s%n' is not a valid floating point value."},
    {"CarriageReturnInsideAnEntry", "9\r\t20\t5\t10\t10\t40\t5\t10",
     "error\t'9\\x0d' is not a valid floating point value."},
    {"EscapeSequenceEscaped", "\x1b[2J\x1b[H\t20\t5\t10\t10\t40\t5\t10",
     "error\t'\\x1b[2J\\x1b[H' is not a valid floating point value."},
    {"NulAndInvalidUtf8Escaped", std::string("9\0\xc0\x80\t20\t5\t10\t10\t40\t5\t10", 23),
     "error\t'9\\x00\\xc0\\x80' is not a valid floating point value."},
    {"BackslashDoubled", "\\\t20\t5\t10\t10\t40\t5\t10", "error\t'\\\\' is not a valid floating point value."},
    {"EightEmptyEntries", "\t\t\t\t\t\t\t", "error\t'' is not a valid floating point value."},
    {"OverflowOfAnEntry", "1e39\t20\t5\t10\t10\t40\t5\t10", "error\tFloating point overflow."},
    {"OverflowInTheCalculation", "3e38\t20\t5\t10\t10\t40\t5\t10", "error\tFloating point overflow."},
    {"InvalidOperationInTheCalculation", "1e-45\t20\t5\t1e-40\t1e-40\t40\t5\t10",
     "error\tInvalid floating point operation."},
    {"DivisionByZeroInTheCalculation", "1e-45\t999980\t0\t1e-3\t1e-6\t1000000\t0\t10",
     "error\tFloating point division by zero."},
    {"FiveEntries", "9\t20\t5\t10\t10", "error\tline {N}: expected 8 tab-separated entries, found 5"},
    {"NineEntries", kGoodLine + "\t", "error\tline {N}: expected 8 tab-separated entries, found 9"},
    {"BlanksInsteadOfTabs", "9 20 5 10 10 40 5 10", "error\tline {N}: expected 8 tab-separated entries, found 1"},
    {"IndentedHashIsNoNote", " # 9 V", "error\tline {N}: expected 8 tab-separated entries, found 1"},
    {"BlanksAroundSevenTabsAreEightEntries", " \t \t\t\t\t\t\t ", "error\t' ' is not a valid floating point value."},

    // Notes for the reader are written back as they are, in their place.
    {"EmptyLine", "", ""},
    {"LoneCarriageReturn", "\r", ""},
    {"Comment", "# 9 V rail, 20 mA load", "# 9 V rail, 20 mA load"},
    {"CommentWithCarriageReturn", "# from a Windows editor\r", "# from a Windows editor"},
    {"LoneHash", "#", "#"},
    {"CommentedOutDesign", "#9\t20\t5\t10\t10\t40\t5\t10", "#9\t20\t5\t10\t10\t40\t5\t10"},
    {"CommentInUtf8", "# R1 \xe2\x89\x88 138 \xce\xa9", "# R1 \xe2\x89\x88 138 \xce\xa9"},
    {"CommentWithEscapeSequenceEscaped", "# \x1b[2J\tcleared?", "# \\x1b[2J\tcleared?"},
    {"BlanksOnly", "   ", "   "},
    {"TabsOnly", "\t\t", "\t\t"},
    {"EightTabsOnly", "\t\t\t\t\t\t\t\t", "\t\t\t\t\t\t\t\t"},
};

// Both tests of this suite take the same table, so a new row is tried with and without a line end,
// and once more in the mixed batch.
class BatchLine : public testing::TestWithParam<BatchCase> {};

// An error in a line belongs to the answers: it comes on standard output, leaves standard error
// empty and does not change the exit code.
TEST_P(BatchLine, AnsweredAlone) {
    const BatchCase& row = GetParam();
    const ProgramRun run = runBatch(row.line + "\n");
    EXPECT_EQ(run.exitCode, 0) << "stderr: " << run.err;
    EXPECT_EQ(run.out, answerAt(row, 1) + "\n") << "input line: " << row.line;
    EXPECT_EQ(run.err, "");
}

// The end of the input closes a line as a line end does. A carriage return is dropped there too,
// so a lone "\r" gives an empty answer line, while the empty row sends no bytes and gets nothing.
TEST_P(BatchLine, AnsweredAloneWithoutLineEnd) {
    const BatchCase& row = GetParam();
    const ProgramRun run = runBatch(row.line);
    // An input of no bytes at all holds no line and gets no answer.
    const std::string expected = row.line.empty() ? "" : answerAt(row, 1) + "\n";
    EXPECT_EQ(run.exitCode, 0) << "stderr: " << run.err;
    EXPECT_EQ(run.out, expected) << "input line: " << row.line;
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Rows, BatchLine, testing::ValuesIn(kBatchCases),
                         [](const testing::TestParamInfo<BatchCase>& row) { return row.param.name; });

// All rows in one batch: each answer stays on its own line and in its place,
// and an error leaves the following lines unharmed.
TEST(BatchMixed, AnswersEveryLineInOrder) {
    for (const char* lineEnd : {"\n", "\r\n"}) {
        std::string input;
        std::string expected;
        // Counts the lines of the input, good lines included, because the program's error texts
        // name that number.
        std::size_t lineNumber = 0;
        for (const BatchCase& row : kBatchCases) {
            // A line that already ends in a carriage return would keep one with "\r\n".
            if (std::string(lineEnd) == "\r\n" && !row.line.empty() && row.line.back() == '\r') continue;
            input += row.line + lineEnd;
            expected += answerAt(row, ++lineNumber) + "\n";
            // Every row again after a good line, so that each error is followed
            // by a line that must come out right.
            input += kGoodLine + lineEnd;
            expected += kGoodAnswer + "\n";
            // Counts the good line just added. Without this step the numbers in the later error
            // answers would fall behind.
            ++lineNumber;
        }
        const ProgramRun run = runBatch(input);
        EXPECT_EQ(run.exitCode, 0) << "stderr: " << run.err;
        EXPECT_EQ(run.err, "");
        expectSameAnswers(run.out, expected, lineEnd[0] == '\r' ? "CRLF lines" : "LF lines");
    }
}

// The same design is written once with each mark, so the option must make the first line readable
// and the second an error. The answer carries no hint about the mark, unlike the error on the
// command line, since a batch line gets one line back.
TEST(BatchMixed, DecimalMarkOptionAppliesToEveryLine) {
    const ProgramRun run =
        runBatch("5,6\t10\t0\t10\t15\t30\t3\t20\n5.6\t10\t0\t10\t15\t30\t3\t20\n", {"--decimal-mark", ","});
    EXPECT_EQ(run.exitCode, 0) << "stderr: " << run.err;
    EXPECT_EQ(run.out,
              "Computed\t4\t8\t116\t0,10\n"
              "error\t'5.6' is not a valid floating point value.\n");
}

// A long stream of varied designs, far beyond the program's buffers, with
// the answers of the calculation library run in this process on the same
// texts.
struct GeneratedBatch {
    std::string input;
    std::string expected;
    // Used in failure messages and as the loop's bound in longLinesBatch. It is not a count of
    // what input holds after a test has appended to it.
    std::size_t lineCount = 0;
};

// The inner list at index i holds the texts for entry i + 1. Some are there to fail or to be
// refused, such as "x", "1e39" and "-5", so errors fall between good lines throughout the stream.
GeneratedBatch generateBatch(std::size_t lineCount) {
    // clang-format off
    const std::vector<std::vector<std::string>> choices = {
        {"3.3", "5", "5.6", "9", "12", "15", "24", "0", "-5", "1e39", "x"},
        {"10", "20", "50", "100", "0.5", "250"},
        {"0", "1", "5", "10", "2.5"},
        {"5", "10", "15", "20", "0"},
        {"5", "10", "15", "20", "100"},
        {"20", "40", "100", "250", "1e3"},
        {"1", "3", "5", "0.5"},
        {"2", "5", "10", " 47 ", "0.25"},
    };
    // The expected answers are calculated in this process, so its floating-point unit is reset
    // once before the first of them.
    resetFloatUnit();
    // The seed is fixed and the C++ standard defines this generator's sequence, so the same lines
    // come out in every run. The texts are picked with a remainder and not with a distribution,
    // whose results may differ between standard libraries.
    std::minstd_rand random(20240611);
    GeneratedBatch batch;
    batch.lineCount = lineCount;
    std::string& input = batch.input;
    std::string& expected = batch.expected;
    for (std::size_t line = 1; line <= lineCount; ++line) {
        if (line % 9973 == 0) {
            input += "1\t2\t3\t4\t5\t6\t7\n";
            expected += "error\tline " + std::to_string(line) + ": expected 8 tab-separated entries, found 7\n";
            continue;
        }
        std::vector<std::string> fields;
        EntryTexts texts;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            fields.push_back(choices[i][random() % choices[i].size()]);
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            input += fields[i];
            // A tab between the entries and a line end after the last: for i = 7 the test 8 < 8 is
            // false.
            input += i + 1 < fields.size() ? '\t' : '\n';
            texts[i] = fields[i];
        }
        // No reset after an error: calc/ leaves the unit ready for the next line.
        try {
            // The point must match the mark that the program uses by default, because the tests
            // that send this batch pass no --decimal-mark.
            const DesignTexts design = designFromTexts(texts, '.');
            expected += outcomeName(design.outcome);
            for (const std::string& text : design.results) expected += "\t" + text;
            expected += "\n";
        } catch (const Exception& error) {
            // The library reports an entry or calculation error by an exception, and its error box
            // text follows "error" and a tab, as in the program's answer.
            expected += "error\t" + errorBoxText(error.message()) + "\n";
        }
    }
    return batch;
}

TEST(BatchStream, ManyLinesMatchTheCalculation)
{
    const GeneratedBatch batch = generateBatch(200000);
    const ProgramRun run = runBatch(batch.input);
    EXPECT_EQ(run.exitCode, 0) << "stderr: " << run.err;
    EXPECT_EQ(run.err, "");
    expectSameAnswers(run.out, batch.expected, std::to_string(batch.lineCount) + " generated lines");
}

// A line of `length` bytes holding the good design, padded with blanks in E8.
std::string goodLineOfLength(std::size_t length)
{
    // The head is 18 bytes and the final "10" takes 2, so a length of 1048576 needs 1048556
    // blanks. The length must be at least 20; below that the unsigned subtraction wraps round and
    // the string constructor throws.
    const std::string head = "9\t20\t5\t10\t10\t40\t5\t";
    return head + std::string(length - head.size() - 2, ' ') + "10";
}

struct LongLineCase {
    const char* name;
    // A function instead of a text, so that an input of 24 MiB exists only while its own test
    // runs, not in the table from the start.
    std::function<std::string()> input;
    std::string expected;
};
// clang-format on

void PrintTo(const LongLineCase& row, std::ostream* os) { *os << row.name; }

// Stands above the table because the rows build their expected texts from it during start-up.
const std::string kTooLong = "longer than 1048576 bytes, not read";

// clang-format off
const LongLineCase kLongLineCases[] = {
    {"ExactlyTheLimit", [] { return goodLineOfLength(kLineLimit) + "\n"; }, kGoodAnswer + "\n"},
    {"ExactlyTheLimitWithCarriageReturn", [] { return goodLineOfLength(kLineLimit) + "\r\n"; },
     kGoodAnswer + "\n"},
    {"ExactlyTheLimitWithoutLineEnd", [] { return goodLineOfLength(kLineLimit); }, kGoodAnswer + "\n"},
    {"OneByteOver", [] { return goodLineOfLength(kLineLimit + 1) + "\n" + kGoodLine + "\n"; },
     "error\tline 1: " + kTooLong + "\n" + kGoodAnswer + "\n"},
    {"OneByteOverWithCarriageReturn",
     [] { return goodLineOfLength(kLineLimit + 1) + "\r\n" + kGoodLine + "\r\n"; },
     "error\tline 1: " + kTooLong + "\n" + kGoodAnswer + "\n"},
    {"OneByteOverWithoutLineEnd", [] { return kGoodLine + "\n" + goodLineOfLength(kLineLimit + 1); },
     kGoodAnswer + "\nerror\tline 2: " + kTooLong + "\n"},
    {"FarOverThenMoreLines",
     [] { return std::string(24 * kLineLimit + 5, '7') + "\n" + kGoodLine + "\n1\t2\n"; },
     "error\tline 1: " + kTooLong + "\n" + kGoodAnswer +
         "\nerror\tline 3: expected 8 tab-separated entries, found 2\n"},
    {"FarOverWithoutLineEnd", [] { return kGoodLine + "\n" + std::string(24 * kLineLimit, '\t'); },
     kGoodAnswer + "\nerror\tline 2: " + kTooLong + "\n"},
    {"LongInvalidEntryQuotedWhole",
     [] { return "9\t20\t5\t10\t10\t40\t5\t" + std::string(600000, 'x') + "\n" + kGoodLine + "\n"; },
     "error\t'" + std::string(600000, 'x') + "' is not a valid floating point value.\n" + kGoodAnswer + "\n"},
};
// clang-format on

class LongLine : public testing::TestWithParam<LongLineCase> {};

TEST_P(LongLine, LimitedToOneMebibyte) {
    const LongLineCase& row = GetParam();
    const ProgramRun run = runBatch(row.input());
    EXPECT_EQ(run.exitCode, 0) << "stderr: " << run.err;
    EXPECT_EQ(run.err, "");
    expectSameAnswers(run.out, row.expected, row.name);
}

INSTANTIATE_TEST_SUITE_P(Rows, LongLine, testing::ValuesIn(kLongLineCases),
                         [](const testing::TestParamInfo<LongLineCase>& row) { return row.param.name; });

// Through a pipe, each answer comes out before the next line is written, so
// another program can hold a dialogue with the batch.
TEST(BatchStream, AnswersEachLineBeforeTheNextArrives) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a dialogue needs the program running beside the test; under node the test starts it with "
                    "spawnSync, which hands over the whole input and waits for the end";
#endif
    // Uses ChildProcess directly, because the test has to write and read in turns while the
    // program is running.
    ChildProcess batch(kProgram, {"--batch"});
    batch.write(kGoodLine + "\n");
    EXPECT_EQ(batch.readLine(), kGoodAnswer);
    batch.write("9\t20\tabc\t10\t10\t40\t5\t10\r\n");
    EXPECT_EQ(batch.readLine(), "error\t'abc' is not a valid floating point value.");
    batch.write("1\t2\n");
    EXPECT_EQ(batch.readLine(), "error\tline 3: expected 8 tab-separated entries, found 2");
    const ProgramRun rest = batch.communicate("");
    EXPECT_EQ(rest.exitCode, 0);
    // Nothing may be left over, which shows that the three answers read above were all there were.
    EXPECT_EQ(rest.out, "");
}

struct FailureCase {
    const char* name;
    // An empty path leaves that stream connected to the test. Each row sets one of the two.
    ChildOptions redirection;
    std::string message;
};

void PrintTo(const FailureCase& row, std::ostream* os) { *os << row.name; }

class InputOutputFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(InputOutputFailure, GivesExitCodeThree) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no device that is always full, and opens no folder as a file";
#endif
    const FailureCase& row = GetParam();
    ChildProcess batch(kProgram, {"--batch"}, row.redirection);
    // The full device needs a good line, as without an answer there would be nothing to write.
    // When the input is redirected the program does not read from the test, so nothing is sent.
    const ProgramRun run = batch.communicate(row.redirection.inputPath.empty() ? kGoodLine + "\n" : "");
    EXPECT_EQ(run.exitCode, 3) << "stderr: " << run.err;
    EXPECT_EQ(run.err, row.message);
}

// Names the two paths by position, input first, so that a row can redirect one stream and leave
// the other with an empty text.
ChildOptions redirected(std::string inputPath, std::string outputPath) {
    ChildOptions options;
    options.inputPath = std::move(inputPath);
    options.outputPath = std::move(outputPath);
    return options;
}

const FailureCase kFailureCases[] = {
    {"OutputDeviceFull", redirected("", "/dev/full"),
     "voltira-calc: cannot write the answers: No space left on device\n"},
    {"InputIsADirectory", redirected("/", ""), "voltira-calc: cannot read the batch: Is a directory\n"},
};

INSTANTIATE_TEST_SUITE_P(Rows, InputOutputFailure, testing::ValuesIn(kFailureCases),
                         [](const testing::TestParamInfo<FailureCase>& row) { return row.param.name; });

// --jobs: the lines of a read are answered by several threads, and the
// answers are the same bytes in the same order as with one. Rows: the option
// as written, and none for the default (one thread per processor).
class BatchJobs : public testing::TestWithParam<std::vector<std::string>> {};

// Keeps only the digits, because GoogleTest does not accept "-" or "=" in a test name: "--jobs",
// "2" gives Jobs2 and "--jobs=8" gives Jobs8. Two rows with the same number would get the same
// name, which is not allowed.
std::string jobsName(const testing::TestParamInfo<std::vector<std::string>>& row) {
    std::string name = "Jobs";
    for (const std::string& argument : row.param) {
        for (const char c : argument) {
            if (c >= '0' && c <= '9') name += c;
        }
    }
    return row.param.empty() ? "Default" : name;
}

// The expected answers are calculated by one thread in line order, so answers that the program's
// threads put out of order show up as a differing line.
TEST_P(BatchJobs, ManyLinesMatchTheCalculation) {
    const GeneratedBatch batch = generateBatch(200000);
    const ProgramRun run = runBatch(batch.input, GetParam());
    EXPECT_EQ(run.exitCode, 0) << "stderr: " << run.err;
    EXPECT_EQ(run.err, "");
    expectSameAnswers(run.out, batch.expected, std::to_string(batch.lineCount) + " generated lines");
}

// Long lines among short ones, across the blocks that the threads share.
GeneratedBatch longLinesBatch() {
    GeneratedBatch batch;
    batch.lineCount = 3000;
    for (std::size_t line = 1; line <= batch.lineCount; ++line) {
        if (line % 700 == 0) {
            batch.input += std::string(kLineLimit + 1, '7') + "\n";
            batch.expected += "error\tline " + std::to_string(line) + ": " + "longer than 1048576 bytes, not read\n";
        } else if (line % 300 == 0) {
            batch.input += "9\t20\t5\t10\t10\t40\t5\t" + std::string(5000, 'x') + "\n";
            batch.expected += "error\t'" + std::string(5000, 'x') + "' is not a valid floating point value.\n";
        } else {
            batch.input += kGoodLine + "\n";
            batch.expected += kGoodAnswer + "\n";
        }
    }
    return batch;
}

TEST_P(BatchJobs, LongLinesKeepTheirPlace) {
    const GeneratedBatch batch = longLinesBatch();
    const ProgramRun run = runBatch(batch.input, GetParam());
    EXPECT_EQ(run.exitCode, 0) << "stderr: " << run.err;
    expectSameAnswers(run.out, batch.expected, "3000 lines with long ones");
}

// A file is read ahead of the answers (a pipe is not, as it may be waiting
// for them): the same answers where lines, long ones among them, straddle
// the reads, and a last line without its line end still counts.
TEST_P(BatchJobs, FileReadAheadKeepsEveryLine) {
    GeneratedBatch generated = generateBatch(200000);
    generated.input += kGoodLine;
    generated.expected += kGoodAnswer + "\n";
    const std::pair<const char*, GeneratedBatch> rows[] = {{"200,000 generated lines", generated},
                                                           {"3000 lines with long ones", longLinesBatch()}};
    std::vector<std::string> arguments = GetParam();
    arguments.push_back("--batch");
    for (const auto& [name, batch] : rows) {
        // Named apart, as the two arithmetics' tests may run at once.
        const std::string path =
            testing::TempDir() + "voltira-batch-" + std::to_string(std::random_device()()) + ".tsv";
        {
            // Binary, so that "\n" is not turned into "\r\n" on Windows. The inner block closes
            // the file, and so flushes its buffer, before the program opens it.
            std::ofstream file(path, std::ios::binary);
            file << batch.input;
            ASSERT_TRUE(file.good()) << path;
        }
        ChildOptions fromFile;
        fromFile.inputPath = path;
        const ProgramRun run = runProgram(kProgram, arguments, "", fromFile);
        // The program has ended by now and its output is held in run, so the file can go before
        // the answers are compared.
        std::remove(path.c_str());
        EXPECT_EQ(run.exitCode, 0) << name << ", stderr: " << run.err;
        expectSameAnswers(run.out, batch.expected, name);
    }
}

// Through a pipe, each answer comes out before the next line is written,
// also after a burst of lines that the threads share.
TEST_P(BatchJobs, AnswersEachLineBeforeTheNextArrives) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a dialogue needs the program running beside the test; under node the test starts it with "
                    "spawnSync, which hands over the whole input and waits for the end";
#endif
    std::vector<std::string> arguments = GetParam();
    arguments.push_back("--batch");
    ChildProcess batch(kProgram, arguments);
    batch.write(kGoodLine + "\n");
    EXPECT_EQ(batch.readLine(), kGoodAnswer);
    std::string burst;
    // Good lines at even places and two-entry lines at odd ones, 25,000 bytes in all. They are
    // written before any answer is read; a far larger burst could leave the test waiting to write
    // while the program waits for its answers to be read.
    for (int i = 0; i < 2000; ++i) burst += i % 2 == 0 ? kGoodLine + "\n" : "1\t2\n";
    batch.write(burst);
    for (int i = 0; i < 2000; ++i) {
        const std::string expected =
            i % 2 == 0 ? kGoodAnswer
                       : "error\tline " + std::to_string(i + 2) + ": expected 8 tab-separated entries, found 2";
        const std::string answer = batch.readLine();
        if (answer != expected) {
            ADD_FAILURE() << "answer " << i + 2 << ": " << answer << "\n  expected: " << expected;
            // Leaves the loop at the first wrong answer instead of adding up to 2000 failures.
            break;
        }
    }
    // Back to single lines after the burst: the program must again answer at once and not wait
    // until it has enough lines for its threads.
    batch.write("9\t20\tabc\t10\t10\t40\t5\t10\r\n");
    EXPECT_EQ(batch.readLine(), "error\t'abc' is not a valid floating point value.");
    batch.write(kGoodLine + "\n");
    EXPECT_EQ(batch.readLine(), kGoodAnswer);
    const ProgramRun rest = batch.communicate("");
    EXPECT_EQ(rest.exitCode, 0);
    EXPECT_EQ(rest.out, "");
}

// The error text is compared as a whole, so the message must appear once only, however many
// threads were at work when the write failed.
TEST_P(BatchJobs, FailingOutputGivesExitCodeThree) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no device that is always full";
#endif
    std::vector<std::string> arguments = GetParam();
    arguments.push_back("--batch");
    ChildOptions toFullDevice;
    toFullDevice.outputPath = "/dev/full";
    // Enough lines that the threads answer them together.
    std::string input;
    for (int i = 0; i < 5000; ++i) input += kGoodLine + "\n";
    const ProgramRun run = runProgram(kProgram, arguments, input, toFullDevice);
    EXPECT_EQ(run.exitCode, 3) << "stderr: " << run.err;
    EXPECT_EQ(run.err, "voltira-calc: cannot write the answers: No space left on device\n");
}

// Runs each test of the suite four times and covers both spellings of the option, separate and
// joined. The vectors are written out in full because testing::Values takes its types from its
// arguments.
INSTANTIATE_TEST_SUITE_P(Rows, BatchJobs,
                         testing::Values(std::vector<std::string>{"--jobs", "1"},
                                         std::vector<std::string>{"--jobs", "2"}, std::vector<std::string>{"--jobs=8"},
                                         std::vector<std::string>{}),
                         jobsName);

}  // namespace
