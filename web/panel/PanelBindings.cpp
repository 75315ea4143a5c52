// The design panel's calls into the program, through embind: the design sheet,
// the plot and the netlist of the window's eight entries, and the
// supply-first design of the panel's own form. Each answers with the same
// texts and bytes as voltira-calc does for the same values:
//   panelDesignJson("9\n20\n5\n10\n10\n40\n5\n10")  (the entries a line each)
//     -> sheet: voltira-calc --sheet 9 20 5 10 10 40 5 10 from "Design sheet" on,
//        svg:   the file of --plot,   netlist: the file of --spice
//   panelSupplyFirstJson(21.6, 26.4, 12, ...)
//     -> text: voltira-calc --supply 21.6:26.4 --output 12 ... (standard output)
//
// The page calls these only when the window's code is not waiting in an error
// box: from its "voltira-click" and "voltira-ready" listeners and the panel's
// own form.

#include "analysis/SupplyFirst.h"
#include "calc/Design.h"
#include "calc/FloatMode.h"
#include "platform/DecimalMark.h"
#include "report/Answer.h"
#include "report/Netlist.h"
#include "report/Plot.h"
#include "report/SheetText.h"

#include <emscripten/bind.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

// What the panel shows for the window's entries. `error` is the error box's
// text when an entry is not a number or a value leaves the floating-point
// range; then nothing else is set. `svg` and `netlist` are empty unless the
// design is computed.
struct PanelDesign {
    std::string outcome;  // "Computed", "InvalidInput", "DiodeUnsuitable" or "error"
    std::string error;
    std::string sheet;
    std::string svg;
    std::string netlist;
};

// The supply-first form's values, in the units of its captions: V, mA, ohm.
// `series` is "E12", "E24" or "E96".
struct SupplyForm {
    double supplyMin = 0;
    double supplyMax = 0;
    double output = 0;
    double loadMin = 0;
    double loadMax = 0;
    double zenerCurrentMin = 0;
    double zenerCurrentMax = 0;
    double rd = 0;
    std::string series;
};

// The supply-first answer: `problem` says what is wrong with the form's
// values (then `text` is empty), in voltira-calc's words for the same values.
struct SupplyAnswer {
    std::string problem;
    std::string text;
};

PanelDesign panelDesign(const std::vector<std::string>& texts) {
    PanelDesign panel;
    if (texts.size() != 8) {
        panel.outcome = "error";
        panel.error = "the panel needs the eight entries E1 .. E8";
        return panel;
    }
    EntryTexts entryTexts;
    std::copy(texts.begin(), texts.end(), entryTexts.begin());

    resetFloatUnit();
    const char mark = loadDecimalMark();
    AnswerOptions options;
    options.sheet = true;
    options.decimalMark = mark;
    const DesignAnswer answer = designAnswer(entryTexts, options);
    if (answer.error) {
        panel.outcome = "error";
        panel.error = *answer.error;
        return panel;
    }
    panel.outcome = outcomeName(answer.outcome);
    if (!answer.sheet) return panel;
    // voltira-calc --sheet prints the sheet after the four results and a blank line.
    panel.sheet = formatSheetText(*answer.sheet, mark);
    if (const auto* computed = std::get_if<ComputedSheet>(&*answer.sheet)) {
        panel.svg = plotSvg(computed->circuit, computed->analysis, mark);
        // The title voltira-calc gives the netlist: its name and the entries.
        std::string title = "voltira-calc";
        for (const std::string& text : texts) title += " " + text;
        panel.netlist = spiceNetlist(computed->circuit, title);
    }
    return panel;
}

SupplyAnswer panelSupplyFirst(const SupplyForm& form) {
    SupplyAnswer answer;
    const std::optional<ResistorSeries> series = seriesFromName(form.series);
    if (!series) {
        answer.problem = "the resistor series is E12, E24 or E96";
        return answer;
    }
    // The ends of each range in either order, as --supply MIN:MAX and --load MIN:MAX take them.
    SupplyRanges ranges;
    ranges.supply = SupplyVoltage::between(form.supplyMin, form.supplyMax);
    ranges.output = form.output;
    ranges.loadEnd = form.loadMin;
    ranges.loadOtherEnd = form.loadMax;
    ranges.zenerCurrentMin = form.zenerCurrentMin;
    ranges.zenerCurrentMax = form.zenerCurrentMax;
    ranges.rd = form.rd;
    ranges.series = *series;
    const SupplyFirstRequest request = fromRanges(ranges);
    answer.problem = supplyRequestProblem(request);
    if (!answer.problem.empty()) return answer;

    resetFloatUnit();
    answer.text = formatSupplyText(designFromSupply(request), loadDecimalMark());
    return answer;
}

// The answers as JSON text, their fields named as the structs', for the page
// to parse: strings and numbers are the only values that cross.
//   panelDesignJson("9\n20\n5\n10\n10\n40\n5\n10") -> {"outcome":"Computed","error":"","sheet":"Design sheet\n...",...}
std::string panelDesignJson(const std::string& entryLines) {
    std::vector<std::string> texts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = entryLines.find('\n', start);
        texts.push_back(entryLines.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const PanelDesign panel = panelDesign(texts);
    nlohmann::json object;
    object["outcome"] = panel.outcome;
    object["error"] = panel.error;
    object["sheet"] = panel.sheet;
    object["svg"] = panel.svg;
    object["netlist"] = panel.netlist;
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string panelSupplyFirstJson(double supplyMin, double supplyMax, double output, double loadMin, double loadMax,
                                 double zenerCurrentMin, double zenerCurrentMax, double rd, const std::string& series) {
    const SupplyAnswer answer = panelSupplyFirst(
        SupplyForm{supplyMin, supplyMax, output, loadMin, loadMax, zenerCurrentMin, zenerCurrentMax, rd, series});
    nlohmann::json object;
    object["problem"] = answer.problem;
    object["text"] = answer.text;
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

EMSCRIPTEN_BINDINGS(voltira_panel) {
    emscripten::function("panelDesignJson", &panelDesignJson);
    emscripten::function("panelSupplyFirstJson", &panelSupplyFirstJson);
}
