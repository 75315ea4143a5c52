/*
 * Turns one seeded number stream into decimal entry texts and into whole designs of eight entries.
 * SplitMix64 holds a single 64-bit state and the text generator keeps a reference to it, so both
 * draw from one sequence: adding, removing or reordering a draw shifts the cases that follow.
 * Texts printed by the C library carry '.' until withMark puts in the wanted mark, and table texts
 * are copied before they are changed. randomDesign first fills all eight entries with plausible
 * values, then overwrites some of them according to one weighted roll.
 */
#include "RandomCases.h"

#include <gmp.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace oracle {

// The state only steps by an odd constant, so it visits all 2^64 values before it repeats; the
// shifts and multiplications scramble a copy of it. Unsigned wrap-around is part of the algorithm.
std::uint64_t SplitMix64::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {
__extension__ typedef unsigned __int128 UInt128;
}  // namespace

// Takes the high half of the 128-bit product instead of a remainder. The draw acts as a fraction
// of 2^64: a draw of 2^63 with bound 10 gives 5. The result stays below the bound, and a bound of
// 0 gives 0.
std::uint64_t SplitMix64::below(std::uint64_t bound) {
    return static_cast<std::uint64_t>((static_cast<UInt128>(next()) * bound) >> 64);
}

// Both ends can be drawn, hence the + 1: between(1, 3) adds below(3), which is 0, 1 or 2, to 1.
// Needs low <= high.
long SplitMix64::between(long low, long high) {
    return low + static_cast<long>(below(static_cast<std::uint64_t>(high - low) + 1));
}

// Uses up one draw whatever the probability is. The unit value is below 1, so a probability of 1
// is certain and 0 is impossible.
bool SplitMix64::chance(double probability) { return uniform(0.0, 1.0) < probability; }

double SplitMix64::uniform(double low, double high) {
    // Keeps the top 53 bits, as many as a double holds exactly, so the unit value lies in 0 .. 1 -
    // 2^-53 without rounding up to 1.
    double unit = static_cast<double>(next() >> 11) * 0x1.0p-53;
    return low + (high - low) * unit;
}

// Gives each decade the same weight: between 1e-3 and 1e4 a seventh of the draws falls in each of
// the seven decades. A plain uniform draw would put about nine tenths of them above 1000.
double SplitMix64::logUniform(double low, double high) { return std::exp(uniform(std::log(low), std::log(high))); }

// Works on its own copy, so table texts can be passed in. A ',' already present stays: "1,000.5"
// with mark ',' becomes "1,000,5".
std::string withMark(std::string text, char mark) {
    for (char& c : text) {
        if (c == '.') {
            c = mark;
        }
    }
    return text;
}

