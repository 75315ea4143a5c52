/*
 * Checks the regulator design calculation against two tables, one of designs with known outcomes
 * and one of inputs whose arithmetic faults. Both tables are run through the throwing call and
 * again through the non-throwing one, so a row added to either is covered in both forms. Results
 * are compared by their bits, errors by their class and message text. The tests share the
 * floating-point unit's mode and flags, which outlive a test, so each resets the unit before
 * calculating, and those that fault or switch the mode also reset it at the end.
 */
#include "TestSupport.h"
#include "calc/FloatMode.h"
#include "calc/Regulator.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Rows are filled by position, so the order of the fields here and in RegulatorInputs decides what
// each number in the table means.
struct DesignCase {
    const char* name;
    RegulatorInputs in;  // Un, Imax, Imin, lower %, upper %, Izmax, Izmin, Rd
    CalculationOutcome outcome;
    // The NineVoltDesign figures can be checked by hand: (40 + 5) * 0.9 - (5 + 20) * 1.1 = 13, and
    // 9 * (45 - 25) / 13 = 13.846154, the expected input voltage. A row with {} expects default
    // results, so a rejected design must not leave partly computed values behind.
    RegulatorResults expected;  // Kstab, Uin, R1, P
};

// clang-format off
const std::vector<DesignCase> kDesignCases = {
    {"NineVoltDesign", {9, 20, 5, 10, 10, 40, 5, 10}, CalculationOutcome::Computed,
     {8.99999905f, 13.846154f, 138.46153f, 0.28038466f}},
    {"FivePointSixVoltDesign", {5.6f, 10, 0, 10, 15, 30, 3, 20}, CalculationOutcome::Computed,
     {4.1176467f, 7.9004145f, 116.182556f, 0.1045643f}},
    {"DiodeTooWeak", {9, 20, 0, 10, 10, 20, 5, 10}, CalculationOutcome::DiodeUnsuitable, {}},
    {"LowerDeviationOfAHundredPercent", {9, 20, 5, 100, 10, 400, 5, 10}, CalculationOutcome::DiodeUnsuitable, {}},
    {"DesignConditionExactlyZero", {9, 10, 0, 25, 50, 20, 0, 10}, CalculationOutcome::DiodeUnsuitable, {}},
    {"SwappedLoadCurrentsStillDesigned", {9, 5, 20, 10, 10, 40, 5, 10}, CalculationOutcome::Computed,
     {}},  // results checked for being non-zero below
    {"AllZero", {0, 0, 0, 0, 0, 0, 0, 0}, CalculationOutcome::InvalidInput, {}},
    {"LowerDeviationZero", {9, 20, 5, 0, 10, 40, 5, 10}, CalculationOutcome::InvalidInput, {}},
    {"UpperDeviationNegative", {9, 20, 5, 10, -1, 40, 5, 10}, CalculationOutcome::InvalidInput, {}},
    {"OutputVoltageNegativeZero", {-0.0f, 20, 5, 10, 10, 40, 5, 10}, CalculationOutcome::InvalidInput, {}},
    {"LoadCurrentMaxZero", {9, 0, 5, 10, 10, 40, 5, 10}, CalculationOutcome::InvalidInput, {}},
    {"LoadCurrentMinNegative", {9, 20, -1, 10, 10, 40, 5, 10}, CalculationOutcome::InvalidInput, {}},
    {"ZenerCurrentMinNegative", {9, 20, 5, 10, 10, 40, -1, 10}, CalculationOutcome::InvalidInput, {}},
    {"ZenerCurrentMaxZero", {9, 20, 5, 10, 10, 0, 5, 10}, CalculationOutcome::InvalidInput, {}},
    {"DynamicResistanceZero", {9, 20, 5, 10, 10, 40, 5, 0}, CalculationOutcome::InvalidInput, {}},
};
// clang-format on

