#include "Design.h"

#include "Numbers.h"
#include "ResultText.h"

namespace {
constexpr int kResultPrecision = 7;
}

RegulatorInputs readInputs(const EntryTexts& texts) {
    RegulatorInputs in{};
    in.outputVoltage = readEntry(texts[0]);
    in.loadCurrentMax = readEntry(texts[1]);
    in.loadCurrentMin = readEntry(texts[2]);
    in.inputDeviationLower = readEntry(texts[3]);
    in.inputDeviationUpper = readEntry(texts[4]);
    in.zenerCurrentMax = readEntry(texts[5]);
    in.zenerCurrentMin = readEntry(texts[6]);
    in.zenerDynamicResistance = readEntry(texts[7]);
    return in;
}

ResultTexts formatResults(const RegulatorResults& results) {
    return {formatSingleResultText(results.stabilizationFactor, kResultPrecision, 0),
            formatSingleResultText(results.inputVoltage, kResultPrecision, 0),
            formatSingleResultText(results.ballastResistance, kResultPrecision, 0),
            formatSingleResultText(results.ballastPower, kResultPrecision, 2)};
}

void appendResults(const RegulatorResults& results, char separator, std::string& out) {
    out += separator;
    appendSingleResultText(results.stabilizationFactor, kResultPrecision, 0, out);
    out += separator;
    appendSingleResultText(results.inputVoltage, kResultPrecision, 0, out);
    out += separator;
    appendSingleResultText(results.ballastResistance, kResultPrecision, 0, out);
    out += separator;
    appendSingleResultText(results.ballastPower, kResultPrecision, 2, out);
}

DesignTexts designFromTexts(const EntryTexts& texts) {
    const RegulatorDesign design = calculateRegulator(readInputs(texts));
    return {design.outcome, formatResults(design.results)};
}

const char* outcomeName(CalculationOutcome outcome) {
    switch (outcome) {
        case CalculationOutcome::Computed: return "Computed";
        case CalculationOutcome::InvalidInput: return "InvalidInput";
        case CalculationOutcome::DiodeUnsuitable: return "DiodeUnsuitable";
    }
    return "";
}