namespace {

char otherMark(char mark) { return mark == '.' ? ',' : '.'; }

// The digits argument feeds the '*' in the format as the number of decimals. Callers look for '.'
// in the result, so the C locale's decimal point must be in force.
std::string printed(const char* format, int digits, double value) {
    char text[512];
    std::snprintf(text, sizeof text, format, digits, value);
    return text;
}

// Writes 0 .. 8 decimals, so one to nine significant digits, with a capital E about one time in
// five. 1234.5 with two decimals and mark ',' gives "1,23e+03"; with no decimals there is no mark
// at all.
std::string scientific(SplitMix64& random, double value, char mark) {
    return withMark(printed(random.chance(0.8) ? "%.*e" : "%.*E", static_cast<int>(random.below(9)), value), mark);
}

// Built on the first call and shared afterwards. Entries are written with '.', and boundary()
// changes the mark in a copy.
const std::vector<std::string>& boundaryTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t = {
            // zeros and the mark alone
            "0", "-0", "+0", "0.0", "-0.0", "-.0", ".", "-.", "+.e", "0e0", "00000", "-0e-4999", "0e4999",
            // the bottom of the single range
            "1e-45", "1.4e-45", "1.401298464324817e-45", "7e-46", "7.1e-46", "8e-46", "1e-46",
            "7."
            "00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625e-"
            "46",
            "7.0064923216240854e-46", "7.0064923216240853e-46", "2.1019476964872256e-45", "2.8e-45", "1e-40",
            "9.99994610111476e-41", "1.1754942e-38", "1.17549421e-38", "1.17549435e-38", "1.1754943508222875e-38",
            "1.1754942807573643e-38",
            // the top of the single range
            "3.4028234e38", "3.4028235e38", "3.40282347e38", "3.4028235677973366e38",
            "340282356779733661637539395458142568447", "340282356779733661637539395458142568448",
            "340282356779733661637539395458142568449", "3.4028236e38", "1e38", "1e39", "-1e39",
            // the extended range and the exponent limit
            "1e0500", "1e4931", "1e4932", "1.18973149535723176e4932", "1.18973149535723177e4932", "1.2e4932", "2e4932",
            "1e4999", "1e5000", "1e-4999", "1e-5000", "1e-4950", "1e-4951", "3.6e-4951", "1e-4940", "1e19", "1e20",
            "1e27", "1e28", "1e31", "1e32", "1e-31", "1e-32", "1e-511", "1e512", "1e-512", "1e-513", "1e4607", "1e4608",
            "1e4609", "1e-4608", "1e-4609", "1e0007", "1e00000499",
            // rounding to the single and to the accumulator
            "16777217", "16777216.5", "16777218.999", "33554435", "16777217.000000000001", "0.1", "2.5E-3",
            "4294967296", "18446744073709551615", "18446744073709551616", "18446744073709551617",
            "36893488147419103233", "99999999999999999999", "0.30000000000000000000001",
            // short and odd but valid forms
            "1e", "1e-", "1E+", "12.5e1", "5.", ".5", "+7", " -3 ", "   12   ", "+.5e+1", "-5.e-1"};
        t.push_back("0." + std::string(120, '0') + "1e-4999");  // scale -5120: zero without dividing
        t.push_back("0." + std::string(119, '0') + "1e-4999");  // scale -5119: the deepest division
        t.push_back("1" + std::string(4932, '0'));              // about 1e4932: fits extended only
        t.push_back("2" + std::string(4932, '0'));              // beyond the extended range
        // The value is only 1e-66, but the digits read as an integer are 1e4933, above the
        // extended maximum of about 1.19e4932. The outcome therefore depends on whether the digits
        // or the exponent are handled first.
        t.push_back("1" + std::string(4933, '0') + "e-4999");   // the digits alone overflow
        // 1e-5001 written without an exponent, so the smallness comes from the count of decimals
        // alone.
        t.push_back("0." + std::string(5000, '0') + "1");
        // Exactly 1, padded to 601 digits: leading and trailing zeros must not affect the value.
        t.push_back(std::string(300, '0') + "1." + std::string(300, '0'));
        return t;
    }();
    return texts;
}

