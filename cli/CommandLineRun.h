#pragma once
// voltira-calc as a call: the program's whole answer to one argument list,
// so that the command line and the web page's design panel are one program.

// Answers `argv` (argv[0] the program's name, then the options and entries
// exactly as a shell hands them over) the way voltira-calc does: writes the
// answer to standard output and standard error through stdio, writes the
// files --plot and --spice name, and returns the exit status. A fault that
// escapes a front (std::exception) is written as "voltira-calc: WHAT" to
// standard error and answered with 3. The caller sets up the streams (binary
// on Windows); nothing else is kept between calls.
//   {"voltira-calc", "9", "20", "5", "10", "10", "40", "5", "10"}  -> 0, the four results on stdout
//   {"voltira-calc", "--bogus"}                                     -> 2, "voltira-calc: unknown option '--bogus'" ...
//   {"voltira-calc", "--json", "9", "x", ...}                       -> 1, {"outcome":"error",...} on stdout
int runCommandLine(int argc, char** argv);
