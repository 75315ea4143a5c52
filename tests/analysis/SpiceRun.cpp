/*
 * Runs ngspice in batch mode on a netlist and turns its text output into numbers the tests can
 * look up. runSpice writes the netlist to a temporary folder, collects both output streams in one
 * log, then scans that log line by line for failure words, section headings and "name = value"
 * lines. printed reads the resulting map.
 */
#include "SpiceRun.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// What ngspice writes when an analysis did not give a result: "Error: ...",
// "op simulation(s) aborted", "vector ... is not available".
bool saysFailure(const std::string& line) {
    // "rror" matches both "Error" and "error".
    for (const char* word : {"rror", "aborted", "not available", "singular", "too small"}) {
        if (line.find(word) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

const std::string& ngspicePath() {
    static const std::string path = VOLTIRA_NGSPICE;
    return path;
}

bool ngspiceInstalled() { return !ngspicePath().empty() && access(ngspicePath().c_str(), X_OK) == 0; }

SpiceRun runSpice(const std::string& netlist) {
    SpiceRun run;
    char folder[] = "/tmp/voltira-spice-XXXXXX";
    if (!mkdtemp(folder)) {
        run.log = "cannot make a folder for the netlist";
        return run;
    }
    const std::string path = std::string(folder) + "/design.cir";
    // The temporary stream closes at the end of this statement, so the netlist is on disk before
    // ngspice starts.
    std::ofstream(path) << netlist;
    // The standard error apart: ngspice's progress report there (" Reference
    // value : ...", ended by a carriage return) would otherwise land in the
    // middle of a printed number. It follows the standard output in the log.
    const std::string errors = std::string(folder) + "/errors.txt";
    const std::string command = "'" + ngspicePath() + "' -b '" + path + "' 2>'" + errors + "'";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) run.log += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    std::ifstream errorText(errors);
    run.log.append(std::istreambuf_iterator<char>(errorText), std::istreambuf_iterator<char>());
    errorText.close();
    std::remove(errors.c_str());
    // rmdir removes only an empty folder, so both files go first.
    std::remove(path.c_str());
    rmdir(folder);
    // A failed popen leaves status at -1, which is no normal exit, so exitCode stays -1 and the
    // run is not clean.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    bool failure = false;
    std::istringstream lines(run.log);
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        failure = failure || saysFailure(line);
        if (line.rfind("input ", 0) == 0) {
            section = line.substr(6);
            continue;
        }
        if (line.rfind("ambient ", 0) == 0) {
            // The whole line is the key here, so "ambient low" stays apart from "input low",
            // stored as "low".
            section = line;
            continue;
        }
        const std::size_t equals = line.find(" = ");
        if (section.empty() || equals == std::string::npos) continue;
        // For "iz_hml = 1.5e-02" equals is 6: the name is the first six characters and the number
        // starts at 9.
        run.vectors[section][line.substr(0, equals)] = std::strtod(line.c_str() + equals + 3, nullptr);
    }
    run.clean = run.exitCode == 0 && !failure;
    return run;
}

double printed(const SpiceRun& run, const std::string& input, const std::string& vector) {
    const auto section = run.vectors.find(input);
    // A NaN fails every EXPECT_LE and EXPECT_NEAR, so a missing vector cannot pass as a value.
    if (section == run.vectors.end()) return std::nan("");
    const auto value = section->second.find(vector);
    return value == section->second.end() ? std::nan("") : value->second;
}
