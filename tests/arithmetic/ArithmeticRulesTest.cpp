// The x87 unit's rules, as measured on the hardware, written down case by
// case; every extended arithmetic built here must follow them. On x86 both
// arithmetics run them; elsewhere the software one alone, so that the rules
// hold where there is no unit to compare with.

#include "UnitRunner.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Short names that keep the rows of the rule table readable, so that D | P stands for a denormal
// operand with an inexact result. flagNames relies on these six flags filling the lowest bits in
// this same order.
constexpr std::uint16_t I = kFaultInvalid;
constexpr std::uint16_t D = kFaultDenormal;
constexpr std::uint16_t Z = kFaultZeroDivide;
constexpr std::uint16_t O = kFaultOverflow;
constexpr std::uint16_t U = kFaultUnderflow;
constexpr std::uint16_t P = kFaultInexact;

// Control words: the program's precision and rounding, then others.
constexpr FloatControlWord kNearest64 = 0x133F;
// Bits 10 and 11 choose the rounding: 0 nearest, 1 down, 2 up, 3 toward zero. Bits 8 and 9 choose
// the precision, where 3 means 64 bits. So 0x173F combines 0x0300 with 0x0400. The low 0x3F masks
// all six exceptions, so an operation delivers its masked result and sets flags instead of
// trapping.
constexpr FloatControlWord kDown64 = 0x173F;
constexpr FloatControlWord kUp64 = 0x1B3F;
// One third shows the difference from rounding to nearest: its significand ends in ...AAAA here
// and in ...AAAB there, both inexact.
constexpr FloatControlWord kTowardZero64 = 0x1F3F;
// Precision field 2, for a 53-bit significand. The field narrows the significand only, while the
// exponent keeps its full range. This is why the smallest normal can still appear as a result at
// this setting.
constexpr FloatControlWord kNearest53 = 0x123F;
// Precision field 0, for 24 bits. Multiplying the largest value by one overflows here, because its
// 64 set bits round up to the next power of two, beyond the largest exponent.
constexpr FloatControlWord kNearest24 = 0x103F;

// The first number is the significand with its leading 1 written out in bit 63, the second the
// sign bit above a 15-bit exponent biased by 0x3FFF. One is therefore 1.0 times 2 to the power 0.
constexpr ExtendedBits kOne{0x8000000000000000u, 0x3FFF};
constexpr ExtendedBits kTwo{0x8000000000000000u, 0x4000};
// The top bits 11 mean 1.5, and exponent 0x4000 means a factor of two, which makes 3.
constexpr ExtendedBits kThree{0xC000000000000000u, 0x4000};
constexpr ExtendedBits kHalf{0x8000000000000000u, 0x3FFE};
constexpr ExtendedBits kZero{0, 0};
// The sign is bit 15 of the second number, so a negative zero differs from zero in that bit alone.
constexpr ExtendedBits kNegativeZero{0, 0x8000};
// The highest exponent with nothing but the leading bit set. Any further significand bit would
// make it a NaN, and a cleared leading bit an encoding the unit refuses.
constexpr ExtendedBits kInfinity{0x8000000000000000u, 0x7FFF};
constexpr ExtendedBits kNegativeInfinity{0x8000000000000000u, 0xFFFF};
// What the unit gives for an invalid operation that has no NaN to pass on: sign set, quiet bit 62
// set, payload zero.
constexpr ExtendedBits kDefaultNaN{0xC000000000000000u, 0xFFFF};
// Exponent field 0 is read with the same scale as field 1, so this is 2 to the power -16445. At 24
// bits of precision, neighbouring denormals lie 2 to the power 40 of these steps apart, so the sum
// of two of them rounds to zero.
constexpr ExtendedBits kSmallestDenormal{1, 0};
// One step below kSmallestNormal. At 24 bits its 63 set bits round up to exactly that value, which
// then no longer counts as tiny.
constexpr ExtendedBits kLargestDenormal{0x7FFFFFFFFFFFFFFFu, 0};
constexpr ExtendedBits kSmallestNormal{0x8000000000000000u, 0x0001};
constexpr ExtendedBits kLargest{0xFFFFFFFFFFFFFFFFu, 0x7FFE};
constexpr ExtendedBits kNegativeLargest{0xFFFFFFFFFFFFFFFFu, 0xFFFE};
// Exponent field 0 with the leading bit set anyway. As field 0 scales like field 1, its value
// equals kSmallestNormal. An addition returns it in that normal form, with the denormal flag
// raised.
constexpr ExtendedBits kPseudoDenormal{0x8000000000000000u, 0};
// A non-zero exponent without the leading bit. The unit treats this as an invalid operand, and the
// default NaN results even when the other operand is a quiet NaN.
constexpr ExtendedBits kUnnormal{0x4000000000000000u, 0x3FFF};

