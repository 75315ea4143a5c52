/*
 * Turns a finished DesignSheet into lines for people or into named numbers for programs. Both ways
 * test which of the three outcomes the sheet holds and hand it to the code for that outcome. The
 * text way sends its quantities through Quantities to formatQuantity, which rounds to four digits
 * and puts in the decimal mark last. The number way skips that rounding and only converts units,
 * dividing milliamperes by 1000. Nothing is kept between calls, and the electrical figures come
 * ready from the sheet.
 */
#include "SheetText.h"

#include "Exceptions.h"
#include "Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <iterator>

namespace {

// The entries as the sheet names them, their units and the factor that
// turns a value in that unit into SI.
struct EntryName {
    // Set into the middle of a sentence by invalidText, after "E2, " and before ", must be", so it
    // starts in lower case and has no full stop.
    const char* description;
    const char* unit;
    // 1000 for mA, so an entry of 250 becomes 0.25 A; 100 for %, so 10 becomes 0.1. Only
    // sheetMembers divides by it; the text shows the entry in its own unit.
    double perSiUnit;  // the entry's value is divided by this for SI
};

// The position is the entry number less one, so the rows must stay in the order E1 to E8. An entry
// number outside 1 to 8 would read outside the table.
constexpr EntryName kEntries[8] = {
    {"the output voltage Un", "V", 1},
    {"the maximum load current", "mA", 1000},
    {"the minimum load current", "mA", 1000},
    {"the lower deviation of the input voltage", "%", 100},
    {"the upper deviation of the input voltage", "%", 100},
    {"the diode's maximum current", "mA", 1000},
    {"the diode's minimum current", "mA", 1000},
    {"the diode's dynamic resistance Rd", "ohm", 1},
};

// Drops the zeros that end the fraction and leaves an exponent in place. It looks for '.', so it
// has to run before the decimal mark is put in. A text without a point comes back as it is, which
// keeps the zeros of a whole number such as 100.
std::string trimmedFraction(std::string text)
{
    const std::size_t point = text.find('.');
    if (point == std::string::npos) return text;
    const std::size_t exponent = text.find('e');
    const std::size_t end = exponent == std::string::npos ? text.size() : exponent;
    // Walks back from the end of the fraction. For "4.700e-05" the fraction ends at 5 and keep
    // stops at 3, so two characters go and "4.7e-05" is left.
    std::size_t keep = end;
    while (keep > point + 1 && text[keep - 1] == '0') --keep;
    // Only zeros followed the point, so the point goes with them: "45.00" becomes "45", not "45.".
    if (keep == point + 1) keep = point;
    return text.erase(keep, end - keep);
}

// Quantities with their units, written with the sheet's decimal mark.
struct Quantities {
    char mark;

