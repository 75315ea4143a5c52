#pragma once
// Every operation of the extended arithmetic, run once on the x87 unit and
// once in software, each giving its result bits and the six status flags.

#include "OperandSource.h"
#include "UnitRunner.h"

#include <cstdint>
#include <string>

const char* operationName(Operation operation);

// Draws the operands that suit the operation.
Operands drawOperands(Operation operation, OperandSource& source);

// runOperation on the x87 unit and in software.
Outcome runOnX87(Operation operation, const Operands& operands, FloatControlWord control);
Outcome runInSoftware(Operation operation, const Operands& operands, FloatControlWord control);

// "add(0x3FFF:8000000000000000, 0x4000:C000000000000000)"
std::string describeCase(Operation operation, const Operands& operands);
// "0x4000:C000000000000000 flags P" (or a single, an integer, an ordering)
std::string describeOutcome(Operation operation, const Outcome& outcome);