// Sets bits 63 and 62 and adds the payload below them, so the payload has to stay under 2 to the
// power 62. Larger payloads make larger significands, which decides between two NaNs in the table.
constexpr ExtendedBits quietNaN(std::uint64_t payload, bool negative = false) {
    return {0xC000000000000000u | payload, static_cast<std::uint16_t>(negative ? 0xFFFF : 0x7FFF)};
}
// Bit 62 stays clear, which is what makes the NaN signalling. The payload must not be zero, since
// that would be the encoding of infinity, and must not reach bit 62. Making it quiet sets that bit
// and keeps the rest, so signallingNaN(2, true) turns into quietNaN(2, true).
constexpr ExtendedBits signallingNaN(std::uint64_t payload, bool negative = false) {
    return {0x8000000000000000u | payload, static_cast<std::uint16_t>(negative ? 0xFFFF : 0x7FFF)};
}

struct Rule {
    const char* name;
    Operation operation;
    // Two extended operands and an integer. Operations on one operand leave the second at zero.
    // FromSingle takes the raw bits of the single from the integer, and FromInteger takes the
    // number itself.
    Operands operands;
    FloatControlWord control;
    // Extended results put the significand here and the sign with the exponent in extra. A stored
    // single, a comparison and a classification leave this at zero and answer in extra.
    std::uint64_t value;  // Outcome::value and Outcome::extra as runOperation gives them
    std::uint32_t extra;
    // The exact set expected, so a flag too many fails a rule just as a missing one does.
    std::uint16_t flags;
};

// An extended result as the two words of an Outcome.
constexpr std::uint64_t sig(ExtendedBits bits) { return bits.significand; }
constexpr std::uint32_t se(ExtendedBits bits) { return bits.signExponent; }

