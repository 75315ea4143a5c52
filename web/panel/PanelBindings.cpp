// The design panel's calls into the program, two plain C functions that
// take and give UTF-8 texts in the program's memory. The panel asks
// voltira-calc itself: panelRunJson runs the command line's own code
// (runCommandLine, cli/CommandLineRun.h) on an argument list and hands back
// what it wrote, byte for byte what voltira-calc writes for the same list;
// panelOptionsJson gives voltira-calc's option table, from which the panel
// builds its form.
//   panelRunJson("--decimal-mark\0.\0--sheet\0--\09\020\05\010\010\040\05\010\0")  (as panelRun's bytes)
//     -> {"status":0,"stdout":"Factor to stabilizations, ...","stderr":"","files":{}}
//   panelRunJson("--supply\021.6:26.4\0...--plot\0voltira.svg\0")
//     -> {"status":0,"stdout":"Supply-first design\n...","stderr":"","files":{"voltira.svg":"<svg ..."}}
//   panelOptionsJson()
//     -> [{"name":"--decimal-mark","metavar":"C","help":"the decimal separator ...","section":"output",...},...]
//
// The page calls these only when the window's code is not waiting in an error
// box: from its "voltira-click" and "voltira-ready" listeners and the panel's
// own form.

#include "cli/CommandLineRun.h"
#include "cli/Options.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Where one run's standard output and error go (the in-memory file system of
// the page), and the folder it runs in, which holds nothing but the files
// --plot and --spice write.
constexpr const char* kStdoutPath = "/tmp/voltira-stdout";
constexpr const char* kStderrPath = "/tmp/voltira-stderr";
constexpr const char* kRunFolder = "/voltira-run";

std::string fileText(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char block[4096];
        std::size_t got;
        while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
        std::fclose(file);
    }
    return text;
}

// The names of the files in the run folder.
std::vector<std::string> runFolderFiles() {
    std::vector<std::string> names;
    if (DIR* folder = opendir(kRunFolder)) {
        while (const dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(folder);
    }
    return names;
}

// The panel designs one regulator at a time: --batch would read standard
// input, which a page does not have.
bool asksForBatch(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") return false;
        if (argument == "--batch") return true;
    }
    return false;
}

// Runs voltira-calc's code on the arguments (without the program's name),
// each ended by a NUL (the one text a shell cannot hand over), with
// standard output and error sent to files of their own, and answers as JSON:
// the exit status, both texts, and every file the run wrote (by the name it
// was given). The run folder is emptied before and after, so that nothing of
// one question reaches the next.
std::string panelRunJson(const std::string& argumentList) {
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < argumentList.size();) {
        const std::size_t end = std::min(argumentList.find('\0', start), argumentList.size());
        arguments.push_back(argumentList.substr(start, end - start));
        start = end + 1;
    }
    nlohmann::ordered_json answer;
    if (asksForBatch(arguments)) {
        answer["status"] = 2;
        answer["stdout"] = "";
        answer["stderr"] = "the design panel answers one design; --batch is voltira-calc's alone\n";
        answer["files"] = nlohmann::ordered_json::object();
        return answer.dump();
    }
    mkdir(kRunFolder, 0700);
    for (const std::string& name : runFolderFiles()) std::remove((std::string(kRunFolder) + "/" + name).c_str());
    chdir(kRunFolder);

    std::vector<std::string> texts = {"voltira-calc"};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    std::fflush(stdout);
    std::fflush(stderr);
    std::freopen(kStdoutPath, "wb", stdout);
    std::freopen(kStderrPath, "wb", stderr);
    const int status = runCommandLine(static_cast<int>(texts.size()), argv.data());
    std::fflush(stdout);
    std::fflush(stderr);

    answer["status"] = status;
    answer["stdout"] = fileText(kStdoutPath);
    answer["stderr"] = fileText(kStderrPath);
    nlohmann::ordered_json files = nlohmann::ordered_json::object();
    for (const std::string& name : runFolderFiles()) {
        const std::string path = std::string(kRunFolder) + "/" + name;
        files[name] = fileText(path);
        std::remove(path.c_str());
    }
    answer["files"] = files;
    chdir("/");
    return answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

const char* sectionName(HelpSection section) {
    switch (section) {
    case HelpSection::Output: return "output";
    case HelpSection::Sheet: return "sheet";
    case HelpSection::SupplyFirst: return "supply-first";
    case HelpSection::Program: return "program";
    }
    return "";
}

const char* kindName(ValueKind kind) {
    switch (kind) {
    case ValueKind::None: return "switch";
    case ValueKind::Number: return "number";
    case ValueKind::Range: return "range";
    case ValueKind::RangeOrNumber: return "range-or-number";
    case ValueKind::FileName: return "file";
    case ValueKind::DecimalMark: return "decimal-mark";
    case ValueKind::JobCount: return "jobs";
    case ValueKind::Series: return "series";
    case ValueKind::Pick: return "pick";
    case ValueKind::Text: return "text";
    case ValueKind::Coefficient: return "coefficient";
    }
    return "";
}

// voltira-calc's options in the order of its help text: name, the value's
// name as the help writes it (empty for a switch), its kind, the help text
// (lines joined by blanks), its paragraph, and the ways of asking it applies
// to: "window" (the eight entries), "supply" (--supply), "window-batch",
// "supply-batch", and "sheet-only" when with the eight entries it changes
// only the design sheet.
std::string panelOptionsJson() {
    nlohmann::ordered_json options = nlohmann::ordered_json::array();
    for (const OptionSpec& option : optionTable()) {
        std::string help = option.help;
        for (char& c : help) {
            if (c == '\n') c = ' ';
        }
        nlohmann::ordered_json modes = nlohmann::ordered_json::array();
        if (option.modes & kWindowMode) modes.push_back("window");
        if (option.modes & kSupplyMode) modes.push_back("supply");
        if (option.modes & kWindowBatch) modes.push_back("window-batch");
        if (option.modes & kSupplyBatch) modes.push_back("supply-batch");
        if (option.modes & kSheetInWindowMode) modes.push_back("sheet-only");
        options.push_back({{"name", option.name},
                           {"metavar", option.valueName ? option.valueName : ""},
                           {"kind", kindName(option.kind)},
                           {"help", help},
                           {"section", sectionName(option.section)},
                           {"modes", modes}});
    }
    return options.dump();
}

}  // namespace

// What the page calls, by the names _panelRun and _panelOptions. The texts
// they give are NUL-terminated UTF-8 and live until the next call of either;
// panelRun reads `length` bytes at `argumentList` (the arguments each ended
// by a NUL, so the bytes hold NULs and their length is given).
namespace {
std::string lastAnswer;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* panelRun(const char* argumentList, int length) {
    lastAnswer = panelRunJson(std::string(argumentList, length > 0 ? static_cast<std::size_t>(length) : 0));
    return lastAnswer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* panelOptions() {
    lastAnswer = panelOptionsJson();
    return lastAnswer.c_str();
}

}  // extern "C"
