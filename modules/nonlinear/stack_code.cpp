// The 10-byte form of a stack instruction: byte 0 the opcode, byte 1 unused
// (0), bytes 2..3 the int16 operand, or bytes 2..9 the 8-byte real of a
// constant; little-endian.
#include "modules/nonlinear/stack_code.h"

#include <algorithm>
#include <bit>

namespace qta {

void encode_stack_instruction(const StackInstruction& instruction,
                              std::span<std::uint8_t, kStackInstructionBytes> bytes) {
  std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
  bytes[0] = instruction.opcode;
  if (instruction.opcode == kOpConstant) {
    const auto bits = std::bit_cast<std::uint64_t>(instruction.value);
    for (int i = 0; i < 8; ++i) bytes[2 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  } else {
    const auto word = static_cast<std::uint16_t>(instruction.operand);
    bytes[2] = static_cast<std::uint8_t>(word & 0xFF);
    bytes[3] = static_cast<std::uint8_t>(word >> 8);
  }
}

StackInstruction decode_stack_instruction(std::span<const std::uint8_t, kStackInstructionBytes> bytes) {
  StackInstruction instruction;
  instruction.opcode = bytes[0];
  if (instruction.opcode == kOpConstant) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= std::uint64_t{bytes[2 + i]} << (8 * i);
    instruction.value = std::bit_cast<double>(bits);
  } else {
    instruction.operand = static_cast<std::int16_t>(bytes[2] | (bytes[3] << 8));
  }
  return instruction;
}

}  // namespace qta
