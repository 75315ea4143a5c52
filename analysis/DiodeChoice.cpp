/*
 * Picks a Zener diode by trying the catalogue's parts one after another against a single request
 * and ranking the designs that work. Each part passes through a fit test, the derivation of its
 * figures, the design and a verdict, and where it drops out a counter is raised, so the totals
 * account for each part looked at. The requested output and limits are fixed before the loop,
 * because each part then writes its own voltage and ratings into a copy of the ranges. Ranking
 * comes last, and the reason given to each row depends on the sorted order.
 */
#include "analysis/DiodeChoice.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// The reason a fitting part whose figures could not be made is skipped: the
// first of its row's gaps that the rules do not fill, else the derating.
SkipReason skipReasonOf(const ZenerPart& part) {
    for (const DesignGap gap : designGaps(part)) {
        switch (gap) {
        case DesignGap::TestCurrent: return SkipReason::NoTestCurrent;
        case DesignGap::DynamicImpedance: return SkipReason::NoImpedance;
        case DesignGap::MaximumCurrent: return SkipReason::NoMaximumCurrent;
        // These gaps leave only the switch, so the loop goes on to the next gap; a row with no
        // other kind ends at NoDerating.
        case DesignGap::NominalVoltage:
        case DesignGap::MinimumVoltage:
        case DesignGap::MaximumVoltage:
        case DesignGap::KneeCurrent: break;
        }
    }
    return SkipReason::NoDerating;
}

// The worst-case figures of a design that works, at its chosen value.
DiodeChoiceRow rowOf(const ZenerPart& part, SupplyFirstDesign design) {
    // Both optionals are dereferenced unchecked: the caller must have seen that chosen and
    // analysis hold values.
    const CircuitAnalysis& analysis = *design.analysis;
    DiodeChoiceRow row{&part, {}, *design.chosen, 0, 0, 0, 0, 0, 0, 0, design.chosenMargin, RankReason::OnlyOne};
    row.currentLow = analysis.zenerCurrentLowest;
    row.currentHigh = analysis.zenerCurrentHighest;
    if (design.request.loadMayBeUnplugged) {
        row.currentHigh = std::max(row.currentHigh, analysis.openLoad.mostCurrent.zenerCurrent);
    }
    row.outputLow = analysis.outputVoltageMin;
    row.outputHigh = analysis.outputVoltageMax;
    row.zenerPower = analysis.zenerPowerMax;
    row.resistorPower = analysis.r1PowerMax;
    row.totalPower = row.zenerPower + row.resistorPower;
    // The move comes last because analysis refers into design, and the figures above are read
    // through it.
    row.design = std::move(design);
    return row;
}

}  // namespace

const char* skipReasonWords(SkipReason reason) {
    switch (reason) {
    case SkipReason::NoTestCurrent: return "no IzT";
    case SkipReason::NoImpedance: return "no ZzT";
    case SkipReason::NoMaximumCurrent: return "no IzM nor Ptot";
    case SkipReason::NoDerating: return "no derating for the ambient";
    }
    return "";
}

bool fitsOutput(const ZenerPart& part, double output, const std::optional<OutputLimits>& limits) {
    if (!part.vzMin || !part.vzMax) return false;
    if (limits) {
        // The slack is relative and taken from the absolute value, so it widens the range whatever
        // the limit's sign: at 4.845 V it is about 0.000000005 V.
        const double slackLow = kFitSlack * std::abs(limits->min);
        const double slackHigh = kFitSlack * std::abs(limits->max);
        return limits->min - slackLow <= *part.vzMin && *part.vzMax <= limits->max + slackHigh;
    }
    return *part.vzMin <= output && output <= *part.vzMax;
}

std::optional<OutputLimits> fixedOutputLimits(const SupplyRanges& ranges) {
    // An explicit range wins over a tolerance when both are set.
    if (ranges.outputRange) return ranges.outputRange;
    if (ranges.outputTolerance) {
        const double fraction = *ranges.outputTolerance / 100;
        return OutputLimits{ranges.output * (1 - fraction), ranges.output * (1 + fraction)};
    }
    return std::nullopt;
}

void applyDiodeFigures(const DiodeFigures& figures, SupplyRanges& ranges) {
    ranges.output = figures.output;
    ranges.zenerTolerance = 100 * figures.zenerTolerance;
    ranges.zenerTestCurrent = figures.testCurrent;
    ranges.zenerCurrentMin = figures.currentMin;
    // Izmax from the rating is left for the request to derive from it, so
    // that the sheet says where it came from; IzM is given beside it.
    ranges.zenerCurrentMax.reset();
    if (figures.maximumSetBy == MaximumLimit::MaximumCurrent) ranges.zenerCurrentMax = figures.currentMax;
    ranges.zenerPower = figures.ratedPower;
    ranges.temperature = figures.temperature;
    ranges.rd = figures.rd;
    ranges.rdMin = figures.rdMin;
    ranges.rdBelow = figures.rdBelow;
    ranges.kneeImpedanceGiven = figures.kneeImpedanceGiven;
}

