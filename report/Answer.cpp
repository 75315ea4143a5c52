/*
 * Turns finished designs into plain text, JSON and tab-separated answers. designAnswer runs the
 * calculation and gathers error, outcome, results, reason and sheet in a DesignAnswer, which
 * designText, designJson and designTsv then only format. supplyJson and supplyTsv do the
 * formatting for a SupplyFirstDesign that is already computed. JSON is built with JsonWriter from
 * the inside out: a nested object is finished as a string and then put whole into its parent.
 * Tab-separated answers grow by appending fields to one line. The JSON and tab-separated answers
 * are returned without a line end.
 */
#include "report/Answer.h"

#include "calc/Captions.h"
#include "calc/ErrorText.h"
#include "calc/Exceptions.h"
#include "calc/FloatMode.h"
#include "report/DoubleText.h"
#include "report/SafeText.h"
#include "report/SheetText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

void appendNumber(std::string& line, double value) { appendShortestText(line, value); }

// A JSON object or array written in order: strings escaped by nlohmann,
// numbers as the tab-separated answer writes them (shortestText: 130 -> "130",
// not nlohmann's "130.0"), a number that is not finite as null.
class JsonWriter {
public:
    // Anything other than '{' is closed with ']', so only '{' and '[' may be passed.
    explicit JsonWriter(char open) : close_(open == '{' ? '}' : ']') { text_ += open; }

    // Must be followed by exactly one value, and in an object each value needs its key first;
    // nothing here checks either. keyed_ is set last because separate() clears it.
    JsonWriter& key(const char* name) {
        separate();
        appendString(name);
        text_ += ':';
        keyed_ = true;
        return *this;
    }
    JsonWriter& string(std::string_view text) {
        separate();
        appendString(text);
        return *this;
    }
    JsonWriter& number(std::optional<double> value) {
        separate();
        if (value && std::isfinite(*value)) {
            appendShortestText(text_, *value);
        } else {
            // JSON has no spelling for infinity or NaN. A missing value ends here too, which is
            // what null() relies on.
            text_ += "null";
        }
        return *this;
    }
    JsonWriter& boolean(bool value) {
        separate();
        text_ += value ? "true" : "false";
        return *this;
    }
    JsonWriter& null() { return number(std::nullopt); }
    // An object or array finished with done().
    JsonWriter& json(const std::string& text) {
        // The text goes in unescaped and unchecked, so it must be one complete JSON value.
        separate();
        text_ += text;
        return *this;
    }
    // Moves the text out, so the writer must not be used again afterwards.
    std::string done() {
        text_ += close_;
        return std::move(text_);
    }

private:
    // Runs before each key and each value and decides on the comma. For
    // key("a").number(1).key("b").number(2), the first key finds empty_ set and the numbers find
    // keyed_ set, so only the second key writes a comma: {"a":1,"b":2}. In an array no key is ever
    // set, so each element after the first gets one.
    void separate() {
        if (!keyed_ && !empty_) text_ += ',';
        keyed_ = false;
        empty_ = false;
    }
    // dump() adds the quotes as well as the escapes. It throws on text that is not valid UTF-8, so
    // callers must pass valid UTF-8.
    void appendString(std::string_view text) { text_ += nlohmann::json(std::string(text)).dump(); }

    std::string text_;
    char close_;
    bool empty_ = true;   // nothing written yet
    bool keyed_ = false;  // a key written, its value not yet
};

void member(JsonWriter& object, const SheetMember& member) {
    object.key(member.name);
    // A Boolean member carries its truth as a number, nonzero being true. One without a value
    // falls through to number() and becomes null, so the key is written in either case.
    if (member.kind == MemberKind::Boolean && member.value) {
        object.boolean(*member.value != 0);
    } else {
        object.number(member.value);
    }
}

std::string membersObject(const std::vector<SheetMember>& members) {
    JsonWriter object('{');
    for (const SheetMember& m : members) member(object, m);
    return object.done();
}

