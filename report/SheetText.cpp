#include "report/SheetText.h"

#include "calc/FloatMode.h"
#include "calc/Numbers.h"
#include "report/DoubleText.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace {

constexpr std::size_t kColumns = 80;
// Joins a number to its unit so that a line is never broken between them.
constexpr char kJoin = '\x01';

// The entries as the sheet names them, their units and the factor that
// turns a value in that unit into SI.
struct EntryName {
    const char* description;
    const char* unit;
    double perSiUnit;  // the entry's value is divided by this for SI
};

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

// Drops the trailing zeros of the fraction between the mark at `mark` and
// `end`, and then a bare mark; `mark` npos: no fraction.
//   ("13.8500", 2, 7) -> "13.85";  ("4.000e-05", 1, 5) -> "4e-05"
void trimFraction(std::string& text, std::size_t mark, std::size_t end) {
    if (mark == std::string::npos) return;
    std::size_t keep = end;
    while (keep > mark + 1 && text[keep - 1] == '0') --keep;
    if (keep == mark + 1) keep = mark;
    text.erase(keep, end - keep);
}

// Text lines of at most kColumns, broken at spaces; a broken line goes on
// four columns deeper than it began.
class Lines {
public:
    explicit Lines(char mark) : mark_(mark) {}

    void add(std::size_t indent, const std::string& content) {
        std::string line(indent, ' ');
        std::size_t start = 0;
        bool first = true;
        while (start <= content.size()) {
            std::size_t end = content.find(' ', start);
            if (end == std::string::npos) end = content.size();
            const std::string word = content.substr(start, end - start);
            const bool fits = line.size() + (first ? 0 : 1) + word.size() <= kColumns;
            if (!first && !fits) {
                text_ += line + "\n";
                line.assign(indent + 4, ' ');
                first = true;
            }
            if (!first) line += ' ';
            line += word;
            first = false;
            start = end + 1;
        }
        text_ += line + "\n";
        std::replace(text_.begin(), text_.end(), kJoin, ' ');
    }

    std::string quantity(double value, const char* unit) const { return formatQuantity(value, mark_) + kJoin + unit; }
    std::string volts(double value) const { return quantity(value, "V"); }
    std::string milliamperes(double value) const { return quantity(value, "mA"); }
    std::string watts(double value) const { return quantity(value, "W"); }
    std::string ohms(double value) const { return quantity(value, "ohm"); }
    std::string percent(double fraction) const { return quantity(100 * fraction, "%"); }
    std::string range(double low, double high, const char* unit) const {
        const RangeTexts texts = formatRange(low, high, mark_);
        return texts.low + kJoin + unit + " to " + texts.high + kJoin + unit;
    }
    char mark() const { return mark_; }
    const std::string& text() const { return text_; }

private:
    char mark_;
    std::string text_;
};

bool hasTolerances(const RegulatorCircuit& c) { return c.tolerances.resistor > 0 || c.tolerances.zener > 0; }

// "6.178 mA, 8.837 V", or the state when the diode does not regulate; with
// tolerances the extremes of the current follow.
std::string pointText(const Lines& out, const BoxedPoint& point, const RegulatorCircuit& c) {
    std::string text;
    const OperatingPoint& p = point.nominal;
    switch (p.state) {
    case NodeState::Regulating: text = out.milliamperes(p.zenerCurrent) + ", " + out.volts(p.outputVoltage); break;
    case NodeState::DiodeOff: text = "diode off, out of regulation, output " + out.volts(p.outputVoltage); break;
    case NodeState::LoadNotDriven:
        text = "the load cannot be driven (it would need " + out.volts(p.outputVoltage) + ")";
        break;
    }
    if (hasTolerances(c)) {
        text += "; over the tolerances " +
                out.range(point.leastCurrent.zenerCurrent, point.mostCurrent.zenerCurrent, "mA") + ", " +
                out.range(point.outputVoltageLowest, point.outputVoltageHighest, "V");
    }
    return text;
}

std::string tolerancesText(const Lines& out, const RegulatorCircuit& c) {
    if (!hasTolerances(c)) return "none, exact parts";
    return "R1 +-" + out.percent(c.tolerances.resistor) + ", Uz +-" + out.percent(c.tolerances.zener) +
           "; each worst case over the corners of both";
}

