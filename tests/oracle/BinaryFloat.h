#pragma once
// A second opinion on Voltira's arithmetic: the x87 80-bit extended format and
// the 32-bit single emulated with MPFR, each with its own precision, exponent
// range and denormals, rounding to nearest with ties to even. Nothing here uses
// the hardware's long double or float arithmetic, so the oracle gives the same
// answers on every processor.

#include <mpfr.h>

#include <cstdint>
#include <string>

namespace oracle {

// The faults that the program's float mode turns into errors. Underflow,
// denormal operand and inexact result are silent there and are not reported.
enum class Fault { None, InvalidOp, ZeroDivide, Overflow };

// A binary format in MPFR terms: `precision` significant bits and exponents
// emin..emax of MPFR's 0.1xxx * 2^e form. Values below 0.1 * 2^(emin + precision - 1)
// are denormals with fewer bits, down to 0.1 * 2^emin.
struct BinaryFormat {
    mpfr_prec_t precision;
    mpfr_exp_t emin;
    mpfr_exp_t emax;
};

// Extended: largest finite (2 - 2^-63) * 2^16383, smallest normal 2^-16382,
// smallest denormal 2^-16445.
inline constexpr BinaryFormat kExtendedFormat{64, -16444, 16384};
// Single: largest finite (2 - 2^-23) * 2^127, smallest normal 2^-126,
// smallest denormal 2^-149.
inline constexpr BinaryFormat kSingleFormat{24, -148, 128};

// Makes MPFR's exponent range that of `format` for the lifetime of the scope
// and restores the previous range afterwards. Every oracle computation runs
// inside an extended scope.
class ExponentRangeScope {
public:
    explicit ExponentRangeScope(const BinaryFormat& format);
    ~ExponentRangeScope();
    ExponentRangeScope(const ExponentRangeScope&) = delete;
    ExponentRangeScope& operator=(const ExponentRangeScope&) = delete;

private:
    mpfr_exp_t savedEmin_;
    mpfr_exp_t savedEmax_;
};

// An MPFR number that owns its storage.
class Real {
public:
    explicit Real(mpfr_prec_t precision);
    Real(const Real& other);
    Real& operator=(const Real& other);
    ~Real();

    mpfr_ptr get() { return value_; }
    mpfr_srcptr get() const { return value_; }

private:
    mpfr_t value_;
};

// Extended arithmetic: the exact result of the operation on the operands
// (of any precision), rounded to the extended format. Reports the fault the
// x87 unit would flag for this one operation.
Fault extendedAdd(Real& result, const Real& a, const Real& b);
Fault extendedSub(Real& result, const Real& a, const Real& b);
Fault extendedMul(Real& result, const Real& a, const Real& b);
Fault extendedDiv(Real& result, const Real& a, const Real& b);

// Stores `value` (an extended value) as a single: rounded once, from the
// value as it stands, to the single format. Overflow when the rounded
// magnitude reaches 2^128; tiny values become denormals or zero silently.
Fault storeSingle(Real& single, const Real& value);

// A decimal literal rounded once to the single format, e.g. "0.01".
Real singleFromDecimal(const char* decimal);
// An exact integer as an extended value (must fit the significand).
Real extendedFromInteger(long value);

// Bit patterns. `single` must hold a single (24 bits, single range, denormals
// already rounded); `extended` an extended value.
std::uint32_t singleBits(const Real& single);

struct ExtendedBits {
    std::uint64_t significand;   // with the explicit integer bit
    std::uint16_t signExponent;  // sign bit and 15-bit biased exponent
    bool operator==(const ExtendedBits& other) const {
        return significand == other.significand && signExponent == other.signExponent;
    }
    bool operator!=(const ExtendedBits& other) const { return !(*this == other); }
};
ExtendedBits extendedBits(const Real& extended);

// "0x41100000";  extended: "0x4002:C800000000000000"
std::string hexBits(std::uint32_t bits);
std::string hexBits(const ExtendedBits& bits);

}  // namespace oracle
