/*
 * Computes the expected answer for a regulator design from eight single values or from their
 * texts. Texts are read first, in order, and the first unreadable one ends the work. The formulas
 * then run step by step through Evaluation, which rounds each operation to extended precision and
 * each named value to single. A fault travels as an exception from the failing operation to
 * calculateRegulatorOracle, which turns it into an answer, so no later step can hide it.
 */
#include "RegulatorOracle.h"

#include "EntryOracle.h"

namespace oracle {

namespace {

// Thrown inside the evaluation and caught in calculateRegulatorOracle; it does not leave this
// code.
struct FaultRaised {
    Fault fault;
};

// Extended operations that stop the calculation at the first fault.
class Evaluation {
public:
    Real add(const Real& a, const Real& b) { return apply(extendedAdd, a, b); }
    Real sub(const Real& a, const Real& b) { return apply(extendedSub, a, b); }
    Real mul(const Real& a, const Real& b) { return apply(extendedMul, a, b); }
    Real div(const Real& a, const Real& b) { return apply(extendedDiv, a, b); }

    // A second rounding with its own fault check: a value that fits the extended range can still
    // overflow here.
    Real single(const Real& value) {
        Real stored(kSingleFormat.precision);
        check(storeSingle(stored, value));
        return stored;
    }

private:
    using Operation = Fault (*)(Real&, const Real&, const Real&);

    static Real apply(Operation operation, const Real& a, const Real& b) {
        Real result(kExtendedFormat.precision);
        check(operation(result, a, b));
        return result;
    }

    static void check(Fault fault) {
        if (fault != Fault::None) {
            throw FaultRaised{fault};
        }
    }
};

// NaN is ruled out first because mpfr_sgn returns 0 for it, which atLeastZero would accept. A
// negative zero counts as zero in both tests.
bool greaterThanZero(const Real& value) { return !mpfr_nan_p(value.get()) && mpfr_sgn(value.get()) > 0; }
bool atLeastZero(const Real& value) { return !mpfr_nan_p(value.get()) && mpfr_sgn(value.get()) >= 0; }

Answer zeroResults(AnswerKind outcome) {
    Answer answer;
    answer.kind = outcome;
    answer.values.assign(4, describeSingle(0));
    return answer;
}

Answer faultAnswer(Fault fault) {
    switch (fault) {
    case Fault::Overflow: return errorAnswer(AnswerKind::EOverflow, kOverflowMessage);
    case Fault::ZeroDivide: return errorAnswer(AnswerKind::EZeroDivide, kZeroDivideMessage);
    case Fault::InvalidOp: return errorAnswer(AnswerKind::EInvalidOp, kInvalidOpMessage);
    case Fault::None: break;
    }
    // Reached only for Fault::None, which check() does not throw.
    return errorAnswer(AnswerKind::OtherError, "no fault");
}

Answer evaluate(const OracleInputs& inputs) {
    const Real& outputVoltage = inputs[0];
    const Real& loadCurrentMax = inputs[1];
    const Real& loadCurrentMin = inputs[2];
    const Real& deviationLower = inputs[3];
    const Real& deviationUpper = inputs[4];
    const Real& zenerCurrentMax = inputs[5];
    const Real& zenerCurrentMin = inputs[6];
    const Real& dynamicResistance = inputs[7];

    // Step 1: range checks in their fixed order.
    if (!greaterThanZero(deviationLower) || !greaterThanZero(deviationUpper) || !greaterThanZero(outputVoltage) ||
        !greaterThanZero(loadCurrentMax) || !atLeastZero(loadCurrentMin) || !atLeastZero(zenerCurrentMin) ||
        !greaterThanZero(zenerCurrentMax) || !greaterThanZero(dynamicResistance)) {
        return zeroResults(AnswerKind::InvalidInput);
    }

    static const Real percent = singleFromDecimal("0.01");
    const Real one = extendedFromInteger(1);
    const Real thousand = extendedFromInteger(1000);
    Evaluation x;

    // Step 2: deviation fractions.
    const Real a = x.single(x.mul(percent, deviationLower));
    const Real b = x.single(x.mul(percent, deviationUpper));

    // Step 3: design condition.
    const Real lowInputCurrent = x.mul(x.sub(one, a), x.add(zenerCurrentMax, loadCurrentMin));
    const Real highInputCurrent = x.mul(x.add(one, b), x.add(zenerCurrentMin, loadCurrentMax));
    const Real d = x.single(x.sub(lowInputCurrent, highInputCurrent));
    // Must come before the division by D. A zero or negative D is a regular answer, not a fault.
    if (!greaterThanZero(d)) {
        return zeroResults(AnswerKind::DiodeUnsuitable);
    }

    // Step 4: current window, left to right.
    const Real f = x.single(x.sub(x.sub(x.add(zenerCurrentMax, loadCurrentMin), zenerCurrentMin), loadCurrentMax));

    // Step 5: input voltage.
    const Real inputVoltage = x.single(x.div(x.mul(outputVoltage, f), d));

    // Step 6: ballast resistor.
    const Real m = x.single(x.mul(x.mul(x.add(a, b), inputVoltage), thousand));
    const Real ballastResistance = x.single(x.div(m, f));

    // Step 7: power in R1 at the highest input.
    const Real ur = x.single(x.sub(x.mul(x.add(one, b), inputVoltage), outputVoltage));
    // If both fractions have rounded to 0, R1 is 0 and the input voltage equals Un, which makes
    // this 0 / 0. With R1 at 0 and a nonzero voltage across it, the fault is a division by zero.
    const Real ballastPower = x.single(x.div(x.mul(ur, ur), ballastResistance));

    // Step 8: stabilisation factor, one division of two extended products.
    const Real numerator = x.mul(ballastResistance, outputVoltage);
    const Real denominator = x.mul(dynamicResistance, inputVoltage);
    const Real stabilizationFactor = x.single(x.div(numerator, denominator));

    Answer answer;
    answer.kind = AnswerKind::Computed;
    for (const Real* result : {&stabilizationFactor, &inputVoltage, &ballastResistance, &ballastPower}) {
        answer.values.push_back(describeSingle(singleBits(*result)));
    }
    return answer;
}

}  // namespace

Answer calculateRegulatorOracle(const OracleInputs& inputs) {
    // Declared outside the try block, so it stays in force through the whole evaluation and the
    // handling of a fault.
    ExponentRangeScope extendedRange(kExtendedFormat);
    try {
        return evaluate(inputs);
    } catch (const FaultRaised& raised) {
        return faultAnswer(raised.fault);
    }
}

Answer designOracle(const std::array<std::string_view, 8>& texts, char mark) {
    OracleInputs inputs{Real(kSingleFormat.precision), Real(kSingleFormat.precision), Real(kSingleFormat.precision),
                        Real(kSingleFormat.precision), Real(kSingleFormat.precision), Real(kSingleFormat.precision),
                        Real(kSingleFormat.precision), Real(kSingleFormat.precision)};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EntryReading reading = readEntryOracle(texts[i], mark);
        // Range checks wait until all texts are read, so an unreadable eighth entry wins over a
        // negative first one.
        if (reading.answer.isError()) {
            return reading.answer;
        }
        inputs[i] = reading.single;
    }
    return calculateRegulatorOracle(inputs);
}

}  // namespace oracle
