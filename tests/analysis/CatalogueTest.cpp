// The catalogue of Zener parts: the rows built into the library against the
// CSV files they were made from, read here again by a reader of the test's
// own and converted with strtod; every row against the limits it sets
// itself; finding a part by its number; the listing's filters; the
// temperature coefficient's one-bound rule, the voltage tolerance and what a
// row lacks for a design.

#include "analysis/Catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- The files as the test reads them --------------------------------------

struct CsvRecord {
    int line;  // where the record starts, from 1
    std::vector<std::string> fields;
};

// A CSV file's records after RFC 4180: fields split at commas, a quoted
// field may hold commas, line breaks and doubled quotes; CRLF or LF ends a
// record. The header is the first record.
std::vector<CsvRecord> readCsv(const std::string& path) {
    // Binary mode keeps the file's bytes as they are, so the parser itself sees a CRLF and a line
    // break inside quotes on every platform.
    std::ifstream in(path, std::ios::binary);
    // A failed open is recorded here but does not stop the reader: the text is then empty, no
    // record comes back, and the caller's ASSERT_FALSE(records.empty()) ends the test.
    EXPECT_TRUE(in) << "cannot open " << path;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<CsvRecord> records;
    CsvRecord record{1, {}};
    std::string field;
    bool quoted = false;
    // Tells a blank line from a record whose one field is empty: a line holding just "" sets this
    // flag and gives one empty field, while a line with nothing on it gives no record.
    bool fieldStarted = false;
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character. The extra step of i
            // passes over the second one, which would otherwise be read as the closing quote.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // A line feed inside quotes belongs to the field but still counts as a line of the
                // file, so that the line numbers of the records after it stay right in the
                // messages.
                if (c == '\n') ++line;
                field += c;
            }
        } else if (c == '"' && field.empty()) {
            // A quote opens a quoted field just when nothing has been collected for the field yet.
            // Further in, it falls through to the last branch and is kept as an ordinary
            // character, so 5" stays 5".
            quoted = true;
            fieldStarted = true;
        } else if (c == ',') {
            // The comma ends one field and promises another, so a record ending in a comma gets an
            // empty last field: "a," gives two fields, "a" and "".
            record.fields.push_back(field);
            field.clear();
            fieldStarted = true;
        } else if (c == '\n' || c == '\r') {
            // CRLF is taken as one line end by stepping over its line feed; otherwise the line
            // count would go up twice for each record. A carriage return on its own also ends a
            // record.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            // A blank line gives no record, yet the line count below still goes up for it.
            if (fieldStarted || !field.empty() || !record.fields.empty()) {
                record.fields.push_back(field);
                records.push_back(record);
            }
            field.clear();
            fieldStarted = false;
            ++line;
            // The new record takes the line number after the increment, so a record with line
            // breaks inside its quotes is reported at the line where it starts.
            record = CsvRecord{line, {}};
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    EXPECT_FALSE(quoted) << path << ": a quoted field is not closed at the end of the file";
    // The last record may end with the file instead of a line break, in which case the loop has
    // not stored it yet. After a final line break all three conditions are false and nothing is
    // added.
    if (fieldStarted || !field.empty() || !record.fields.empty()) {
        record.fields.push_back(field);
        records.push_back(record);
    }
    return records;
}

// The paths of the CSV files, split at '|' from one string constant. Their order matters:
// EqualsTheFilesFieldByField walks allParts() with one running index across the files, so they
// must come in the order of the program's rows.
std::vector<std::string> catalogueFiles() {
    std::vector<std::string> files;
    std::stringstream list(VOLTIRA_CATALOGUE_CSV);
    for (std::string file; std::getline(list, file, '|');) files.push_back(file);
    return files;
}

// Where each column of the files lands in ZenerPart.
struct Column {
    // The column's name as the header must spell it, compared character for character.
    const char* name;
    std::optional<double> ZenerPart::*number;  // a number's field, or
    std::string_view ZenerPart::*text;         // a text's field, or neither: not in the program
};

// The entries stand in the order of the files' columns, because header and fields are matched with
// this table by position. A column added to the files needs an entry at the same place here, or
// the test stops at the header's size.
const Column kColumns[] = {
    {"part", nullptr, &ZenerPart::part},
    {"series", nullptr, &ZenerPart::series},
    {"package", nullptr, &ZenerPart::package},
    {"vz_min_V", &ZenerPart::vzMin, nullptr},
    {"vz_nom_V", &ZenerPart::vzNominal, nullptr},
    {"vz_max_V", &ZenerPart::vzMax, nullptr},
    {"izt_mA", &ZenerPart::izt, nullptr},
    {"zzt_max_ohm", &ZenerPart::zztMax, nullptr},
    {"izk_mA", &ZenerPart::izk, nullptr},
    {"zzk_max_ohm", &ZenerPart::zzkMax, nullptr},
    {"izm_mA", &ZenerPart::izm, nullptr},
    {"ptot_W", &ZenerPart::ptot, nullptr},
    {"ptot_condition", nullptr, &ZenerPart::ptotCondition},
    {"derating_mW_per_K", &ZenerPart::derating, nullptr},
    {"rth_ja_K_per_W", &ZenerPart::rthJa, nullptr},
    {"tc_min_mV_per_K", &ZenerPart::tcMin, nullptr},
    {"tc_max_mV_per_K", &ZenerPart::tcMax, nullptr},
    {"ir_max_uA", &ZenerPart::irMax, nullptr},
    {"vr_V", &ZenerPart::vr, nullptr},
    {"sources", nullptr, nullptr},  // the datasheets' copies: kept in the files, not in the program
};

