/*
 * Turns the results of a Zener regulator design into wrapped plain text for people and into named
 * SI values for machine-readable output. The text goes through one Lines object that line-building
 * functions fill in order, and those functions are shared by the design sheet and the supply-first
 * answer, so that both word the verdict, the corners and the ratings alike. Numbers reach the text
 * by way of formatQuantity and formatRange, which pick the digits and the notation. The analysis
 * holds currents in mA and other figures in V, W and ohm; the text prints mA, while the member
 * lists divide the currents by 1000. Optional figures are tested before they are read, and an
 * absent one becomes a phrase in the text or an empty optional in the members.
 */
#include "report/SheetText.h"

#include "calc/FloatMode.h"
#include "calc/Numbers.h"
#include "report/DoubleText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace {

// The limit counts the indent as well as the text. A single word that is longer than the room left
// on a fresh line is still written whole, so a line can exceed this.
constexpr std::size_t kColumns = 80;
// Joins a number to its unit so that a line is never broken between them.
constexpr char kJoin = '\x01';

// The entries as the sheet names them, their units and the factor that
// turns a value in that unit into SI.
struct EntryName {
    const char* description;
    const char* unit;
    // An entry of 250 mA gives 250 / 1000 = 0.25 A, and one of 10 % gives 10 / 100 = 0.1 as a
    // fraction.
    double perSiUnit;  // the entry's value is divided by this for SI
};

// Indexed by the entry number less one, so the order must stay that of E1 to E8: E2 is the maximum
// load current, E6 the diode's maximum current. The invalid-entry sentence and the
// failedEntryValue member both read it.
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
    // Only zeros are taken, and the loop stops just after the mark, so digits of the whole part
    // are never touched: "100.00" becomes "100", not "1".
    std::size_t keep = end;
    while (keep > mark + 1 && text[keep - 1] == '0') --keep;
    if (keep == mark + 1) keep = mark;
    // Erases up to `end` and not to the end of the text, because an exponent may follow the
    // fraction and has to survive.
    text.erase(keep, end - keep);
}

// Text lines of at most kColumns, broken at spaces; a broken line goes on
// four columns deeper than it began.
class Lines {
public:
    explicit Lines(char mark) : mark_(mark) {}