// Compares characters, not pointers: equal names held in different places need not share an
// address.
bool named(const SheetMember& member, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(),
                       [&](const char* name) { return std::strcmp(name, member.name) == 0; });
}

// Each member as a name=value field, but those named in `skip`.
void appendMembers(std::string& line, const std::vector<SheetMember>& members,
                   std::initializer_list<const char*> skip = {}) {
    for (const SheetMember& member : members) {
        if (named(member, skip)) continue;
        line += '\t';
        line += member.name;
        line += '=';
        // Name and '=' are on the line by now, so a missing or non-finite value leaves "name=" and
        // the number of fields does not depend on the values.
        if (!member.value || !std::isfinite(*member.value)) continue;
        if (member.kind == MemberKind::Boolean) {
            line += *member.value != 0 ? "true" : "false";
        } else {
            appendNumber(line, *member.value);
        }
    }
}

// [{"name":...,"corner":...,"by":...,"limit":...}], by and limit in SI units.
std::string itemsArray(const std::vector<VerdictItem>& items) {
    JsonWriter array('[');
    for (const VerdictItem& item : items) {
        JsonWriter object('{');
        object.key("name").string(failureName(item.what));
        object.key("corner").string(cornerName(item.corner));
        object.key("by").number(verdictItemSi(item.what, item.by));
        object.key("limit").number(verdictItemSi(item.what, item.limit));
        // An item without an ambient has no such key, rather than a null. The tab-separated list
        // of appendVerdict does not carry the ambient at all.
        if (item.ambient) object.key("ambient").number(*item.ambient);
        array.json(object.done());
    }
    return array.done();
}

// {"works":...,"failures":[...],"warnings":[...],"loadRegulation":..., ...}
std::string verdictJson(const Verdict& verdict) {
    JsonWriter object('{');
    const std::vector<SheetMember> members = verdictMembers(verdict);
    // The first entry of verdictMembers is written ahead of the two lists, and the loop below
    // starts at 1. The list must therefore never be empty, and its first entry must stay the one
    // for "works".
    member(object, members.front());
    object.key("failures").json(itemsArray(verdict.failures));
    object.key("warnings").json(itemsArray(verdict.warnings));
    for (std::size_t i = 1; i < members.size(); ++i) member(object, members[i]);
    return object.done();
}

// The verdict as tab-separated fields: works=..., failures= and warnings=
// each a comma-separated list of name:corner:by:limit (SI units), then the
// rest of verdictMembers but those the sheet's members of the same name
// hold already (`sheetHolds`), so that no name comes twice on a line.
void appendVerdict(std::string& line, const Verdict& verdict, std::initializer_list<const char*> sheetHolds) {
    const std::vector<SheetMember> members = verdictMembers(verdict);
    appendMembers(line, {members.front()});
    // Two items come out as failures=a:b:1:2,c:d:3:4, and an empty list as "failures=" with
    // nothing after it. The separators are not escaped, so the names must hold no comma, colon or
    // tab.
    const auto items = [&line](const char* name, const std::vector<VerdictItem>& list) {
        line += '\t';
        line += name;
        line += '=';
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0) line += ',';
            line += failureName(list[i].what);
            line += ':';
            line += cornerName(list[i].corner);
            line += ':';
            appendNumber(line, verdictItemSi(list[i].what, list[i].by));
            line += ':';
            appendNumber(line, verdictItemSi(list[i].what, list[i].limit));
        }
    };
    items("failures", verdict.failures);
    items("warnings", verdict.warnings);
    // Takes up after the first entry, written above. sheetHolds filters only these remaining
    // members, not works, failures or warnings.
    appendMembers(line, std::vector<SheetMember>(members.begin() + 1, members.end()), sheetHolds);
}

