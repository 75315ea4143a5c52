// make-design-rows ROWS SEED MARK: writes ROWS lines of eight tab-separated
// entry texts for voltira-calc --batch, written with the decimal mark MARK
// ('.' or ','). The same arguments give the same bytes on every machine: the
// generator is a fully specified integer sequence and no floating-point
// arithmetic takes part.
//
// The rows mix, in about these shares:
//   40 %  realistic designs: voltages, currents and deviations of real
//         regulators, written with a few decimals, blanks, signs and exponents;
//   25 %  random numbers of any size, mostly within 1e-20 to 1e20, in every spelling;
//   20 %  extremes: entries near the single range's limits and inside its
//         denormals, chosen so that the formulas overflow, underflow or give
//         denormal results, and long digit strings;
//   15 %  junk: texts that are not numbers, the other decimal mark, empty
//         entries, lines with too few or too many entries, carriage returns.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }
    bool chance(std::uint64_t percent) { return below(100) < percent; }

private:
    std::uint64_t state_;
};

class RowWriter {
public:
    RowWriter(std::uint64_t seed, char mark) : random_(seed), mark_(mark), other_(mark == '.' ? ',' : '.') {}

    std::string row() {
        const std::uint64_t kind = random_.below(100);
        std::string line;
        if (kind < 40) {
            realistic(line);
        } else if (kind < 65) {
            for (int i = 0; i < 8; ++i) field(line, i, anyNumber());
        } else if (kind < 85) {
            extreme(line);
        } else {
            junk(line);
        }
        if (random_.chance(2)) line += '\r';
        line += '\n';
        return line;
    }

private:
    void field(std::string& line, int index, const std::string& text) {
        if (index > 0) line += '\t';
        line += text;
    }