// Mostly malformed texts, plus exponents such as "1e5000" that the boundary table also holds. The
// literal "\xA0" "5" is split on purpose: a hex escape takes in all hex digits that follow, so
// joined up the 5 would become part of the escape.
const std::vector<std::string>& junkTexts() {
    static const std::vector<std::string> texts = {"",
                                                   " ",
                                                   "   ",
                                                   "abc",
                                                   "12abc",
                                                   "e5",
                                                   "0x10",
                                                   "INF",
                                                   "NAN",
                                                   "inf",
                                                   "nan",
                                                   "+-7",
                                                   "- 7",
                                                   "1 000",
                                                   "1 e5",
                                                   "1e 5",
                                                   "1e+-5",
                                                   "1.2.3",
                                                   "1,000.5",
                                                   "1.000,5",
                                                   "\t5",
                                                   "5\t",
                                                   "5%",
                                                   "'5'",
                                                   "%",
                                                   "'",
                                                   "--1",
                                                   "++1",
                                                   "1-",
                                                   "1+",
                                                   "1e1e1",
                                                   "e",
                                                   "E",
                                                   "+",
                                                   "-",
                                                   "+e",
                                                   ".e",
                                                   "..",
                                                   ",,",
                                                   "1..2",
                                                   "1,,2",
                                                   "12'345",
                                                   "5 %",
                                                   "1e5000",
                                                   "1e0500x",
                                                   "\xD9\xA1",
                                                   "\xA0"
                                                   "5",
                                                   "1\n",
                                                   "\r",
                                                   "1e-5000",
                                                   "1e50000",
                                                   "5 .",
                                                   "5. 5",
                                                   "1_000",
                                                   "1e+",
                                                   "+ 1",
                                                   "\x31\xFF",
                                                   "0b101",
                                                   "1/2",
                                                   "(5)",
                                                   "5e5e",
                                                   "$5",
                                                   "5,-",
                                                   "1;5"};
    return texts;
}

}  // namespace

// Three independent chances of one in twenty. The sign goes in before the blanks, so blanks stay
// outermost, as in "  +5".
std::string EntryTextGenerator::decorate(std::string text) {
    // A text that starts with '-' gets no plus, since "+-5" would no longer be a number.
    if (random_.chance(0.05) && text[0] != '-') {
        text.insert(0, "+");
    }
    if (random_.chance(0.05)) {
        text.insert(0, random_.below(3) + 1, ' ');
    }
    if (random_.chance(0.05)) {
        text.append(random_.below(3) + 1, ' ');
    }
    return text;
}

// Of 100 texts about 80 are fixed, 15 in exponent form and 5 shortened. Rounding to few decimals
// can step outside the range: 0.1 printed without decimals is "0".
std::string EntryTextGenerator::realistic(double low, double high, char mark, bool logScale) {
    const double value = logScale ? random_.logUniform(low, high) : random_.uniform(low, high);
    const std::uint64_t form = random_.below(100);
    std::string text;
    if (form < 80) {
        text = printed("%.*f", static_cast<int>(random_.below(5)), value);
    } else if (form < 95) {
        // Returns early because scientific() has already put in the mark.
        return decorate(scientific(random_, value, mark));
    } else {
        // Shortened forms people type: ".5" and "5."
        text = printed("%.*f", static_cast<int>(random_.below(3)) + 1, value);
        if (text.compare(0, 2, "0.") == 0) {
            text.erase(0, 1);
        } else {
            text.erase(text.find('.') + 1);
        }
    }
    return decorate(withMark(text, mark));
}

std::string EntryTextGenerator::boundary(char mark) {
    std::string text = withMark(random_.pick(boundaryTexts()), mark);
    // Only unsigned texts without leading blanks are negated; a minus before " -3 " would turn a
    // valid form into junk.
    if (random_.chance(0.1) && text[0] != '-' && text[0] != '+' && text[0] != ' ') {
        text.insert(0, "-");
    }
    return text;
}

// About 40 % random characters, 30 % a plausible number with one edit and 30 % from the fixed
// table. Some results are still valid numbers, so callers must not expect an error each time.
std::string EntryTextGenerator::junk(char mark) {
    // The blank stands in twice, which doubles its share to 2 in 23.
    static const std::string alphabet = "0123456789  +-.,eE%'xa\t";
    const std::uint64_t kind = random_.below(10);
    if (kind < 4) {
        std::string text;
        // Lengths run from 0 to 12, so the empty text occurs as well.
        const std::uint64_t length = random_.below(13);
        for (std::uint64_t i = 0; i < length; ++i) {
            text += alphabet[random_.below(alphabet.size())];
        }
        return text;
    }
    if (kind < 7) {
        std::string text = realistic(0.001, 1000, mark, true);
        // The position may be one past the end, which lets insertions append. Erasing and
        // overwriting need an existing character, so they leave the text unchanged there.
        const std::size_t at = random_.below(text.size() + 1);
        const char c = alphabet[random_.below(alphabet.size())];
        switch (random_.below(5)) {
        case 0: text.insert(at, 1, c); break;
        case 1:
            if (at < text.size()) text.erase(at, 1);
            break;
        case 2:
            if (at < text.size()) text[at] = c;
            break;
        // Adds a second mark, or one of the other kind: "12.5" can become "1.2.5" or "1,2.5".
        case 3: text.insert(at, 1, random_.chance(0.5) ? mark : otherMark(mark)); break;
        default: text = random_.chance(0.5) ? text + "%" : "'" + text + "'"; break;
        }
        return text;
    }
    return withMark(random_.pick(junkTexts()), mark);
}