TEST(CalculateRegulator, GivesTheOutcomeAndTheBitsOfEachDesign) {
    resetFloatUnit();
    for (const DesignCase& row : kDesignCases) {
        SCOPED_TRACE(row.name);
        const RegulatorDesign design = calculateRegulator(row.in);
        EXPECT_EQ(design.outcome, row.outcome);
        // The name is a char pointer, so it is wrapped in a string to compare text rather than
        // addresses. Renaming the row without changing this line would send it to the bit
        // comparisons below, against its empty expected results.
        if (std::string(row.name) == "SwappedLoadCurrentsStillDesigned") {
            EXPECT_GT(design.results.ballastResistance, 0.0f);
            continue;
        }
        // Equal bits are stricter than equal floats: a result one rounding step away fails, and so
        // does -0.0 where 0.0 is expected. The hex text makes such a difference readable in the
        // failure message.
        EXPECT_EQ(hexBits(bitsOf(design.results.stabilizationFactor)),
                  hexBits(bitsOf(row.expected.stabilizationFactor)));
        EXPECT_EQ(hexBits(bitsOf(design.results.inputVoltage)), hexBits(bitsOf(row.expected.inputVoltage)));
        EXPECT_EQ(hexBits(bitsOf(design.results.ballastResistance)), hexBits(bitsOf(row.expected.ballastResistance)));
        EXPECT_EQ(hexBits(bitsOf(design.results.ballastPower)), hexBits(bitsOf(row.expected.ballastPower)));
    }
}

TEST(CalculateRegulator, NegativeZeroPassesTheAtLeastZeroChecks) {
    resetFloatUnit();
    // The two negative zeros are the minimum load and minimum Zener currents. They compare equal
    // to zero and so meet an at-least-zero check, whereas OutputVoltageNegativeZero is rejected in
    // the table above because that voltage must exceed zero.
    const RegulatorDesign design = calculateRegulator({9, 20, -0.0f, 10, 10, 40, -0.0f, 10});
    EXPECT_EQ(design.outcome, CalculationOutcome::Computed);
}

struct FaultCase {
    const char* name;
    RegulatorInputs in;
    // Written as errorRaisedBy returns it, "Class: message". The class must end at the first
    // colon, because a later test cuts the text there to choose the expected fault flag.
    const char* error;
};

// Designs whose arithmetic leaves the single range or divides by nothing.
// clang-format off
const std::vector<FaultCase> kFaultCases = {
    // The design condition itself exceeds the single range.
    {"DesignConditionOverflows", {9, 1, 3e38f, 10, 10, 3e38f, 0, 10}, "EOverflow: Floating point overflow"},
    // A huge input voltage: Un * F / D beyond the single range.
    {"InputVoltageOverflows", {3e38f, 20, 5, 10, 10, 40, 5, 10}, "EOverflow: Floating point overflow"},
    // Deviations so small that both fractions vanish: R1 = 0 and the voltage
    // across it is 0, so its power is 0 / 0.
    {"PowerOfAVanishedResistorIsInvalid", {9, 20, 5, 1e-45f, 1e-45f, 40, 5, 10},
     "EInvalidOp: Invalid floating point operation"},
    // Only the lower fraction vanishes and R1 rounds to 0 while a voltage
    // remains across it: the power divides by zero.
    {"PowerOfAVanishedResistorDividesByZero", {1e-40f, 1e9f, 0, 1e-45f, 1e-7f, 1000000064.0f, 0, 10},
     "EZeroDivide: Floating point division by zero"},
};
// clang-format on

TEST(CalculateRegulator, RaisesTheErrorOfTheFirstFaultingStep) {
    for (const FaultCase& row : kFaultCases) {
        // Reset for each row, since every row here ends in a fault and the next must not inherit
        // its state.
        resetFloatUnit();
        // errorRaisedBy returns an empty string when nothing is thrown, so a row that fails to
        // raise its error is reported as a mismatch.
        EXPECT_EQ(errorRaisedBy([&] { calculateRegulator(row.in); }), row.error) << row.name;
    }
    resetFloatUnit();
}

