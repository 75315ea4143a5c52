/*
 * Emulates extended and single arithmetic on top of MPFR and encodes the results as bit patterns.
 * An operation rounds into a temporary of the target precision, adjusts it for denormals, reads
 * MPFR's flags as a fault and only then assigns the result. Exponent range and flags are MPFR's
 * shared state, so arithmetic and storeSingle demand that an extended ExponentRangeScope is
 * active, and flags are cleared before each operation. The encoders work on the integer
 * significand and throw when a value does not fit its format.
 */
#include "BinaryFloat.h"

#include <gmp.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace oracle {

namespace {

// Catches a forgotten scope: with another range, overflow and denormal rounding would happen at
// the wrong exponents without any sign.
void requireExtendedRange() {
    if (mpfr_get_emin() != kExtendedFormat.emin || mpfr_get_emax() != kExtendedFormat.emax) {
        throw std::logic_error("oracle arithmetic outside an extended ExponentRangeScope");
    }
}

class Integer {
public:
    Integer() { mpz_init(value_); }
    ~Integer() { mpz_clear(value_); }
    Integer(const Integer&) = delete;
    Integer& operator=(const Integer&) = delete;
    mpz_ptr get() { return value_; }

private:
    mpz_t value_;
};

// Splits a nonzero finite value into |value| = significand * 2^exponent with
// the significand normalised to exactly `bits` bits.
std::uint64_t normalisedSignificand(mpfr_srcptr value, int bits, long& exponent) {
    Integer significand;
    mpfr_exp_t e = mpfr_get_z_2exp(significand.get(), value);
    mpz_abs(significand.get(), significand.get());
    auto length = static_cast<long>(mpz_sizeinbase(significand.get(), 2));
    if (length > bits) {
        throw std::logic_error("value holds more bits than its format");
    }
    mpz_mul_2exp(significand.get(), significand.get(), static_cast<mp_bitcnt_t>(bits - length));
    exponent = static_cast<long>(e) - (bits - length);
    return static_cast<std::uint64_t>(mpz_get_ui(significand.get()));
}

// Checks the flags in a fixed order, so one operation reports one fault: 0/0 gives InvalidOp, 1/0
// gives ZeroDivide. Underflow and inexact flags are not looked at.
Fault faultOfLastOperation() {
    if (mpfr_nanflag_p()) {
        return Fault::InvalidOp;
    }
    if (mpfr_divby0_p()) {
        return Fault::ZeroDivide;
    }
    if (mpfr_overflow_p()) {
        return Fault::Overflow;
    }
    return Fault::None;
}

using BinaryOperation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

Fault extendedOperation(BinaryOperation operation, Real& result, const Real& a, const Real& b) {
    requireExtendedRange();
    Real rounded(kExtendedFormat.precision);
    // MPFR's flags are sticky; without this an earlier operation's fault would be reported again.
    mpfr_clear_flags();
    int inexact = operation(rounded.get(), a.get(), b.get(), MPFR_RNDN);
    // Cuts a result in the denormal range to the fewer bits it has there. The ternary value tells
    // which way the first rounding went, so the two steps amount to one.
    mpfr_subnormalize(rounded.get(), inexact, MPFR_RNDN);
    Fault fault = faultOfLastOperation();
    // Assigned last, so `result` may be the same object as `a` or `b`. It also takes on the
    // extended precision, whatever it had before.
    result = rounded;
    return fault;
}

}  // namespace

ExponentRangeScope::ExponentRangeScope(const BinaryFormat& format)
    : savedEmin_(mpfr_get_emin()), savedEmax_(mpfr_get_emax()) {
    if (mpfr_set_emin(format.emin) != 0 || mpfr_set_emax(format.emax) != 0) {
        throw std::logic_error("MPFR refused the exponent range");
    }
}

// Scopes nest: each puts back the range it found, so they must end in reverse order, as local
// objects do.
ExponentRangeScope::~ExponentRangeScope() {
    mpfr_set_emin(savedEmin_);
    mpfr_set_emax(savedEmax_);
}

Real::Real(mpfr_prec_t precision) {
    mpfr_init2(value_, precision);
    mpfr_set_zero(value_, 1);
}

Real::Real(const Real& other) {
    mpfr_init2(value_, mpfr_get_prec(other.value_));
    mpfr_set(value_, other.value_, MPFR_RNDN);
}

Real& Real::operator=(const Real& other) {
    // mpfr_set_prec discards the old value, so self-assignment would lose the number. Matching the
    // precision first makes the copy exact.
    if (this != &other) {
        mpfr_set_prec(value_, mpfr_get_prec(other.value_));
        mpfr_set(value_, other.value_, MPFR_RNDN);
    }
    return *this;
}

Real::~Real() { mpfr_clear(value_); }

Fault extendedAdd(Real& result, const Real& a, const Real& b) { return extendedOperation(mpfr_add, result, a, b); }

Fault extendedSub(Real& result, const Real& a, const Real& b) { return extendedOperation(mpfr_sub, result, a, b); }

Fault extendedMul(Real& result, const Real& a, const Real& b) { return extendedOperation(mpfr_mul, result, a, b); }

