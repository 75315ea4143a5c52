/*
 * Picks operands for an operation, runs it on the x87 unit or in software, and turns both the case
 * and its outcome into text. drawOperands fills the fields of Operands that runOperation reads for
 * that operation, and describeCase prints those same fields, so the three must agree. runOperation
 * packs the result into the two words of Outcome, and describeOutcome unpacks them by operation.
 * Drawing advances the generator inside OperandSource, so the order of draws fixes the cases for a
 * seed.
 */
#include "Operations.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

std::string hex(const ExtendedBits& bits) {
    // The longest text is 2 + 4 + 1 + 16 = 23 characters and a terminator, which fits the 32.
    char text[32];
    std::snprintf(text, sizeof text, "0x%04X:%016" PRIX64, static_cast<unsigned>(bits.signExponent), bits.significand);
    return text;
}

std::string hexSingle(std::uint32_t bits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(bits));
    return text;
}

}  // namespace

const char* operationName(Operation operation) {
    switch (operation) {
    case Operation::Add: return "add";
    case Operation::Subtract: return "subtract";
    case Operation::Multiply: return "multiply";
    case Operation::Divide: return "divide";
    case Operation::RoundToInteger: return "roundToInteger";
    case Operation::ToSingle: return "toSingle";
    case Operation::FromSingle: return "fromSingle";
    case Operation::FromInteger: return "fromInteger";
    case Operation::Compare: return "compare";
    case Operation::Negate: return "negate";
    case Operation::Absolute: return "absolute";
    case Operation::Classify: return "classify";
    }
    // Reached with a value outside the enumerators; a new enumerator needs its own case above.
    return "?";
}

Operands drawOperands(Operation operation, OperandSource& source) {
    Operands operands;
    switch (operation) {
    case Operation::Add:
    case Operation::Subtract:
    case Operation::Multiply:
    case Operation::Divide:
    case Operation::Compare:
        operands.a = source.extended();
        // The second operand is built from the first, so `a` must be drawn before this call.
        operands.b = source.partner(operands.a);
        break;
    case Operation::ToSingle: operands.a = source.nearSingle(); break;
    // The 32 bits travel in the 64-bit field; runOperation casts them back before it copies them
    // into a float.
    case Operation::FromSingle: operands.integer = source.single(); break;
    case Operation::FromInteger: operands.integer = source.integer(); break;
    // Rounding, negation, absolute value and classification read `a` alone; `b` keeps its zero
    // bits, which runOperation still loads.
    default: operands.a = source.extended(); break;
    }
    return operands;
}

Outcome runOnX87(Operation operation, const Operands& operands, FloatControlWord control) {
    return runOperation<X87Unit>(operation, operands, control);
}

Outcome runInSoftware(Operation operation, const Operands& operands, FloatControlWord control) {
    return runOperation<SoftUnit>(operation, operands, control);
}

std::string describeCase(Operation operation, const Operands& operands) {
    std::string text = std::string(operationName(operation)) + "(";
    switch (operation) {
    case Operation::Add:
    case Operation::Subtract:
    case Operation::Multiply:
    case Operation::Divide:
    case Operation::Compare: text += hex(operands.a) + ", " + hex(operands.b); break;
    case Operation::FromSingle: text += hexSingle(static_cast<std::uint32_t>(operands.integer)); break;
    case Operation::FromInteger: text += std::to_string(operands.integer); break;
    default: text += hex(operands.a); break;
    }
    return text + ")";
}

std::string describeOutcome(Operation operation, const Outcome& outcome) {
    std::string text;
    switch (operation) {
    case Operation::ToSingle: text = hexSingle(outcome.extra); break;
    case Operation::Compare:
        // One true relation gives 1, 2, 4 or 8. Less and equal together would give 3 and print
        // "mixed 3", and no relation at all prints "mixed 0".
        text = outcome.extra == 1   ? "less"
               : outcome.extra == 2 ? "equal"
               : outcome.extra == 4 ? "greater"
               : outcome.extra == 8 ? "unordered"
                                    : "mixed " + std::to_string(outcome.extra);
        break;
    case Operation::Classify:
        text = std::string("NaN ") + ((outcome.extra & 1) != 0 ? "yes" : "no") + ", infinite " +
               ((outcome.extra & 2) != 0 ? "yes" : "no") + ", zero " + ((outcome.extra & 4) != 0 ? "yes" : "no") +
               ", sign " + ((outcome.extra & 8) != 0 ? "1" : "0");
        break;
    default: text = hex({outcome.value, static_cast<std::uint16_t>(outcome.extra)}); break;
    }
    text += " flags ";
    // The letter at index i stands for bit i of the flags: 0x24 has bits 2 and 5 set and prints
    // "ZP".
    const char* names = "IDZOUP";
    bool any = false;
    for (int bit = 0; bit < 6; ++bit) {
        if ((outcome.flags & (1u << bit)) != 0) {
            text += names[bit];
            any = true;
        }
    }
    if (!any) text += "-";
    return text;
}