// A field for a failure message. Seventeen significant digits tell any two different doubles
// apart, so a difference in the last bit, which six digits would hide, shows in the text.
std::string shown(const std::optional<double>& value) {
    if (!value) return "(empty)";
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", *value);
    return text;
}

// Every row of the files is a row of the program, in the same order, and
// every field of it holds the file's text: the same characters, or the same
// double as strtod reads from the file's digits, or empty where the file is.
TEST(CatalogueData, EqualsTheFilesFieldByField) {
    const std::vector<ZenerPart>& parts = allParts();
    // The row of the program expected next. It is declared outside the loop over the files because
    // it runs on from one file to the next, while r starts again at 1 after each header.
    std::size_t next = 0;
    for (const std::string& file : catalogueFiles()) {
        const std::vector<CsvRecord> records = readCsv(file);
        ASSERT_FALSE(records.empty()) << file;
        const std::vector<std::string>& header = records.front().fields;
        // This has to stop the test, not just record a failure: the loops below index kColumns
        // with the header's positions.
        ASSERT_EQ(header.size(), std::size(kColumns)) << file << ": the header's columns";
        for (std::size_t c = 0; c < header.size(); ++c) EXPECT_EQ(header[c], kColumns[c].name) << file;

        for (std::size_t r = 1; r < records.size(); ++r, ++next) {
            const CsvRecord& record = records[r];
            const std::string where = file + ", line " + std::to_string(record.line);
            // A short record must stop the test here, before its fields are read by the header's
            // indices. A stray or missing comma in the file shows up at this check with its line
            // number.
            ASSERT_EQ(record.fields.size(), header.size()) << where;
            ASSERT_LT(next, parts.size()) << where << ": the program has fewer rows than the files";
            const ZenerPart& part = parts[next];
            for (std::size_t c = 0; c < header.size(); ++c) {
                const Column& column = kColumns[c];
                const std::string& field = record.fields[c];
                // A text column is compared as it is, a number column after conversion. A column
                // with neither pointer falls through both branches, so of "sources" just the
                // header and the presence of the field are checked.
                if (column.text) {
                    EXPECT_EQ(part.*column.text, field) << where << ", " << column.name;
                } else if (column.number) {
                    std::optional<double> expected;
                    // An empty field stays an empty optional. Passing it to strtod would give 0,
                    // and a figure the datasheet lacks would look like a figure of zero.
                    if (!field.empty()) {
                        char* end = nullptr;
                        expected = std::strtod(field.c_str(), &end);
                        // strtod stops at the first character it cannot use, so the end pointer
                        // must have reached the end of the field. "12x" would otherwise pass as
                        // 12.
                        EXPECT_EQ(end, field.c_str() + field.size()) << where << ", " << column.name << ": \"" << field
                                                                     << "\" is not a number";
                    }
                    const std::optional<double>& actual = part.*column.number;
                    // Two optionals are equal when both are empty or both hold equal values. There
                    // is no tolerance: the program's double has to be the very one strtod makes
                    // from the file's digits.
                    EXPECT_TRUE(actual == expected) << where << ", " << column.name << ": the file has \"" << field
                                                    << "\", the program " << shown(actual);
                }
            }
        }
    }
    // After the last file the index has counted every data row, so a smaller value than
    // parts.size() means rows the files do not have.
    EXPECT_EQ(next, parts.size()) << "the program has rows the files do not";
    // The fixed total catches rows missing from the files and the program alike, which the
    // comparison above cannot see. It is the sum of the four series, 37 + 47 + 37 + 37 = 158, and
    // has to change when parts are added.
    EXPECT_EQ(parts.size(), 158u);
}

// The one field that holds commas inside its quotes reaches the program whole.
TEST(CatalogueData, QuotedFieldKeepsItsCommas) {
    const ZenerPart* part = findPart("BZX79C2V4");
    ASSERT_NE(part, nullptr);
    // The commas in this text would split it into several fields if the quotes were not honoured,
    // and the fields after it would move along.
    EXPECT_EQ(part->ptotCondition, "Ttp<=50C tie-point, lead length <=8 mm (NXP)");
    EXPECT_EQ(part->ptot, 0.5);
    EXPECT_FALSE(part->derating.has_value());
}

// ---- Every row against its own limits --------------------------------------

// A rule a datasheet's row obeys; `broken` says how a row breaks it, or
// nothing when it holds (or the row lacks the fields it is about).
struct RowRule {
    // Also the key by which kFindings refers to the rule, compared as text: a changed name has to
    // be changed there as well.
    const char* name;
    std::function<std::optional<std::string>(const ZenerPart&)> broken;
};