// clang-format off
const std::vector<Rule> kRules = {
    {"OnePlusTwoIsExact", Operation::Add, {kOne, kTwo, 0}, kNearest64, 0xC000000000000000u, 0x4000, 0},
    {"OneThirdRoundsUpAndIsInexact", Operation::Divide, {kOne, kThree, 0}, kNearest64, 0xAAAAAAAAAAAAAAABu, 0x3FFD, P},
    {"OneThirdTowardZero", Operation::Divide, {kOne, kThree, 0}, kTowardZero64, 0xAAAAAAAAAAAAAAAAu, 0x3FFD, P},

    // Two NaNs: the larger significand wins whatever its sign; on equal
    // significands the positive one.
    {"NaNWithTheLargerSignificand", Operation::Add, {quietNaN(1), quietNaN(2, true), 0}, kNearest64,
     sig(quietNaN(2, true)), se(quietNaN(2, true)), 0},
    {"EqualNaNsGiveThePositive", Operation::Add, {quietNaN(5, true), quietNaN(5), 0}, kNearest64, sig(quietNaN(5)),
     se(quietNaN(5)), 0},
    {"EqualNaNsGiveThePositiveInEitherOrder", Operation::Divide, {quietNaN(5), quietNaN(5, true), 0}, kNearest64,
     sig(quietNaN(5)), se(quietNaN(5)), 0},
    {"QuietNaNBeatsASignallingOneWithALargerPayload", Operation::Add, {quietNaN(1), signallingNaN(2, true), 0},
     kNearest64, sig(quietNaN(1)), se(quietNaN(1)), I},
    {"TwoSignallingNaNsGiveTheLargerMadeQuiet", Operation::Multiply, {signallingNaN(1), signallingNaN(2, true), 0},
     kNearest64, sig(quietNaN(2, true)), se(quietNaN(2, true)), I},
    {"SubtractionKeepsTheSignOfANaN", Operation::Subtract, {kOne, quietNaN(2, true), 0}, kNearest64,
     sig(quietNaN(2, true)), se(quietNaN(2, true)), 0},

    // The default NaN is negative.
    {"InfinityMinusInfinity", Operation::Subtract, {kInfinity, kInfinity, 0}, kNearest64, sig(kDefaultNaN),
     se(kDefaultNaN), I},
    {"ZeroTimesInfinity", Operation::Multiply, {kZero, kInfinity, 0}, kNearest64, sig(kDefaultNaN), se(kDefaultNaN), I},
    {"ZeroOverZero", Operation::Divide, {kZero, kZero, 0}, kNearest64, sig(kDefaultNaN), se(kDefaultNaN), I},
    {"InfinityOverInfinity", Operation::Divide, {kInfinity, kNegativeInfinity, 0}, kNearest64, sig(kDefaultNaN),
     se(kDefaultNaN), I},

    // Division by zero: only a finite non-zero dividend, and no denormal flag.
    {"OneOverZero", Operation::Divide, {kOne, kZero, 0}, kNearest64, sig(kInfinity), se(kInfinity), Z},
    {"OneOverNegativeZero", Operation::Divide, {kOne, kNegativeZero, 0}, kNearest64, sig(kNegativeInfinity),
     se(kNegativeInfinity), Z},
    {"DenormalOverZeroRaisesNoDenormalFlag", Operation::Divide, {kSmallestDenormal, kZero, 0}, kNearest64,
     sig(kInfinity), se(kInfinity), Z},
    {"InfinityOverZeroIsNoFault", Operation::Divide, {kInfinity, kZero, 0}, kNearest64, sig(kInfinity), se(kInfinity), 0},
    {"NaNOverZeroIsNoFault", Operation::Divide, {quietNaN(1), kZero, 0}, kNearest64, sig(quietNaN(1)), se(quietNaN(1)), 0},

    // The denormal flag: for a denormal operand whose value is used, even
    // when the result is exact, zero or infinite; not beside a NaN.
    {"DenormalPlusOne", Operation::Add, {kSmallestDenormal, kOne, 0}, kNearest64, sig(kOne), se(kOne), D | P},
    {"DenormalPlusQuietNaN", Operation::Add, {kSmallestDenormal, quietNaN(1), 0}, kNearest64, sig(quietNaN(1)),
     se(quietNaN(1)), 0},
    {"DenormalTimesZero", Operation::Multiply, {kSmallestDenormal, kZero, 0}, kNearest64, 0, 0, D},
    {"DenormalTimesInfinity", Operation::Multiply, {kSmallestDenormal, kInfinity, 0}, kNearest64, sig(kInfinity),
     se(kInfinity), D},
    {"ZeroOverDenormal", Operation::Divide, {kZero, kSmallestDenormal, 0}, kNearest64, 0, 0, D},
    {"PseudoDenormalIsReadAsTheSmallestNormal", Operation::Add, {kPseudoDenormal, kZero, 0}, kNearest64,
     sig(kSmallestNormal), se(kSmallestNormal), D},
    {"TwoDenormalsAddExactly", Operation::Add, {kSmallestDenormal, kSmallestDenormal, 0}, kNearest64, 2, 0, D},

    // Encodings the unit refuses: invalid, and the default NaN even beside a NaN.
    {"UnnormalPlusOne", Operation::Add, {kUnnormal, kOne, 0}, kNearest64, sig(kDefaultNaN), se(kDefaultNaN), I},
    {"UnnormalPlusQuietNaN", Operation::Add, {kUnnormal, quietNaN(1), 0}, kNearest64, sig(kDefaultNaN),
     se(kDefaultNaN), I},
    {"PseudoInfinityPlusOne", Operation::Add, {{0, 0x7FFF}, kOne, 0}, kNearest64, sig(kDefaultNaN), se(kDefaultNaN), I},

    // Overflow: infinity or the largest value as the rounding says, always inexact.
    {"LargestPlusLargest", Operation::Add, {kLargest, kLargest, 0}, kNearest64, sig(kInfinity), se(kInfinity), O | P},
    {"OverflowTowardZeroStopsAtTheLargest", Operation::Multiply, {kLargest, kTwo, 0}, kTowardZero64, sig(kLargest),
     se(kLargest), O | P},
    {"OverflowDownStopsAtTheLargestWhenPositive", Operation::Multiply, {kLargest, kTwo, 0}, kDown64, sig(kLargest),
     se(kLargest), O | P},
    {"OverflowDownGoesToMinusInfinityWhenNegative", Operation::Multiply, {kNegativeLargest, kTwo, 0}, kDown64,
     sig(kNegativeInfinity), se(kNegativeInfinity), O | P},
    {"PrecisionOf24BitsOverflowsTheLargest", Operation::Multiply, {kLargest, kOne, 0}, kNearest24, sig(kInfinity),
     se(kInfinity), O | P},

    // Underflow: tiny is judged after rounding to the precision, and is
    // flagged only when inexact.
    {"RoundedUpToTheSmallestNormalIsNotTiny", Operation::Multiply,
     {{0xFFFFFFFFFFFFFFFEu, 0x3FFE}, {0x8000000000000001u, 0x0001}, 0}, kNearest64, sig(kSmallestNormal),
     se(kSmallestNormal), P},
    {"TinyAt64BitsAndRoundedUp", Operation::Multiply, {{0xFFFFFFFFFFFFFFFFu, 0x0001}, kHalf, 0}, kNearest64,
     sig(kSmallestNormal), se(kSmallestNormal), U | P},
    {"NotTinyAt53Bits", Operation::Multiply, {{0xFFFFFFFFFFFFFFFFu, 0x0001}, kHalf, 0}, kNearest53,
     sig(kSmallestNormal), se(kSmallestNormal), P},
    {"ExactDenormalIsNoUnderflow", Operation::Multiply, {kSmallestNormal, kHalf, 0}, kNearest64, 0x4000000000000000u,
     0, 0},
    {"DenormalsAt24BitsHaveTheSpacingOf24Bits", Operation::Add, {kSmallestDenormal, kSmallestDenormal, 0}, kNearest24,
     0, 0, D | U | P},
    {"LargestDenormalAt24BitsRoundsToTheSmallestNormal", Operation::Add, {kLargestDenormal, kZero, 0}, kNearest24,
     sig(kSmallestNormal), se(kSmallestNormal), D | P},
    {"ZeroDifferenceIsPositive", Operation::Subtract, {kOne, kOne, 0}, kNearest64, 0, 0, 0},
    {"ZeroDifferenceIsNegativeRoundingDown", Operation::Subtract, {kOne, kOne, 0}, kDown64, 0, 0x8000, 0},

    // Rounding to an integer: the rounding direction, never the precision.
    {"TwoAndAHalfToEven", Operation::RoundToInteger, {{0xA000000000000000u, 0x4000}, kZero, 0}, kNearest64,
     sig(kTwo), se(kTwo), P},
    {"MinusAHalfGivesMinusZero", Operation::RoundToInteger, {{0x8000000000000000u, 0xBFFE}, kZero, 0}, kNearest64, 0,
     0x8000, P},
    {"DenormalUpIsOne", Operation::RoundToInteger, {kSmallestDenormal, kZero, 0}, kUp64, sig(kOne), se(kOne), D | P},
    {"PrecisionPlaysNoPart", Operation::RoundToInteger, {{0x8000000000000001u, 0x403E}, kZero, 0}, kNearest24,
     0x8000000000000001u, 0x403E, 0},

    // Storing a single: no denormal flag for a denormal source; tiny after rounding.
    {"DenormalExtendedToSingle", Operation::ToSingle, {kSmallestDenormal, kZero, 0}, kNearest64, 0, 0, U | P},
    {"JustBelowTheSmallestNormalSingleRoundsUpNotTiny", Operation::ToSingle, {{0xFFFFFF8000000000u, 0x3F80}, kZero, 0},
     kNearest64, 0, 0x00800000u, P},
    {"HalfwayDenormalSingleRoundsUpAndIsTiny", Operation::ToSingle, {{0xFFFFFF0000000000u, 0x3F80}, kZero, 0},
     kNearest64, 0, 0x00800000u, U | P},
    {"LargestExtendedToSingle", Operation::ToSingle, {kLargest, kZero, 0}, kNearest64, 0, 0x7F800000u, O | P},
    {"TwoToTheMinus150IsZero", Operation::ToSingle, {{0x8000000000000000u, 0x3F69}, kZero, 0}, kNearest64, 0, 0,
     U | P},
    {"TinyUpIsTheSmallestDenormalSingle", Operation::ToSingle, {{0x8000000000000000u, 0x3F00}, kZero, 0}, kUp64, 0, 1,
     U | P},
    {"SignallingNaNToSingle", Operation::ToSingle, {signallingNaN(2, true), kZero, 0}, kNearest64, 0, 0xFFC00000u, I},
    {"QuietNaNToSingleKeepsTheTopOfItsPayload", Operation::ToSingle, {quietNaN(0x0000010000000000u), kZero, 0},
     kNearest64, 0, 0x7FC00001u, 0},
    {"UnnormalToSingle", Operation::ToSingle, {kUnnormal, kZero, 0}, kNearest64, 0, 0xFFC00000u, I},

    // Loading a single: exact; denormal flag for a denormal, invalid for a signalling NaN.
    {"DenormalSingle", Operation::FromSingle, {kZero, kZero, 0x00000001u}, kNearest64, 0x8000000000000000u, 0x3F6A, D},
    {"SignallingNaNSingleIsMadeQuiet", Operation::FromSingle, {kZero, kZero, 0x7F800001u}, kNearest64,
     0xC000010000000000u, 0x7FFF, I},
    {"NegativeZeroSingle", Operation::FromSingle, {kZero, kZero, 0x80000000u}, kNearest64, 0, 0x8000, 0},
    {"LargeIntegerIsExactAt24Bits", Operation::FromInteger, {kZero, kZero, 0xFFFFFFFFFFFFFFFFu}, kNearest24,
     0xFFFFFFFFFFFFFFFFu, 0x403E, 0},

    // Quiet comparisons: less 1, equal 2, greater 4, unordered 8.
    {"DenormalAgainstOne", Operation::Compare, {kSmallestDenormal, kOne, 0}, kNearest64, 0, 1, D},
    {"ZerosOfBothSignsAreEqual", Operation::Compare, {kNegativeZero, kZero, 0}, kNearest64, 0, 2, 0},
    {"QuietNaNIsUnorderedWithoutAFlag", Operation::Compare, {quietNaN(1), kOne, 0}, kNearest64, 0, 8, 0},
    {"SignallingNaNIsInvalid", Operation::Compare, {signallingNaN(1), kOne, 0}, kNearest64, 0, 8, I},
    {"DenormalBesideANaNRaisesNothing", Operation::Compare, {kSmallestDenormal, quietNaN(1), 0}, kNearest64, 0, 8, 0},
    {"UnnormalIsInvalid", Operation::Compare, {kUnnormal, kOne, 0}, kNearest64, 0, 8, I},

    // Classification, as the C library does it, by quiet comparisons: NaN 1,
    // infinite 2, zero 4, sign bit 8.
    {"OneIsNothingSpecial", Operation::Classify, {kOne, kZero, 0}, kNearest64, 0, 0, 0},
    {"NegativeZero", Operation::Classify, {kNegativeZero, kZero, 0}, kNearest64, 0, 4 | 8, 0},
    {"NegativeInfinity", Operation::Classify, {kNegativeInfinity, kZero, 0}, kNearest64, 0, 2 | 8, 0},
    {"DefaultNaN", Operation::Classify, {kDefaultNaN, kZero, 0}, kNearest64, 0, 1 | 8, 0},
    {"SignallingNaNIsInvalidToClassify", Operation::Classify, {signallingNaN(1), kZero, 0}, kNearest64, 0, 1, I},
    {"DenormalRaisesTheDenormalFlag", Operation::Classify, {kSmallestDenormal, kZero, 0}, kNearest64, 0, 0, D},
    {"UnnormalCountsAsANaN", Operation::Classify, {kUnnormal, kZero, 0}, kNearest64, 0, 1, I},
};
// clang-format on