    std::string withUnit(double value, const char* unit) const { return formatQuantity(value, mark) + " " + unit; }
    std::string volts(double value) const { return withUnit(value, "V"); }
    std::string milliamperes(double value) const { return withUnit(value, "mA"); }
    std::string watts(double value) const { return withUnit(value, "W"); }
    std::string ohms(double value) const { return withUnit(value, "ohm"); }
    // Takes a number already in percent, as computedText multiplies by 100 first. A deviation held
    // as 0.099999994 arrives as 9.9999994, rounds to 10 and reads "-10 %" with the sign '-'.
    std::string percentWithSign(double fraction, char sign) const {
        return std::string(1, sign) + withUnit(fraction, "%");
    }
};

// One line for one corner. The minimum is tested before the maximum, so a current within rounding
// of both is called the minimum. With a scale of 200 mA the tolerance is 0.0002 mA: 4.9999 mA
// counts as on a limit of 5 mA, while 4.999 mA does not and is printed without a label.
std::string cornerLine(const Quantities& q, const char* input, const char* load, const Corner& corner,
                       const ComputedSheet& sheet)
{
    std::string line = "    ";
    line += input;
    line += " input " + q.volts(corner.inputVoltage) + ", " + load + " load " + q.milliamperes(corner.loadCurrent) + ": ";
    // On a limit to within the design's rounding: the limit is the honest figure.
    if (sameCurrent(corner.zenerCurrent, sheet.zenerCurrentMin, sheet.currentScale)) {
        line += q.milliamperes(sheet.zenerCurrentMin) + ", the diode's minimum";
    } else if (sameCurrent(corner.zenerCurrent, sheet.zenerCurrentMax, sheet.currentScale)) {
        line += q.milliamperes(sheet.zenerCurrentMax) + ", the diode's maximum";
    } else {
        line += q.milliamperes(corner.zenerCurrent);
    }
    return line + "\n";
}

// Two lines for one standard resistor: what the diode current does at the present nominal input,
// then which nominal inputs would suit this resistor instead.
std::string resistorLines(const Quantities& q, const char* name, const StandardResistorCheck& check,
                          const ComputedSheet& sheet)
{
    const std::string limits = q.milliamperes(sheet.zenerCurrentMin) + " to " + q.milliamperes(sheet.zenerCurrentMax);
    std::string text = "    ";
    text += name;
    text += ", " + q.ohms(check.resistance) + ": diode " + q.milliamperes(check.zenerCurrentLowest) + " to " +
            q.milliamperes(check.zenerCurrentHighest);
    // Two separate tests, because a resistor whose current swings widely can take the diode below
    // its minimum at one corner and above its maximum at another; the line then names both.
    if (check.belowMinimumBy > 0) text += ", " + q.milliamperes(check.belowMinimumBy) + " below its minimum";
    if (check.aboveMaximumBy > 0) text += ", " + q.milliamperes(check.aboveMaximumBy) + " above its maximum";
    // Comparing with exactly 0 works because the sheet sets these fields to 0 when the limit is
    // kept, rather than to a small remainder.
    if (check.belowMinimumBy == 0 && check.aboveMaximumBy == 0) text += ", within its limits";
    text += ";\n        ";
    // Has to be asked first: the lowest and highest nominal inputs mean something only when one is
    // possible.
    if (!check.nominalInputPossible) {
        text += "no nominal input keeps the diode within " + limits;
    } else if (check.nominalInputLowest == check.nominalInputHighest) {
        text += "only a nominal input of " + q.volts(check.nominalInputLowest) + " keeps it within " + limits;
    } else {
        text += "a nominal input of " + q.volts(check.nominalInputLowest) + " to " + q.volts(check.nominalInputHighest) +
                " keeps it within " + limits;
    }
    return text + "\n";
}

// Builds the whole text in a fixed order, from the input range through the diode to R1. Each
// warning is added directly after the figures it concerns, so moving a block means moving its
// warning too.
std::string computedText(const Quantities& q, const ComputedSheet& s)
{
    std::string text = "Design sheet\n";
    text += "  Input voltage: " + q.volts(s.inputVoltageMin) + " to " + q.volts(s.inputVoltageMax) + ", nominal " +
            q.volts(s.inputVoltageNominal) + " " + q.percentWithSign(100 * s.deviationLower, '-') + " / " +
            q.percentWithSign(100 * s.deviationUpper, '+') + "\n";

    text += "  Diode current at the corners, the output held at Un = " + q.volts(s.outputVoltage) + ":\n";
    text += cornerLine(q, "lowest", "largest", s.lowInputLargestLoad, s);
    text += cornerLine(q, "lowest", "smallest", s.lowInputSmallestLoad, s);
    text += cornerLine(q, "highest", "largest", s.highInputLargestLoad, s);
    text += cornerLine(q, "highest", "smallest", s.highInputSmallestLoad, s);
    // The swapped loads are mentioned only as the reason for a corner outside the limits; when all
    // corners stay inside, the text says nothing of them.
    if (s.cornerOutsideLimits) {
        text += "    WARNING: the diode leaves its limits of " + q.milliamperes(s.zenerCurrentMin) + " to " +
                q.milliamperes(s.zenerCurrentMax) + " at a corner";
        if (s.loadsSwapped) text += ": the minimum load current (E3) is above the maximum (E2)";
        text += "\n";
    }

    text += "  Load unplugged at " + q.volts(s.inputVoltageMax) + ": diode current " +
            q.milliamperes(s.openLoadZenerCurrent) + ", dissipation " + q.watts(s.openLoadZenerPower) + "\n";
    if (s.openLoadExcess > 0) {
        text += "    WARNING: " + q.milliamperes(s.openLoadExcess) + " above the diode's maximum current of " +
                q.milliamperes(s.zenerCurrentMax) + "\n";
    }

    // The 1.5 and the 5 W in these sentences are written out, not taken from kZenerPowerMargin or
    // the list of classes, so a change there needs the same change here. Worked through: 0.3 W
    // needs 0.45 W and gets the 0.5 W class.
    text += "  Diode dissipation, worst case: " + q.watts(s.zenerPowerMax) + "; ";
    if (s.zenerPowerClass) {
        text += "Zener power class " + q.watts(*s.zenerPowerClass) + " (at least 1.5 x " + q.watts(s.zenerPowerMax) + ")\n";
    } else {
        text += "no common Zener power class (up to 5 W) has 1.5 x margin\n";
    }
    text += "  Output voltage over the corners: " + q.volts(s.outputVoltageMin) + " to " + q.volts(s.outputVoltageMax) +
            ", a swing of " + q.volts(s.outputSwing) + " through Rd = " + q.ohms(s.dynamicResistance) + "\n";
    text += "    (the diode taken to hold Un at " + q.milliamperes(s.zenerCurrentMiddle) +
            ", the middle of its current range)\n";

    // As with the Zener class, the factor 2 and the 10 W are plain text and must follow
    // kResistorPowerMargin and the largest rating. For 0.2 W the need is 0.4 W, so the rating is
    // 0.5 W.
    text += "  R1 dissipation, worst case: " + q.watts(s.r1Power) + "; ";
    if (s.r1PowerRating) {
        text += "resistor rating " + q.watts(*s.r1PowerRating) + " (at least 2 x " + q.watts(s.r1Power) + ")\n";
    } else {
        text += "no common resistor rating (up to 10 W) has 2 x margin\n";
    }

    text += "  Standard resistors for R1 = " + q.ohms(s.ballastResistance) + ", at the nominal input " +
            q.volts(s.inputVoltageNominal) + ":\n";
    text += resistorLines(q, "E24 below", s.e24Below, s);
    text += resistorLines(q, "E24 above", s.e24Above, s);
    text += resistorLines(q, "E96 below", s.e96Below, s);
    text += resistorLines(q, "E96 above", s.e96Above, s);

    // The sheet holds a fraction, shown here as a percentage: 0.45 reads "45 %".
    if (s.efficiency) {
        text += "  Efficiency at the nominal input and the largest load: " + q.withUnit(100 * *s.efficiency, "%") + "\n";
    } else {
        text += "  Efficiency at the nominal input and the largest load: none, the diode carries no current there\n";
    }
    return text;
}

std::string invalidText(const Quantities& q, const InvalidEntrySheet& s)
{
    // Entries count from 1 and the table from 0.
    const EntryName& entry = kEntries[s.entry - 1];
    std::string text = "Design sheet: not computed\n";
    text += "  E" + std::to_string(s.entry) + ", " + entry.description + ", must be " +
            (s.mayBeZero ? "at least 0 " : "above 0 ") + entry.unit + "; it is " + q.withUnit(s.value, entry.unit) +
            ".\n";
    return text;
}

std::string unsuitableText(const Quantities& q, const UnsuitableDiodeSheet& s)
{
    std::string text = "Design sheet: not computed\n";
    text += "  The design condition (1 - lower) x (Izmax + load min) - (1 + upper) x (Izmin + load max)\n";
    text += "  is " + q.milliamperes(s.designCondition) + "; a design needs it above 0.\n";
    if (s.zenerCurrentMaxNeeded) {
        // Not formatQuantity, since four digits could round the value down below what the design
        // needs: 30.5544 would read 30.55, and typing that in would still fail.
        text += "  A maximum Zener current (E6) of at least " + shortestEntryText(*s.zenerCurrentMaxNeeded, q.mark) +
                " mA would suit, all else kept.\n";
    } else {
        text += "  No maximum Zener current (E6) would suit with the other entries kept.\n";
    }
    return text;
}

// Adds the resistance under the bare name and six more values under the name with a suffix. The
// names are read by programs, so a changed suffix changes the output format.
void addResistor(std::vector<SheetMember>& members, const std::string& name, const StandardResistorCheck& check)
{
    // Gives an empty value instead of leaving the member out, so the list keeps the same names
    // whether or not a nominal input suits.
    const auto optionalIf = [](bool present, double value) {
        return present ? std::optional<double>(value) : std::nullopt;
    };
    members.push_back({name, check.resistance});
    members.push_back({name + "ZenerCurrentMin", check.zenerCurrentLowest / 1000});
    members.push_back({name + "ZenerCurrentMax", check.zenerCurrentHighest / 1000});
    members.push_back({name + "BelowZenerMin", check.belowMinimumBy / 1000});
    members.push_back({name + "AboveZenerMax", check.aboveMaximumBy / 1000});
    members.push_back({name + "NominalInputMin", optionalIf(check.nominalInputPossible, check.nominalInputLowest)});
    members.push_back({name + "NominalInputMax", optionalIf(check.nominalInputPossible, check.nominalInputHighest)});
}

// The order here is the order promised in the header. Currents are divided by 1000 to give
// amperes, while volts, watts and ohms pass unchanged. Ratings that do not exist stay in the list
// as empty values.
std::vector<SheetMember> computedMembers(const ComputedSheet& s)
{
    std::vector<SheetMember> m = {
        {"inputVoltageMin", s.inputVoltageMin},
        {"inputVoltageNominal", s.inputVoltageNominal},
        {"inputVoltageMax", s.inputVoltageMax},
        {"zenerCurrentLowInputLargestLoad", s.lowInputLargestLoad.zenerCurrent / 1000},
        {"zenerCurrentLowInputSmallestLoad", s.lowInputSmallestLoad.zenerCurrent / 1000},
        {"zenerCurrentHighInputLargestLoad", s.highInputLargestLoad.zenerCurrent / 1000},
        {"zenerCurrentHighInputSmallestLoad", s.highInputSmallestLoad.zenerCurrent / 1000},
        {"outputVoltageLowInputLargestLoad", s.lowInputLargestLoad.outputVoltage},
        {"outputVoltageLowInputSmallestLoad", s.lowInputSmallestLoad.outputVoltage},
        {"outputVoltageHighInputLargestLoad", s.highInputLargestLoad.outputVoltage},
        {"outputVoltageHighInputSmallestLoad", s.highInputSmallestLoad.outputVoltage},
        {"openLoadZenerCurrent", s.openLoadZenerCurrent / 1000},
        {"openLoadZenerPower", s.openLoadZenerPower},
        {"openLoadExcessCurrent", s.openLoadExcess / 1000},
        {"zenerPowerMax", s.zenerPowerMax},
        {"zenerPowerClass", s.zenerPowerClass},
        {"outputVoltageMin", s.outputVoltageMin},
        {"outputVoltageMax", s.outputVoltageMax},
        {"outputSwing", s.outputSwing},
        {"r1Power", s.r1Power},
        {"r1PowerRating", s.r1PowerRating},
    };
    addResistor(m, "e24Below", s.e24Below);
    addResistor(m, "e24Above", s.e24Above);
    addResistor(m, "e96Below", s.e96Below);
    addResistor(m, "e96Above", s.e96Above);
    m.push_back({"efficiency", s.efficiency});
    return m;
}

}  // namespace