// Formats up to three numbers for a message. The format may use fewer, since snprintf ignores
// surplus arguments, but each conversion must be one for a double, such as %g. A message with a
// fourth number joins two calls, as the IzM x Vz max rule does.
std::string text(const char* format, double a, double b = 0, double c = 0) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

// Compares the whole series name, so the names here must match the catalogue's exactly. For a
// series under another name the 5 % rule below returns early and checks nothing.
bool isFivePercentSeries(const ZenerPart& part) {
    return part.series == "1N4728A-1N4764A" || part.series == "1N5221B-1N5267B";
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The nominal voltage a BZX part's number spells: "BZX84C5V1" -> 5.1,
// "BZX79C10" -> 10; none when it spells none.
std::optional<double> voltageInName(std::string_view name) {
    // The length is tested first so that the characters at 3 to 5 exist. Seven is the shortest
    // form that can spell a voltage: BZX, two digits, C and one digit.
    if (name.size() < 7 || name.substr(0, 3) != "BZX" || !isDigit(name[3]) || !isDigit(name[4]) || name[5] != 'C')
        return std::nullopt;
    std::string_view rest = name.substr(6);
    std::string digits;
    while (!rest.empty() && isDigit(rest.front())) {
        digits += rest.front();
        rest.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    // The V stands where the decimal point goes and must be followed by exactly one digit: "5V1"
    // collects "5", then ".1", and reads as 5.1. Any other remainder, as in "5V12" or "5.1",
    // spells no voltage.
    if (rest.size() == 2 && rest[0] == 'V' && isDigit(rest[1])) {
        digits += '.';
        digits += rest[1];
    } else if (!rest.empty()) {
        return std::nullopt;
    }
    // Converting the digits with strtod gives the same double as reading "5.1" from the CSV file
    // does, which lets the rule on BZX numbers compare with != and no tolerance.
    return std::strtod(digits.c_str(), nullptr);
}

const RowRule kRowRules[] = {
    {"Vz min < Vz nominal < Vz max",
     [](const ZenerPart& p) -> std::optional<std::string> {
         // The three pairs are tested one by one, so that a row without a nominal voltage still
         // has its minimum held against its maximum. Writing !(a < b) makes equal values a breach
         // too.
         if (p.vzMin && p.vzNominal && !(*p.vzMin < *p.vzNominal)) return text("Vz min %g >= nominal %g", *p.vzMin, *p.vzNominal);
         if (p.vzNominal && p.vzMax && !(*p.vzNominal < *p.vzMax)) return text("nominal %g >= Vz max %g", *p.vzNominal, *p.vzMax);
         if (p.vzMin && p.vzMax && !(*p.vzMin < *p.vzMax)) return text("Vz min %g >= Vz max %g", *p.vzMin, *p.vzMax);
         return std::nullopt;
     }},
    // The A and B suffixes of the 1N series: Vz within 5 % of nominal.
    {"1N...A and 1N...B limits are the nominal Vz -5 % and +5 %",
     [](const ZenerPart& p) -> std::optional<std::string> {
         if (!isFivePercentSeries(p) || !p.vzNominal) return std::nullopt;
         const double n = *p.vzNominal;
         // The margin of 1e-6 V takes up the rounding of the product in binary. For a nominal 5.1
         // V the limits expected are 0.95 x 5.1 = 4.845 V and 1.05 x 5.1 = 5.355 V.
         if (p.vzMin && std::fabs(*p.vzMin - 0.95 * n) > 1e-6) return text("Vz min %g, 0.95 x %g = %g", *p.vzMin, n, 0.95 * n);
         if (p.vzMax && std::fabs(*p.vzMax - 1.05 * n) > 1e-6) return text("Vz max %g, 1.05 x %g = %g", *p.vzMax, n, 1.05 * n);
         return std::nullopt;
     }},
    {"a BZX part's number spells its nominal Vz",
     [](const ZenerPart& p) -> std::optional<std::string> {
         if (p.part.substr(0, 3) != "BZX") return std::nullopt;
         const std::optional<double> named = voltageInName(p.part);
         // A BZX number that cannot be read breaks the rule instead of being passed over, so a new
         // way of writing these numbers has to be taught to voltageInName first.
         if (!named) return std::string("the number does not spell a voltage");
         // A missing nominal voltage is a breach here, unlike in most rules, because the number
         // itself states one. The message then shows it as nan.
         if (!p.vzNominal || *p.vzNominal != *named) return text("named %g V, nominal %g V", *named, p.vzNominal.value_or(NAN));
         return std::nullopt;
     }},
    {"every figure but the temperature coefficient is above 0",
     [](const ZenerPart& p) -> std::optional<std::string> {
         // Pointers to members let one loop test all these figures. tcMin and tcMax are left out
         // because a temperature coefficient may be negative or zero.
         const std::optional<double> ZenerPart::*positive[] = {
             &ZenerPart::vzMin,    &ZenerPart::vzNominal, &ZenerPart::vzMax, &ZenerPart::izt,  &ZenerPart::zztMax,
             &ZenerPart::izk,      &ZenerPart::zzkMax,    &ZenerPart::izm,   &ZenerPart::ptot, &ZenerPart::derating,
             &ZenerPart::rthJa,    &ZenerPart::irMax,     &ZenerPart::vr};
         for (const auto field : positive) {
             if ((p.*field) && !(*(p.*field) > 0)) return text("a figure of %g", *(p.*field));
         }
         return std::nullopt;
     }},
    {"IzK < IzT",
     [](const ZenerPart& p) -> std::optional<std::string> {
         if (p.izk && p.izt && !(*p.izk < *p.izt)) return text("IzK %g mA, IzT %g mA", *p.izk, *p.izt);
         return std::nullopt;
     }},
    {"IzT < IzM",
     [](const ZenerPart& p) -> std::optional<std::string> {
         if (p.izt && p.izm && !(*p.izt < *p.izm)) return text("IzT %g mA, IzM %g mA", *p.izt, *p.izm);
         return std::nullopt;
     }},
    // The knee is where the diode is softest.
    {"ZzT < ZzK",
     [](const ZenerPart& p) -> std::optional<std::string> {
         if (p.zztMax && p.zzkMax && !(*p.zztMax < *p.zzkMax)) return text("ZzT %g ohm, ZzK %g ohm", *p.zztMax, *p.zzkMax);
         return std::nullopt;
     }},
    // IzM at the highest voltage dissipates no more than the rating.
    {"IzM x Vz max <= Ptot",
     [](const ZenerPart& p) -> std::optional<std::string> {
         // Where the row has no maximum voltage the nominal one stands in, a slightly weaker test
         // but better than none.
         const std::optional<double> v = p.vzMax ? p.vzMax : p.vzNominal;
         // mA times V gives mW, hence the factor 1000 on the rating in W. With 178 mA and 5.355 V
         // the product is 953.19 mW, within the 1000 mW of a 1 W rating.
         if (p.izm && v && p.ptot && !(*p.izm * *v <= 1000 * *p.ptot))
             return text("%g mA x %g V = %g mW", *p.izm, *v, *p.izm * *v) + text(" above %g W", *p.ptot);
         return std::nullopt;
     }},
    {"a power rating states its condition",
     [](const ZenerPart& p) -> std::optional<std::string> {
         if (p.ptot && p.ptotCondition.empty()) return std::string("Ptot without a condition");
         return std::nullopt;
     }},
    {"tc min <= tc max, and a lower bound comes with an upper one",
     [](const ZenerPart& p) -> std::optional<std::string> {
         // An upper bound alone is allowed, since temperatureCoefficient reads it as a range from
         // or up to 0; a lower bound alone gives no range and counts as a breach.
         if (p.tcMin && !p.tcMax) return text("tc min %g mV/K alone", *p.tcMin);
         if (p.tcMin && p.tcMax && !(*p.tcMin <= *p.tcMax)) return text("tc %g > %g mV/K", *p.tcMin, *p.tcMax);
         return std::nullopt;
     }},
    // Below about 5 V the Zener effect's negative coefficient rules, above
    // about 6 V the avalanche's positive one.
    {"below 4 V the coefficient is negative, from 7 V positive",
     [](const ZenerPart& p) -> std::optional<std::string> {
         // Judged on the range that temperatureCoefficient makes, not on the raw fields. A single
         // bound brings a 0 as the other end, and the strict comparisons let that pass: -2.04 to 0
         // mV/K is fine for a part below 4 V. Parts from 4 V to below 7 V may have either sign.
         const std::optional<CoefficientRange> tc = temperatureCoefficient(p);
         if (!tc || !p.vzNominal) return std::nullopt;
         if (*p.vzNominal < 4 && tc->high > 0) return text("%g V up to %g mV/K", *p.vzNominal, tc->high);
         if (*p.vzNominal >= 7 && tc->low < 0) return text("%g V down to %g mV/K", *p.vzNominal, tc->low);
         return std::nullopt;
     }},
    // The leakage is measured below the breakdown.
    {"a leakage limit IR has its voltage VR, below Vz min",
     [](const ZenerPart& p) -> std::optional<std::string> {
         // The two figures must both be there or both be missing. When they differ, exactly one is
         // set, and the message names that one.
         if (p.irMax.has_value() != p.vr.has_value())
             return std::string(p.irMax ? "IR " + shown(p.irMax) + " uA without VR" : "VR " + shown(p.vr) + " V without IR");
         const std::optional<double> v = p.vzMin ? p.vzMin : p.vzNominal;
         if (p.vr && v && !(*p.vr < *v)) return text("VR %g V, Vz %g V", *p.vr, *v);
         return std::nullopt;
     }},
    // Both say how the junction heats: 1 / RthJA W/K is the derating.
    {"derating x RthJA = 1000 mW/W, to 1 %",
     [](const ZenerPart& p) -> std::optional<std::string> {
         // The division by 1000 turns mW/K into W/K, so matching figures give 1. 6.67 mW/K with
         // 150 K/W gives 1.0005 and holds; with 170 K/W it gives 1.134 and breaks the rule.
         if (p.derating && p.rthJa && std::fabs(*p.derating * *p.rthJa / 1000 - 1) > 0.01)
             return text("%g mW/K x %g K/W = %g", *p.derating, *p.rthJa, *p.derating * *p.rthJa);
         return std::nullopt;
     }},
};

// Rows that break a rule, as the vendors' datasheets have them: each a
// finding about the data, written down here so that any other row that
// breaks a rule fails, and so does a listed one that stops breaking it.
struct Finding {
    // The text of a RowRule's name, character for character; ObeyTheirOwnLimits fails for a
    // finding whose rule is not in kRowRules.
    const char* rule;
    const char* first;  // the first and the last part, in the catalogue's order
    const char* last;
    const char* why;
};

// A range takes in both its ends and every row between them in the catalogue's order, and each of
// those rows must really break the rule. If new data puts one of them right, the range has to be
// split or shortened.
const Finding kFindings[] = {
    {"a leakage limit IR has its voltage VR, below Vz min", "1N4752A", "1N4754A",
     "DC Components gives IR 5 uA for these, and no source reached gives the voltage it holds at"},
    {"derating x RthJA = 1000 mW/W, to 1 %", "1N4728A", "1N4764A",
     "6.67 mW/K is Fairchild's (150 K/W), 170 K/W GE's and Vishay's at 10 mm leads; vendors range from 100 to 175 K/W"},
    {"derating x RthJA = 1000 mW/W, to 1 %", "1N5221B", "1N5267B",
     "4.0 mW/K is Fairchild's and MCC's (250 K/W), 300 K/W Yongerjia's, Formosa's and Excel's at 9.5 mm leads"},
};

// The position of a part in allParts(), its number compared with regard to case. An unknown name
// records a failure and gives parts.size(), a position no row has, so callers must not index with
// the result unchecked. DesignGaps uses it for its ranges as well.
std::size_t indexOf(std::string_view name) {
    const std::vector<ZenerPart>& parts = allParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].part == name) return i;
    }
    ADD_FAILURE() << "a finding names " << name << ", which is not in the catalogue";
    return parts.size();
}

