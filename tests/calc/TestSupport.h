#pragma once
// Helpers shared by the calculation tests: singles by their bits, errors by
// class and message.

#include "calc/Exceptions.h"
#include "calc/Numbers.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>

inline std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline std::string hexBits(std::uint32_t bits) {
    std::ostringstream out;
    out << "0x" << std::hex << std::setw(8) << std::setfill('0') << bits;
    return out.str();
}

// An extended value as "0x3FFF:8000000000000000" (sign and exponent, significand).
inline std::string hexBits(Extended value) {
    const ExtendedBits bits = value.bits();
    std::ostringstream out;
    out << "0x" << std::hex << std::uppercase << std::setw(4) << std::setfill('0') << bits.signExponent << ':'
        << std::setw(16) << bits.significand;
    return out.str();
}

// Which error, if any, a piece of code raised, as "Class: message".
inline std::string errorRaisedBy(const std::function<void()>& action) {
    try {
        action();
    } catch (const EConvertError& e) {
        return "EConvertError: " + e.message();
    } catch (const EOverflow& e) {
        return "EOverflow: " + e.message();
    } catch (const EZeroDivide& e) {
        return "EZeroDivide: " + e.message();
    } catch (const EInvalidOp& e) {
        return "EInvalidOp: " + e.message();
    } catch (const Exception& e) {
        return "Exception: " + e.message();
    }
    return "";
}