DiodeChoice chooseDiode(const DiodeChoiceRequest& request) {
    DiodeChoice choice;
    if (request.ambientGiven) {
        choice.ambientLow = request.ambientLow;
        choice.ambientHigh = request.ambientHigh;
    }
    const std::vector<std::string_view> known = catalogueSeries();
    for (const std::string& name : request.series) {
        const bool found =
            std::any_of(known.begin(), known.end(), [&](std::string_view series) { return sameWithoutCase(series, name); });
        // One unknown name ends the whole choice, even beside known ones, before any part is
        // counted.
        if (!found) {
            std::string names;
            for (const std::string_view series : known) names += (names.empty() ? "" : ", ") + std::string(series);
            choice.problem = "no series '" + name + "' in the catalogue; the series are " + names;
            return choice;
        }
    }
    const std::optional<OutputLimits> limits = fixedOutputLimits(request.ranges);
    SupplyRanges base = request.ranges;
    base.outputTolerance.reset();
    // Limits left as a tolerance would follow each part's own voltage. With 5 V +-5 % asked, the
    // range stays 4.75 .. 5.25 V; about a 5.1 V part it would become 4.845 .. 5.355 V.
    base.outputRange = limits;
    base.givenResistance.reset();

    // One counter for each SkipReason, indexed by the enumerator's value; a new reason needs a
    // larger size here.
    std::vector<std::size_t> skipped(4, 0);
    for (const ZenerPart& part : allParts()) {
        const bool asked = request.series.empty() ||
                           std::any_of(request.series.begin(), request.series.end(),
                                       [&](const std::string& name) { return sameWithoutCase(part.series, name); });
        if (!asked) continue;
        ++choice.partsLooked;
        // Step 1: the fit.
        if (!fitsOutput(part, request.ranges.output, limits)) continue;
        ++choice.fitting;
        // Step 2: the figures.
        const DiodeFigures figures = diodeFigures(fromPart(part), request.ambientLow, request.ambientHigh, request.ambientGiven);
        // Parts skipped here never reach tried, so fitting equals tried plus the skipped counts.
        if (!figures.problem.empty()) {
            ++skipped[static_cast<std::size_t>(skipReasonOf(part))];
            continue;
        }
        // Step 3: the design --diode makes.
        SupplyRanges ranges = base;
        applyDiodeFigures(figures, ranges);
        SupplyFirstRequest supplyRequest = fromRanges(ranges);
        supplyRequest.candidatesWanted = false;
        // Counted before the request is checked, so tried equals refused, noWindow,
        // noStandardValue, verdictFails and the working rows added together.
        ++choice.tried;
        if (!supplyRequestProblem(supplyRequest).empty()) {
            ++choice.refused;
            continue;
        }
        SupplyFirstDesign design = designFromSupply(supplyRequest);
        // Step 4: works or not.
        if (!design.window.feasible) {
            ++choice.noWindow;
        } else if (!design.chosen || !design.analysis) {
            ++choice.noStandardValue;
        } else if (!design.analysis->verdict.works) {
            ++choice.verdictFails;
        } else {
            // The row keeps a pointer to part, so the catalogue's storage must outlive the result.
            choice.works.push_back(rowOf(part, std::move(design)));
        }
    }
    for (std::size_t reason = 0; reason < skipped.size(); ++reason) {
        if (skipped[reason] != 0) choice.skipped.push_back({static_cast<SkipReason>(reason), skipped[reason]});
    }

    // The ranking; stable, so that the catalogue's order breaks the last tie.
    std::stable_sort(choice.works.begin(), choice.works.end(), [](const DiodeChoiceRow& a, const DiodeChoiceRow& b) {
        // Powers are compared exactly, so margin counts only when the totals are equal to the last
        // bit.
        if (a.totalPower != b.totalPower) return a.totalPower < b.totalPower;
        return a.margin > b.margin;
    });
    for (std::size_t i = 0; i < choice.works.size(); ++i) {
        DiodeChoiceRow& row = choice.works[i];
        // Tested before the last-row case, since a single row is also the last.
        if (choice.works.size() == 1) {
            row.reason = RankReason::OnlyOne;
        } else if (i + 1 == choice.works.size()) {
            row.reason = RankReason::Last;
        } else {
            const DiodeChoiceRow& next = choice.works[i + 1];
            // Mirrors the sort's comparison against the row below. Totals of 0.2986, 0.3207,
            // 0.3207 and 0.3291 W, the middle two with equal margins, give LessDissipation,
            // CatalogueOrder, LessDissipation and Last.
            row.reason = row.totalPower < next.totalPower ? RankReason::LessDissipation
                         : row.margin > next.margin       ? RankReason::MoreMargin
                                                          : RankReason::CatalogueOrder;
        }
    }
    return choice;
}
