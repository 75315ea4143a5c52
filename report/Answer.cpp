#include "report/Answer.h"

#include "calc/Captions.h"
#include "calc/ErrorText.h"
#include "calc/Exceptions.h"
#include "calc/FloatMode.h"
#include "report/DoubleText.h"
#include "report/SafeText.h"
#include "report/SheetText.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// Result texts carry the decimal mark, which --decimal-mark may set to any byte.
std::string safe(const std::string& text) { return isPlainText(text) ? text : escapeText(text); }

void appendNumber(std::string& line, double value) { line += shortestText(value); }

nlohmann::ordered_json membersObject(const std::vector<SheetMember>& members) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const SheetMember& member : members) {
        if (member.value && std::isfinite(*member.value)) {
            object[member.name] = *member.value;
        } else {
            object[member.name] = nullptr;
        }
    }
    return object;
}

void appendMembers(std::string& line, const std::vector<SheetMember>& members) {
    for (const SheetMember& member : members) {
        line += '\t';
        line += member.name;
        line += '=';
        if (member.value && std::isfinite(*member.value)) appendNumber(line, *member.value);
    }
}

const char* supplyOutcome(const SupplyFirstDesign& design) {
    if (!design.window.feasible) return "Infeasible";
    return design.chosen ? "Feasible" : "NoStandardValue";
}

void appendOptional(std::string& line, double value, bool present) {
    line += '\t';
    if (present && std::isfinite(value)) appendNumber(line, value);
}

}  // namespace

DesignAnswer designAnswer(const EntryTexts& texts, const AnswerOptions& options) {
    Calculation calculation = calculate(texts, options.decimalMark);
    DesignAnswer answer;
    answer.explained = options.explain || options.sheet;
    if (calculation.error) {
        answer.error = escapeText(errorBoxText(*calculation.error));
        answer.failedEntry = calculation.failedEntry;
        return answer;
    }
    answer.outcome = calculation.outcome;
    answer.results = std::move(calculation.results);
    answer.values = calculation.values;
    if (options.sheet || (options.explain && calculation.outcome != CalculationOutcome::Computed)) {
        DesignSheet sheet =
            computeSheet(calculation.inputs, {calculation.outcome, calculation.values}, options.analysis);
        answer.reason = sheetReason(sheet, options.decimalMark);
        if (options.sheet) answer.sheet = std::move(sheet);
    }
    return answer;
}

DesignAnswer errorOnlyAnswer(std::string_view message) {
    DesignAnswer answer;
    answer.error = escapeText(message);
    return answer;
}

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
    for (std::size_t i = 0; i < answer.results.size(); ++i) {
        text += kResultCaptions[i];
        text += ": ";
        text += safe(answer.results[i]);
        text += '\n';
    }
    if (answer.sheet) {
        text += '\n';
        text += formatSheetText(*answer.sheet, decimalMark);
    }
    return text;
}

std::string designJson(const DesignAnswer& answer) {
    nlohmann::ordered_json object;
    if (answer.error) {
        object["outcome"] = "error";
        object["error"] = *answer.error;
        return object.dump();
    }
    object["outcome"] = outcomeName(answer.outcome);
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    for (const std::string& text : answer.results) results.push_back(safe(text));
    object["results"] = std::move(results);
    if (answer.explained && answer.outcome == CalculationOutcome::Computed) {
        nlohmann::ordered_json values = nlohmann::ordered_json::object();
        values["kstab"] = double{answer.values.stabilizationFactor};
        values["inputVoltage"] = double{answer.values.inputVoltage};
        values["r1"] = double{answer.values.ballastResistance};
        values["r1Power"] = double{answer.values.ballastPower};
        object["values"] = std::move(values);
    }
    if (answer.explained && !answer.reason.empty()) object["error"] = safe(answer.reason);
    if (answer.sheet) object["sheet"] = membersObject(sheetMembers(*answer.sheet));
    return object.dump();
}

std::string designTsv(const DesignAnswer& answer) {
    std::string line;
    if (answer.error) {
        line = "error\t";
        line += *answer.error;
        return line;
    }
    line = outcomeName(answer.outcome);
    for (const std::string& text : answer.results) {
        line += '\t';
        line += safe(text);
    }
    if (answer.sheet) appendMembers(line, sheetMembers(*answer.sheet));
    return line;
}

std::string supplyJson(const SupplyFirstDesign& design) {
    nlohmann::ordered_json object;
    object["mode"] = "supply-first";
    object["outcome"] = supplyOutcome(design);
    for (const SheetMember& member : supplyMembers(design)) {
        if (member.name == "feasible") {
            object[member.name] = design.window.feasible;
        } else if (member.value && std::isfinite(*member.value)) {
            object[member.name] = *member.value;
        } else {
            object[member.name] = nullptr;
        }
        if (member.name == "r1Chosen") object["series"] = seriesName(design.request.series);
    }
    nlohmann::ordered_json others = nlohmann::ordered_json::array();
    for (double value : design.others) others.push_back(value);
    object["others"] = std::move(others);
    if (design.finerSeriesWithValue) {
        object["finerSeries"] = seriesName(*design.finerSeriesWithValue);
    } else {
        object["finerSeries"] = nullptr;
    }
    if (design.analysis) {
        std::vector<SheetMember> members = {{"ballastResistance", design.circuit.ballastResistance}};
        for (SheetMember& member : circuitMembers(design.circuit, *design.analysis)) members.push_back(member);
        object["sheet"] = membersObject(members);
    } else {
        object["sheet"] = nullptr;
    }
    return object.dump();
}

std::string supplyTsv(const SupplyFirstDesign& design, bool withSheet) {
    std::string line = supplyOutcome(design);
    appendOptional(line, design.window.low, true);
    appendOptional(line, design.window.high, true);
    appendOptional(line, design.chosen.value_or(0), design.chosen.has_value());
    if (withSheet) {
        appendMembers(line, supplyMembers(design));
        if (design.analysis) appendMembers(line, circuitMembers(design.circuit, *design.analysis));
    }
    return line;
}