    // Splits `content` at plain spaces and fills lines greedily. Runs of spaces survive as long as
    // no break falls in them, since two spaces in a row enclose an empty word that still adds its
    // separating space; the padded table columns depend on this. Empty content gives a line with
    // the indent alone.
    void add(std::size_t indent, const std::string& content) {
        std::string line(indent, ' ');
        std::size_t start = 0;
        // True while the current line holds only its indent. The next word then needs no space
        // before it and is placed even if it is too long, which keeps an overlong word from
        // causing endless breaks.
        bool first = true;
        // The test is <= and not <, so that empty content, or content that ends in a space, still
        // yields its last empty word. Each turn moves `start` past the space found, or past the
        // end on the last word, which ends the loop.
        while (start <= content.size()) {
            std::size_t end = content.find(' ', start);
            if (end == std::string::npos) end = content.size();
            const std::string word = content.substr(start, end - start);
            // Example with indent 4: a line already 70 long and a word of 9 give 70 + 1 + 9 = 80,
            // which fits; a word of 10 gives 81 and starts a new line at column 8.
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
        // The joins become ordinary spaces only after the breaks are settled; done earlier, a
        // number could be parted from its unit. Text built with kJoin therefore has to pass
        // through add before anyone sees it.
        std::replace(text_.begin(), text_.end(), kJoin, ' ');
    }

    // The result contains kJoin, not a space, so it is meant for add alone. Functions whose text
    // is also returned directly, such as invalidReason and modelLimitSentences, put in a plain
    // space instead.
    std::string quantity(double value, const char* unit) const { return formatQuantity(value, mark_) + kJoin + unit; }
    std::string volts(double value) const { return quantity(value, "V"); }
    std::string milliamperes(double value) const { return quantity(value, "mA"); }
    std::string watts(double value) const { return quantity(value, "W"); }
    std::string ohms(double value) const { return quantity(value, "ohm"); }
    // Takes a fraction, so 0.05 prints as 5 %. Shares, tolerances and efficiencies are all passed
    // as fractions; a value already in percent would come out a hundred times too large.
    std::string percent(double fraction) const { return quantity(100 * fraction, "%"); }
    // Takes volts and scales them: 0.0125 V prints as 12.5 mV.
    std::string millivolts(double volts) const { return quantity(1000 * volts, "mV"); }
    // Both ends are formatted together rather than by two calls of quantity, so that ends that
    // differ get extra digits until their texts differ too.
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

// Only the tolerances of R1 and Uz count here. It decides whether each corner shows its extremes
// after the nominal point, and whether the tolerance line says the parts are exact.
bool hasTolerances(const RegulatorCircuit& c) { return c.tolerances.resistor > 0 || c.tolerances.zener > 0; }

// "6.178 mA, 8.837 V", or the state when the diode does not regulate; with
// tolerances the extremes of the current follow.
std::string pointText(const Lines& out, const BoxedPoint& point, const RegulatorCircuit& c) {
    // The nominal point alone decides the state that is named first. The extremes added below may
    // belong to another state, for instance a diode that regulates nominally but reaches 0 mA at
    // one end of the tolerances.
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
        // The two ranges are independent: the currents come from the points of least and most
        // current, the voltages from the lowest and highest output, which need not occur with the
        // same parts.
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
    // Writes the details in a fixed order: the corners, then warnings about the diode's current,
    // then dissipation, output and R1, and last the figures that rule out a bench build. A problem
    // is printed only when its flag is set or its excess is above 0, so a sound design gets no
    // warning lines.
    out.add(2, "Corners (diode current, output voltage):");
    // Captures `out`, `c` and `point` text by reference to give the four loaded corners one
    // wording; the open load has its own line below because it has no load current to show.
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
    // An undriven load is mentioned only as an addition to the diode-off warning;
    // loadNotDrivenAtACorner without diodeOffAtACorner prints nothing.
    if (a.diodeOffAtACorner) {
        out.add(4, "WARNING: the diode is off at a corner: the output is not held there" +
                       std::string(a.loadNotDrivenAtACorner ? ", and the load cannot be driven" : ""));
    }
    // belowMinimumBy is the shortfall in mA, 0 when the limit is kept. When the load entries were
    // given the wrong way round, the sentence ends with that cause in place of a bare figure,
    // since swapped loads alone can produce the shortfall.
    if (a.belowMinimumBy > 0) {
        out.add(4, "WARNING: " + out.milliamperes(a.belowMinimumBy) +
                       " below the diode's minimum at a corner (limits " + limits + ")" +
                       (loadsSwapped ? ": the minimum load current (E3) is above the maximum (E2)" : ""));
    }
    if (a.aboveMaximumBy > 0) {
        out.add(4, "WARNING: " + out.milliamperes(a.aboveMaximumBy) +
                       " above the diode's maximum at a corner (limits " + limits + ")");
    }
    // The same excess is a warning when the load can be unplugged and a mere note when it cannot.
    // Both branches test for an excess above 0, so a diode that survives the open load gets
    // neither.
    if (a.openLoadAboveMaximumBy > 0 && c.loadMayBeUnplugged) {
        out.add(4, "WARNING: load unplugged, " + out.milliamperes(a.openLoadAboveMaximumBy) +
                       " above the diode's maximum of " + out.milliamperes(c.zenerCurrentMax));
    } else if (a.openLoadAboveMaximumBy > 0) {
        out.add(4, "NOTE: were the load unplugged, the diode would take " + out.milliamperes(a.openLoadAboveMaximumBy) +
                       " above its maximum of " + out.milliamperes(c.zenerCurrentMax) +
                       "; the load is never unplugged");
    }

    std::string power =
        "Diode dissipation Vout x Iz, worst case with the load unplugged included: " + out.watts(a.zenerPowerMax) +
        "; ";
    // Replaces the whole sentence begun above, so that the wording says which worst case
    // zenerPowerMax covers: with the open load included or with a load only.
    if (!c.loadMayBeUnplugged) {
        power = "Diode dissipation Vout x Iz, worst case with a load: " + out.watts(a.zenerPowerMax) + "; ";
    }
    // A known rating is answered with the share of it that is used; otherwise a standard power
    // class is suggested. Both the share and the rating are read here, so both have to be present
    // for the first form.
    if (a.zenerPowerShare && c.zenerPowerRating) {
        power += out.percent(*a.zenerPowerShare) + " of its rating of " + out.watts(*c.zenerPowerRating);
    } else {
        power += a.zenerPowerClass ? "Zener power class " + out.watts(*a.zenerPowerClass) + " (at least 1.5 x)"
                                   : "no common Zener power class (up to 10 W) has 1.5 x margin";
    }
    out.add(2, power);
    out.add(2, "Output voltage over the corners: " + out.range(a.outputVoltageMin, a.outputVoltageMax, "V") +
                   ", a swing of " + out.volts(a.outputVoltageMax - a.outputVoltageMin));
    std::string r1 = "R1 dissipation, worst case: " + out.watts(a.r1PowerMax) + "; ";
    r1 += a.r1PowerRating ? "resistor rating " + out.watts(*a.r1PowerRating) + " (at least 2 x)"
                          : "no common resistor rating (up to 10 W) has 2 x margin";
    out.add(2, r1);
    std::string voltage = "Voltage across R1, worst case: " + out.volts(a.r1VoltageMax);
    if (a.r1VoltageLimit) {
        // resistorsInSeriesFor is asked only when the limit is exceeded. Without a limit for the
        // rating the line ends after the voltage.
        if (a.r1VoltageTooHigh) {
            voltage += ", above the " + out.volts(*a.r1VoltageLimit) +
                       " its rating takes: " + std::to_string(resistorsInSeriesFor(a.r1VoltageMax, *a.r1VoltageLimit)) +
                       " equal resistors in series share it";
        } else {
            voltage += ", within the " + out.volts(*a.r1VoltageLimit) + " its rating takes";
        }
    }
    out.add(2, voltage);
    std::string shorted = "Output shorted at the highest input: R1 dissipates " + out.watts(a.shortedR1Power) + "; ";
    // Three outcomes in order of preference: the rating already chosen for normal operation also
    // survives the short, a larger common rating does, or no common one does and the supply has to
    // limit the current.
    if (a.shortedCoveredByRating) {
        shorted += "its rating holds that";
    } else if (a.shortedR1PowerRating) {
        shorted += "a rating of " + out.watts(*a.shortedR1PowerRating) + " holds it (at least 2 x)";
    } else {
        shorted += "no common rating holds it: a fuse or a current-limited supply must";
    }
    out.add(2, shorted);
    if (a.efficiency) {
        out.add(2, "Efficiency at the nominal input " + out.volts(c.inputVoltageNominal) +
                       " and the largest load: " + out.percent(*a.efficiency));
    } else {
        out.add(2, "Efficiency at the nominal input and the largest load: none, the load is not driven there");
    }
    if (a.r1PowerTooHigh) {
        out.add(2, "NOT FOR A BENCH: R1 dissipates " + out.watts(a.r1PowerMax) + ", above 10 W");
    }
    // The efficiency is read without a test of its own, so efficiencyTooLow must be set only when
    // an efficiency exists.
    if (a.efficiencyTooLow) {
        out.add(2, "NOT FOR A BENCH: an efficiency of " + out.percent(*a.efficiency) + ", below 1 %");
    }
    if (a.inputTooHigh) {
        out.add(2, "NOT FOR A BENCH: the input reaches " + out.volts(c.inputVoltageMax) + ", above 10 x Un");
    }
}

// The operating point of a loaded or open-load corner; none for the shorted output.
const BoxedPoint* cornerPoint(const CircuitAnalysis& a, Corner corner) {
    // The returned pointer refers into `a`, so it is valid only as long as the analysis is. The
    // switch has no default, which lets a compiler that warns about unhandled enumerators point
    // out a new corner; the return after it covers values outside the enumeration.
    switch (corner) {
    case Corner::LowInputLargestLoad: return &a.lowInputLargestLoad;
    case Corner::LowInputSmallestLoad: return &a.lowInputSmallestLoad;
    case Corner::HighInputLargestLoad: return &a.highInputLargestLoad;
    case Corner::HighInputSmallestLoad: return &a.highInputSmallestLoad;
    case Corner::OpenLoad: return &a.openLoad;
    case Corner::ShortedOutput: return nullptr;
    }
    return nullptr;
}

// A verdict item for people: what is beyond which limit by how much, and
// at which corner.
std::string itemText(const Lines& out, const VerdictItem& item, const CircuitAnalysis& a) {
    // In most cases item.by is the distance beyond item.limit, in the same unit, so the two are
    // worded as a pair. The runaway is different: its `by` holds the temperature coefficient in
    // mV/K and its limit is not used.
    std::string text;
    switch (item.what) {
    case Failure::ThermalRunaway:
        text = "the diode's junction running away, no steady temperature with TC " +
               out.quantity(item.by, "mV/K") + ": its current rises with its heating faster than R1 and Rd hold it";
        break;
    case Failure::DiodeBelowMinimum: {
        const BoxedPoint* point = cornerPoint(a, item.corner);
        // The state at the least current decides the wording, not the nominal state, because the
        // shortfall is judged over the tolerances. If even that point still regulates, the diode
        // merely runs below its minimum; otherwise it is said to be off. A null point falls to the
        // second form.
        if (point && point->leastCurrent.state != NodeState::Regulating) {
            text = "the diode off, the output out of regulation: " + out.milliamperes(item.by) +
                   " short of its minimum of " + out.milliamperes(item.limit);
        } else {
            text = "the diode's current " + out.milliamperes(item.by) + " below its minimum of " +
                   out.milliamperes(item.limit);
        }
        break;
    }
    case Failure::DiodeAboveMaximum:
        text = "the diode's current " + out.milliamperes(item.by) + " above its maximum of " +
               out.milliamperes(item.limit);
        break;
    case Failure::OutputBelowLimits:
        // The excess is shown in mV while the limit stays in V: an output of 8.45 V against a
        // lower limit of 8.5 V reads as 50 mV below 8.5 V.
        text = "the output " + out.millivolts(item.by) + " below the output's lower limit of " + out.volts(item.limit);
        break;
    case Failure::OutputAboveLimits:
        text = "the output " + out.millivolts(item.by) + " above the output's upper limit of " + out.volts(item.limit);
        break;
    case Failure::ZenerPowerAboveRating:
        text = "the diode dissipating " + out.watts(item.by) + " above its rating of " + out.watts(item.limit);
        break;
    case Failure::ZenerPowerNoClass:
        text = "the diode's dissipation " + out.watts(item.by) + " beyond " + out.watts(item.limit) +
               ", the most the largest Zener power class takes with 1.5 x margin";
        break;
    case Failure::R1PowerNoRating:
        text = "R1's dissipation " + out.watts(item.by) + " beyond " + out.watts(item.limit) +
               ", the most the largest resistor rating takes with 2 x margin";
        break;
    case Failure::R1VoltageAboveLimit:
        // `by` is only the excess, so the full voltage is rebuilt by adding the limit: 50 V above
        // a limit of 200 V asks for the number of resistors that share 250 V.
        text = "the voltage across R1 " + out.volts(item.by) + " above the " + out.volts(item.limit) +
               " its rating takes: " + std::to_string(resistorsInSeriesFor(item.by + item.limit, item.limit)) +
               " equal resistors in series share it";
        break;
    case Failure::ShortedR1PowerAboveRating:
        // Here the total comes from the analysis and the excess from the item, so both are shown.
        // The ratings are optional, and each missing one changes the sentence instead of being
        // read.
        text = "R1 dissipating " + out.watts(a.shortedR1Power) + ", " + out.watts(item.by) + " beyond the " +
               out.watts(item.limit) + " its rating" +
               (a.r1PowerRating ? " of " + out.watts(*a.r1PowerRating) : std::string()) + " holds with 2 x margin; " +
               (a.shortedR1PowerRating ? "a rating of " + out.watts(*a.shortedR1PowerRating) + " holds it"
                                       : std::string("no common rating holds it")) +
               ", or a fuse or a current-limited supply guards it";
        break;
    }
    // The ambient is added only if the item carries one. verdictLines clears it on a copy when the
    // user gave no ambient, which keeps a default temperature out of the failure lines.
    if (item.ambient) return text + " (" + cornerWords(item.corner) + ", at " + out.quantity(*item.ambient, "C") + ")";
    return text + " (" + cornerWords(item.corner) + ")";
}

// "from 0 C to 50 C", or "at 25 C" for one ambient.
std::string ambientWords(const Lines& out, const DiodeTemperature& t) {
    // Exact equality is enough here: a single ambient is stored as two equal ends, while ends that
    // differ even slightly are shown as a range.
    if (t.ambientLow == t.ambientHigh) return "at " + out.quantity(t.ambientLow, "C");
    return "from " + out.range(t.ambientLow, t.ambientHigh, "C");
}

// One heated corner: its junction, its Uz and where it is.
std::string heatedCornerText(const Lines& out, const HeatedCornerOf& c) {
    const SelfHeatedPoint& h = c.at.heated;
    // A runaway junction has no steady temperature and so no finite number; words replace it,
    // where formatQuantity would print "inf".
    const std::string junction = std::isfinite(h.junctionTemperature) ? "TJ " + out.quantity(h.junctionTemperature, "C")
                                                                      : std::string("TJ without bound");
    return junction + ", Uz " + out.volts(h.zenerVoltage) + ", " + out.milliamperes(h.point.zenerCurrent) + ", " +
           out.watts(h.power) + " (" + cornerWords(c.corner) + ", " + out.quantity(c.at.ambient, "C") + ", TC " +
           out.quantity(c.at.coefficient, "mV/K") + ")";
}

// The temperature block: the ambient, RthJA and TC with their sources, the
// junctions at the worst corners, the rating at the highest ambient, and how
// much of the output's range the temperature makes.
void temperatureLines(Lines& out, const RegulatorCircuit& c, const std::optional<CircuitAnalysis>& analysis) {
    // Read without a test, so the caller must have checked that the circuit has a temperature;
    // formatSupplyText does. The analysis is optional, because the ambient and the figures can be
    // shown even when no R1 was judged.
    const DiodeTemperature& t = *c.temperature;
    out.add(2, "Temperature: ambient " + ambientWords(out, t) +
                   (t.ambientGiven ? std::string() : std::string(", the default (--ambient MIN:MAX gives it)")) +
                   "; Uz at " + out.quantity(t.testTemperature, "C") + ", the test temperature");
    // Each of the two figures has a sentence for its absence, because the absence changes the
    // model: without RthJA the junction stays at the ambient, and without a coefficient Uz stays
    // fixed.
    std::string figures;
    if (t.thermalResistance) {
        figures = "RthJA " + out.quantity(*t.thermalResistance, "K/W") + " (" + t.thermalResistanceSource +
                  (t.thermalResistanceConverted ? ", 1000 / the derating" : "") + ")";
    } else {
        figures = "RthJA not given: no self-heating, the junction at the ambient";
    }
    if (t.coefficient) {
        figures += "; TC " + out.range(t.coefficient->low, t.coefficient->high, "mV/K") + " (" + t.coefficientSource + ")";
    } else {
        figures += "; the temperature coefficient is not given: Uz does not move with temperature";
    }
    out.add(4, figures);
    if (c.zenerPowerRating) {
        out.add(4, "Rating at the highest ambient, " + out.quantity(t.ambientHigh, "C") + ": " +
                       out.watts(*c.zenerPowerRating));
    }
    // Everything from here on needs the heated corners. Without an analysis, or with one that has
    // no temperature part, the block ends after the rating.
    if (!analysis || !analysis->temperature) return;
    const TemperatureAnalysis& h = *analysis->temperature;
    if (h.runaway) out.add(4, "Runaway: " + heatedCornerText(out, *h.runaway));
    out.add(4, "Least current: " + heatedCornerText(out, h.leastCurrent));
    out.add(4, "Most current: " + heatedCornerText(out, h.mostCurrent));
    out.add(4, "Hottest: " + heatedCornerText(out, h.hottest));
    // The bound is the highest ambient plus RthJA times the largest dissipation: 50 C with 100 K/W
    // and 0.5 W gives 50 + 50 = 100 C. An infinite value states no bound, so the line is left out.
    if (std::isfinite(h.junctionHighest)) {
        out.add(4, "No junction over the box is above " + out.quantity(h.junctionHighest, "C") + ", the highest ambient " +
                       out.quantity(t.ambientHigh, "C") + " plus RthJA x the largest dissipation " +
                       out.watts(analysis->zenerPowerMax));
    }
    // The spread caused by temperature is the full width less the width at the test temperature.
    // An output of 8.6 V to 9.3 V against 8.7 V to 9.2 V gives 0.7 - 0.5 = 0.2 V.
    const double width = analysis->outputVoltageMax - analysis->outputVoltageMin;
    const double atTest = h.outputAtTestMax - h.outputAtTestMin;
    out.add(4, "Output " + out.range(analysis->outputVoltageMin, analysis->outputVoltageMax, "V") + " with temperature, " +
                   out.range(h.outputAtTestMin, h.outputAtTestMax, "V") + " at " +
                   out.quantity(t.testTemperature, "C") + " without self-heating: " + out.volts(width - atTest) +
                   " of its range from temperature");
    std::string ambient;
    // With a single ambient the two ranges would be the same range twice, so the text stays empty,
    // and that emptiness selects the shorter self-heating sentence below.
    if (t.ambientLow != t.ambientHigh) {
        ambient = out.range(h.outputAtAmbientLowMin, h.outputAtAmbientLowMax, "V") + " at " +
                  out.quantity(t.ambientLow, "C") + ", " +
                  out.range(h.outputAtAmbientHighMin, h.outputAtAmbientHighMax, "V") + " at " +
                  out.quantity(t.ambientHigh, "C") + "; ";
    }
    if (ambient.empty()) {
        out.add(4, "Self-heating moves an end of the output by up to " + out.volts(h.selfHeatingShift));
    } else {
        out.add(4, "Output " + ambient + "self-heating moves an end by up to " + out.volts(h.selfHeatingShift) +
                       " at one ambient");
    }
}

// "an efficiency of 2 %" and the like: the figures that make a shunt Zener
// the wrong part, each only when it does.
std::string unsuitableFigures(const Lines& out, const Verdict& v) {
    // Collected in a list first, so that the separator goes between the figures that are present,
    // whichever of the three they are.
    std::vector<std::string> figures;
    if (v.rdComparable) figures.push_back("Rd is " + out.percent(v.rdShare) + " of R1, too much to hold the output");
    if (v.efficiencyLow && v.efficiency) figures.push_back("an efficiency of " + out.percent(*v.efficiency));
    if (v.headroomSmall) {
        figures.push_back("the lowest input only " + out.percent(v.headroom) + " above Un, too little headroom");
    }
    std::string text;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        text += (i == 0 ? "" : "; ") + figures[i];
    }
    return text;
}

void verdictLines(Lines& out, const RegulatorCircuit& c, const CircuitAnalysis& a) {
    const Verdict& v = a.verdict;
    // A passing design gets one sentence that grows by what was checked: the ambient range when
    // the user gave it, the open load when it counts as a corner, and the output limits when there
    // are any. A failing one gets a headline and one line per failure.
    if (v.works) {
        std::string works = "Works: the diode stays within its limits at every corner over the tolerances";
        if (c.temperature && c.temperature->ambientGiven) {
            works = "Works " + ambientWords(out, *c.temperature) +
                    ": the diode stays within its limits at every corner over the tolerances";
        }
        works += c.loadMayBeUnplugged ? ", the load unplugged included" : "";
        if (c.outputLimits) works += ", the output within " + out.range(c.outputLimits->min, c.outputLimits->max, "V");
        out.add(2, works + ", and every part within a rating.");
    } else {
        // The ambient every failure is at, when they share one; where they
        // differ, each failure says its own.
        std::optional<double> ambient;
        // Starts true only when the user gave the ambient. Default temperatures are left out of
        // the headline.
        bool oneAmbient = c.temperature && c.temperature->ambientGiven;
        for (const VerdictItem& item : v.failures) {
            // One item without an ambient, or with one unlike the first, rules out a shared
            // headline. Failures at 50 C and 50 C give "Does not work at 50 C:", while 0 C and 50
            // C give "Does not work:".
            if (!item.ambient || (ambient && *ambient != *item.ambient)) oneAmbient = false;
            if (!ambient) ambient = item.ambient;
        }
        // The second test matters when the failure list is empty: oneAmbient may then still be
        // true although no ambient was found to print.
        out.add(2, oneAmbient && ambient ? "Does not work at " + out.quantity(*ambient, "C") + ":"
                                         : std::string("Does not work:"));
        for (const VerdictItem& item : v.failures) {
            VerdictItem shown = item;
            // The ambient of a corner is said when the ambient was given.
            if (!(c.temperature && c.temperature->ambientGiven)) shown.ambient.reset();
            out.add(4, itemText(out, shown, a));
        }
    }
    for (const VerdictItem& item : v.warnings) out.add(2, "Warning: " + itemText(out, item, a));
    std::string figures = "Load regulation " + out.millivolts(v.loadRegulation) +
                          " over the load range, line regulation " + out.millivolts(v.lineRegulation) +
                          " over the supply range; efficiency ";
    // The efficiency is absent when the load is not driven at the nominal input, and the line then
    // says so; load and line regulation are shown either way.
    figures += v.efficiency ? out.percent(*v.efficiency) + " at the nominal input and the largest load"
                            : "none, the load is not driven at the nominal input";
    out.add(2, figures);
    if (v.shuntUnsuitable()) {
        out.add(2, "A shunt Zener is the wrong part here: " + unsuitableFigures(out, v) +
                       ". A low-dropout linear regulator, an adjustable shunt reference or an emitter follower "
                       "on the Zener does the job.");
    }
}

// What the verdict checks beyond the diode's limits: the output limits, or that
// none was given; whether the open load is a corner.
void limitsLines(Lines& out, const std::optional<OutputLimits>& limits, bool loadMayBeUnplugged) {
    // Stating that no limits were given matters because the verdict then says nothing about the
    // output: a design can be reported as working with an output far from Un.
    if (limits) {
        out.add(2,
                "Output limits " + out.range(limits->min, limits->max, "V") + ", kept at every corner over the tolerances");
    } else {
        out.add(2, "No output limits were given: the output is not checked.");
    }
    out.add(2, loadMayBeUnplugged ? "The load may be unplugged: the open load is a corner."
                                  : "The load is never unplugged: the open load is not checked.");
}

// "Rd = 7 ohm", or with a range "Rd 0 ohm to 7 ohm (each corner at the worse end)";
// with two slopes "Rd 0 ohm to 9 ohm above Izref and 0 ohm to 38.84 ohm below it (...)".
std::string rdText(const Lines& out, const RegulatorCircuit& c) {
    // Gives the ends of Rd below the reference current for the diode and its tolerances; above it,
    // the ends are taken directly from rdMin and the dynamic resistance. The four forms of the
    // text come from two questions: whether the slopes differ, and whether a least Rd was given.
    const RdRange rd = rdRange(c.diode, c.tolerances);
    // A datasheet without the knee's impedance gives ZzT on both sides: one slope to show.
    const bool twoSlopes = c.diode.lowerResistance && *c.diode.lowerResistance != c.diode.dynamicResistance;
    if (twoSlopes && !c.tolerances.rdMin) {
        return "Rd = " + out.ohms(c.diode.dynamicResistance) + " above Izref and " + out.ohms(rd.highBelow) + " below it";
    }
    if (!c.tolerances.rdMin) return "Rd = " + out.ohms(c.diode.dynamicResistance);
    if (twoSlopes) {
        return "Rd " + out.range(*c.tolerances.rdMin, c.diode.dynamicResistance, "ohm") + " above Izref and " +
               out.range(rd.lowBelow, rd.highBelow, "ohm") + " below it (each corner at the worse end)";
    }
    return "Rd " + out.range(*c.tolerances.rdMin, c.diode.dynamicResistance, "ohm") + " (each corner at the worse end)";
}

// Where the model's diode holds: below its knee for one slope; for a
// datasheet diode, from its knee current, below which the datasheet
// guarantees no voltage.
//   one slope      -> "it conducts nothing below 8.775 V"
//   1N4742A        -> "regulation holds from IzK = 0.25 mA; the datasheet guarantees no voltage below it"
//   no ZzK nor IzK -> "regulation holds from Izmin = 2.1 mA; the datasheet gives no impedance at its
//                      knee, so Rd below Izref is ZzT, and guarantees no voltage below Izmin"
std::string kneeText(const Lines& out, const RegulatorCircuit& c) {
    // The missing second slope is tested first, since only a diode with one slope has a knee
    // voltage below which the model lets it conduct nothing. The two other forms name a current
    // instead, taken from the lower limit zenerCurrentMin.
    if (!c.diode.lowerResistance) return "it conducts nothing below " + out.volts(kneeVoltage(c.diode));
    if (c.diode.kneeImpedanceGiven) {
        return "regulation holds from IzK = " + out.milliamperes(c.zenerCurrentMin) +
               "; the datasheet guarantees no voltage below it";
    }
    return "regulation holds from Izmin = " + out.milliamperes(c.zenerCurrentMin) +
           "; the datasheet gives no impedance at its knee, so Rd below Izref is ZzT, and guarantees no voltage "
           "below Izmin";
}

void diodeLine(Lines& out, const RegulatorCircuit& c, bool testCurrentGiven) {
    out.add(2, "Diode: Un = " + out.volts(c.diode.zenerVoltage) + " at " + out.milliamperes(c.diode.referenceCurrent) +
                   (testCurrentGiven ? " (its test current)" : " (the middle of its current range)") +
                   ", " + rdText(out, c) + ", limits " +
                   out.range(c.zenerCurrentMin, c.zenerCurrentMax, "mA") + "; " + kneeText(out, c));
    out.add(2, "Tolerances: " + tolerancesText(out, c));
    // A knee at or below 0 V means that the straight line of the model never cuts the diode off at
    // a positive voltage. The figures are still printed, so the note has to come before them.
    if (kneeVoltage(c.diode) <= 0) {
        out.add(2,
                "NOTE: Rd x Izref exceeds Uz: the diode's line reaches 0 V, which no real diode does; "
                "the figures below are the model's alone");
    }
}

// Sums up one standard value in two lines: how the circuit behaves with it at the present input,
// and which nominal inputs would suit it. The check brings its own complete analysis, while the
// diode's limits are read from the circuit.
void resistorLines(Lines& out, const char* name, const StandardResistorCheck& check, const RegulatorCircuit& c) {
    const CircuitAnalysis& a = check.analysis;
    std::string text = std::string(name) + ", " + out.ohms(check.resistance) + " +-" + out.percent(check.tolerance) +
                       ": diode " + out.range(a.zenerCurrentLowest, a.zenerCurrentHighest, "mA");
    // The excesses are tested separately because one resistor can break both limits over its
    // tolerance and the input range. "Within its limits" appears only when both are exactly 0, the
    // value for a limit that is kept.
    if (a.belowMinimumBy > 0) text += ", " + out.milliamperes(a.belowMinimumBy) + " below its minimum";
    if (a.aboveMaximumBy > 0) text += ", " + out.milliamperes(a.aboveMaximumBy) + " above its maximum";
    if (a.belowMinimumBy == 0 && a.aboveMaximumBy == 0) text += ", within its limits";
    text += "; dissipates " + out.watts(a.r1PowerMax) + ", ";
    text += a.r1PowerRating ? "rating " + out.watts(*a.r1PowerRating) : "no common rating";
    out.add(4, text);
    const std::string limits = out.range(c.zenerCurrentMin, c.zenerCurrentMax, "mA");
    // The input ends mean something only when `possible` is set, so it is tested before they are
    // read.
    if (!check.nominalInputs.possible) {
        out.add(8, "no nominal input keeps the diode within " + limits);
    } else {
        out.add(8, "a nominal input of " + out.range(check.nominalInputs.lowest, check.nominalInputs.highest, "V") +
                       " keeps it within " + limits);
    }
}

// Puts the verdict first, then the inputs, the corners with the window's own R1, and last the four
// standard resistors that could replace it.
std::string computedText(const ComputedSheet& s, char mark) {
    Lines out(mark);
    const RegulatorCircuit& c = s.circuit;
    out.add(0, "Design sheet");
    verdictLines(out, c, s.analysis);
    out.add(2, "Input voltage: " + out.range(c.inputVoltageMin, c.inputVoltageMax, "V") + ", nominal " +
                   out.volts(c.inputVoltageNominal) + " -" + out.percent(s.deviationLower) + " / +" +
                   out.percent(s.deviationUpper));
    out.add(2, "R1 = " + out.ohms(c.ballastResistance) + ", the window's value");
    diodeLine(out, c, s.zenerTestCurrentGiven);
    limitsLines(out, c.outputLimits, c.loadMayBeUnplugged);
    // Printed before the corners because its text speaks of the corners "below"; it has to stay
    // ahead of circuitLines.
    if (s.rdShare > kRdShareNoted) {
        out.add(2, "NOTE: Rd is " + out.percent(s.rdShare) +
                       " of R1; the window's R1 and Kstab assume it small against R1, so the corners "
                       "below differ from the diode's limits");
    }
    circuitLines(out, c, s.analysis, s.loadsSwapped);
    // Shown beside the worst case from the corners because it rests on another assumption, an
    // output that stays at Un, so the two powers usually differ.
    out.add(2, "The window's R1 dissipation, for the output held at Un: " + out.watts(s.window.ballastPower));
    out.add(2, "Standard resistors for R1, at the same input:");
    resistorLines(out, "E24 below", s.e24Below, c);
    resistorLines(out, "E24 above", s.e24Above, c);
    resistorLines(out, "E96 below", s.e96Below, c);
    resistorLines(out, "E96 above", s.e96Above, c);
    return out.text();
}

std::string invalidReason(const InvalidEntrySheet& s, char mark) {
    // The entry number must be 1 to 8; it is used as an index without a check.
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
    // Each branch adds exactly one sentence, so the list has two elements in either case.
    // unsuitableReason relies on that when it reads both by index.
    if (s.zenerCurrentMaxNeeded) {
        // Written with shortestEntryText and not rounded to a few digits: a value rounded down
        // would fall just short of what is needed when it is typed back in as E6.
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

// The model's limit in two sentences: why the line reaches 0 V, and the
// test current to give instead.
std::vector<std::string> modelLimitSentences(const ModelLimitSheet& s, char mark) {
    // A plain space stands between number and unit, since sheetReason returns these sentences
    // without passing them through Lines, where a kJoin would be replaced. The cost is that a line
    // may break there.
    const auto quantity = [mark](double value, const char* unit) { return formatQuantity(value, mark) + " " + unit; };
    // Ohm times mA gives mV, hence the division by 1000: 20 ohm x 500 mA = 10000 mV = 10 V. Both
    // forms of the advice end with the same upper bound on the reference current.
    return {"Rd x Izref = " + quantity(s.dynamicResistance * s.referenceCurrent / 1000, "V") +
                " reaches Uz = " + quantity(s.zenerVoltage, "V") +
                ", so the diode's line crosses 0 V inside its current range, which the circuit model cannot describe "
                "(Izref " +
                quantity(s.referenceCurrent, "mA") + ", " +
                (s.referenceGiven ? "the test current given" : "the middle of the diode's range") + ").",
            std::string(s.referenceGiven ? "Give the test current at which the datasheet states Uz and Rd"
                                         : "Give the diode's test current from its datasheet instead") +
                ", below " + quantity(s.largestReference, "mA") + "."};
}

// The value is evaluated by the caller even when `present` is false, so an optional must not be
// dereferenced in the argument; plain fields are fine.
std::optional<double> optionalIf(bool present, double value) {
    return present ? std::optional<double>(value) : std::nullopt;
}

// A member holds its value as a number, so a boolean travels as 1 or 0 and MemberKind::Boolean
// marks it. Kept apart from booleanMember for members that can also be absent, where the flag is
// wrapped in optionalIf.
double flag(bool value) { return value ? 1 : 0; }

SheetMember booleanMember(const char* name, bool value) { return {name, flag(value), MemberKind::Boolean}; }

std::optional<double> amperes(const std::optional<double>& milliamperes) {
    return milliamperes ? std::optional<double>(*milliamperes / 1000) : std::nullopt;
}

// The names of one standard resistor's members.
struct ResistorNames {
    // The constants below fill these fields by position, so reordering the fields means reordering
    // all four lists. Since each field is a const char*, a mix-up would compile and silently put
    // values under the wrong names.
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
// In a name such as "e24AboveBelowZenerMin" the first word of position tells which standard value
// is meant, above the window's R1, and the second which limit of the diode is missed.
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
    // Currents are divided by 1000 to give amperes; ohms, volts, watts and the tolerance as a
    // fraction are already in SI. The nominal inputs are empty when no input suits, and the rating
    // is empty when no common one is large enough.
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
    // The corner members carry the nominal point of each corner, in amperes. The extremes over the
    // tolerances have members of their own, such as zenerCurrentLowest and
    // openLoadZenerCurrentHighest.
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
        {"openLoadZenerCurrentHighest", a.openLoad.mostCurrent.zenerCurrent / 1000},
        {"openLoadOutputVoltage", output(a.openLoad)},
        {"openLoadZenerPower", a.openLoad.zenerPowerHighest},
        {"openLoadExcessCurrent", a.openLoadAboveMaximumBy / 1000},
        {"zenerPowerMax", a.zenerPowerMax},
        {"zenerPowerClass", a.zenerPowerClass},
        {"zenerPowerRating", c.zenerPowerRating},
        {"zenerPowerShare", a.zenerPowerShare},
        {"outputVoltageMin", a.outputVoltageMin},
        {"outputVoltageMax", a.outputVoltageMax},
        {"outputSwing", a.outputVoltageMax - a.outputVoltageMin},
        {"outputLimitMin", c.outputLimits ? std::optional<double>(c.outputLimits->min) : std::nullopt},
        {"outputLimitMax", c.outputLimits ? std::optional<double>(c.outputLimits->max) : std::nullopt},
        booleanMember("loadMayBeUnplugged", c.loadMayBeUnplugged),
        {"r1Power", a.r1PowerMax},
        {"r1PowerRating", a.r1PowerRating},
        {"r1VoltageMax", a.r1VoltageMax},
        {"r1VoltageLimit", a.r1VoltageLimit},
        booleanMember("r1VoltageTooHigh", a.r1VoltageTooHigh),
        {"r1InSeriesNeeded", a.r1VoltageLimit
                                 ? std::optional<double>(resistorsInSeriesFor(a.r1VoltageMax, *a.r1VoltageLimit))
                                 : std::nullopt},
        {"shortedR1Power", a.shortedR1Power},
        {"shortedR1PowerRating", a.shortedR1PowerRating},
        booleanMember("shortedCoveredByRating", a.shortedCoveredByRating),
        {"efficiency", a.efficiency},
        booleanMember("diodeOffAtACorner", a.diodeOffAtACorner),
        booleanMember("r1PowerTooHigh", a.r1PowerTooHigh),
        booleanMember("efficiencyTooLow", a.efficiencyTooLow),
        booleanMember("inputTooHigh", a.inputTooHigh),
    };
}

std::vector<SheetMember> verdictMembers(const Verdict& v) {
    // The flags go out together with the figures behind them, so a reader can see both that the
    // headroom is small and how large it is. The efficiency alone can be empty.
    return {
        booleanMember("works", v.works),
        {"loadRegulation", v.loadRegulation},
        {"lineRegulation", v.lineRegulation},
        {"efficiency", v.efficiency},
        booleanMember("shuntUnsuitable", v.shuntUnsuitable()),
        {"rdShare", v.rdShare},
        {"headroom", v.headroom},
        booleanMember("rdComparable", v.rdComparable),
        booleanMember("efficiencyLow", v.efficiencyLow),
        booleanMember("headroomSmall", v.headroomSmall),
    };
}

double verdictItemSi(Failure what, double value) {
    // Only the two failures of the diode's current are measured in mA; the others pass through the
    // default unchanged. A new failure measured in mA has to be added here, because the default
    // would let it through a thousand times too large without a compiler warning.
    switch (what) {
    case Failure::DiodeBelowMinimum:
    case Failure::DiodeAboveMaximum: return value / 1000;
    default: return value;
    }
}

const char* windowBoundName(WindowBound bound) {
    // Fixed identifiers, unlike the wording of windowBoundWords: a program may compare them, so
    // changing one changes the output format. The last return serves values outside the
    // enumeration.
    switch (bound) {
    case WindowBound::None: return "none";
    case WindowBound::DiodeMinimum: return "diodeMinimum";
    case WindowBound::DiodeMaximum: return "diodeMaximum";
    case WindowBound::OpenLoad: return "openLoad";
    case WindowBound::OutputMinimum: return "outputMinimum";
    case WindowBound::OutputMaximum: return "outputMaximum";
    }
    return "none";
}

// The phrases have to read well after "set by", after "for" and after "no R1 at all keeps",
// because formatSupplyText puts them in all three places. A new phrase should therefore be a noun
// phrase without a full stop.
const char* windowBoundWords(WindowBound bound) {
    switch (bound) {
    case WindowBound::None: return "nothing";
    case WindowBound::DiodeMinimum: return "the diode's minimum current at the lowest input and the largest load";
    case WindowBound::DiodeMaximum: return "the diode's maximum current at the highest input and the smallest load";
    case WindowBound::OpenLoad: return "the diode's maximum current with the load unplugged at the highest input";
    case WindowBound::OutputMinimum: return "the output's lower limit at the lowest input and the largest load";
    case WindowBound::OutputMaximum: return "the output's upper limit at the highest input";
    }
    return "nothing";
}

std::string formatQuantity(double value, char mark, int significant) {
    // These three are settled first because the steps below need a finite value with a real
    // exponent. The sign of a negative zero is kept.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";

    // Rounded to the significant digits first: its exponent decides the form,
    // so that 0.00099999 is shown as 0.001, not 1e-03. The mark may be any
    // byte, 'e' or a digit too: every place is known from the form, none is
    // searched for but the exponent's 'e', the last one.
    const std::string scientific = scientificText(value, significant - 1, mark);
    const std::size_t e = scientific.rfind('e');
    // Parses the signed exponent: "+06" gives 6 and "-05" gives -5. It is taken from the rounded
    // text, so 9999999.6 at four digits is 1.000e+07, has exponent 7 and stays in scientific form.
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    const std::size_t first = value < 0 ? 1 : 0;  // the first digit, after the sign
    // With a single significant digit the text has no mark, and npos tells the steps below that
    // there is no fraction to copy or trim.
    const std::size_t point = significant > 1 ? first + 1 : std::string::npos;
    std::string text;
    if (exponent >= significant - 1 && exponent < 7) {
        // A whole number of more digits than are kept: the kept digits, then zeros.
        //   9099999.4 -> 9.100e+06 -> "9100000"
        text = value < 0 ? "-" : "";
        text += scientific[first];
        // Copies the digits between the mark and the 'e', leaving the mark itself out. For
        // "9.100e+06" the mark is at 1 and the 'e' at 5, so 5 - 1 - 1 = 3 digits are taken.
        if (point != std::string::npos) text.append(scientific, point + 1, e - point - 1);
        text.append(static_cast<std::size_t>(exponent - (significant - 1)), '0');
    } else if (exponent >= -3 && exponent < 7) {
        // Enough decimals to show the wanted digits: at four digits, 12.5 has exponent 1 and gets
        // 2 decimals, "12.50", which is trimmed to "12.5"; 0.001234 has exponent -3 and gets 6,
        // "0.001234".
        const int decimals = std::max(0, significant - 1 - exponent);
        text = fixedText(value, decimals, mark);
        // The mark is located by counting back from the end: "12.50" has length 5 and 2 decimals,
        // so it is at 5 - 2 - 1 = 2.
        trimFraction(text, decimals > 0 ? text.size() - static_cast<std::size_t>(decimals) - 1 : std::string::npos,
                     text.size());
    } else {
        text = scientific;
        // Trims only up to the 'e', so that the zeros of an exponent such as e+10 stay.
        trimFraction(text, point, e);
    }
    return text;
}

RangeTexts formatRange(double low, double high, char mark) {
    // Starts with the default number of digits and adds one at a time only while different values
    // look the same. 8.837 and 8.8372 both read "8.837" at four digits; at five they read "8.837"
    // and "8.8372". Equal ends keep the default, and ends still alike at twelve digits are left
    // alike.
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
    // The check uses the same parser that reads the user's entries, so the text is accepted only
    // if typing it back gives exactly the same single-precision value.
    float read = 0;
    if (tryReadEntry(text, decimalMark, read) == EntryProblem::None && read == value) return text;
    return generalText(static_cast<double>(value), 9, decimalMark);
}

std::string sheetReason(const DesignSheet& sheet, char mark) {
    // Tries the kinds of sheet that hold no design, in turn. A computed sheet has nothing to
    // explain and gives an empty string. The result is unwrapped text without line breaks, unlike
    // that of formatSheetText.
    if (const auto* invalid = std::get_if<InvalidEntrySheet>(&sheet)) return invalidReason(*invalid, mark);
    if (const auto* unsuitable = std::get_if<UnsuitableDiodeSheet>(&sheet)) return unsuitableReason(*unsuitable, mark);
    if (const auto* limit = std::get_if<ModelLimitSheet>(&sheet)) {
        const std::vector<std::string> sentences = modelLimitSentences(*limit, mark);
        return sentences[0] + " " + sentences[1];
    }
    return {};
}

std::string formatVerdictText(const RegulatorCircuit& circuit, const CircuitAnalysis& analysis, char mark) {
    Lines out(mark);
    verdictLines(out, circuit, analysis);
    return out.text();
}

std::string formatSheetText(const DesignSheet& sheet, char mark) {
    // A computed sheet has its own layout. The other kinds share one heading and differ only in
    // the sentences, which go out one by one so that each starts on a line of its own.
    if (const auto* computed = std::get_if<ComputedSheet>(&sheet)) return computedText(*computed, mark);
    Lines out(mark);
    out.add(0, "Design sheet: not computed");
    if (const auto* unsuitable = std::get_if<UnsuitableDiodeSheet>(&sheet)) {
        for (const std::string& sentence : unsuitableSentences(*unsuitable, mark)) out.add(2, sentence);
    } else if (const auto* limit = std::get_if<ModelLimitSheet>(&sheet)) {
        for (const std::string& sentence : modelLimitSentences(*limit, mark)) out.add(2, sentence);
    } else {
        out.add(2, sheetReason(sheet, mark));
    }
    return out.text();
}

namespace {

// "the largest E24 value whose least diode current stays 10 % above the
// diode's minimum" and the like: how the pick chose the value.
std::string pickWords(const Lines& out, const SupplyFirstDesign& d) {
    // The wording follows what the pick actually did, in three cases: the most margin was asked
    // for; the least dissipation was asked for but no value kept the margin, so the one with the
    // most margin was taken; or the largest value that keeps it was found.
    const std::string series = seriesName(d.request.series);
    const std::string margin = out.percent(kLeastPowerMargin);
    if (d.request.pick == ResistorPick::MostMargin) {
        return "the " + series +
               " value with the most margin: its worst corners clear the diode's limits by at least " +
               out.milliamperes(d.chosenMargin);
    }
    if (!d.marginKept) {
        return "the " + series + " value with the most margin, " + out.milliamperes(d.chosenMargin) + ": no " + series +
               " value in the window keeps its least diode current " + margin + " above the diode's minimum";
    }
    return "the largest " + series + " value whose least diode current stays " + margin +
           " above the diode's minimum, so that the diode and R1 dissipate least; its worst corners clear the "
           "diode's limits by " +
           out.milliamperes(d.chosenMargin);
}

// The cell of a table: `text` padded to `width`, or followed by one space
// when it is wider.
void cell(std::string& row, const std::string& text, std::size_t width) {
    row += text;
    // At least one space always follows, so that neighbouring cells cannot run together even when
    // one is wider than its column. The last column leaves a trailing space this way, which the
    // caller cuts off.
    row.append(text.size() < width ? width - text.size() : 1, ' ');
}

}  // namespace

std::string formatCandidatesTable(const std::vector<ResistorCandidate>& candidates, std::optional<double> chosen,
                                  bool openLoadIsCorner, char mark) {
    // No candidates give an empty string and not a lone heading.
    if (candidates.empty()) return {};
    using Row = std::array<std::string, 8>;  // the marker, then the seven columns
    // A range's ends with the digits that keep them apart, unless that takes
    // more than a column has room for: then four digits each.
    const auto range = [&](double low, double high) {
        RangeTexts texts = formatRange(low, high, mark);
        // Seven characters hold four digits with a sign and a mark, or a few digits more. Ends
        // that need eight, such as "12.34567", go back to the default digits, and the two may then
        // look the same; the width of the table is preferred to telling them apart.
        if (texts.low.size() > 7 || texts.high.size() > 7)
            texts = {formatQuantity(low, mark), formatQuantity(high, mark)};
        return texts.low + " to " + texts.high;
    };
    std::vector<Row> rows = {{"  ", "R1 ohm", "diode mA", "output V", "diode W", "R1 W", "rating", "effic."}};
    for (const ResistorCandidate& candidate : candidates) {
        const CircuitAnalysis& a = candidate.analysis;
        double most = a.zenerCurrentHighest;
        // The loaded corners might peak at 40 mA and the open load at 55 mA; the column then ends
        // at 55 when the load may be unplugged and at 40 when it may not.
        if (openLoadIsCorner) most = std::max(most, a.openLoad.mostCurrent.zenerCurrent);
        // The star marks the row whose resistance equals `chosen` exactly, so both have to come
        // from the same computed value; a rounded copy would leave the table without a mark.
        rows.push_back({chosen && *chosen == candidate.resistance ? "* " : "  ",
                        formatQuantity(candidate.resistance, mark), range(a.zenerCurrentLowest, most),
                        range(a.outputVoltageMin, a.outputVoltageMax), formatQuantity(a.zenerPowerMax, mark),
                        formatQuantity(a.r1PowerMax, mark),
                        a.r1PowerRating ? formatQuantity(*a.r1PowerRating, mark) + " W" : "none",
                        a.efficiency ? formatQuantity(100 * *a.efficiency, mark) + " %" : "none"});
    }
    // Each column as wide as its widest cell and a gap, at least as wide as
    // these, which hold the usual figures.
    std::array<std::size_t, 7> widths = {9, 17, 16, 8, 8, 8, 0};
    for (const Row& row : rows) {
        // Leaves out the last column, whose width of 0 makes cell add a single space. The usual
        // widths give 2 for the marker and 66 for six columns, 68 in all; a last cell such as
        // "12.34 %" ends at 75, or at 77 when indented by 2, which still fits in 80.
        for (std::size_t i = 0; i + 1 < widths.size(); ++i) widths[i] = std::max(widths[i], row[i + 1].size() + 1);
    }
    Lines out(mark);
    for (const Row& row : rows) {
        std::string text = row[0];
        for (std::size_t i = 0; i < widths.size(); ++i) cell(text, row[i + 1], widths[i]);
        // Removes the trailing padding. find_last_not_of always finds something here, because each
        // row ends in a column with text.
        out.add(0, text.substr(0, text.find_last_not_of(' ') + 1));
    }
    return out.text();
}

std::string formatSupplyText(const SupplyFirstDesign& d, char mark) {
    Lines out(mark);
    const RegulatorCircuit& c = d.circuit;
    const SupplyFirstRequest& r = d.request;
    out.add(0, "Supply-first design");
    // An empty window's answer is judged at the nearest standard value.
    const std::optional<double> judged = d.chosen ? d.chosen : d.nearest;
    // Opens with the answer. With an analysis the full verdict is given, for the chosen value or,
    // if the window is empty, for the nearest one; without it a single sentence tells an empty
    // window from one that merely holds no standard value.
    if (d.analysis) {
        if (!d.chosen && d.nearest) {
            out.add(2, "No R1 works; judged at the nearest " + std::string(seriesName(r.series)) + " value, " +
                           out.ohms(*d.nearest) + ", the largest that feeds the diode's minimum at the worst corner:");
        }
        verdictLines(out, c, *d.analysis);
    } else if (!d.window.feasible) {
        out.add(2, "Does not work: no R1 keeps the diode within its limits at every corner.");
    } else {
        out.add(2, std::string("Does not work with ") + seriesName(r.series) + " parts: no " + seriesName(r.series) +
                       " value lies in the window.");
    }
    out.add(2, "Supply " + out.range(c.inputVoltageMin, c.inputVoltageMax, "V") + ", nominal " +
                   out.volts(c.inputVoltageNominal) + "; output " + out.volts(r.outputVoltage) + "; load " +
                   out.range(c.loadSmallest, c.loadLargest, "mA"));
    std::string diode = "Diode " + out.range(c.zenerCurrentMin, c.zenerCurrentMax, "mA");
    if (r.zenerPower && !r.zenerCurrentMaxGiven) {
        // When the maximum current was derived from the power rating, the formula is shown with
        // its numbers: 1 W / (1.5 x 10 V) = 66.67 mA. The voltage is recomputed here for display.
        const double vzMax = heatedZenerVoltageMax(*r.zenerPower, r.outputVoltage, c.tolerances.zener, r.temperature);
        // Compares the voltage with the one that tolerance alone would give. If they differ,
        // temperature has raised the voltage, and the sentence names the hottest junction as the
        // reason.
        diode += " (the maximum from " + out.watts(*r.zenerPower) + " / (1.5 x " + out.volts(vzMax) +
                 (vzMax != r.outputVoltage * (1 + c.tolerances.zener)
                      ? "), its rating at the diode's highest voltage, at its hottest junction, with 1.5 x margin)"
                      : "), its rating at the diode's highest voltage with 1.5 x margin)");
    }
    if (r.zenerPower && r.zenerCurrentMaxGiven) diode += " (its rating " + out.watts(*r.zenerPower) + ")";
    diode += ", " + rdText(out, c) + "; ";
    if (d.resistanceGiven) {
        diode += "R1 given at +-" + out.percent(c.tolerances.resistor) +
                 (r.resistorTolerance ? "" : " (5 % unless its tolerance is given)");
    } else {
        diode += "R1 from " + std::string(seriesName(r.series)) + " at +-" + out.percent(c.tolerances.resistor);
    }
    diode += ", Uz +-" + out.percent(c.tolerances.zener);
    out.add(2, diode);
    limitsLines(out, r.outputLimits, r.loadMayBeUnplugged);
    if (c.temperature) temperatureLines(out, c, d.analysis);

    const std::string keeps =
        std::string("; it keeps the diode within its limits at every corner, over the tolerances") +
        (r.outputLimits ? ", and the output within its limits" : "");
    if (d.window.feasible) {
        // An end that is infinite counts as unbounded even without the flag. It must not be
        // printed as a number, so the text names the largest value that was searched instead.
        const bool unbounded = d.window.unboundedAbove || !std::isfinite(d.window.high);
        std::string window;
        if (unbounded) {
            window = "R1 window: from " + out.ohms(d.window.low) + " (set by " + windowBoundWords(d.window.lowSetBy) +
                     ") up, nothing bounding it above, searched up to " + out.ohms(kLargestSearched);
        } else {
            // The ends are formatted as a pair to stay distinguishable, but joined by hand and not
            // with range, because each is followed by the limit that sets it.
            const RangeTexts ends = formatRange(d.window.low, d.window.high, mark);
            window = "R1 window: " + ends.low + kJoin + "ohm (set by " + windowBoundWords(d.window.lowSetBy) + ") to " +
                     ends.high + kJoin + "ohm (set by " + windowBoundWords(d.window.highSetBy) + ")";
        }
        out.add(2, window + keeps);
    } else {
        // An end that no R1 reaches (0 ohm at the top, the largest searched at
        // the bottom) is said as such, not as a number.
        const bool topReached = d.window.high > 0;
        const bool bottomReached = d.window.low < kLargestSearched;
        // If both ends exist but cross, the window is shown with the two demands that contradict
        // each other. If an end does not exist, only the demand that no R1 can meet is named, and
        // both lines appear when both ends fail.
        if (topReached && bottomReached) {
            out.add(2, "No R1 works: the window would be " + out.range(d.window.low, d.window.high, "ohm") +
                           ", which is empty.");
            // The two ends cross: each names the corner that sets it.
            out.add(4, "R1 must be at most " + out.ohms(d.window.high) + " for " +
                           windowBoundWords(d.window.highSetBy) + ", but at least " + out.ohms(d.window.low) +
                           " for " + windowBoundWords(d.window.lowSetBy) + ".");
        } else {
            out.add(2, "No R1 works:");
            // The more helpful sentence is tried first: when the lowest supply is too small, it
            // states the voltage to exceed. supplyMinNeeded is read without a test, so it has to
            // be set whenever supplyMinTooLow is.
            if (!topReached && d.supplyMinTooLow) {
                out.add(4, "The lowest supply cannot feed the diode's minimum current through any R1: it must "
                           "exceed " +
                               out.volts(*d.supplyMinNeeded) + ".");
            } else if (!topReached) {
                out.add(4, std::string("no R1 at all keeps ") + windowBoundWords(d.window.highSetBy) + ".");
            }
            if (!bottomReached) {
                out.add(4, std::string("no R1 at all keeps ") + windowBoundWords(d.window.lowSetBy) + ".");
            }
        }
    }

    // A negative margin means that a limit is broken, and its sign is turned for the sentence:
    // -2.5 prints as "break the diode's limits by 2.5 mA".
    if (d.resistanceGiven && d.chosen) {
        out.add(2, "R1 given: " + out.ohms(*d.chosen) + ", " +
                       (d.givenInWindow ? "inside the window" : "outside the window") + "; its worst corners " +
                       (d.chosenMargin >= 0 ? "clear the diode's limits by " + out.milliamperes(d.chosenMargin)
                                            : "break the diode's limits by " + out.milliamperes(-d.chosenMargin)));
    }

    // Each remedy is meant to suffice by itself with the rest unchanged, and each is listed only
    // if one was found. The sentence about none of them closes the list when all three are absent.
    // The two ends of the supply range are set together, so only the lower one is tested.
    if (!d.window.feasible) {
        out.add(2, "Any one of these would make it work, all else kept:");
        if (d.zenerCurrentMaxNeeded) {
            std::string line = "a diode maximum current of at least " + out.milliamperes(*d.zenerCurrentMaxNeeded);
            line += d.zenerClassNeeded ? " (power class " + out.watts(*d.zenerClassNeeded) + ")"
                                       : " (beyond the common power classes up to 10 W)";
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
        // With an analysis at the nearest value, control leaves this chain and goes on to the
        // design sheet below, so that the reader sees how the best attempt fails.
        if (!d.analysis || !judged) return out.text();
    } else if (!d.chosen) {
        out.add(2, std::string("No ") + seriesName(r.series) + " value lies in the window.");
        if (d.finerSeriesWithValue) {
            std::string finer = std::string(seriesName(*d.finerSeriesWithValue)) + " has one: ";
            if (d.finerSeriesValue) {
                // A tolerance requested by the user holds for the finer series too; otherwise that
                // series brings its own.
                const double tolerance = r.resistorTolerance.value_or(seriesTolerance(*d.finerSeriesWithValue));
                finer +=
                    "it would choose " + out.ohms(*d.finerSeriesValue) + ", a +-" + out.percent(tolerance) + " part";
            } else {
                finer += "no value to choose";
            }
            out.add(4, finer);
        } else {
            out.add(4, "Neither has a finer series (up to E96); two resistors in series would.");
        }
        // Nothing was chosen, so there is no value to draw up a sheet for and the text ends with
        // the advice.
        return out.text();
    } else if (!d.resistanceGiven) {
        out.add(2, "Chosen: " + out.ohms(*d.chosen) + ", " + pickWords(out, d));
        // The table is preferred; the plain list of other values appears only when no candidates
        // were analysed. A value given by the user skips this branch, since nothing was picked.
        if (!d.candidates.empty()) {
            out.add(2, "The values in the window (diode current and output over the tolerances, worst dissipations):");
            const std::string table = formatCandidatesTable(d.candidates, d.chosen, r.loadMayBeUnplugged, mark);
            // Adds the finished table row by row to indent it by two more columns. Each row ends
            // in a line feed, so the search always finds one and `start` lands exactly on the
            // table's size after the last row.
            for (std::size_t start = 0; start < table.size();) {
                const std::size_t end = table.find('\n', start);
                out.add(2, table.substr(start, end - start));
                start = end + 1;
            }
            // The table may hold fewer rows than the window has values: 30 values with 12 rows
            // give "and 18 more values in the window".
            if (d.valuesInWindow > d.candidates.size()) {
                out.add(2,
                        "and " + std::to_string(d.valuesInWindow - d.candidates.size()) + " more values in the window");
            }
        } else if (!d.others.empty()) {
            std::string others = "Also in the window:";
            for (std::size_t i = 0; i < d.others.size(); ++i) {
                others += (i == 0 ? " " : ", ") + out.ohms(d.others[i]);
            }
            out.add(2, others);
        }
    }
    // Both are read below without a further test. This also ends the text for a feasible design
    // that comes without an analysis.
    if (!d.analysis || !judged) return out.text();
    out.add(0, std::string(d.chosen ? "Design sheet at R1 = " : "Design sheet at the nearest value, R1 = ") +
                   out.ohms(*judged));
    diodeLine(out, c, r.zenerTestCurrent.has_value());
    // The last argument is false because the remark it controls names the entries E2 and E3, which
    // belong to the design sheet and not to a supply-first request.
    circuitLines(out, c, *d.analysis, false);
    return out.text();
}

// Returns a different set of members for each kind of sheet, with currents in amperes. A computed
// sheet lists its R1, then the circuit's members, then ten for each standard resistor in the order
// E24 below, E24 above, E96 below, E96 above.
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
        // The failed value is brought to SI by the factor of its entry: an E2 of -250 mA gives
        // -0.25. The entry number has to be 1 to 8 here too.
        return {{"failedEntry", double(invalid->entry)},
                {"failedEntryValue", double{invalid->value} / kEntries[invalid->entry - 1].perSiUnit}};
    }
    if (const auto* limit = std::get_if<ModelLimitSheet>(&sheet)) {
        return {{"zenerVoltage", limit->zenerVoltage},
                {"dynamicResistance", limit->dynamicResistance},
                {"zenerReferenceCurrent", limit->referenceCurrent / 1000},
                booleanMember("zenerReferenceGiven", limit->referenceGiven),
                {"zenerReferenceCurrentLargest", limit->largestReference / 1000}};
    }
    // The last kind is fetched without a test; std::get throws std::bad_variant_access if the
    // sheet holds another one, so a new kind of sheet needs its own branch before this line.
    const auto& unsuitable = std::get<UnsuitableDiodeSheet>(sheet);
    std::optional<double> needed;
    // The single is widened to double before the division, so the result is not rounded to single
    // precision once more.
    if (unsuitable.zenerCurrentMaxNeeded) needed = double{*unsuitable.zenerCurrentMaxNeeded} / 1000;
    return {{"designCondition", unsuitable.designCondition / 1000}, {"zenerCurrentMaxNeeded", needed}};
}

std::vector<SheetMember> supplyMembers(const SupplyFirstDesign& d) {
    // The same test as in formatSupplyText, so text and members agree on whether the window has an
    // upper end. Exactly one of r1Max and r1MaxSearched then carries a value, which keeps an
    // infinity out of the members.
    const bool unbounded = d.window.unboundedAbove || !std::isfinite(d.window.high);
    // Members that would mean nothing stay empty and are not given a made-up value: r1Margin
    // without a chosen R1, marginKept when the user gave R1 and no pick took place,
    // resistanceGivenInWindow when none was given, and rdNeededIsLeast without a needed Rd.
    // Margins and currents are converted from mA to A.
    std::vector<SheetMember> m = {
        {"r1Min", d.window.low},
        {"r1Max", optionalIf(!unbounded, d.window.high)},
        {"r1MaxSearched", optionalIf(unbounded, kLargestSearched)},
        booleanMember("feasible", d.window.feasible),
        {"r1Chosen", d.chosen},
        {"r1Nearest", d.nearest},
        booleanMember("resistanceGiven", d.resistanceGiven),
        {"resistanceGivenInWindow", optionalIf(d.resistanceGiven, flag(d.givenInWindow)), MemberKind::Boolean},
        {"r1Margin", optionalIf(d.chosen.has_value(), d.chosenMargin / 1000)},
        {"marginKept", optionalIf(d.chosen.has_value() && !d.resistanceGiven, flag(d.marginKept)), MemberKind::Boolean},
        {"resistorTolerance", d.circuit.tolerances.resistor},
        {"zenerCurrentMax", d.circuit.zenerCurrentMax / 1000},
        {"valuesInWindow", double(d.valuesInWindow)},
        {"supplyMinNeeded", d.supplyMinNeeded},
        {"zenerCurrentMaxNeeded", amperes(d.zenerCurrentMaxNeeded)},
        {"zenerClassNeeded", d.zenerClassNeeded},
        {"supplyRangeMin", d.supplyRangeLow},
        {"supplyRangeMax", d.supplyRangeHigh},
        {"rdNeeded", d.rdNeeded},
        {"rdNeededIsLeast", optionalIf(d.rdNeeded.has_value(), flag(d.rdMustRise)), MemberKind::Boolean},
        {"finerSeriesValue", d.finerSeriesValue},
    };
    return m;
}