bool isFinding(const char* rule, std::size_t index) {
    for (const Finding& finding : kFindings) {
        // The rule names are wrapped in a string_view so that their characters are compared and
        // not their addresses. The rule is tested first, so the parts are looked up just for
        // findings on that rule.
        if (std::string_view(finding.rule) == rule && indexOf(finding.first) <= index && index <= indexOf(finding.last))
            return true;
    }
    return false;
}

TEST(CatalogueRows, ObeyTheirOwnLimits) {
    for (const Finding& finding : kFindings) {
        // Checked before the rows because a misspelt rule name would match nothing in isFinding:
        // the exemption would have no effect, and the rows would fail without a hint at the cause.
        const bool known = std::any_of(std::begin(kRowRules), std::end(kRowRules),
                                       [&](const RowRule& rule) { return std::string_view(rule.name) == finding.rule; });
        EXPECT_TRUE(known) << "a finding names the rule \"" << finding.rule << "\", which is not one";
    }
    const std::vector<ZenerPart>& parts = allParts();
    for (const RowRule& rule : kRowRules) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // Every rule runs on every row, listed or not. The outcome must agree with kFindings
            // both ways, which keeps the list from holding entries that no longer apply.
            const std::optional<std::string> broken = rule.broken(parts[i]);
            if (isFinding(rule.name, i)) {
                EXPECT_TRUE(broken.has_value()) << parts[i].part << " is listed as breaking \"" << rule.name
                                                << "\" but obeys it";
            } else {
                // The message reads *broken, which is sound because the streamed text is evaluated
                // just when the check fails, that is, when broken holds a value.
                EXPECT_FALSE(broken.has_value()) << parts[i].part << " breaks \"" << rule.name << "\": " << *broken;
            }
        }
    }
}