std::string flagNames(std::uint16_t flags) {
    std::string text;
    // The letter at index n names bit n, so the order of this string has to match the bit order of
    // the flags. D | P, bits 1 and 5, comes out as "DP".
    const char* names = "IDZOUP";
    for (int bit = 0; bit < 6; ++bit)
        if ((flags & (1u << bit)) != 0) text += names[bit];
    // The dash keeps an empty set visible in a failure message.
    return text.empty() ? "-" : text;
}

// Writes the result in fixed-width hex, so two texts differ whenever value or extra differs. One
// third rounded to nearest reads "00003FFD:AAAAAAAAAAAAAAAB flags P". The part printed into the
// buffer is 32 characters and a terminating zero, which leaves room in the 64.
std::string describe(std::uint64_t value, std::uint32_t extra, std::uint16_t flags) {
    char text[64];
    std::snprintf(text, sizeof text, "%08" PRIX32 ":%016" PRIX64 " flags ", extra, value);
    return text + flagNames(flags);
}

// Holds no state. The type parameter only selects the arithmetic, which each test hands on to
// runOperation as TypeParam.
template <class Unit>
class ArithmeticRules : public ::testing::Test {};

#if VOLTIRA_HAVE_X87
using Arithmetics = ::testing::Types<SoftUnit, X87Unit>;
#else
using Arithmetics = ::testing::Types<SoftUnit>;
#endif