std::string formatQuantity(double value, char mark)
{
    constexpr int kSignificant = 4;
    // Taken out first because the steps below read an exponent, which neither of these has when
    // written.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

    // Rounded to the significant digits first: its exponent decides the form,
    // so that 0.00099999 is shown as 0.001, not 1e-03.
    char digits[64];
    // to_chars ignores the locale, so the point is '.' here whatever the system's settings. Three
    // decimals and the digit before the point make the four significant digits.
    std::to_chars_result converted =
        std::to_chars(digits, std::end(digits), value, std::chars_format::scientific, kSignificant - 1);
    const std::string scientific(digits, converted.ptr);
    // atoi reads the sign and the leading zero, so "e-05" gives -5 and "e+06" gives 6.
    const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
    std::string text;
    if (value == 0) {
        text = std::signbit(value) ? "-0" : "0";
    } else if (exponent >= kSignificant - 1 && exponent < 7) {
        // A whole number of more digits than are kept: the kept digits, then zeros.
        //   9099999.4 -> 9.100e+06 -> "9100000"
        text = value < 0 ? "-" : "";
        for (char c : scientific.substr(0, scientific.find('e'))) {
            if (c >= '0' && c <= '9') text += c;
        }
        // For 9099999.4 the exponent is 6, so three zeros follow "9100". With exponent 3 none are
        // added, and 1234.4 gives "1234".
        text.append(static_cast<std::size_t>(exponent - (kSignificant - 1)), '0');
    } else if (exponent >= -3 && exponent < 7) {
        // The exponent is -3 to 2 here, larger ones having been taken above. 13.846 has exponent 1
        // and gets two decimals, "13.85". 9.9996 has already rounded to 1.000e+01, so it also gets
        // two and ends as "10".
        const int decimals = std::max(0, kSignificant - 1 - exponent);
        converted = std::to_chars(digits, std::end(digits), value, std::chars_format::fixed, decimals);
        text = trimmedFraction(std::string(digits, converted.ptr));
    } else {
        text = trimmedFraction(scientific);
    }
    // Last, because trimmedFraction and the exponent search work on the form with '.'.
    std::replace(text.begin(), text.end(), '.', mark);
    return text;
}