// Builds the tie with GMP integers, so no rounding enters, and then leaves it, lengthens it or
// cuts it. For the single 1.0, m = 8388608 and e = -23; the halfway point is 16777217 * 2^-24 =
// 1.000000059604644775390625.
std::string EntryTextGenerator::nearTie(char mark) {
    // A positive single s = m * 2^e; the halfway point to the next single is
    // (2m + 1) * 2^(e - 1), written out in full as 0.digits * 10^point.
    std::uint32_t bits = random_.chance(0.5)
                             ? static_cast<std::uint32_t>(random_.between(1, 0x7F7FFFFE))
                             : static_cast<std::uint32_t>(random_.between(0x3A83126F, 0x49742400));  // 0.001 .. 1e6
    const std::uint32_t field = bits >> 23;
    const std::uint32_t fraction = bits & 0x7FFFFFu;
    // Denormals have no hidden bit and share the exponent -149; other singles get bit 23 added.
    const unsigned long m = field == 0 ? fraction : (fraction | 0x800000u);
    const long e = field == 0 ? -149 : static_cast<long>(field) - 150;
    mpz_t halfway;
    mpz_init_set_ui(halfway, 2 * m + 1);
    long fractionDigits = 0;
    if (e - 1 >= 0) {
        mpz_mul_2exp(halfway, halfway, static_cast<mp_bitcnt_t>(e - 1));
    } else {
        mpz_t five;
        mpz_init(five);
        // Division by 2^k is replaced by multiplication with 5^k and k decimal places, as 1 / 2^k
        // = 5^k / 10^k. For 1.0, k is 24 and the product has 25 digits, so the point ends up at 1.
        mpz_ui_pow_ui(five, 5, static_cast<unsigned long>(1 - e));
        mpz_mul(halfway, halfway, five);
        mpz_clear(five);
        fractionDigits = 1 - e;
    }
    // GMP asks for two bytes beyond the digit count, for a sign and the terminator. The count
    // itself can be one too high, so the string is cut to its real length afterwards.
    std::string digits(mpz_sizeinbase(halfway, 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, halfway);
    digits.resize(std::strlen(digits.c_str()));
    mpz_clear(halfway);
    long point = static_cast<long>(digits.size()) - fractionDigits;  // value = 0.digits * 10^point

    switch (random_.below(4)) {
    case 0: break;                                                          // exactly halfway
    // Appending digits leaves the point alone, because the value is read as 0.digits.
    case 1: digits += std::string(random_.below(8) + 1, '0') + "1"; break;  // just above
    case 2: {                                                               // cut short: just below
        // Keeps 9 .. 28 digits. Cutting after nine moves the value by less than one part in 10^8,
        // while half the gap between normal singles is about three parts or more, so the text
        // stays close to the tie. A tie with no more digits than that remains exact.
        const std::size_t keep = 9 + random_.below(20);
        if (keep < digits.size()) {
            digits.resize(keep);
        }
        break;
    }
    default: {  // cut short and the last digit raised: just above
        const std::size_t keep = 9 + random_.below(20);
        if (keep < digits.size()) {
            digits.resize(keep);
            std::size_t i = keep;
            // Carries through trailing nines: "1299" becomes "1300". If all digits are nines, a
            // new leading 1 is needed and the point moves along: 0.999 turns into 0.1000 * 10^1.
            while (i > 0 && digits[i - 1] == '9') {
                digits[--i] = '0';
            }
            if (i == 0) {
                digits.insert(0, "1");
                ++point;
            } else {
                ++digits[i - 1];
            }
        }
        break;
    }
    }
    // Trailing zeros after 0.digits carry no value; the branch for whole numbers puts back those
    // it needs.
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.empty()) {
        digits = "0";
    }

    std::string text;
    const auto length = static_cast<long>(digits.size());
    if (random_.chance(0.4)) {
        text = digits.substr(0, 1);
        if (length > 1) {
            text += mark + digits.substr(1);
        }
        // One digit now stands before the mark, so the exponent is one less than the point: 0.21 *
        // 10^-44 is 2.1e-45.
        text += "e" + std::to_string(point - 1);
    } else if (point <= 0) {
        // A point of -2 with digits "16" gives "0.0016".
        text = "0" + std::string(1, mark) + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= length) {
        // The digits end before the units place, so zeros fill up: "12" with point 4 gives "1200".
        text = digits + std::string(static_cast<std::size_t>(point - length), '0');
    } else {
        text =
            digits.substr(0, static_cast<std::size_t>(point)) + mark + digits.substr(static_cast<std::size_t>(point));
    }
    if (random_.chance(0.05)) {
        text.insert(0, "-");
    }
    return text;
}