// Gives googletest a readable suffix for each arithmetic in place of its default index.
class ArithmeticName {
public:
    template <class T>
    static std::string GetName(int) {
        // Whatever is not SoftUnit is named X87, so a third arithmetic in the type list needs a
        // name of its own here.
        return std::is_same<T, SoftUnit>::value ? "Software" : "X87";
    }
};
// Has to stand before the first TYPED_TEST of the suite. Every typed test below then runs once for
// each type in Arithmetics.
TYPED_TEST_SUITE(ArithmeticRules, Arithmetics, ArithmeticName);

// Comparing the two descriptions as text makes a failure print value and flags in hex next to the
// expected ones. EXPECT_EQ lets the loop go on after a mismatch, so one run lists all the broken
// rules, each by its name.
TYPED_TEST(ArithmeticRules, FollowTheUnitCaseByCase) {
    for (const Rule& rule : kRules) {
        const Outcome outcome = runOperation<TypeParam>(rule.operation, rule.operands, rule.control);
        EXPECT_EQ(describe(outcome.value, outcome.extra, outcome.flags), describe(rule.value, rule.extra, rule.flags))
            << rule.name;
    }
}

TYPED_TEST(ArithmeticRules, SignAloneForNegationAndMagnitude) {
    // The list includes a signalling NaN, an unnormal and a denormal on purpose: other operations
    // raise a flag for these, while negation and magnitude must raise none.
    for (const ExtendedBits bits : {kOne, kNegativeZero, kDefaultNaN, signallingNaN(3), kUnnormal, kSmallestDenormal}) {
        const Outcome negated = runOperation<TypeParam>(Operation::Negate, {bits, kZero, 0}, kNearest64);
        EXPECT_EQ(negated.value, bits.significand);
        // Flips bit 15 only: one goes from 0x3FFF to 0xBFFF, and negative zero from 0x8000 to 0. A
        // NaN changes its sign in the same way.
        EXPECT_EQ(negated.extra, static_cast<std::uint32_t>(bits.signExponent ^ 0x8000u));
        EXPECT_EQ(negated.flags, 0);
        const Outcome magnitude = runOperation<TypeParam>(Operation::Absolute, {bits, kZero, 0}, kNearest64);
        // Clears bit 15 whatever it was: the default NaN goes from 0xFFFF to 0x7FFF, while
        // operands that were already positive keep their word.
        EXPECT_EQ(magnitude.extra, static_cast<std::uint32_t>(bits.signExponent & 0x7FFFu));
        EXPECT_EQ(magnitude.flags, 0);
    }
}

}  // namespace