std::string shortestEntryText(float value, char decimalMark)
{
    // The shortest digits that name the single; should the entry's own
    // reading round them elsewhere, nine significant digits always do.
    char digits[64];
    std::to_chars_result converted = std::to_chars(digits, std::end(digits), value);
    std::string text(digits, converted.ptr);
    std::replace(text.begin(), text.end(), '.', decimalMark);
    try {
        // The mark is already in place, so this reads exactly the text the user would type. Only
        // an equal single lets the short form through.
        if (readEntry(text, decimalMark) == value) return text;
    } catch (const Exception&) {
        // Not read back (an overflow near the single's limit): the nine
        // digits below. calc/ has already restored the unit (FloatMode.h).
    }
    // Nine significant digits are enough to tell any two singles apart.
    converted = std::to_chars(digits, std::end(digits), value, std::chars_format::general, 9);
    text.assign(digits, converted.ptr);
    std::replace(text.begin(), text.end(), '.', decimalMark);
    return text;
}

std::string formatSheetText(const DesignSheet& sheet, char decimalMark)
{
    const Quantities q{decimalMark};
    if (const auto* computed = std::get_if<ComputedSheet>(&sheet)) return computedText(q, *computed);
    if (const auto* invalid = std::get_if<InvalidEntrySheet>(&sheet)) return invalidText(q, *invalid);
    // std::get throws if the sheet holds another type, so a new outcome in DesignSheet needs its
    // own test above this line, and likewise in sheetMembers.
    return unsuitableText(q, std::get<UnsuitableDiodeSheet>(sheet));
}

std::vector<SheetMember> sheetMembers(const DesignSheet& sheet)
{
    if (const auto* computed = std::get_if<ComputedSheet>(&sheet)) return computedMembers(*computed);
    if (const auto* invalid = std::get_if<InvalidEntrySheet>(&sheet)) {
        // The single is widened before the division, so the conversion is done in double: an entry
        // of -5 mA gives -0.005 A.
        return {{"failedEntry", double(invalid->entry)},
                {"failedEntryValue", double{invalid->value} / kEntries[invalid->entry - 1].perSiUnit}};
    }
    const auto& unsuitable = std::get<UnsuitableDiodeSheet>(sheet);
    // Stays empty when no current would suit; the member is still listed.
    std::optional<double> needed;
    if (unsuitable.zenerCurrentMaxNeeded) needed = double{*unsuitable.zenerCurrentMaxNeeded} / 1000;
    return {{"designCondition", unsuitable.designCondition / 1000}, {"zenerCurrentMaxNeeded", needed}};
}