// Within a series the parts are listed by rising voltage, and the numbers of
// one are all different, whatever their case.
TEST(CatalogueRows, RiseInVoltageWithinASeries) {
    const std::vector<ZenerPart>& parts = allParts();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const ZenerPart& part = parts[i];
        // Counts down from i - 1 to 0; testing before the decrement keeps the unsigned index from
        // wrapping below zero inside the loop.
        for (std::size_t j = i; j-- > 0;) {
            if (parts[j].series != part.series) break;
            // Steps back over parts without a nominal voltage to the nearest one that has it.
            // 1N4764A is thus compared with 1N4758A, as the five parts between them give no
            // voltage. One comparison per part is enough, since the earlier ones were compared in
            // their own turn.
            if (!parts[j].vzNominal || !part.vzNominal) continue;
            EXPECT_LT(*parts[j].vzNominal, *part.vzNominal) << parts[j].part << " before " << part.part;
            break;
        }
    }
}

// ---- Finding a part ---------------------------------------------------------

struct FindCase {
    const char* name;
    const char* found;  // the part's own number, or nullptr: none
};

const FindCase kFindCases[] = {
    {"1N4733A", "1N4733A"},
    {"1n4733a", "1N4733A"},
    {"bzx84c5v1", "BZX84C5V1"},
    {"BzX79c75", "BZX79C75"},
    {"1N5267B", "1N5267B"},
    {"1N4733", nullptr},     // no suffix guessed
    {"1N4733AA", nullptr},
    {" 1N4733A", nullptr},   // no spaces trimmed
    {"1N4733A ", nullptr},
    {"BZX84C5.1", nullptr},
    {"BZX84C", nullptr},     // a series is not a part
    {"", nullptr},
};