// Usually 20 .. 119 digits, one time in ten 300 .. 999, and leading zeros are possible.
std::string EntryTextGenerator::longDigits(char mark) {
    const std::uint64_t count = random_.chance(0.1) ? 300 + random_.below(700) : 20 + random_.below(100);
    std::string text;
    for (std::uint64_t i = 0; i < count; ++i) {
        text += static_cast<char>('0' + random_.below(10));
    }
    if (random_.chance(0.7)) {
        // The mark may land before the first digit or after the last. It goes in before the
        // exponent is appended, so it cannot end up inside the exponent.
        text.insert(random_.below(text.size() + 1), 1, mark);
    }
    if (random_.chance(0.3)) {
        text += (random_.chance(0.5) ? "e-" : "e") + std::to_string(random_.below(60));
    }
    return text;
}

// Six equally likely kinds. The last spreads over a hundred decades, past both ends of the single
// range, so reading it can underflow to 0 or overflow.
std::string EntryTextGenerator::any(char mark) {
    switch (random_.below(6)) {
    case 0: return realistic(1e-3, 1e4, mark, true);
    case 1: return boundary(mark);
    case 2: return junk(mark);
    case 3: return nearTie(mark);
    case 4: return longDigits(mark);
    default: return scientific(random_, random_.logUniform(1e-50, 1e50), mark);
    }
}

