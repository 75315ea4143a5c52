#include "calc/Design.h"

#include "calc/Exceptions.h"
#include "calc/Numbers.h"
#include "calc/ResultText.h"

namespace {
constexpr int kResultPrecision = 7;
}

RegulatorInputs readInputs(const EntryTexts& texts, char decimalMark) {
    RegulatorInputs in{};
    in.outputVoltage = readEntry(texts[0], decimalMark);
    in.loadCurrentMax = readEntry(texts[1], decimalMark);
    in.loadCurrentMin = readEntry(texts[2], decimalMark);
    in.inputDeviationLower = readEntry(texts[3], decimalMark);
    in.inputDeviationUpper = readEntry(texts[4], decimalMark);
    in.zenerCurrentMax = readEntry(texts[5], decimalMark);
    in.zenerCurrentMin = readEntry(texts[6], decimalMark);
    in.zenerDynamicResistance = readEntry(texts[7], decimalMark);
    return in;
}

ResultTexts formatResults(const RegulatorResults& results, char decimalMark) {
    return {formatSingleResultText(results.stabilizationFactor, kResultPrecision, 0, decimalMark),
            formatSingleResultText(results.inputVoltage, kResultPrecision, 0, decimalMark),
            formatSingleResultText(results.ballastResistance, kResultPrecision, 0, decimalMark),
            formatSingleResultText(results.ballastPower, kResultPrecision, 2, decimalMark)};
}

// Keeps its own copy of formatResults' order and decimals (0, 0, 0, 2), so a change to one must be
// made in the other or the two outputs disagree.
void appendResults(const RegulatorResults& results, char separator, char decimalMark, std::string& out) {
    out += separator;
    appendSingleResultText(results.stabilizationFactor, kResultPrecision, 0, decimalMark, out);
    out += separator;
    appendSingleResultText(results.inputVoltage, kResultPrecision, 0, decimalMark, out);
    out += separator;
    appendSingleResultText(results.ballastResistance, kResultPrecision, 0, decimalMark, out);
    out += separator;
    appendSingleResultText(results.ballastPower, kResultPrecision, 2, decimalMark, out);
}

Calculation calculate(const EntryTexts& texts, char decimalMark) {
    Calculation calculation;
    // The entry being read, until all are.
    std::size_t entry = 0;
    try {
        float* const fields[] = {&calculation.inputs.outputVoltage,       &calculation.inputs.loadCurrentMax,
                                 &calculation.inputs.loadCurrentMin,      &calculation.inputs.inputDeviationLower,
                                 &calculation.inputs.inputDeviationUpper, &calculation.inputs.zenerCurrentMax,
                                 &calculation.inputs.zenerCurrentMin,     &calculation.inputs.zenerDynamicResistance};
        for (; entry < texts.size(); ++entry) *fields[entry] = readEntry(texts[entry], decimalMark);
        const RegulatorDesign design = calculateRegulator(calculation.inputs);
        calculation.outcome = design.outcome;
        calculation.values = design.results;
        calculation.results = formatResults(design.results, decimalMark);
    } catch (const Exception& error) {
        // No reset of the unit here: the error was raised with the unit
        // already restored (FloatMode.h).
        calculation.error = error.message();
        calculation.fault = std::current_exception();
        if (entry < texts.size()) {
            calculation.failedEntry =
                Calculation::FailedEntry{entry, dynamic_cast<const EConvertError*>(&error) != nullptr};
        }
    }
    return calculation;
}

DesignTexts designFromTexts(const EntryTexts& texts, char decimalMark) {
    Calculation calculation = calculate(texts, decimalMark);
    if (calculation.fault) std::rethrow_exception(calculation.fault);
    return {calculation.outcome, std::move(calculation.results)};
}

const char* outcomeName(CalculationOutcome outcome) {
    switch (outcome) {
    case CalculationOutcome::Computed: return "Computed";
    case CalculationOutcome::InvalidInput: return "InvalidInput";
    case CalculationOutcome::DiodeUnsuitable: return "DiodeUnsuitable";
    }
    // Reached only by a value outside the three enumerators.
    return "";
}