TEST(FindPart, ByNumberWithoutRegardToCase) {
    for (const FindCase& row : kFindCases) {
        const ZenerPart* part = findPart(row.name);
        if (!row.found) {
            EXPECT_EQ(part, nullptr) << "\"" << row.name << "\" found " << (part ? part->part : "");
            // Goes on to the next row here, because below this point the part is dereferenced.
            continue;
        }
        ASSERT_NE(part, nullptr) << "\"" << row.name << "\" not found";
        EXPECT_EQ(part->part, row.found) << "\"" << row.name << "\"";
    }
}

// Changes the ASCII letters alone; digits and other characters stay as they are.
std::string withCase(std::string_view name, bool upper) {
    std::string changed(name);
    for (char& c : changed) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return changed;
}

// Each row is found by its own number in any case, and is that row: no two
// parts share a number.
TEST(FindPart, FindsEveryRowItself) {
    for (const ZenerPart& part : allParts()) {
        // Compares addresses, so findPart has to return the row inside allParts() and not a copy.
        // If two numbers differed just in case, their upper-case forms would be the same text,
        // which can lead to one row at most, and the check would fail for the other.
        for (const std::string& name : {std::string(part.part), withCase(part.part, false), withCase(part.part, true)})
            EXPECT_EQ(findPart(name), &part) << "\"" << name << "\"";
    }
}

// ---- The listing's filters --------------------------------------------------

struct FilterCase {
    const char* name;
    PartFilter filter;
    // Given apart from the names so that a long listing can be checked by its length and its two
    // ends.
    std::size_t count;
    std::vector<const char*> parts;  // every part listed, or its first and last when count > parts
};

PartFilter bySeries(std::string series) {
    PartFilter f;
    f.series = std::move(series);
    return f;
}
PartFilter byPackage(std::string package) {
    PartFilter f;
    f.package = std::move(package);
    return f;
}
// Adds a voltage range to a filter that may already ask for a series or a package, so that
// combined conditions can be tested. An empty optional leaves that side of the range open.
PartFilter byVoltage(std::optional<double> low, std::optional<double> high, PartFilter f = {}) {
    f.voltageLow = low;
    f.voltageHigh = high;
    return f;
}
PartFilter byPower(double atLeast) {
    PartFilter f;
    f.powerAtLeast = atLeast;
    return f;
}

// The counts follow from the catalogue's contents and change with it. DO-35 has 47 + 37 = 84
// parts; 0.5 W leaves out the 37 of BZX84C, 158 - 37 = 121; and a voltage from 0 V leaves out the
// five parts of the first series without a nominal, 37 - 5 = 32.
const FilterCase kFilterCases[] = {
    {"nothing asked: every part", {}, 158, {"1N4728A", "BZX79C75"}},
    {"series BZX84C", bySeries("BZX84C"), 37, {"BZX84C2V4", "BZX84C75"}},
    {"series without regard to case", bySeries("bzx79c"), 37, {"BZX79C2V4", "BZX79C75"}},
    {"series 1N5221B-1N5267B", bySeries("1N5221B-1N5267B"), 47, {"1N5221B", "1N5267B"}},
    {"a series' name is not a prefix", bySeries("BZX84"), 0, {}},
    {"package SOT-23", byPackage("sot-23"), 37, {"BZX84C2V4", "BZX84C75"}},
    {"package DO-35: two series", byPackage("DO-35"), 84, {"1N5221B", "BZX79C75"}},
    {"one voltage: 5.1 V", byVoltage(5.1, 5.1), 4, {"1N4733A", "1N5231B", "BZX84C5V1", "BZX79C5V1"}},
    {"voltage within a series", byVoltage(5, 6, bySeries("BZX84C")), 2, {"BZX84C5V1", "BZX84C5V6"}},
    {"voltage from 90 V: the parts without a nominal stay out", byVoltage(90, std::nullopt), 1, {"1N4764A"}},
    {"voltage up to 2.5 V", byVoltage(std::nullopt, 2.5), 4, {"1N5221B", "1N5222B", "BZX84C2V4", "BZX79C2V4"}},
    {"any voltage: only the parts that have one", byVoltage(0, std::nullopt, bySeries("1N4728A-1N4764A")), 32,
     {"1N4728A", "1N4764A"}},
    {"voltage range backwards", byVoltage(6, 5), 0, {}},
    {"power at least 1 W", byPower(1), 37, {"1N4728A", "1N4764A"}},
    {"power at least 0.5 W", byPower(0.5), 121, {"1N4728A", "BZX79C75"}},
    {"power at least 0.3 W: not BZX84C's 250 mW", byPower(0.3), 121, {"1N4728A", "BZX79C75"}},
    {"power at least 0.25 W", byPower(0.25), 158, {"1N4728A", "BZX79C75"}},
    {"power at least 2 W", byPower(2), 0, {}},
    {"package and voltage", byVoltage(40, 60, byPackage("DO-41")), 4, {"1N4755A", "1N4756A", "1N4757A", "1N4758A"}},
};

