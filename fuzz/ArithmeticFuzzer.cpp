// Random operand bytes and operations through both extended arithmetics, the
// x87 unit and the software one: any difference in the result's bits or in
// the six status flags aborts with the case.
//
// The input is read in cases of 23 bytes:
//   byte 0       the operation (of the eleven, modulo)
//   byte 1       precision (bits 0-1: 24, 64, 53, 64 bits) and rounding (bits 2-3)
//   bytes 2-11   the first operand: significand, then sign and exponent
//   bytes 12-21  the second operand (its first 8 bytes are also the integer,
//                and the first operand's first 4 bytes the single, of the
//                conversions)
//   byte 22      shaping: bit 0 sets the first operand's integer bit, bit 1
//                the second's, bit 2 gives the second operand the first one's
//                exponent plus bits 4-7 less 8, so that the two meet.

#include "Operations.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kCaseBytes = 23;

ExtendedBits readExtended(const std::uint8_t* bytes) {
    ExtendedBits bits{};
    std::memcpy(&bits.significand, bytes, 8);
    std::memcpy(&bits.signExponent, bytes + 8, 2);
    return bits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (; size >= kCaseBytes; data += kCaseBytes, size -= kCaseBytes) {
        const Operation operation = kAllOperations[data[0] % (sizeof kAllOperations / sizeof kAllOperations[0])];
        const auto control =
            static_cast<FloatControlWord>(0x1000 | ((data[1] & 3u) << 8) | ((data[1] & 0xCu) << 8) | kAllFaultMasks);
        Operands operands;
        operands.a = readExtended(data + 2);
        operands.b = readExtended(data + 12);
        const std::uint8_t shape = data[22];
        if ((shape & 1) != 0) operands.a.significand |= std::uint64_t{1} << 63;
        if ((shape & 2) != 0) operands.b.significand |= std::uint64_t{1} << 63;
        if ((shape & 4) != 0) {
            const int exponent = (operands.a.signExponent & 0x7FFF) + (shape >> 4) - 8;
            operands.b.signExponent =
                static_cast<std::uint16_t>((operands.b.signExponent & 0x8000) | (exponent & 0x7FFF));
        }
        if (operation == Operation::FromSingle) {
            std::uint32_t single;
            std::memcpy(&single, data + 2, sizeof single);
            operands.integer = single;
        } else if (operation == Operation::FromInteger) {
            operands.integer = operands.b.significand;
        }

        const Outcome x87 = runOnX87(operation, operands, control);
        const Outcome soft = runInSoftware(operation, operands, control);
        if (x87 != soft) {
            std::fprintf(stderr, "%s under 0x%04X\n  x87:      %s\n  software: %s\n",
                         describeCase(operation, operands).c_str(), static_cast<unsigned>(control),
                         describeOutcome(operation, x87).c_str(), describeOutcome(operation, soft).c_str());
            std::abort();
        }
    }
    return 0;
}