// The corners, the open load, dissipations, ratings, the output and the
// efficiency of one circuit; the same for a window's design and a supply's.
void circuitLines(Lines& out, const RegulatorCircuit& c, const CircuitAnalysis& a, bool loadsSwapped) {
    out.add(2, "Corners (diode current, output voltage):");
    const auto corner = [&](const char* input, const char* load, const BoxedPoint& point) {
        out.add(4, std::string(input) + " input " + out.volts(point.inputVoltage) + ", " + load + " load " +
                       out.milliamperes(point.loadCurrent) + ": " + pointText(out, point, c));
    };
    corner("lowest", "largest", a.lowInputLargestLoad);
    corner("lowest", "smallest", a.lowInputSmallestLoad);
    corner("highest", "largest", a.highInputLargestLoad);
    corner("highest", "smallest", a.highInputSmallestLoad);
    out.add(4, "load unplugged at " + out.volts(a.openLoad.inputVoltage) + ": " + pointText(out, a.openLoad, c));

    const std::string limits = out.range(c.zenerCurrentMin, c.zenerCurrentMax, "mA");
    if (a.diodeOffAtACorner) {
        out.add(4, "WARNING: the diode is off at a corner: the output is not held there" +
                       std::string(a.loadNotDrivenAtACorner ? ", and the load cannot be driven" : ""));
    }
    if (a.belowMinimumBy > 0) {
        out.add(4, "WARNING: " + out.milliamperes(a.belowMinimumBy) +
                       " below the diode's minimum at a corner (limits " + limits + ")" +
                       (loadsSwapped ? ": the minimum load current (E3) is above the maximum (E2)" : ""));
    }
    if (a.aboveMaximumBy > 0) {
        out.add(4, "WARNING: " + out.milliamperes(a.aboveMaximumBy) +
                       " above the diode's maximum at a corner (limits " + limits + ")");
    }
    if (a.openLoadAboveMaximumBy > 0) {
        out.add(4, "WARNING: load unplugged, " + out.milliamperes(a.openLoadAboveMaximumBy) +
                       " above the diode's maximum of " + out.milliamperes(c.zenerCurrentMax));
    }

    std::string power =
        "Diode dissipation Vout x Iz, worst case with the load unplugged included: " + out.watts(a.zenerPowerMax) +
        "; ";
    power += a.zenerPowerClass ? "Zener power class " + out.watts(*a.zenerPowerClass) + " (at least 1.5 x)"
                               : "no common Zener power class (up to 5 W) has 1.5 x margin";
    out.add(2, power);
    out.add(2, "Output voltage over the corners: " + out.range(a.outputVoltageMin, a.outputVoltageMax, "V") +
                   ", a swing of " + out.volts(a.outputVoltageMax - a.outputVoltageMin));
    std::string r1 = "R1 dissipation, worst case: " + out.watts(a.r1PowerMax) + "; ";
    r1 += a.r1PowerRating ? "resistor rating " + out.watts(*a.r1PowerRating) + " (at least 2 x)"
                          : "no common resistor rating (up to 10 W) has 2 x margin";
    out.add(2, r1);
    if (a.efficiency) {
        out.add(2, "Efficiency at the nominal input " + out.volts(c.inputVoltageNominal) +
                       " and the largest load: " + out.percent(*a.efficiency));
    } else {
        out.add(2, "Efficiency at the nominal input and the largest load: none, the load is not driven there");
    }
    if (a.r1PowerTooHigh) {
        out.add(2, "NOT FOR A BENCH: R1 dissipates " + out.watts(a.r1PowerMax) + ", above 10 W");
    }
    if (a.efficiencyTooLow) {
        out.add(2, "NOT FOR A BENCH: an efficiency of " + out.percent(*a.efficiency) + ", below 1 %");
    }
    if (a.inputTooHigh) {
        out.add(2, "NOT FOR A BENCH: the input reaches " + out.volts(c.inputVoltageMax) + ", above 10 x Un");
    }
}