TEST(FilterParts, ListsWhatIsAsked) {
    for (const FilterCase& row : kFilterCases) {
        const std::vector<const ZenerPart*> listed = filterParts(row.filter);
        std::string names;
        for (const ZenerPart* part : listed) names += std::string(part->part) + " ";
        EXPECT_EQ(listed.size(), row.count) << row.name << ": " << names;
        // With a wrong count the names cannot be matched by position, and indexing could run past
        // the end of the listing. The failure above has already printed the names found.
        if (listed.size() != row.count) continue;
        if (row.count == row.parts.size()) {
            for (std::size_t i = 0; i < row.count; ++i) EXPECT_EQ(listed[i]->part, row.parts[i]) << row.name;
        } else {
            ASSERT_EQ(row.parts.size(), 2u) << row.name;
            EXPECT_EQ(listed.front()->part, row.parts[0]) << row.name;
            EXPECT_EQ(listed.back()->part, row.parts[1]) << row.name;
        }
        for (const ZenerPart* part : listed) {
            // The listed pointers must lie within the catalogue's own array, at or after its first
            // row and before its end; pointers to copies of the rows would fail.
            EXPECT_GE(part, allParts().data()) << row.name;
            EXPECT_LT(part, allParts().data() + allParts().size()) << row.name;
        }
    }
}

TEST(FilterParts, KnowsTheSeries) {
    // The order counts too: the vectors are compared element by element.
    const std::vector<std::string_view> expected = {"1N4728A-1N4764A", "1N5221B-1N5267B", "BZX84C", "BZX79C"};
    EXPECT_EQ(catalogueSeries(), expected);
}

// ---- What a row says for a design ------------------------------------------

ZenerPart partOf(const char* name) {
    // Returns a copy of the row, which a test may alter without touching the catalogue. For an
    // unknown name it records a failure and returns a row with no figures, so the caller goes on
    // without a null pointer.
    const ZenerPart* part = findPart(name);
    EXPECT_NE(part, nullptr) << name;
    return part ? *part : ZenerPart{};
}

struct CoefficientCase {
    const char* name;
    const char* part;  // a part of the catalogue, or nullptr: a row with tc min -1 mV/K alone
    std::optional<CoefficientRange> range;
};

const CoefficientCase kCoefficientCases[] = {
    {"1N4728A: both bounds", "1N4728A", CoefficientRange{-2.64, -1.65}},
    {"1N5229B: both bounds about 0", "1N5229B", CoefficientRange{-2.365, 2.365}},
    {"1N5221B: one negative bound, up to 0", "1N5221B", CoefficientRange{-2.04, 0}},
    {"1N5235B: one positive bound, from 0", "1N5235B", CoefficientRange{0, 3.4}},
    {"BZX84C24: none given", "BZX84C24", std::nullopt},
    {"a lower bound alone says nothing", nullptr, std::nullopt},
};

TEST(TemperatureCoefficient, ReadsOneBoundFromZero) {
    for (const CoefficientCase& row : kCoefficientCases) {
        ZenerPart part{};
        if (row.part) {
            part = partOf(row.part);
        } else {
            // Built by hand from an empty row because the rule on tc bounds lets no catalogue row
            // have a lower bound alone.
            part.tcMin = -1;
        }
        const std::optional<CoefficientRange> range = temperatureCoefficient(part);
        // Once both sides are known to agree on whether there is a range, the expected one can be
        // dereferenced below whenever the actual one exists.
        ASSERT_EQ(range.has_value(), row.range.has_value()) << row.name;
        if (!range) continue;
        // Compared exactly: the bounds should come out as the row states them, with 0 for the
        // missing one, and not as the result of a calculation that rounds.
        EXPECT_EQ(range->low, row.range->low) << row.name;
        EXPECT_EQ(range->high, row.range->high) << row.name;
    }
}

struct ToleranceCase {
    const char* part;
    std::optional<double> tolerance;
};

// The expected value is the larger distance from nominal divided by nominal. For BZX84C12 the
// sides are 0.6 V and 0.7 V, so 0.7 / 12 = 0.0583; for BZX84C15 they are 1.2 V and 0.6 V, so 1.2 /
// 15 = 0.08.
const ToleranceCase kToleranceCases[] = {
    {"1N4733A", 0.05},         // 4.845 .. 5.1 .. 5.355
    {"1N4755A", 0.05},         // 40.85 .. 43 .. 45.15
    {"BZX84C5V1", 0.3 / 5.1},  // 4.8 .. 5.1 .. 5.4
    {"BZX84C12", 0.7 / 12},    // 11.4 .. 12 .. 12.7: the upper side
    {"BZX84C15", 1.2 / 15},    // 13.8 .. 15 .. 15.6: the lower side
    {"1N4760A", std::nullopt},  // no voltages
};

