// plain-batch: what a competent plain program would do with the rows that
// voltira-calc --batch reads, as the yardstick of its speed. Lines are read
// with getline, split at tabs, converted with strtof, designed with
// calculateRegulator (the same calculation as voltira-calc) and answered with
// snprintf and fputs through a fully buffered standard output.
//
// Its answers have the same shape, not always the same texts: strtof and
// "%.0f" / "%.2f" follow the C library's rules, not the window's.

#include "calc/Exceptions.h"
#include "calc/FloatMode.h"
#include "calc/Regulator.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* outcomeText(CalculationOutcome outcome) {
    switch (outcome) {
    case CalculationOutcome::Computed: return "Computed";
    case CalculationOutcome::InvalidInput: return "InvalidInput";
    case CalculationOutcome::DiodeUnsuitable: return "DiodeUnsuitable";
    }
    return "?";
}

// strtof over the whole field, blanks around it allowed.
bool readNumber(const char* field, float& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtof(field, &end);
    if (end == field) return false;
    while (*end == ' ') ++end;
    return *end == '\0';
}

}  // namespace

int main() {
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    resetFloatUnit();

    char* line = nullptr;
    std::size_t capacity = 0;
    unsigned long lineNumber = 0;
    char answer[256];
    ssize_t length = 0;
    while ((length = getline(&line, &capacity, stdin)) != -1) {
        ++lineNumber;
        if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
        if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';

        char* fields[8];
        int count = 0;
        if (length > 0) {
            for (char* field = line;;) {
                char* tab = std::strchr(field, '\t');
                if (count < 8) fields[count] = field;
                ++count;
                if (tab == nullptr) break;
                *tab = '\0';
                field = tab + 1;
            }
        }
        if (count != 8) {
            std::snprintf(answer, sizeof answer, "error\tline %lu: expected 8 tab-separated entries, found %d\n",
                          lineNumber, count);
            std::fputs(answer, stdout);
            continue;
        }

        float value[8];
        int bad = -1;
        for (int i = 0; i < 8 && bad < 0; ++i) {
            if (!readNumber(fields[i], value[i]))
                bad = i;
            else if (errno == ERANGE && std::isinf(value[i]))
                bad = 8 + i;
        }
        if (bad >= 8) {
            std::fputs("error\tFloating point overflow.\n", stdout);
            continue;
        }
        if (bad >= 0) {
            std::fputs("error\t'", stdout);
            std::fputs(fields[bad], stdout);
            std::fputs("' is not a valid floating point value.\n", stdout);
            continue;
        }

        const RegulatorInputs inputs = {value[0], value[1], value[2], value[3], value[4], value[5], value[6], value[7]};
        try {
            const RegulatorDesign design = calculateRegulator(inputs);
            std::snprintf(answer, sizeof answer, "%s\t%.0f\t%.0f\t%.0f\t%.2f\n", outcomeText(design.outcome),
                          static_cast<double>(design.results.stabilizationFactor),
                          static_cast<double>(design.results.inputVoltage),
                          static_cast<double>(design.results.ballastResistance),
                          static_cast<double>(design.results.ballastPower));
            std::fputs(answer, stdout);
        } catch (const Exception& error) {
            resetFloatUnit();
            std::fputs("error\t", stdout);
            std::fputs(error.message().c_str(), stdout);
            std::fputs(".\n", stdout);
        }
    }
    std::free(line);
    return std::fflush(stdout) == 0 && !std::ferror(stdin) ? 0 : 3;
}
