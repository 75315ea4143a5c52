// Random argument vectors through voltira-calc's option table: the fuzz
// input split into arguments at NUL bytes. readArguments must either read
// them or name what is wrong, and what it reads must be what the options
// allow:
//   - a problem begins with the option it is about, "unknown option '...'"
//     quoting an argument, and its usage error as written is escaped text;
//   - read, the entries are the arguments that are no option and no
//     option's value, in their order: anything after "--", and before it
//     whatever is not "-h" nor begins with "--";
//   - a decimal mark is '.' or ','; --jobs 1 .. 256; every number finite.

#include "cli/Batch.h"
#include "cli/Options.h"
#include "report/SafeText.h"
#include "report/TextColumns.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what, const std::vector<std::string>& arguments) {
    std::string shown;
    for (const std::string& argument : arguments) shown += " [" + escapeText(argument) + "]";
    std::fprintf(stderr, "options: %s\n  arguments:%s\n", what.c_str(), shown.c_str());
    std::abort();
}

bool finite(const std::optional<double>& value) { return !value || std::isfinite(*value); }
bool finite(const std::optional<std::pair<double, double>>& range) {
    return !range || (std::isfinite(range->first) && std::isfinite(range->second));
}

bool namesAnOption(std::string_view problem) {
    for (const OptionSpec& option : optionTable()) {
        const std::string_view name = option.name;
        if (problem.substr(0, name.size() + 1) == std::string(name) + " ") return true;
    }
    return false;
}

// An option of the table that takes a value and is written without it.
bool takesTheNextArgument(std::string_view argument) {
    for (const OptionSpec& option : optionTable()) {
        if (argument == option.name) return option.kind != ValueKind::None;
    }
    return false;
}

// Plain text once the escapes' backslashes are set aside, line ends allowed.
bool isEscaped(std::string_view text) {
    std::string rest;
    for (const char c : text) {
        if (c != '\\' && c != '\n') rest += c;
    }
    return isPlainText(rest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments = {"voltira-calc"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (size != 0) arguments.push_back(current);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size());

    CommandLine line;
    const std::string problem = readArguments(argc, argv.data(), line);
    if (!problem.empty()) {
        const std::string unknown = "unknown option '";
        bool quotesAnArgument = false;
        if (problem.substr(0, unknown.size()) == unknown && problem.back() == '\'') {
            const std::string quoted = problem.substr(unknown.size(), problem.size() - unknown.size() - 1);
            for (const std::string& argument : arguments) quotesAnArgument |= argument == quoted;
        }
        if (!quotesAnArgument && !namesAnOption(problem)) fail("a problem that names no option: " + problem, arguments);
        if (!isEscaped(fitToColumns(escapeText(problem)))) fail("a usage error that is not escaped", arguments);
        return 0;
    }

    // The entries by the rule, independently of the table: an argument
    // that begins with "--" or is "-h" is an option and may take the next
    // argument as its value, so only its place tells which entries remain.
    std::size_t entry = 0;
    bool optionsEnded = false;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string_view argument = argv[index];
        const bool optionLike = argument == "-h" || argument.substr(0, 2) == "--";
        if (entry < line.entries.size() && line.entries[entry] == argv[index]) {
            if (optionLike && !optionsEnded) fail("an option read as an entry: " + std::string(argument), arguments);
            ++entry;
            continue;
        }
        if (optionsEnded) fail("an argument after \"--\" not read as an entry", arguments);
        if (argument == "--") optionsEnded = true;
        if (!optionLike) {
            // Not an entry: then it is the value of the option before it.
            if (index == 1 || !takesTheNextArgument(argv[index - 1])) {
                fail("an entry lost: " + std::string(argument), arguments);
            }
        }
    }
    if (entry != line.entries.size()) fail("entries out of order or not arguments", arguments);

    if (line.decimalMark && *line.decimalMark != '.' && *line.decimalMark != ',')
        fail("a third decimal mark", arguments);
    if (line.jobs > kMaxBatchJobs) fail("too many jobs", arguments);
    if (!finite(line.resistorTolerance) || !finite(line.zenerTolerance) || !finite(line.zenerTestCurrent) ||
        !finite(line.supply) || !finite(line.supplyNominal) || !finite(line.supplyDeviation) || !finite(line.output) ||
        !finite(line.load) || !finite(line.zenerCurrentMin) || !finite(line.zenerCurrentMax) ||
        !finite(line.zenerPower) || !finite(line.rd)) {
        fail("a number that is not finite", arguments);
    }
    if ((line.plotPath && (line.plotPath->empty() || (*line.plotPath)[0] == '-')) ||
        (line.spicePath && (line.spicePath->empty() || (*line.spicePath)[0] == '-'))) {
        fail("a file name that is empty or begins with '-'", arguments);
    }
    return 0;
}