void diodeLine(Lines& out, const RegulatorCircuit& c, bool testCurrentGiven) {
    out.add(2, "Diode: Un = " + out.volts(c.diode.zenerVoltage) + " at " + out.milliamperes(c.diode.referenceCurrent) +
                   (testCurrentGiven ? " (its test current)" : " (the middle of its current range)") +
                   ", Rd = " + out.ohms(c.diode.dynamicResistance) + ", limits " +
                   out.range(c.zenerCurrentMin, c.zenerCurrentMax, "mA") + "; it conducts nothing below " +
                   out.volts(kneeVoltage(c.diode)));
    out.add(2, "Tolerances: " + tolerancesText(out, c));
    if (kneeVoltage(c.diode) <= 0) {
        out.add(2,
                "NOTE: Rd x Izref exceeds Uz: the diode's line reaches 0 V, which no real diode does; "
                "the figures below are the model's alone");
    }
}

void resistorLines(Lines& out, const char* name, const StandardResistorCheck& check, const RegulatorCircuit& c) {
    const CircuitAnalysis& a = check.analysis;
    std::string text = std::string(name) + ", " + out.ohms(check.resistance) + " +-" + out.percent(check.tolerance) +
                       ": diode " + out.range(a.zenerCurrentLowest, a.zenerCurrentHighest, "mA");
    if (a.belowMinimumBy > 0) text += ", " + out.milliamperes(a.belowMinimumBy) + " below its minimum";
    if (a.aboveMaximumBy > 0) text += ", " + out.milliamperes(a.aboveMaximumBy) + " above its maximum";
    if (a.belowMinimumBy == 0 && a.aboveMaximumBy == 0) text += ", within its limits";
    text += "; dissipates " + out.watts(a.r1PowerMax) + ", ";
    text += a.r1PowerRating ? "rating " + out.watts(*a.r1PowerRating) : "no common rating";
    out.add(4, text);
    const std::string limits = out.range(c.zenerCurrentMin, c.zenerCurrentMax, "mA");
    if (!check.nominalInputs.possible) {
        out.add(8, "no nominal input keeps the diode within " + limits);
    } else {
        out.add(8, "a nominal input of " + out.range(check.nominalInputs.lowest, check.nominalInputs.highest, "V") +
                       " keeps it within " + limits);
    }
}

std::string computedText(const ComputedSheet& s, char mark) {
    Lines out(mark);
    const RegulatorCircuit& c = s.circuit;
    out.add(0, "Design sheet");
    out.add(2, "Input voltage: " + out.range(c.inputVoltageMin, c.inputVoltageMax, "V") + ", nominal " +
                   out.volts(c.inputVoltageNominal) + " -" + out.percent(s.deviationLower) + " / +" +
                   out.percent(s.deviationUpper));
    out.add(2, "R1 = " + out.ohms(c.ballastResistance) + ", the window's value");
    diodeLine(out, c, s.zenerTestCurrentGiven);
    if (s.rdShare > kRdShareNoted) {
        out.add(2, "NOTE: Rd is " + out.percent(s.rdShare) +
                       " of R1; the window's R1 and Kstab assume it small against R1, so the corners "
                       "below differ from the diode's limits");
    }
    circuitLines(out, c, s.analysis, s.loadsSwapped);
    out.add(2, "The window's R1 dissipation, for the output held at Un: " + out.watts(s.window.ballastPower));
    out.add(2, "Standard resistors for R1, at the same input:");
    resistorLines(out, "E24 below", s.e24Below, c);
    resistorLines(out, "E24 above", s.e24Above, c);
    resistorLines(out, "E96 below", s.e96Below, c);
    resistorLines(out, "E96 above", s.e96Above, c);
    return out.text();
}

std::string invalidReason(const InvalidEntrySheet& s, char mark) {
    const EntryName& entry = kEntries[s.entry - 1];
    return "E" + std::to_string(s.entry) + ", " + entry.description + ", must be " +
           (s.mayBeZero ? "at least 0 " : "above 0 ") + entry.unit + "; it is " + formatQuantity(s.value, mark) + " " +
           entry.unit + ".";
}