TEST(VoltageTolerance, TheWiderSideOfNominal) {
    for (const ToleranceCase& row : kToleranceCases) {
        const std::optional<double> tolerance = voltageTolerance(partOf(row.part));
        ASSERT_EQ(tolerance.has_value(), row.tolerance.has_value()) << row.part;
        if (tolerance) {
            // A small margin is needed because the limits are subtracted in binary: 12.7 - 12 is
            // not exactly the double 0.7.
            EXPECT_NEAR(*tolerance, *row.tolerance, 1e-12) << row.part;
        }
    }
}

using Gaps = std::vector<DesignGap>;
// The order of the gaps is part of what is tested, since vectors are equal just when their
// elements agree one by one.
const Gaps kNoVoltagesNorCurrents = {DesignGap::NominalVoltage, DesignGap::MinimumVoltage,  DesignGap::MaximumVoltage,
                                     DesignGap::TestCurrent,    DesignGap::DynamicImpedance, DesignGap::KneeCurrent};
const Gaps kVoltagesOnly = {DesignGap::TestCurrent, DesignGap::DynamicImpedance, DesignGap::KneeCurrent};

// Every part that cannot be designed with from its row alone, and what it
// lacks; every other part lacks nothing.
struct GapCase {
    const char* first;
    const char* last;
    Gaps gaps;
};

// The ranges include both ends and do not overlap. A part in none of them is expected to have no
// gaps, so a new part with a figure missing needs an entry here.
const GapCase kGapCases[] = {
    {"1N4755A", "1N4758A", kVoltagesOnly},
    {"1N4759A", "1N4763A", kNoVoltagesNorCurrents},
    {"1N4764A", "1N4764A", kVoltagesOnly},
    {"BZX84C47", "BZX84C75", {DesignGap::TestCurrent}},
};

TEST(DesignGaps, OfEveryPart) {
    const std::vector<ZenerPart>& parts = allParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Gaps expected;
        for (const GapCase& row : kGapCases) {
            // Positions in the catalogue decide, not the spelling of the numbers, so the ranges
            // depend on the order of the rows.
            if (indexOf(row.first) <= i && i <= indexOf(row.last)) expected = row.gaps;
        }
        std::string words;
        for (DesignGap gap : designGaps(parts[i])) words += std::string(designGapWords(gap)) + "; ";
        EXPECT_EQ(designGaps(parts[i]), expected) << parts[i].part << ": " << words;
    }
}

struct MaximumCase {
    const char* name;
    const char* part;
    bool withoutRating;  // the part's row with its Ptot taken away
    MaximumCurrentSource source;
    Gaps gaps;
};

// 1N4733A has both an IzM and a rating and must report the tabulated current, which shows that IzM
// goes before the rating. Without either, the source is None and the missing maximum becomes a
// design gap.
const MaximumCase kMaximumCases[] = {
    {"1N4733A: IzM 178 mA", "1N4733A", false, MaximumCurrentSource::Tabulated, {}},
    {"1N4751A: the last with IzM", "1N4751A", false, MaximumCurrentSource::Tabulated, {}},
    {"1N4752A: no IzM, 1 W", "1N4752A", false, MaximumCurrentSource::FromRating, {}},
    {"1N5231B: no IzM, 500 mW", "1N5231B", false, MaximumCurrentSource::FromRating, {}},
    {"BZX84C5V1: no IzM, 250 mW", "BZX84C5V1", false, MaximumCurrentSource::FromRating, {}},
    {"IzM without a rating is still a maximum", "1N4733A", true, MaximumCurrentSource::Tabulated, {}},
    {"neither IzM nor a rating", "1N4752A", true, MaximumCurrentSource::None, {DesignGap::MaximumCurrent}},
};

TEST(DesignGaps, MaximumFromIzmOrRating) {
    for (const MaximumCase& row : kMaximumCases) {
        ZenerPart part = partOf(row.part);
        // Alters the copy that partOf returned, so the later rows and tests still find the rating
        // in the catalogue.
        if (row.withoutRating) part.ptot.reset();
        EXPECT_EQ(maximumCurrentSource(part), row.source) << row.name;
        EXPECT_EQ(designGaps(part), row.gaps) << row.name;
    }
}

struct WordsCase {
    DesignGap gap;
    const char* words;
};

// The loop below visits just what is listed here, so a new DesignGap needs its own row to have its
// words tested.
const WordsCase kWordsCases[] = {
    {DesignGap::NominalVoltage, "no nominal voltage Vz"},
    {DesignGap::MinimumVoltage, "no minimum voltage Vz min"},
    {DesignGap::MaximumVoltage, "no maximum voltage Vz max"},
    {DesignGap::TestCurrent, "no test current IzT"},
    {DesignGap::DynamicImpedance, "no dynamic impedance ZzT"},
    {DesignGap::KneeCurrent, "no knee current IzK"},
    {DesignGap::MaximumCurrent, "no maximum current IzM nor power rating Ptot"},
};

TEST(DesignGaps, InWords) {
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    for (const WordsCase& row : kWordsCases) EXPECT_STREQ(designGapWords(row.gap), row.words);
}

}  // namespace
