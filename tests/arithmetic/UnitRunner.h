#pragma once
// One operation of the extended arithmetic, run through the face that the
// calculation uses (Extended.h) on one arithmetic: its result bits and the six
// status flags it raised. SoftUnit is the software arithmetic; X87Unit, where
// VOLTIRA_HAVE_X87 is set, the x87 unit.

#include "calc/ExtendedFormat.h"
#include "calc/SoftExtended.h"
#if VOLTIRA_HAVE_X87
#include "calc/X87Extended.h"
#endif

#include <cstdint>
#include <cstring>

// The result of one operation: an extended value, a single, an integer or
// an ordering, held as two words, with the flags that it raised.
struct Outcome {
    std::uint64_t value = 0;
    std::uint32_t extra = 0;
    std::uint16_t flags = 0;
    bool operator==(const Outcome& other) const {
        return value == other.value && extra == other.extra && flags == other.flags;
    }
    bool operator!=(const Outcome& other) const { return !(*this == other); }
};

// The operands of one case: up to two extended values, or a single, or an integer.
struct Operands {
    ExtendedBits a{0, 0};
    ExtendedBits b{0, 0};
    std::uint64_t integer = 0;
};

enum class Operation {
    Add,
    Subtract,
    Multiply,
    Divide,
    RoundToInteger,
    ToSingle,
    FromSingle,
    FromInteger,
    Compare,
    Negate,
    Absolute,
    Classify,
};

// clang-format off
inline constexpr Operation kAllOperations[] = {
    Operation::Add,        Operation::Subtract,    Operation::Multiply, Operation::Divide,
    Operation::RoundToInteger, Operation::ToSingle, Operation::FromSingle, Operation::FromInteger,
    Operation::Compare,    Operation::Negate,      Operation::Absolute, Operation::Classify,
};
// clang-format on

// Makes the compiler treat `value` as read and rewritten in memory at this
// point, so that the operation between two such points cannot move out of
// the span between clearing and reading the flags.
template <class T>
void pin(T& value) {
#if defined(__GNUC__) || defined(__clang__)
    asm volatile("" : "+m"(value));
#else
    static_cast<void>(value);
#endif
}

#if VOLTIRA_HAVE_X87
struct X87Unit {
    using Extended = x87::Extended;
    static void load(FloatControlWord control) {
        // Loading the control word costs more than most operations: only on a change.
        static thread_local FloatControlWord loaded = 0;
        if (control != loaded) x87::unitLoadControl(control);
        loaded = control;
    }
    static void clear() { x87::unitClearFlags(); }
    static std::uint16_t flags() { return x87::unitFlags(); }
};

#endif

struct SoftUnit {
    using Extended = soft::Extended;
    static void load(FloatControlWord control) { soft::unitLoadControl(control); }
    static void clear() { soft::unitClearFlags(); }
    static std::uint16_t flags() { return soft::unitFlags(); }
};

// Runs one operation on `Unit` under `control` (loaded with every fault
// masked, as the calculation runs the unit), from clear flags.
template <class Unit>
Outcome runOperation(Operation operation, const Operands& operands, FloatControlWord control) {
    using Extended = typename Unit::Extended;
    Unit::load(static_cast<FloatControlWord>(control | kAllFaultMasks));
    Unit::clear();
    Extended a = Extended::fromBits(operands.a);
    Extended b = Extended::fromBits(operands.b);
    std::uint64_t integer = operands.integer;
    pin(a);
    pin(b);
    pin(integer);

    Outcome outcome;
    auto extended = [&outcome](Extended value) {
        pin(value);
        const ExtendedBits bits = value.bits();
        outcome.value = bits.significand;
        outcome.extra = bits.signExponent;
    };
    switch (operation) {
    case Operation::Add: extended(a + b); break;
    case Operation::Subtract: extended(a - b); break;
    case Operation::Multiply: extended(a * b); break;
    case Operation::Divide: extended(a / b); break;
    case Operation::RoundToInteger: extended(a.roundToInteger()); break;
    case Operation::Negate: extended(-a); break;
    case Operation::Absolute: extended(a.absolute()); break;
    case Operation::ToSingle: {
        float single = a.toSingle();
        pin(single);
        std::uint32_t bits;
        std::memcpy(&bits, &single, sizeof bits);
        outcome.extra = bits;
        break;
    }
    case Operation::FromSingle: {
        float single;
        const auto bits = static_cast<std::uint32_t>(integer);
        std::memcpy(&single, &bits, sizeof single);
        pin(single);
        extended(Extended(single));
        break;
    }
    case Operation::FromInteger: extended(Extended::fromInteger(integer)); break;
    case Operation::Classify: {
        // NaN 1, infinite 2, zero 4, sign bit 8.
        bool nan = a.isNaN();
        bool infinite = a.isInfinite();
        bool zero = a.isZero();
        bool sign = a.signBit();
        pin(nan);
        pin(infinite);
        pin(zero);
        pin(sign);
        outcome.extra = (nan ? 1u : 0u) | (infinite ? 2u : 0u) | (zero ? 4u : 0u) | (sign ? 8u : 0u);
        break;
    }
    case Operation::Compare: {
        // Less 1, equal 2, greater 4, unordered 8.
        bool less = isLess(a, b);
        bool equal = isEqual(a, b);
        bool greater = isGreater(a, b);
        bool unordered = isUnordered(a, b);
        pin(less);
        pin(equal);
        pin(greater);
        pin(unordered);
        outcome.extra = (less ? 1u : 0u) | (equal ? 2u : 0u) | (greater ? 4u : 0u) | (unordered ? 8u : 0u);
        break;
    }
    }
    outcome.flags = static_cast<std::uint16_t>(Unit::flags() & kAllFaultMasks);
    return outcome;
}