// The reason in two sentences: the condition, and what would suit.
std::vector<std::string> unsuitableSentences(const UnsuitableDiodeSheet& s, char mark) {
    std::vector<std::string> sentences = {
        "The design condition (1 - lower) x (Izmax + load min) - (1 + upper) x (Izmin + load max) is " +
        formatQuantity(s.designCondition, mark) + " mA; a design needs it above 0."};
    if (s.zenerCurrentMaxNeeded) {
        sentences.push_back("A maximum Zener current (E6) of at least " +
                            shortestEntryText(*s.zenerCurrentMaxNeeded, mark) + " mA would suit, all else kept.");
    } else {
        sentences.push_back("No maximum Zener current (E6) would suit with the other entries kept.");
    }
    return sentences;
}

std::string unsuitableReason(const UnsuitableDiodeSheet& s, char mark) {
    const std::vector<std::string> sentences = unsuitableSentences(s, mark);
    return sentences[0] + " " + sentences[1];
}

std::optional<double> optionalIf(bool present, double value) {
    return present ? std::optional<double>(value) : std::nullopt;
}

double flag(bool value) { return value ? 1 : 0; }

// The names of one standard resistor's members.
struct ResistorNames {
    const char* resistance;
    const char* tolerance;
    const char* zenerCurrentMin;
    const char* zenerCurrentMax;
    const char* belowZenerMin;
    const char* aboveZenerMax;
    const char* nominalInputMin;
    const char* nominalInputMax;
    const char* power;
    const char* powerRating;
};

// clang-format off
constexpr ResistorNames kE24Below = {"e24Below", "e24BelowTolerance", "e24BelowZenerCurrentMin",
    "e24BelowZenerCurrentMax",
    "e24BelowBelowZenerMin", "e24BelowAboveZenerMax", "e24BelowNominalInputMin",
    "e24BelowNominalInputMax", "e24BelowPower", "e24BelowPowerRating"};
constexpr ResistorNames kE24Above = {"e24Above", "e24AboveTolerance", "e24AboveZenerCurrentMin",
    "e24AboveZenerCurrentMax",
    "e24AboveBelowZenerMin", "e24AboveAboveZenerMax", "e24AboveNominalInputMin",
    "e24AboveNominalInputMax", "e24AbovePower", "e24AbovePowerRating"};
constexpr ResistorNames kE96Below = {"e96Below", "e96BelowTolerance", "e96BelowZenerCurrentMin",
    "e96BelowZenerCurrentMax",
    "e96BelowBelowZenerMin", "e96BelowAboveZenerMax", "e96BelowNominalInputMin",
    "e96BelowNominalInputMax", "e96BelowPower", "e96BelowPowerRating"};
constexpr ResistorNames kE96Above = {"e96Above", "e96AboveTolerance", "e96AboveZenerCurrentMin",
    "e96AboveZenerCurrentMax",
    "e96AboveBelowZenerMin", "e96AboveAboveZenerMax", "e96AboveNominalInputMin",
    "e96AboveNominalInputMax", "e96AbovePower", "e96AbovePowerRating"};
// clang-format on

void addResistor(std::vector<SheetMember>& members, const ResistorNames& name, const StandardResistorCheck& check) {
    const CircuitAnalysis& a = check.analysis;
    members.push_back({name.resistance, check.resistance});
    members.push_back({name.tolerance, check.tolerance});
    members.push_back({name.zenerCurrentMin, a.zenerCurrentLowest / 1000});
    members.push_back({name.zenerCurrentMax, a.zenerCurrentHighest / 1000});
    members.push_back({name.belowZenerMin, a.belowMinimumBy / 1000});
    members.push_back({name.aboveZenerMax, a.aboveMaximumBy / 1000});
    members.push_back({name.nominalInputMin, optionalIf(check.nominalInputs.possible, check.nominalInputs.lowest)});
    members.push_back({name.nominalInputMax, optionalIf(check.nominalInputs.possible, check.nominalInputs.highest)});
    members.push_back({name.power, a.r1PowerMax});
    members.push_back({name.powerRating, a.r1PowerRating});
}

}  // namespace

