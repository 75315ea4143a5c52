// voltira-calc: designs a Zener-diode shunt regulator from the eight entry
// texts of the Voltira window, with the window's number rules, and prints
// what the window would show; on request also the design sheet (--sheet),
// as JSON (--json), a picture of the design (--plot FILE.svg) and an ngspice
// netlist (--spice FILE.cir). With --supply it designs from the supply one
// has instead: the window of R1 and a standard value from it. The options
// are read by Options.h; runCommandLine (CommandLineRun.h) answers them,
// and the web page's design panel calls it too.
//
// Every text that comes from the user and is written back (an entry quoted in
// an error, an unknown option, the plot's file name) is escaped with
// escapeText, so that it cannot send control sequences to a terminal. The
// program's own texts fit 80 columns (TextColumns.h).

#include "cli/CommandLineRun.h"
#include "cli/SystemIo.h"

int main(int argc, char** argv) {
    useBinaryStandardStreams();
    return runCommandLine(argc, argv);
}
