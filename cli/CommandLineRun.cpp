// The command line's answer, as one call: what voltira-calc writes and the
// status it ends with for an argument list. The options are read by
// Options.h; this file chooses which front answers.

#include "cli/CommandLineRun.h"

#include "calc/FloatMode.h"
#include "cli/DesignFront.h"
#include "cli/DiodeFront.h"
#include "cli/Options.h"
#include "cli/Outputs.h"
#include "cli/SupplyFront.h"
#include "platform/DecimalMark.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace {

// Settles which front answers by a ladder of tests, each of which returns, so the order of the
// tests decides which message a mixed-up command line gets. The checks particular to a mode come
// before modeProblem, so their more specific text wins.
int answerArguments(int argc, char** argv) {
    resetFloatUnit();

    // The decimal mark of every number read and written: --decimal-mark, or
    // the one of the user's locale.
    CommandLine line;
    // An empty text means the arguments were read. The flag line.json is consulted even on
    // failure, so the error takes the form it selects.
    const std::string problem = readArguments(argc, argv, line, loadDecimalMark());
    if (!problem.empty()) return usageError(problem, line.json);
    const std::size_t entryCount = line.entries.size();

    if (line.help || line.version) {
        const bool written =
            writeText(stdout, line.help ? helpText() : std::string("voltira-calc " VOLTIRA_VERSION "\n"));
        // The text may still sit in stdio's buffer, so only the flush shows whether it could be
        // written.
        if (!written || std::fflush(stdout) != 0) return kExitInputOutput;
        return kExitAnswered;
    }
    const char mark = line.mark;
    const auto usage = [&](std::string_view text) { return usageError(text, line.json); };

    // Goes ahead of modeProblem because answerDiodes checks the given options against its own
    // short list.
    if (line.listDiodes) return answerDiodes(line);
    if (line.batch && line.supplyFirstBatch) {
        if (entryCount != 0 || line.supplyMode()) {
            return usage("--batch --supply-first reads the supplies from standard input");
        }
        if (line.writesFiles()) return usage("--plot and --spice draw one design, not a batch");
        if (const std::string wrong = modeProblem(line); !wrong.empty()) return usage(wrong);
        return answerSupplyFirstBatch(line);
    }
    // With --batch this is passed over, and the next block refuses the combination.
    if (line.chooseDiode && line.supplyMode() && !line.batch) {
        if (const std::string wrong = modeProblem(line); !wrong.empty()) return usage(wrong);
        return answerChooseDiode(line);
    }
    if (line.supplyMode()) {
        if (line.batch) return usage("--supply designs one regulator; use --batch --supply-first for many");
        if (entryCount != 0) {
            return usage("--supply takes no entries, found " + std::to_string(entryCount) + " on the command line");
        }
        if (const std::string wrong = modeProblem(line); !wrong.empty()) return usage(wrong);
        return answerSupplyFirst(line, mark);
    }

    if (line.batch) {
        if (entryCount != 0) {
            return usage("--batch reads the entries from standard input, found " + std::to_string(entryCount) +
                         " on the command line");
        }
        if (line.plotPath) return usage("--plot draws one design and cannot be used with --batch");
        if (line.spicePath) return usage("--spice writes one design and cannot be used with --batch");
        if (const std::string wrong = modeProblem(line); !wrong.empty()) return usage(wrong);
        return answerDesignBatch(line, mark);
    }
    // Every batch has returned by now, and 0 stands for no --jobs given, so any other value has no
    // batch to act on.
    if (line.jobs != 0) return usage("--jobs sets the threads of --batch and needs it");
    if (const std::string wrong = modeProblem(line); !wrong.empty()) return usage(wrong);
    // answerDesignArguments copies the entries by index without checking how many there are, so
    // the count must be settled here.
    if (entryCount != 8) return usage("expected 8 entry texts, found " + std::to_string(entryCount));
    return answerDesignArguments(line, mark);
}

}  // namespace

// The batch engine's std::system_error, thrown when reading or writing fails, ends here too and
// becomes kExitInputOutput.
int runCommandLine(int argc, char** argv) {
    try {
        return answerArguments(argc, argv);
    } catch (const std::exception& failure) {
        std::string text = "voltira-calc: ";
        text += failure.what();
        text += '\n';
        writeText(stderr, text);
        return kExitInputOutput;
    }
}
