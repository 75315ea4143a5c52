#pragma once
// What the tests of voltira-calc's answers share: argument lists joined,
// and an answer asked with --json read as JSON. VOLTIRA_CALC_PROGRAM is the
// program under test (a compile definition of each test target).

#include "ChildProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

// `options` followed by `more`.
//   with({"--json"}, {"--supply", "7:9"}) -> {"--json", "--supply", "7:9"}
inline Arguments with(Arguments options, const Arguments& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

// voltira-calc's answer to --json and `arguments`; a test failure, and an
// empty value, when the program does not exit 0 or does not write JSON.
inline nlohmann::json jsonOf(const Arguments& arguments) {
    const ProgramRun run = runProgram(VOLTIRA_CALC_PROGRAM, with({"--json"}, arguments));
    EXPECT_EQ(run.exitCode, 0) << run.err << run.out;
    try {
        return nlohmann::json::parse(run.out);
    } catch (const nlohmann::json::exception& error) {
        ADD_FAILURE() << "not JSON: " << run.out << "\n" << error.what();
        return {};
    }
}
