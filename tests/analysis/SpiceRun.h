#pragma once
// ngspice run on a netlist for the tests that take it as the second opinion:
// the vectors the netlist's .control block prints, and whether the run was
// clean.

#include <map>
#include <string>

// The printed vectors after each "input <name>" line, input -> vector ->
// value, and after each "ambient <name>" line, under "ambient <name>".
using SpiceVectors = std::map<std::string, std::map<std::string, double>>;

struct SpiceRun {
    SpiceVectors vectors;
    std::string log;  // ngspice's standard output and error
    int exitCode = -1;
    // Exit code 0 and no line of the log saying an error, an aborted
    // analysis or a vector that is not available. A gmin or source stepping
    // that ngspice reports failed on its way to a solution is no failure.
    bool clean = false;
};

// The ngspice the build found, "" when none.
const std::string& ngspicePath();
bool ngspiceInstalled();

// `ngspice -b` on `netlist`, written to a folder of its own and removed after.
SpiceRun runSpice(const std::string& netlist);

// The value of `vector` printed after "input <input>" (or the line
// `input` itself where it begins with "ambient "), or a NaN when the run
// did not print it.
double printed(const SpiceRun& run, const std::string& input, const std::string& vector);