DesignCase randomDesign(SplitMix64& random) {
    DesignCase design;
    design.mark = random.chance(0.5) ? '.' : ',';
    const char mark = design.mark;
    EntryTextGenerator texts(random);
    auto& t = design.texts;
    // Takes the mark as a parameter so that one family can rewrite all entries with the other mark
    // while design.mark stays as it was.
    auto realisticDesign = [&](char m) {
        t[0] = texts.realistic(3.3, 24, m);                           // Un, V
        t[1] = texts.realistic(1, 500, m, true);                      // maximum load current, mA
        t[2] = random.chance(0.3) ? "0" : texts.realistic(0, 50, m);  // minimum load current, mA
        t[3] = texts.realistic(1, 20, m);                             // lower deviation, %
        t[4] = texts.realistic(1, 20, m);                             // upper deviation, %
        t[5] = texts.realistic(5, 1000, m, true);                     // maximum Zener current, mA
        t[6] = texts.realistic(0.1, 20, m, true);                     // minimum Zener current, mA
        t[7] = texts.realistic(1, 100, m, true);                      // Rd, ohm
    };
    // Despite its name it serves for huge values too: exponent form, spread evenly over the
    // decades between its bounds.
    auto tiny = [&](double low, double high) { return scientific(random, random.logUniform(low, high), mark); };
    auto entry = [&]() { return static_cast<std::size_t>(random.below(8)); };

    // Runs for each family, so entries that a branch leaves alone remain plausible and the fault
    // comes from the changed ones.
    realisticDesign(mark);
    const std::uint64_t roll = random.below(100);
    if (roll < 30) {
        design.family = "realistic";
    } else if (roll < 40) {
        design.family = "one boundary entry";
        t[entry()] = texts.boundary(mark);
    } else if (roll < 46) {
        design.family = "one junk entry";
        t[entry()] = texts.junk(mark);
    } else if (roll < 52) {
        design.family = "one near-tie or long entry";
        t[entry()] = random.chance(0.6) ? texts.nearTie(mark) : texts.longDigits(mark);
    } else if (roll < 56) {
        design.family = "other decimal mark";
        // Entries printed without decimals hold no mark and stay readable, so not every text of
        // such a design is wrong.
        realisticDesign(mark == '.' ? ',' : '.');
    } else if (roll < 62) {
        design.family = "entry out of range";
        const std::size_t i = entry();
        // Zero of either sign is out of range for six entries, but the two minimum currents accept
        // it. Most values from the last case lie below 7e-46, half the smallest single, and read
        // as 0.
        switch (random.below(4)) {
        case 0: t[i] = "0"; break;
        case 1: t[i] = "-0"; break;
        case 2: t[i] = "-" + texts.realistic(0.001, 100, mark, true); break;
        default: t[i] = tiny(1e-60, 1e-44); break;
        }
    } else if (roll < 70) {
        // Deviations so small that a and b round to 0 (below 7e-44 %) or
        // vanish beside 1: R1 comes out 0, and with it the power 0/0.
        design.family = "vanishing deviations";
        const bool bothZero = random.chance(0.7);
        // From 1e-45 up a deviation still reads as a positive single and passes the range check.
        // Times 0.01, even 7e-44 falls just under half the smallest single and is stored as 0.
        t[3] = bothZero ? tiny(1e-45, 7e-44) : tiny(1e-46, 1e-35);
        t[4] = bothZero ? tiny(1e-45, 7e-44) : random.chance(0.8) ? tiny(1e-46, 1e-35) : t[4];
    } else if (roll < 78) {
        // A tiny Un against a huge current window: R1 underflows to 0.
        design.family = "vanishing ballast";
        t[0] = tiny(1e-40, 1e-8);
        t[5] = tiny(1e20, 3.4e38);
    } else if (roll < 84) {
        design.family = "huge voltage";
        // The upper bound 3.4e38 is just under the largest single, about 3.4028e38, so the entry
        // itself is finite and an overflow has to come from the calculation.
        t[0] = tiny(1e30, 3.4e38);
    } else if (roll < 90) {
        design.family = "huge currents";
        // These are the indices of the four currents. Each is replaced with an even chance, so one
        // design in sixteen keeps them all plausible.
        for (std::size_t i : {1u, 2u, 5u, 6u}) {
            if (random.chance(0.5)) {
                t[i] = tiny(1e30, 3.4e38);
            }
        }
    } else if (roll < 94) {
        design.family = "tiny Rd";
        // Rd stands in the denominator of the stabilisation factor, so a value this small can push
        // the quotient past the single range.
        t[7] = tiny(1e-45, 1e-30);
    } else {
        design.family = "anything";
        for (auto& text : t) {
            text = texts.any(mark);
        }
    }
    return design;
}

}  // namespace oracle