std::vector<SheetMember> circuitMembers(const RegulatorCircuit& c, const CircuitAnalysis& a) {
    const auto current = [](const BoxedPoint& point) { return point.nominal.zenerCurrent / 1000; };
    const auto output = [](const BoxedPoint& point) { return point.nominal.outputVoltage; };
    return {
        {"inputVoltageMin", c.inputVoltageMin},
        {"inputVoltageNominal", c.inputVoltageNominal},
        {"inputVoltageMax", c.inputVoltageMax},
        {"resistorTolerance", c.tolerances.resistor},
        {"zenerTolerance", c.tolerances.zener},
        {"zenerReferenceCurrent", c.diode.referenceCurrent / 1000},
        {"zenerCurrentLowInputLargestLoad", current(a.lowInputLargestLoad)},
        {"zenerCurrentLowInputSmallestLoad", current(a.lowInputSmallestLoad)},
        {"zenerCurrentHighInputLargestLoad", current(a.highInputLargestLoad)},
        {"zenerCurrentHighInputSmallestLoad", current(a.highInputSmallestLoad)},
        {"outputVoltageLowInputLargestLoad", output(a.lowInputLargestLoad)},
        {"outputVoltageLowInputSmallestLoad", output(a.lowInputSmallestLoad)},
        {"outputVoltageHighInputLargestLoad", output(a.highInputLargestLoad)},
        {"outputVoltageHighInputSmallestLoad", output(a.highInputSmallestLoad)},
        {"zenerCurrentLowest", a.zenerCurrentLowest / 1000},
        {"zenerCurrentHighest", a.zenerCurrentHighest / 1000},
        {"belowZenerMin", a.belowMinimumBy / 1000},
        {"aboveZenerMax", a.aboveMaximumBy / 1000},
        {"openLoadZenerCurrent", current(a.openLoad)},
        {"openLoadOutputVoltage", output(a.openLoad)},
        {"openLoadZenerPower", a.openLoad.zenerPowerHighest},
        {"openLoadExcessCurrent", a.openLoadAboveMaximumBy / 1000},
        {"zenerPowerMax", a.zenerPowerMax},
        {"zenerPowerClass", a.zenerPowerClass},
        {"outputVoltageMin", a.outputVoltageMin},
        {"outputVoltageMax", a.outputVoltageMax},
        {"outputSwing", a.outputVoltageMax - a.outputVoltageMin},
        {"r1Power", a.r1PowerMax},
        {"r1PowerRating", a.r1PowerRating},
        {"efficiency", a.efficiency},
        {"diodeOffAtACorner", flag(a.diodeOffAtACorner)},
        {"r1PowerTooHigh", flag(a.r1PowerTooHigh)},
        {"efficiencyTooLow", flag(a.efficiencyTooLow)},
        {"inputTooHigh", flag(a.inputTooHigh)},
    };
}

std::string formatQuantity(double value, char mark, int significant) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";

    // Rounded to the significant digits first: its exponent decides the form,
    // so that 0.00099999 is shown as 0.001, not 1e-03. The mark may be any
    // byte, 'e' or a digit too: every place is known from the form, none is
    // searched for but the exponent's 'e', the last one.
    const std::string scientific = scientificText(value, significant - 1, mark);
    const std::size_t e = scientific.rfind('e');
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    const std::size_t first = value < 0 ? 1 : 0;  // the first digit, after the sign
    const std::size_t point = significant > 1 ? first + 1 : std::string::npos;
    std::string text;
    if (exponent >= significant - 1 && exponent < 7) {
        // A whole number of more digits than are kept: the kept digits, then zeros.
        //   9099999.4 -> 9.100e+06 -> "9100000"
        text = value < 0 ? "-" : "";
        text += scientific[first];
        if (point != std::string::npos) text.append(scientific, point + 1, e - point - 1);
        text.append(static_cast<std::size_t>(exponent - (significant - 1)), '0');
    } else if (exponent >= -3 && exponent < 7) {
        const int decimals = std::max(0, significant - 1 - exponent);
        text = fixedText(value, decimals, mark);
        trimFraction(text, decimals > 0 ? text.size() - static_cast<std::size_t>(decimals) - 1 : std::string::npos,
                     text.size());
    } else {
        text = scientific;
        trimFraction(text, point, e);
    }
    return text;
}

RangeTexts formatRange(double low, double high, char mark) {
    RangeTexts texts{formatQuantity(low, mark), formatQuantity(high, mark)};
    for (int significant = 5; significant <= 12 && low != high && texts.low == texts.high; ++significant) {
        texts = {formatQuantity(low, mark, significant), formatQuantity(high, mark, significant)};
    }
    return texts;
}

