// The README's voltira-calc examples run as written: each command whose
// answer the README prints gives that answer, line for line (up to a line
// "..." where the README leaves the rest out), so the worked examples never
// drift from what the program says.

#include "ChildProcess.h"
#include "Readme.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string kProgram = VOLTIRA_CALC_PROGRAM;
constexpr std::string_view kIndent = "    ";
constexpr std::string_view kPrompt = "    $ voltira-calc ";

struct Example {
    std::size_t line;                // of the command in README.md, from 1
    std::vector<std::string> arguments;
    std::vector<std::string> answer;  // the lines printed, without the indent
    bool cut;                         // the README ends the answer with "..."
};

std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The examples whose command a test can run as it stands: no shell (pipes,
// redirections, quotes), no files written, and an answer printed below it.
std::vector<Example> examplesOf(std::string_view readme) {
    const std::vector<std::string> lines = linesOf(readme);
    std::vector<Example> examples;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!startsWith(lines[i], kPrompt)) continue;
        Example example{i + 1, {}, {}, false};
        std::string command = lines[i].substr(kPrompt.size());
        while (!command.empty() && command.back() == '\\' && i + 1 < lines.size()) {
            command.pop_back();
            command += ' ' + lines[++i];
        }
        if (command.find_first_of("|<>'\"&;$") != std::string::npos) continue;
        std::istringstream words(command);
        for (std::string word; words >> word;) example.arguments.push_back(word);
        bool writesFiles = false;
        for (const std::string& argument : example.arguments) {
            writesFiles = writesFiles || argument == "--plot" || argument == "--spice";
        }
        if (writesFiles) continue;
        for (std::size_t k = i + 1; k < lines.size(); ++k) {
            const std::string& line = lines[k];
            if (!startsWith(line, kIndent) || startsWith(line, kPrompt)) break;
            if (line == "    ...") {
                example.cut = true;
                break;
            }
            example.answer.push_back(line.substr(kIndent.size()));
        }
        if (!example.answer.empty()) examples.push_back(example);
    }
    return examples;
}

TEST(ReadmeExamples, TheWorkedTasksAreFound) {
    // The three tasks of "Designing from the supply you have", and the
    // window's own first example, are among the examples run below.
    const std::vector<Example> examples = examplesOf(kReadme);
    int tasks = 0;
    for (const Example& example : examples) {
        for (const std::string& argument : example.arguments) {
            if (argument == "4.75:5.25" || argument == "36:60" || argument == "220") ++tasks;
        }
    }
    EXPECT_GE(tasks, 3) << "the README's worked tasks are not found as runnable examples";
}

TEST(ReadmeExamples, AnswerAsPrinted) {
    for (const Example& example : examplesOf(kReadme)) {
        std::string command;
        for (const std::string& argument : example.arguments) command += ' ' + argument;
        SCOPED_TRACE("README.md:" + std::to_string(example.line) + ": voltira-calc" + command);
        const ProgramRun run = runProgram(kProgram, example.arguments);
        const std::vector<std::string> printed = linesOf(run.out + run.err);
        if (example.cut) {
            ASSERT_GE(printed.size(), example.answer.size()) << run.out << run.err;
        } else {
            ASSERT_EQ(printed.size(), example.answer.size()) << run.out << run.err;
        }
        for (std::size_t i = 0; i < example.answer.size(); ++i) {
            EXPECT_EQ(printed[i], example.answer[i]) << "line " << i + 1 << " of the answer";
        }
    }
}

}  // namespace