// The pointer leads into the sheet passed in and is valid only while that sheet lives and keeps
// its content. It is null when the sheet holds something other than a ComputedSheet; the callers
// then leave the verdict out.
const CircuitAnalysis* computedAnalysis(const DesignSheet& sheet) {
    const auto* computed = std::get_if<ComputedSheet>(&sheet);
    return computed ? &computed->analysis : nullptr;
}

const char* supplyOutcome(const SupplyFirstDesign& design) {
    // The window decides first: an infeasible one gives "Infeasible" even if a value is chosen.
    // "NoStandardValue" means that a window exists but nothing was chosen for it.
    if (!design.window.feasible) return "Infeasible";
    return design.chosen ? "Feasible" : "NoStandardValue";
}

void appendOptional(std::string& line, double value, bool present) {
    // The tab is written even without a value, so that later columns keep their places.
    line += '\t';
    if (present && std::isfinite(value)) appendNumber(line, value);
}

}  // namespace

DesignAnswer designAnswer(const EntryTexts& texts, const AnswerOptions& options) {
    Calculation calculation = calculate(texts, options.decimalMark);
    DesignAnswer answer;
    // A sheet counts as explained too, so designJson adds the values and the reason under either
    // option.
    answer.explained = options.explain || options.sheet;
    if (calculation.error) {
        // Escaped once here, and the formatters do not call escapeText on it again. designJson and
        // designTsv test error before anything else, so the outcome left at its default on this
        // path is not read by them.
        answer.error = escapeText(errorBoxText(*calculation.error));
        answer.failedEntry = calculation.failedEntry;
        return answer;
    }
    answer.outcome = calculation.outcome;
    // Nothing below reads the results from calculation, so they can be moved. Its inputs, outcome
    // and values are still needed for the sheet.
    answer.results = std::move(calculation.results);
    answer.values = calculation.values;
    // The sheet is computed when it is asked for, or when explain needs the reason why a design
    // was not computed. In the second case only the reason is kept. With explain alone and a
    // computed design, the reason stays empty.
    if (options.sheet || (options.explain && calculation.outcome != CalculationOutcome::Computed)) {
        DesignSheet sheet =
            computeSheet(calculation.inputs, {calculation.outcome, calculation.values}, options.analysis);
        // Must come before the move into the answer below, which leaves this sheet without usable
        // content.
        answer.reason = sheetReason(sheet, options.decimalMark);
        if (options.sheet) answer.sheet = std::move(sheet);
    }
    return answer;
}

// Makes an answer from a message alone. failedEntry stays unset, so designJson writes no "entry"
// key for it.
DesignAnswer errorOnlyAnswer(std::string_view message) {
    DesignAnswer answer;
    answer.error = escapeText(message);
    return answer;
}

// answer.error is not written here, so a caller has to show an error itself.
std::string designText(const DesignAnswer& answer, char decimalMark) {
    std::string text;
    if (answer.outcome == CalculationOutcome::InvalidInput) {
        text += kMessageCheckInput;
        text += '\n';
    } else if (answer.outcome == CalculationOutcome::DiodeUnsuitable) {
        text += kMessageChangeDiode;
        text += '\n';
        text += kMessageChangeDiodeMore;
        text += '\n';
    }
    // The same index picks the caption, so results must never hold more texts than kResultCaptions
    // has entries. Without results the loop writes nothing.
    for (std::size_t i = 0; i < answer.results.size(); ++i) {
        text += kResultCaptions[i];
        text += ": ";
        // Result texts carry the decimal mark, which --decimal-mark may set to any byte.
        appendEscapedText(answer.results[i], text);
        text += '\n';
    }
    if (answer.sheet) {
        text += '\n';
        text += formatSheetText(*answer.sheet, decimalMark);
    }
    return text;
}