std::string shortestEntryText(float value, char decimalMark) {
    // The shortest digits that name the single; should the entry's own
    // reading round them elsewhere, nine significant digits always do.
    std::string text = shortestText(value, decimalMark);
    float read = 0;
    if (tryReadEntry(text, decimalMark, read) == EntryProblem::None && read == value) return text;
    return generalText(static_cast<double>(value), 9, decimalMark);
}

std::string sheetReason(const DesignSheet& sheet, char mark) {
    if (const auto* invalid = std::get_if<InvalidEntrySheet>(&sheet)) return invalidReason(*invalid, mark);
    if (const auto* unsuitable = std::get_if<UnsuitableDiodeSheet>(&sheet)) return unsuitableReason(*unsuitable, mark);
    return {};
}

std::string formatSheetText(const DesignSheet& sheet, char mark) {
    if (const auto* computed = std::get_if<ComputedSheet>(&sheet)) return computedText(*computed, mark);
    Lines out(mark);
    out.add(0, "Design sheet: not computed");
    if (const auto* unsuitable = std::get_if<UnsuitableDiodeSheet>(&sheet)) {
        for (const std::string& sentence : unsuitableSentences(*unsuitable, mark)) out.add(2, sentence);
    } else {
        out.add(2, sheetReason(sheet, mark));
    }
    return out.text();
}

std::string formatSupplyText(const SupplyFirstDesign& d, char mark) {
    Lines out(mark);
    const RegulatorCircuit& c = d.circuit;
    const SupplyFirstRequest& r = d.request;
    out.add(0, "Supply-first design");
    out.add(2, "Supply " + out.range(c.inputVoltageMin, c.inputVoltageMax, "V") + ", nominal " +
                   out.volts(c.inputVoltageNominal) + "; output " + out.volts(r.outputVoltage) + "; load " +
                   out.range(c.loadSmallest, c.loadLargest, "mA"));
    std::string diode = "Diode " + out.range(c.zenerCurrentMin, c.zenerCurrentMax, "mA");
    if (r.zenerPower) {
        diode += " (the maximum from " + out.watts(*r.zenerPower) + " / (1.5 x Un), the sheet's 1.5 x margin)";
    }
    diode += ", Rd = " + out.ohms(c.diode.dynamicResistance) + "; R1 from " + std::string(seriesName(r.series)) +
             " at +-" + out.percent(c.tolerances.resistor) + ", Uz +-" + out.percent(c.tolerances.zener);
    out.add(2, diode);

    if (d.window.feasible) {
        const RangeTexts ends = formatRange(d.window.low, d.window.high, mark);
        out.add(2, "R1 window: " + ends.low + " ohm to " + ends.high +
                       " ohm keeps the diode within its limits at every corner, over the tolerances");
    } else {
        out.add(2, "No R1 works: the window would be " + out.range(d.window.low, d.window.high, "ohm") +
                       ", which is empty.");
        if (d.supplyMinTooLow) {
            out.add(4, "The lowest supply cannot feed the diode's minimum current through any R1: it must exceed " +
                           out.volts(*d.supplyMinNeeded) + ".");
        } else {
            out.add(4,
                    "An R1 that feeds the diode's minimum at the lowest supply and the largest load lets it "
                    "exceed its maximum at the highest supply and the smallest load.");
        }
        out.add(2, "Any one of these would make it work, all else kept:");
        if (d.zenerCurrentMaxNeeded) {
            std::string line = "a diode maximum current of at least " + out.milliamperes(*d.zenerCurrentMaxNeeded);
            line += d.zenerClassNeeded ? " (power class " + out.watts(*d.zenerClassNeeded) + ")"
                                       : " (beyond the common power classes up to 5 W)";
            out.add(4, line);
        }
        if (d.supplyRangeLow) {
            out.add(4, "a supply of at most " + out.range(*d.supplyRangeLow, *d.supplyRangeHigh, "V") +
                           ", about the same middle");
        }
        if (d.rdNeeded) {
            out.add(4, std::string("a dynamic resistance Rd of ") + (d.rdMustRise ? "at least " : "at most ") +
                           out.ohms(*d.rdNeeded));
        }
        if (!d.zenerCurrentMaxNeeded && !d.supplyRangeLow && !d.rdNeeded) {
            out.add(4, "none of a larger diode maximum, a narrower supply or another Rd alone");
        }
        return out.text();
    }

    if (!d.chosen) {
        out.add(2, std::string("No ") + seriesName(r.series) + " value lies in the window.");
        if (d.finerSeriesWithValue) {
            out.add(4, std::string(seriesName(*d.finerSeriesWithValue)) + " has one: " + out.ohms(*d.finerSeriesValue));
        } else {
            out.add(4, "Neither has a finer series (up to E96); two resistors in series would.");
        }
        return out.text();
    }
    out.add(2, "Chosen: " + out.ohms(*d.chosen) + ", the " + seriesName(r.series) +
                   " value with the most margin: its worst corners clear the diode's limits by at least " +
                   out.milliamperes(d.chosenMargin));
    if (!d.others.empty()) {
        std::string others = "Also in the window:";
        for (std::size_t i = 0; i < d.others.size(); ++i) {
            others += (i == 0 ? " " : ", ") + out.ohms(d.others[i]);
        }
        out.add(2, others);
    }
    out.add(0, "Design sheet at R1 = " + out.ohms(*d.chosen));
    diodeLine(out, c, r.zenerTestCurrent.has_value());
    circuitLines(out, c, *d.analysis, false);
    return out.text();
}