    std::string digits(std::size_t count, bool firstNonZero) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            const char digit = static_cast<char>('0' + random_.below(10));
            text += (i == 0 && firstNonZero && digit == '0') ? '1' : digit;
        }
        return text;
    }

    // A number with `whole` digits before the mark and `fraction` after it,
    // sometimes with blanks, a sign or an exponent that keeps its value.
    std::string decimal(std::uint64_t wholeValue, std::size_t fraction) {
        std::string text = std::to_string(wholeValue);
        if (fraction > 0) {
            text += mark_;
            text += digits(fraction, false);
        }
        if (random_.chance(5)) text = "+" + text;
        if (random_.chance(5)) text = " " + text + "  ";
        if (random_.chance(4)) text += random_.chance(50) ? "e0" : "E+00";
        return text;
    }

    // Realistic entries: Un 1.2 to 200 V, currents 0 to 2000 mA, deviations
    // 1 to 30 %, Rd 0.5 to 200 ohm; some designs need a stronger diode.
    void realistic(std::string& line) {
        field(line, 0, decimal(1 + random_.below(200), random_.below(3)));
        field(line, 1, decimal(1 + random_.below(2000), random_.below(3)));
        field(line, 2, decimal(random_.below(50), random_.below(2)));
        field(line, 3, decimal(1 + random_.below(30), random_.below(2)));
        field(line, 4, decimal(1 + random_.below(30), random_.below(2)));
        field(line, 5, decimal(1 + random_.below(3000), random_.below(3)));
        field(line, 6, decimal(random_.below(20), random_.below(2)));
        field(line, 7, decimal(random_.below(200), 1 + random_.below(2)));
    }

    // Any number: up to 25 significant digits, the mark anywhere, an
    // exponent from -60 to 60 (mostly below 13) in any spelling, either sign.
    std::string anyNumber() {
        std::string mantissa =
            digits(1 + (random_.chance(70) ? random_.below(8) : random_.below(25)), random_.chance(80));
        if (random_.chance(60)) mantissa.insert(random_.below(mantissa.size() + 1), 1, mark_);
        std::string text;
        if (random_.chance(15)) text += random_.chance(50) ? '-' : '+';
        text += mantissa;
        if (random_.chance(50)) {
            text += random_.chance(50) ? 'e' : 'E';
            const std::uint64_t sign = random_.below(3);
            if (sign == 1) text += '-';
            if (sign == 2) text += '+';
            if (random_.chance(10)) text += '0';
            text += std::to_string(random_.chance(70) ? random_.below(13) : random_.below(61));
        }
        return text;
    }

    // A number of magnitude about 10^exponent with a few digits.
    std::string scaled(int exponent) {
        std::string text = digits(1, true);
        if (random_.chance(70)) {
            text += mark_;
            text += digits(1 + random_.below(8), false);
        }
        return text + "e" + std::to_string(exponent);
    }

    // Designs whose formulas meet the ends of the single range.
    void extreme(std::string& line) {
        switch (random_.below(6)) {
        case 0: {  // huge voltage or tiny current window: Uinput, R1 or the power overflows
            field(line, 0, scaled(static_cast<int>(30 + random_.below(9))));
            field(line, 1, scaled(-static_cast<int>(random_.below(30))));
            field(line, 2, "0");
            field(line, 3, decimal(1 + random_.below(20), 0));
            field(line, 4, decimal(1 + random_.below(20), 0));
            field(line, 5, scaled(-static_cast<int>(random_.below(30))));
            field(line, 6, "0");
            field(line, 7, scaled(static_cast<int>(random_.below(40)) - 20));
            break;
        }
        case 1: {  // everything tiny: results underflow into the denormals or to 0
            for (int i = 0; i < 8; ++i) field(line, i, scaled(-static_cast<int>(20 + random_.below(27))));
            break;
        }
        case 2: {  // entries that are denormal singles, or round to 0 or overflow
            for (int i = 0; i < 8; ++i) {
                const std::uint64_t pick = random_.below(4);
                field(line, i,
                      pick == 0   ? scaled(-static_cast<int>(38 + random_.below(9)))
                      : pick == 1 ? "3" + std::string(1, mark_) + "40282" + digits(2, false) + "e38"
                      : pick == 2 ? scaled(static_cast<int>(36 + random_.below(4)))
                                  : anyNumber());
            }
            break;
        }
        case 3: {  // deviations of 100 % and more, minimum above maximum, -0
            const char* texts[] = {"100", "99.99", "1e3", "-0", "-.0", "0", "250", "1e-30"};
            for (int i = 0; i < 8; ++i) {
                field(line, i, random_.chance(50) ? std::string(texts[random_.below(8)]) : anyNumber());
            }
            break;
        }
        case 4: {  // long digit strings: the accumulator past 19 digits, far exponents
            for (int i = 0; i < 8; ++i) {
                std::string text = digits(20 + random_.below(60), true);
                if (random_.chance(50)) text.insert(random_.below(text.size()), 1, mark_);
                if (random_.chance(50)) text += "e-" + std::to_string(random_.below(100));
                field(line, i, text);
            }
            break;
        }
        default: {  // exponents near the extended range and beyond
            for (int i = 0; i < 8; ++i) {
                const std::uint64_t exponent = 4900 + random_.below(100);
                field(line, i, digits(1, true) + (random_.chance(50) ? "e-" : "e") + std::to_string(exponent));
            }
            break;
        }
        }
    }

    void junk(std::string& line) {
        static const char* const texts[] = {"abc",   "",      " ",   "1.2.3", "1,5",   "e5",   "0x10",
                                            "INF",   "NAN",   "+-7", "- 7",   "1 000", "1 e5", "1e 5",
                                            "1e+-5", "12abc", ".",   "-",     "1e",    "1e-",  "5e5000"};
        const std::uint64_t count = random_.chance(10) ? random_.below(12) : 8;
        for (std::uint64_t i = 0; i < count; ++i) {
            std::string text;
            switch (random_.below(4)) {
            case 0: text = texts[random_.below(sizeof texts / sizeof texts[0])]; break;
            case 1: text = digits(1 + random_.below(3), false) + other_ + digits(1 + random_.below(3), false); break;
            case 2: {
                static const char alphabet[] = "0123456789.,eE+- x";
                for (std::uint64_t n = random_.below(8); n > 0; --n)
                    text += alphabet[random_.below(sizeof alphabet - 1)];
                break;
            }
            default: text = anyNumber(); break;
            }
            field(line, static_cast<int>(i), text);
        }
    }

    Random random_;
    char mark_;
    char other_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (argv[3][0] != '.' && argv[3][0] != ',') || argv[3][1] != '\0') {
        std::fputs("usage: make-design-rows ROWS SEED MARK   (MARK is . or ,)\n", stderr);
        return 2;
    }
    const unsigned long long rows = std::strtoull(argv[1], nullptr, 10);
    RowWriter writer(std::strtoull(argv[2], nullptr, 10), argv[3][0]);
    for (unsigned long long i = 0; i < rows; ++i) {
        const std::string line = writer.row();
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