std::string designJson(const DesignAnswer& answer) {
    JsonWriter object('{');
    if (answer.error) {
        object.key("outcome").string("error");
        // Entries are counted from 1 in the answer: index 0 is written as 1.
        if (answer.failedEntry) object.key("entry").number(double(answer.failedEntry->index + 1));
        object.key("error").string(*answer.error);
        return object.done();
    }
    object.key("outcome").string(outcomeName(answer.outcome));
    JsonWriter results('[');
    // Two escapes follow each other: escapeText deals with a decimal mark that may be any byte,
    // then string() adds JSON's own. A backslash from the first is doubled by the second, so a
    // JSON reader gets the escapeText form back.
    for (const std::string& text : answer.results) results.string(escapeText(text));
    object.key("results").json(results.done());
    if (answer.explained && answer.outcome == CalculationOutcome::Computed) {
        JsonWriter values('{');
        values.key("kstab").number(double{answer.values.stabilizationFactor});
        values.key("inputVoltage").number(double{answer.values.inputVoltage});
        values.key("r1").number(double{answer.values.ballastResistance});
        values.key("r1Power").number(double{answer.values.ballastPower});
        object.key("values").json(values.done());
    }
    // This key also appears beside outcomes other than "error", so a reader must tell a failed
    // calculation by "outcome", not by the presence of "error".
    if (answer.explained && !answer.reason.empty()) object.key("error").string(escapeText(answer.reason));
    if (answer.sheet) {
        // A sheet without an analysis has no "verdict" key here, whereas supplyJson writes null in
        // such a case.
        if (const CircuitAnalysis* analysis = computedAnalysis(*answer.sheet)) {
            object.key("verdict").json(verdictJson(analysis->verdict));
        }
        object.key("sheet").json(membersObject(sheetMembers(*answer.sheet)));
    }
    return object.done();
}

std::string designTsv(const DesignAnswer& answer) {
    std::string line;
    if (answer.error) {
        line = "error\t";
        line += *answer.error;
        return line;
    }
    // A sheet's line is about 3.5 KB: one allocation instead of a doubling series.
    if (answer.sheet) line.reserve(4096);
    line = outcomeName(answer.outcome);
    for (const std::string& text : answer.results) {
        line += '\t';
        appendEscapedText(text, line);
    }
    if (answer.sheet) {
        if (const CircuitAnalysis* analysis = computedAnalysis(*answer.sheet)) {
            // The names listed here are left to the sheet's members below. A name added to both
            // verdictMembers and sheetMembers must be added to this list too, or it stands twice
            // on the line.
            appendVerdict(line, analysis->verdict, {"efficiency", "rdShare"});
        }
        appendMembers(line, sheetMembers(*answer.sheet));
    }
    return line;
}

