/*
 * Sends text to streams and files and turns failures into exit codes. writeFiles renders each
 * requested text, and writeFileText turns a system error into a message for standard error.
 * Results go another way, through writeText and a flush.
 */
#include "cli/Outputs.h"

#include "cli/AtomicFile.h"
#include "report/Netlist.h"
#include "report/Plot.h"
#include "report/SafeText.h"

#include <system_error>

namespace {

// Writes `text` (the plot, the netlist: `what`) to `path`, used as nothing
// but a file name, in place of what was there. Returns an empty text or what
// went wrong.
std::string writeFileText(const std::string& path, const std::string& text, const char* what) {
    try {
        writeFileAtomically(path, text);
        return {};
    } catch (const std::system_error& failure) {
        // Only system errors become a message; other exceptions reach the caller.
        return std::string("cannot write the ") + what + " '" + escapeText(path) + "': " + failure.code().message();
    }
}

}  // namespace

bool writeText(std::FILE* stream, std::string_view text) {
    // A short count means failure; an empty text succeeds, as 0 equals 0.
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

int writeResults(std::string_view text) {
    // fwrite may only fill the buffer, so a full disk can show first at the flush.
    if (!writeText(stdout, text) || std::fflush(stdout) != 0) {
        std::perror("voltira-calc: cannot write the results");
        return kExitInputOutput;
    }
    return kExitAnswered;
}

int writeFiles(const CommandLine& line, const RegulatorCircuit& circuit, const CircuitAnalysis& analysis,
               const std::string& title, char mark) {
    // A failed plot returns before the netlist is tried; a failed netlist leaves the plot already
    // written.
    if (line.plotPath) {
        const std::string problem = writeFileText(*line.plotPath, plotSvg(circuit, analysis, mark), "plot");
        if (!problem.empty()) {
            writeText(stderr, "voltira-calc: " + problem + "\n");
            return kExitInputOutput;
        }
    }
    if (line.spicePath) {
        const std::string problem = writeFileText(*line.spicePath, spiceNetlist(circuit, title, spiceTemperatureOf(circuit)), "netlist");
        if (!problem.empty()) {
            writeText(stderr, "voltira-calc: " + problem + "\n");
            return kExitInputOutput;
        }
    }
    return kExitAnswered;
}
