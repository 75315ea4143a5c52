// make-batch-rows ROWS [SEED]: writes ROWS lines of eight tab-separated entry
// texts for voltira-calc --batch, the same lines for the same seed on every
// machine (std::minstd_rand is fully specified, and only its raw outputs are
// used). The designs are realistic: Zener voltages of the E24 range, load and
// diode currents in milliamperes, deviations of 5 to 20 %, dynamic resistances
// of a few ohms; about one row in fifty is mistyped, and some designs need a
// stronger diode.

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Choices = std::vector<const char*>;

const std::vector<Choices> kColumns = {
    {"3.3", "3.6", "3.9", "4.7", "5.1", "5.6", "6.2", "6.8", "7.5", "8.2", "9.1", "10", "12", "15", "18", "24"},
    {"10", "20", "25", "50", "100", "150", "12.5"},
    {"0", "1", "2", "5", "10", "0.5"},
    {"5", "10", "15", "20"},
    {"5", "10", "15", "20"},
    {"40", "50", "100", "200", "250", "1e3", "150"},
    {"1", "3", "5", "0.5", "2.5"},
    {"2", "5", "7", "10", "15", "20", "30", "4.5"},
};

const Choices kMistakes = {"abc", "", "5,6", "1..2", "1e39"};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: make-batch-rows ROWS [SEED]\n", stderr);
        return 2;
    }
    const unsigned long rows = std::strtoul(argv[1], nullptr, 10);
    const unsigned long seed = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 20240611UL;
    std::minstd_rand random(static_cast<std::minstd_rand::result_type>(seed));

    std::string line;
    for (unsigned long row = 0; row < rows; ++row) {
        line.clear();
        const bool mistyped = random() % 50 == 0;
        const std::size_t mistypedColumn = random() % kColumns.size();
        for (std::size_t column = 0; column < kColumns.size(); ++column) {
            if (column > 0) line += '\t';
            if (mistyped && column == mistypedColumn) {
                line += kMistakes[random() % kMistakes.size()];
            } else {
                line += kColumns[column][random() % kColumns[column].size()];
            }
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