// The answer without the exception: the same design for every row, and for
// every fault the flag of the error calculateRegulator raises, that error's
// message, and the unit left as the error leaves it.
TEST(TryCalculateRegulator, GivesWhatCalculateRegulatorGives) {
    resetFloatUnit();
    for (const DesignCase& row : kDesignCases) {
        SCOPED_TRACE(row.name);
        const RegulatorDesign design = calculateRegulator(row.in);
        const RegulatorAttempt attempt = tryCalculateRegulator(row.in);
        // Rejected input and an unsuitable diode still yield a design, with the reason in its
        // outcome; only an arithmetic fault leaves it empty. The assertion ends the test on
        // failure, which keeps the dereferences below from reaching an empty optional.
        ASSERT_TRUE(attempt.design.has_value());
        EXPECT_EQ(attempt.fault, 0);
        // Comparing with the other call rather than the table also covers every result of
        // SwappedLoadCurrentsStillDesigned, for which the table holds no figures.
        EXPECT_EQ(attempt.design->outcome, design.outcome);
        EXPECT_EQ(hexBits(bitsOf(attempt.design->results.stabilizationFactor)),
                  hexBits(bitsOf(design.results.stabilizationFactor)));
        EXPECT_EQ(hexBits(bitsOf(attempt.design->results.inputVoltage)), hexBits(bitsOf(design.results.inputVoltage)));
        EXPECT_EQ(hexBits(bitsOf(attempt.design->results.ballastResistance)),
                  hexBits(bitsOf(design.results.ballastResistance)));
        EXPECT_EQ(hexBits(bitsOf(attempt.design->results.ballastPower)), hexBits(bitsOf(design.results.ballastPower)));
    }
    for (const FaultCase& row : kFaultCases) {
        SCOPED_TRACE(row.name);
        resetFloatUnit();
        const RegulatorAttempt attempt = tryCalculateRegulator(row.in);
        EXPECT_FALSE(attempt.design.has_value());
        const std::string error = row.error;
        const std::string className = error.substr(0, error.find(':'));
        // "EOverflow: Floating point overflow" gives the class "EOverflow" and so kFaultOverflow.
        // Any class not named here falls through to kFaultInvalid, so a row with a new error class
        // needs its own branch.
        const std::uint16_t expectedFault = className == "EOverflow"     ? kFaultOverflow
                                            : className == "EZeroDivide" ? kFaultZeroDivide
                                                                         : kFaultInvalid;
        EXPECT_EQ(attempt.fault, expectedFault);
        EXPECT_EQ(className + ": " + floatFaultMessage(attempt.fault), error);
        // These checks and the next calculation must follow the attempt without a reset between
        // them, as a reset would hide a flag or mode that the attempt left behind.
        EXPECT_EQ(floatFlags() & kErrorFaultFlags, 0) << "a fault flag left pending";
        EXPECT_EQ(currentFloatMode(), programFloatMode);
        const RegulatorAttempt next = tryCalculateRegulator({9, 20, 5, 10, 10, 40, 5, 10});
        ASSERT_TRUE(next.design.has_value());
        EXPECT_EQ(hexBits(bitsOf(next.design->results.inputVoltage)), hexBits(bitsOf(13.846154f)));
    }
    resetFloatUnit();
}

// Which error a set of raised flags gives under each mode's enabled faults.
TEST(EnabledFloatFault, FollowsTheModeAndTheErrorsOrder) {
    struct Row {
        FloatControlWord mode;
        std::uint16_t flags;
        std::uint16_t fault;
    };
    // When several flags are raised, invalid comes before zero divide, and zero divide before
    // overflow. A stack fault counts as invalid, while underflow, inexact and denormal give no
    // error.
    const Row rows[] = {
        {programFloatMode, kFaultOverflow | kFaultInexact, kFaultOverflow},
        {programFloatMode, kFaultZeroDivide | kFaultOverflow, kFaultZeroDivide},
        {programFloatMode, kFaultInvalid | kFaultZeroDivide | kFaultOverflow, kFaultInvalid},
        {programFloatMode, kFaultStack, kFaultInvalid},
        {programFloatMode, kFaultUnderflow | kFaultInexact | kFaultDenormal, 0},
        {conversionFloatMode, kFaultInvalid | kFaultZeroDivide | kFaultOverflow | kFaultStack, 0},
    };
    for (const Row& row : rows) {
        // enabledFloatFault receives only the flags and takes the mode from the unit, so the row's
        // mode has to be loaded first.
        loadFloatMode(row.mode);
        EXPECT_EQ(enabledFloatFault(row.flags), row.fault) << "mode " << row.mode << ", flags " << row.flags;
    }
    // The last row leaves conversionFloatMode loaded, under which the faults listed there go
    // unreported; later tests need the program's mode back.
    resetFloatUnit();
    EXPECT_STREQ(floatFaultMessage(kFaultInexact), "");
}

TEST(CalculateRegulator, StartsCleanAfterAFault) {
    resetFloatUnit();
    // Only the output voltage differs from the 9 V design, which needs 13.846154 V at the input.
    // Scaled to 3e38 that is about 4.6e38, above the largest single of about 3.4e38, so the call
    // overflows. The returned error text is ignored because only the state afterwards matters.
    errorRaisedBy([] { calculateRegulator({3e38f, 20, 5, 10, 10, 40, 5, 10}); });
    resetFloatUnit();
    const RegulatorDesign design = calculateRegulator({9, 20, 5, 10, 10, 40, 5, 10});
    EXPECT_EQ(design.outcome, CalculationOutcome::Computed);
    EXPECT_EQ(hexBits(bitsOf(design.results.inputVoltage)), hexBits(bitsOf(13.846154f)));
}

}  // namespace