namespace {

// One heated corner: {"corner":...,"ambient":...,"coefficient":...,
// "junction":...,"zenerVoltage":...,"zenerCurrent":...,"power":...}, SI units
// but C for temperatures and V/K for TC; the junction null on runaway.
std::string heatedCornerJson(const HeatedCornerOf& c) {
    JsonWriter object('{');
    object.key("corner").string(cornerName(c.corner));
    object.key("ambient").number(c.at.ambient);
    // Held in mV/K and written in V/K: 2.5 becomes 0.0025. The current below is likewise scaled
    // from mA to A.
    object.key("coefficient").number(c.at.coefficient / 1000);
    if (std::isfinite(c.at.heated.junctionTemperature)) {
        object.key("junction").number(c.at.heated.junctionTemperature);
    } else {
        object.key("junction").null();
    }
    object.key("zenerVoltage").number(c.at.heated.zenerVoltage);
    object.key("zenerCurrent").number(c.at.heated.point.zenerCurrent / 1000);
    object.key("power").number(c.at.heated.power);
    return object.done();
}

// The temperature object of a supply-first design with a temperature: the
// ambient range and whether it was given, RthJA and TC with their sources
// (null when not given), the heated corners, the derated rating at the
// highest ambient, and the output's range with and without temperature.
std::string temperatureJson(const DiodeTemperature& t, const CircuitAnalysis& a, std::optional<double> rating) {
    JsonWriter object('{');
    object.key("ambientMin").number(t.ambientLow);
    object.key("ambientMax").number(t.ambientHigh);
    object.key("ambientGiven").boolean(t.ambientGiven);
    object.key("testTemperature").number(t.testTemperature);
    object.key("rthJa").number(t.thermalResistance);
    // number() has already turned a missing resistance into null. The source is a text and needs
    // its own test, so that none is named for a value that was not given.
    if (t.thermalResistance) {
        object.key("rthJaSource").string(t.thermalResistanceSource);
    } else {
        object.key("rthJaSource").null();
    }
    if (t.coefficient) {
        object.key("coefficientMin").number(t.coefficient->low / 1000);
        object.key("coefficientMax").number(t.coefficient->high / 1000);
        object.key("coefficientSource").string(t.coefficientSource);
    } else {
        object.key("coefficientMin").null();
        object.key("coefficientMax").null();
        object.key("coefficientSource").null();
    }
    // Without a temperature analysis the keys from "leastCurrent" to "selfHeatingShift" are
    // absent, not null. "ratingAtAmbientMax" after the block is written in both cases.
    if (a.temperature) {
        const TemperatureAnalysis& h = *a.temperature;
        object.key("leastCurrent").json(heatedCornerJson(h.leastCurrent));
        object.key("mostCurrent").json(heatedCornerJson(h.mostCurrent));
        object.key("hottest").json(heatedCornerJson(h.hottest));
        if (std::isfinite(h.junctionHighest)) {
            object.key("junctionHighest").number(h.junctionHighest);
        } else {
            object.key("junctionHighest").null();
        }
        if (h.runaway) {
            object.key("runaway").json(heatedCornerJson(*h.runaway));
        } else {
            object.key("runaway").null();
        }
        // This pair comes from the circuit's own analysis; the pairs after it come from the
        // temperature analysis, at the test temperature and at either end of the ambient range.
        object.key("outputVoltageMin").number(a.outputVoltageMin);
        object.key("outputVoltageMax").number(a.outputVoltageMax);
        object.key("outputVoltageMinAtTest").number(h.outputAtTestMin);
        object.key("outputVoltageMaxAtTest").number(h.outputAtTestMax);
        object.key("outputVoltageMinAtAmbientMin").number(h.outputAtAmbientLowMin);
        object.key("outputVoltageMaxAtAmbientMin").number(h.outputAtAmbientLowMax);
        object.key("outputVoltageMinAtAmbientMax").number(h.outputAtAmbientHighMin);
        object.key("outputVoltageMaxAtAmbientMax").number(h.outputAtAmbientHighMax);
        object.key("selfHeatingShift").number(h.selfHeatingShift);
    }
    object.key("ratingAtAmbientMax").number(rating);
    return object.done();
}

}  // namespace