Fault extendedDiv(Real& result, const Real& a, const Real& b) { return extendedOperation(mpfr_div, result, a, b); }

Fault storeSingle(Real& single, const Real& value) {
    requireExtendedRange();
    Real rounded(kSingleFormat.precision);
    mpfr_clear_flags();
    // Round to 24 bits while the extended range still holds the operand, then
    // let MPFR bring the exponent into the single range; the ternary value
    // carried along keeps the denormal rounding a single rounding.
    int inexact = mpfr_set(rounded.get(), value.get(), MPFR_RNDN);
    {
        ExponentRangeScope singleRange(kSingleFormat);
        inexact = mpfr_check_range(rounded.get(), inexact, MPFR_RNDN);
        mpfr_subnormalize(rounded.get(), inexact, MPFR_RNDN);
    }
    // Overflow is the only flag read here: a NaN or an infinity passed in is stored as it is and
    // reports no fault.
    bool overflow = mpfr_overflow_p() != 0;
    single = rounded;
    return overflow ? Fault::Overflow : Fault::None;
}

Real singleFromDecimal(const char* decimal) {
    Real single(kSingleFormat.precision);
    ExponentRangeScope singleRange(kSingleFormat);
    int inexact = mpfr_set_str(single.get(), decimal, 10, MPFR_RNDN);
    inexact = mpfr_check_range(single.get(), inexact, MPFR_RNDN);
    mpfr_subnormalize(single.get(), inexact, MPFR_RNDN);
    return single;
}

Real extendedFromInteger(long value) {
    Real extended(kExtendedFormat.precision);
    // A nonzero return means that the integer was rounded, so it is refused instead of being
    // changed silently.
    if (mpfr_set_si(extended.get(), value, MPFR_RNDN) != 0) {
        throw std::logic_error("integer does not fit the extended significand");
    }
    return extended;
}

std::uint32_t singleBits(const Real& single) {
    mpfr_srcptr x = single.get();
    std::uint32_t sign = mpfr_signbit(x) ? 0x80000000u : 0u;
    if (mpfr_nan_p(x)) {
        // Every NaN gets this one pattern, sign ignored, so that NaN answers compare equal.
        return 0x7FC00000u;
    }
    if (mpfr_inf_p(x)) {
        return sign | 0x7F800000u;
    }
    if (mpfr_zero_p(x)) {
        return sign;
    }
    long exponent = 0;
    std::uint64_t significand = normalisedSignificand(x, 24, exponent);
    long leading = exponent + 23;  // |x| = 1.f * 2^leading
    if (leading > 127) {
        throw std::logic_error("value beyond the single range");
    }
    if (leading >= -126) {
        // For 9 the significand is 0x900000 and the exponent -20, so leading is 3 and biased 130.
        // Taking off the implicit top bit leaves 0x100000, and the pattern is 0x41100000.
        auto biased = static_cast<std::uint32_t>(leading + 127);
        return sign | (biased << 23) | static_cast<std::uint32_t>(significand - (1u << 23));
    }
    // Denormals count in units of 2^-149. The smallest has shift 23 and encodes as 1. A larger
    // shift, or set bits that would be shifted out, means the value was not rounded to a denormal
    // beforehand.
    long shift = -149 - exponent;
    if (shift >= 24 || (significand & ((std::uint64_t{1} << shift) - 1)) != 0) {
        throw std::logic_error("value is not a denormal single");
    }
    return sign | static_cast<std::uint32_t>(significand >> shift);
}

ExtendedBits extendedBits(const Real& extended) {
    mpfr_srcptr x = extended.get();
    std::uint16_t sign = mpfr_signbit(x) ? 0x8000u : 0u;
    if (mpfr_nan_p(x)) {
        return {0xC000000000000000u, 0x7FFFu};
    }
    if (mpfr_inf_p(x)) {
        return {0x8000000000000000u, static_cast<std::uint16_t>(sign | 0x7FFFu)};
    }
    if (mpfr_zero_p(x)) {
        return {0, sign};
    }
    long exponent = 0;
    std::uint64_t significand = normalisedSignificand(x, 64, exponent);
    long leading = exponent + 63;
    if (leading > 16383) {
        throw std::logic_error("value beyond the extended range");
    }
    if (leading >= -16382) {
        // Unlike in a single, the top bit stays in the significand. 12.5 has leading 3, so its
        // exponent field is 16386, or 0x4002.
        return {significand, static_cast<std::uint16_t>(sign | static_cast<std::uint16_t>(leading + 16383))};
    }
    long shift = -16445 - exponent;
    // The size test must come first: shifting a 64-bit integer by 64 or more is undefined.
    if (shift >= 64 || (significand & ((std::uint64_t{1} << shift) - 1)) != 0) {
        throw std::logic_error("value is not a denormal extended");
    }
    return {significand >> shift, sign};
}

std::string hexBits(std::uint32_t bits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(bits));
    return text;
}

std::string hexBits(const ExtendedBits& bits) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%04X:%016llX", static_cast<unsigned>(bits.signExponent),
                  static_cast<unsigned long long>(bits.significand));
    return text;
}

}  // namespace oracle