std::vector<SheetMember> sheetMembers(const DesignSheet& sheet) {
    if (const auto* computed = std::get_if<ComputedSheet>(&sheet)) {
        const ComputedSheet& s = *computed;
        std::vector<SheetMember> m;
        m.reserve(80);  // 1 + 34 circuit members + 4 x 10 + 1
        m.push_back({"ballastResistance", s.circuit.ballastResistance});
        const std::vector<SheetMember> circuit = circuitMembers(s.circuit, s.analysis);
        m.insert(m.end(), circuit.begin(), circuit.end());
        addResistor(m, kE24Below, s.e24Below);
        addResistor(m, kE24Above, s.e24Above);
        addResistor(m, kE96Below, s.e96Below);
        addResistor(m, kE96Above, s.e96Above);
        m.push_back({"rdShare", s.rdShare});
        return m;
    }
    if (const auto* invalid = std::get_if<InvalidEntrySheet>(&sheet)) {
        return {{"failedEntry", double(invalid->entry)},
                {"failedEntryValue", double{invalid->value} / kEntries[invalid->entry - 1].perSiUnit}};
    }
    if (std::holds_alternative<ModelLimitSheet>(sheet)) return {};
    const auto& unsuitable = std::get<UnsuitableDiodeSheet>(sheet);
    std::optional<double> needed;
    if (unsuitable.zenerCurrentMaxNeeded) needed = double{*unsuitable.zenerCurrentMaxNeeded} / 1000;
    return {{"designCondition", unsuitable.designCondition / 1000}, {"zenerCurrentMaxNeeded", needed}};
}

std::vector<SheetMember> supplyMembers(const SupplyFirstDesign& d) {
    const auto amperes = [](const std::optional<double>& value) {
        return value ? std::optional<double>(*value / 1000) : std::nullopt;
    };
    const bool infinite = !std::isfinite(d.window.high);
    std::vector<SheetMember> m = {
        {"r1Min", d.window.low},
        {"r1Max", optionalIf(!infinite, d.window.high)},
        {"feasible", flag(d.window.feasible)},
        {"r1Chosen", d.chosen},
        {"r1Margin", optionalIf(d.chosen.has_value(), d.chosenMargin / 1000)},
        {"resistorTolerance", d.circuit.tolerances.resistor},
        {"zenerCurrentMax", d.circuit.zenerCurrentMax / 1000},
        {"supplyMinNeeded", d.supplyMinNeeded},
        {"zenerCurrentMaxNeeded", amperes(d.zenerCurrentMaxNeeded)},
        {"zenerClassNeeded", d.zenerClassNeeded},
        {"supplyRangeMin", d.supplyRangeLow},
        {"supplyRangeMax", d.supplyRangeHigh},
        {"rdNeeded", d.rdNeeded},
        {"rdNeededIsLeast", optionalIf(d.rdNeeded.has_value(), flag(d.rdMustRise))},
        {"finerSeriesValue", d.finerSeriesValue},
    };
    return m;
}
