#pragma once
// The extended arithmetic in software: the value is its ten bytes as
// integers, every operation is one of SoftArithmetic.h, and a per-thread
// record stands for the unit's control word and status flags. Builds with any
// C++17 compiler and gives the x87 unit's bits and flags on every processor.
// See Extended.h for what the operations promise.

#include "calc/ExtendedFormat.h"
#include "calc/SoftArithmetic.h"
#include "calc/WideInteger.h"

#include <cstdint>
#include <cstring>
#include <limits>

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "float must be the IEEE single format");

namespace soft {

// The unit's state on this thread. Starts as the x87 unit starts: 64-bit
// precision, rounding to nearest, every fault masked, no flags.
struct FloatUnitState {
    FloatControlWord control = 0x037F;
    std::uint16_t flags = 0;
};

inline FloatUnitState& unitState() {
    static thread_local FloatUnitState state;
    return state;
}

class Extended {
public:
    constexpr Extended() : bits_{0, 0} {}
    // Widens a single exactly, as the unit loads one.
    Extended(float single) {  // implicit, as the language widens a float
        std::uint32_t bits;
        std::memcpy(&bits, &single, sizeof bits);
        bits_ = soft80::fromSingle(bits, unitState().flags);
    }
    Extended(double) = delete;
    Extended(long double) = delete;
    Extended(int) = delete;

    // significand * 2^exponent, exactly; for constants that the format holds.
    static constexpr Extended fromParts(std::uint64_t significand, int exponent) {
        const int shift = wide::countLeadingZeros(significand);
        return fromBits({significand << shift, static_cast<std::uint16_t>(exponent + 63 - shift + kExtendedBias)});
    }
    static Extended fromInteger(std::uint64_t value) { return fromBits(soft80::fromInteger(value)); }
    static constexpr Extended fromBits(ExtendedBits bits) { return Extended(bits); }
    constexpr ExtendedBits bits() const { return bits_; }

    float toSingle() const {
        FloatUnitState& unit = unitState();
        const std::uint32_t bits = soft80::toSingle(bits_, unit.control, unit.flags);
        float single;
        std::memcpy(&single, &bits, sizeof single);
        return single;
    }
    friend void storeSingle(float& target, Extended value) { target = value.toSingle(); }
    Extended roundToInteger() const {
        FloatUnitState& unit = unitState();
        return Extended(soft80::roundToInteger(bits_, unit.control, unit.flags));
    }
    std::uint64_t toUnsignedInteger() const { return soft80::toUnsignedInteger(bits_); }

    constexpr Extended operator-() const { return Extended(soft80::negate(bits_)); }
    constexpr Extended absolute() const { return Extended(soft80::absolute(bits_)); }

    // Called by name, not through a pointer, so that the shortcuts go inline
    // into the formulas.
    friend VOLTIRA_SHORTCUT Extended operator+(Extended a, Extended b) {
        FloatUnitState& unit = unitState();
        return Extended(soft80::add(a.bits_, b.bits_, unit.control, unit.flags));
    }
    friend VOLTIRA_SHORTCUT Extended operator-(Extended a, Extended b) {
        FloatUnitState& unit = unitState();
        return Extended(soft80::subtract(a.bits_, b.bits_, unit.control, unit.flags));
    }
    friend VOLTIRA_SHORTCUT Extended operator*(Extended a, Extended b) {
        FloatUnitState& unit = unitState();
        return Extended(soft80::multiply(a.bits_, b.bits_, unit.control, unit.flags));
    }
    friend VOLTIRA_SHORTCUT Extended operator/(Extended a, Extended b) {
        FloatUnitState& unit = unitState();
        return Extended(soft80::divide(a.bits_, b.bits_, unit.control, unit.flags));
    }

    friend bool isGreater(Extended a, Extended b) { return a.compare(b) == soft80::Ordering::Greater; }
    friend bool isGreaterEqual(Extended a, Extended b) {
        const soft80::Ordering order = a.compare(b);
        return order == soft80::Ordering::Greater || order == soft80::Ordering::Equal;
    }
    friend bool isLess(Extended a, Extended b) { return a.compare(b) == soft80::Ordering::Less; }
    friend bool isLessEqual(Extended a, Extended b) {
        const soft80::Ordering order = a.compare(b);
        return order == soft80::Ordering::Less || order == soft80::Ordering::Equal;
    }
    friend bool isEqual(Extended a, Extended b) { return a.compare(b) == soft80::Ordering::Equal; }
    friend bool isUnordered(Extended a, Extended b) { return a.compare(b) == soft80::Ordering::Unordered; }

    // What the value is, by quiet comparisons whose flags they raise (see
    // Extended.h); a normal value or a zero needs none.
    bool isNaN() const { return !isNormalOrZero() && compare(*this) == soft80::Ordering::Unordered; }
    bool isInfinite() const {
        return !isNormalOrZero() &&
               soft80::compare(soft80::absolute(bits_), kLargest, unitState().flags) == soft80::Ordering::Greater;
    }
    bool isZero() const {
        if (isNormalOrZero()) return bits_.significand == 0;
        return soft80::compare(bits_, ExtendedBits{0, 0}, unitState().flags) == soft80::Ordering::Equal;
    }
    // The sign bit, raising no flag.
    bool signBit() const { return (bits_.signExponent & kExtendedSignBit) != 0; }

private:
    constexpr explicit Extended(ExtendedBits bits) : bits_(bits) {}

    soft80::Ordering compare(Extended other) const { return soft80::compare(bits_, other.bits_, unitState().flags); }
    static constexpr ExtendedBits kLargest{~std::uint64_t{0}, 0x7FFE};
    bool isNormalOrZero() const {
        return soft80::shortcut::isNormal(bits_) ||
               ((bits_.signExponent & kExtendedExponentMask) == 0 && bits_.significand == 0);
    }

    ExtendedBits bits_;
};

inline void unitReset(FloatControlWord control) { unitState() = {control, 0}; }
inline void unitLoadControl(FloatControlWord control) { unitState().control = control; }
inline void unitClearFlags() { unitState().flags = 0; }
inline std::uint16_t unitFlags() { return unitState().flags; }
// The operations are calls that update the flags in order; nothing to wait for.
template <class T>
std::uint16_t unitFlagsAfter(T&) {
    return unitState().flags;
}

}  // namespace soft