std::string supplyJson(const SupplyFirstDesign& design) {
    JsonWriter object('{');
    object.key("mode").string("supply-first");
    object.key("outcome").string(supplyOutcome(design));
    for (const SheetMember& m : supplyMembers(design)) {
        member(object, m);
        // The series follows directly after the value it belongs to. It hangs on the member's
        // name: if supplyMembers no longer listed "r1Chosen", the series would vanish without an
        // error.
        if (std::strcmp(m.name, "r1Chosen") == 0) object.key("series").string(seriesName(design.request.series));
    }
    object.key("pick").string(pickName(design.request.pick));
    if (design.request.outputLimits) {
        JsonWriter limits('{');
        limits.key("min").number(design.request.outputLimits->min);
        limits.key("max").number(design.request.outputLimits->max);
        object.key("outputLimits").json(limits.done());
    } else {
        object.key("outputLimits").null();
    }
    object.key("loadMayBeUnplugged").boolean(design.request.loadMayBeUnplugged);
    object.key("r1MinSetBy").string(windowBoundName(design.window.lowSetBy));
    object.key("r1MaxSetBy").string(windowBoundName(design.window.highSetBy));
    JsonWriter others('[');
    for (double value : design.others) others.number(value);
    object.key("others").json(others.done());
    if (design.finerSeriesWithValue) {
        object.key("finerSeries").string(seriesName(*design.finerSeriesWithValue));
    } else {
        object.key("finerSeries").null();
    }
    JsonWriter candidates('[');
    for (const ResistorCandidate& candidate : design.candidates) {
        const CircuitAnalysis& a = candidate.analysis;
        double most = a.zenerCurrentHighest;
        // With a load that may be unplugged, the open-load current counts as well: 20 mA loaded
        // and 35 mA open give 35, written below as 0.035.
        if (design.request.loadMayBeUnplugged) most = std::max(most, a.openLoad.mostCurrent.zenerCurrent);
        JsonWriter row('{');
        row.key("resistance").number(candidate.resistance);
        // An exact comparison of doubles: chosen must hold the very value of the candidate. One
        // that was rounded or worked out anew would mark no row.
        row.key("chosen").boolean(design.chosen && *design.chosen == candidate.resistance);
        row.key("margin").number(candidate.margin / 1000);
        row.key("zenerCurrentLowest").number(a.zenerCurrentLowest / 1000);
        row.key("zenerCurrentHighest").number(most / 1000);
        row.key("outputVoltageMin").number(a.outputVoltageMin);
        row.key("outputVoltageMax").number(a.outputVoltageMax);
        row.key("zenerPowerMax").number(a.zenerPowerMax);
        row.key("r1Power").number(a.r1PowerMax);
        row.key("r1PowerRating").number(a.r1PowerRating);
        row.key("efficiency").number(a.efficiency);
        row.key("works").boolean(a.verdict.works);
        candidates.json(row.done());
    }
    object.key("candidates").json(candidates.done());
    if (design.analysis) {
        object.key("verdict").json(verdictJson(design.analysis->verdict));
        // "temperature" is left out when the circuit has none or there is no analysis, while
        // "verdict" and "sheet" are written as null without an analysis.
        if (design.circuit.temperature) {
            object.key("temperature").json(temperatureJson(*design.circuit.temperature, *design.analysis,
                                                              design.circuit.zenerPowerRating));
        }
        std::vector<SheetMember> members = {{"ballastResistance", design.circuit.ballastResistance}};
        for (SheetMember& m : circuitMembers(design.circuit, *design.analysis)) members.push_back(m);
        object.key("sheet").json(membersObject(members));
    } else {
        object.key("verdict").null();
        object.key("sheet").null();
    }
    return object.done();
}

std::string supplyTsv(const SupplyFirstDesign& design, bool withSheet) {
    std::string line = supplyOutcome(design);
    // The line begins with four fields, with or without the sheet: outcome, lower bound, upper
    // bound, chosen value. A window from 100 without an upper bound and a chosen 120 give
    // "Feasible", 100, an empty field and 120.
    appendOptional(line, design.window.low, true);
    appendOptional(line, design.window.high, !design.window.unboundedAbove);
    // The 0 only stands in for a missing value and never reaches the line, since the flag is then
    // false.
    appendOptional(line, design.chosen.value_or(0), design.chosen.has_value());
    if (withSheet) {
        appendMembers(line, supplyMembers(design));
        line += "\tpick=";
        line += pickName(design.request.pick);
        line += "\tr1MinSetBy=";
        line += windowBoundName(design.window.lowSetBy);
        line += "\tr1MaxSetBy=";
        line += windowBoundName(design.window.highSetBy);
        // Without an analysis the line ends after r1MaxSetBy, so the number of fields under
        // withSheet is not fixed and readers must go by the names.
        if (design.analysis) {
            appendVerdict(line, design.analysis->verdict, {"efficiency"});
            // R1's tolerance is a supply-first member already.
            appendMembers(line, circuitMembers(design.circuit, *design.analysis), {"resistorTolerance"});
        }
    }
    return line;
}
