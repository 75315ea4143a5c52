/*
 * Calls the library and turns what happens, be it a value, an outcome or an exception, into the
 * Answer type the oracle uses, so both sides can be compared directly. Parsing, reading and
 * designing each hand a lambda to answerOf, which does the catching for them. printableText stands
 * apart and prepares entry texts for failure messages.
 */
#include "LibraryAnswers.h"

#include "calc/Design.h"
#include "calc/Exceptions.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"
#include "calc/Regulator.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace oracle {

namespace {

template <class Call>
Answer answerOf(Call call) {
    // Handlers are tried in order, so the specific classes stand before Exception and
    // std::exception; a base class listed earlier would take their errors and report OtherError.
    try {
        return call();
    } catch (const EConvertError& error) {
        resetFloatUnit();
        return errorAnswer(AnswerKind::EConvertError, error.message());
    } catch (const EOverflow& error) {
        resetFloatUnit();
        return errorAnswer(AnswerKind::EOverflow, error.message());
    } catch (const EZeroDivide& error) {
        resetFloatUnit();
        return errorAnswer(AnswerKind::EZeroDivide, error.message());
    } catch (const EInvalidOp& error) {
        resetFloatUnit();
        return errorAnswer(AnswerKind::EInvalidOp, error.message());
    } catch (const Exception& error) {
        resetFloatUnit();
        return errorAnswer(AnswerKind::OtherError, "Exception: " + error.message());
    } catch (const std::exception& error) {
        resetFloatUnit();
        return errorAnswer(AnswerKind::OtherError, std::string("std::exception: ") + error.what());
    }
}

}  // namespace

Answer libraryParseAnswer(std::string_view text, char mark) {
    return answerOf([&] {
        Answer answer;
        answer.kind = AnswerKind::Value;
        // The library and the oracle each have an ExtendedBits type, so the fields are copied
        // across for describeExtended.
        const ::ExtendedBits bits = parseEntryText(text, mark).bits();
        answer.values.push_back(describeExtended(ExtendedBits{bits.significand, bits.signExponent}));
        return answer;
    });
}

Answer libraryReadAnswer(std::string_view text, char mark) {
    return answerOf([&] {
        Answer answer;
        answer.kind = AnswerKind::Value;
        answer.values.push_back(describeSingle(bitsOf(readEntry(text, mark))));
        return answer;
    });
}

Answer libraryDesignAnswer(const std::array<std::string_view, 8>& texts, char mark) {
    return answerOf([&] {
        const Calculation design = calculate(texts, mark);
        // calculate hands back a fault as an exception_ptr. Rethrowing it inside the lambda brings
        // it to the handlers of answerOf.
        if (design.fault) std::rethrow_exception(design.fault);
        Answer answer;
        switch (design.outcome) {
        case CalculationOutcome::Computed: answer.kind = AnswerKind::Computed; break;
        case CalculationOutcome::InvalidInput: answer.kind = AnswerKind::InvalidInput; break;
        case CalculationOutcome::DiodeUnsuitable: answer.kind = AnswerKind::DiodeUnsuitable; break;
        }
        // This order must match DesignRow::results: Kstab, input voltage, R1, power.
        for (float result : {design.values.stabilizationFactor, design.values.inputVoltage,
                             design.values.ballastResistance, design.values.ballastPower}) {
            answer.values.push_back(describeSingle(bitsOf(result)));
        }
        return answer;
    });
}

std::string printableText(std::string_view text) {
    std::string printable = "\"";
    std::size_t shown = 0;
    for (char c : text) {
        if (++shown > 200) {
            printable += "...\" (" + std::to_string(text.size()) + " chars)";
            return printable;
        }
        // A byte of 0x80 or more is negative in a signed char and would print as more than two hex
        // digits.
        auto byte = static_cast<unsigned char>(c);
        // Escaping the backslash and the quote too keeps a typed \x09 distinct from a real tab.
        if (byte < 0x20 || byte >= 0x7F || c == '\\' || c == '"') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
            printable += escaped;
        } else {
            printable += c;
        }
    }
    return printable + "\"";
}

}  // namespace oracle
