#pragma once
// An independent evaluation of the regulator design: every formula in
// emulated extended arithmetic from single operands, every named intermediate
// and result stored as a single, and the first faulting operation deciding
// the error.

#include "Answers.h"
#include "BinaryFloat.h"

#include <array>
#include <string_view>

namespace oracle {

// The eight entries as singles, in the order E1 .. E8: Un, maximum and minimum
// load current, lower and upper deviation, maximum and minimum Zener current, Rd.
using OracleInputs = std::array<Real, 8>;

// Computed with the four results in the order of the labels L1 .. L4
// (stabilisation factor, input voltage, R1, power in R1), InvalidInput or
// DiodeUnsuitable with four zeros, or EOverflow / EZeroDivide / EInvalidOp.
Answer calculateRegulatorOracle(const OracleInputs& inputs);

// Reads the eight texts in order (the first error ends the reading), then
// calculates.
Answer designOracle(const std::array<std::string_view, 8>& texts, char mark);

}  // namespace oracle
