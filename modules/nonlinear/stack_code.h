// Postfix stack code of one compiled formula statement.
//
// The compiler writes it, the interpreter runs it: instruction 1 (index 0)
// is executed first, and a statement holds at most 100 instructions, the end
// instruction included. In memory an instruction is a plain struct; its
// 10-byte form (opcode, an unused byte, then a little-endian int16 operand,
// or for a constant the 8-byte IEEE real in bytes 2..9) is produced only by
// the explicit encode/decode below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qta {

constexpr int kStackCodeLength = 100;
constexpr std::size_t kStackInstructionBytes = 10;

enum StackOpcode : std::uint8_t {
  kOpBinary = 0,     // operand: operator code
  kOpNegate = 1,     // operand -1
  kOpReserved = 2,   // never produced
  kOpVariable = 3,   // operand: position in the statement's variable list
  kOpParameter = 4,  // operand: position in the statement's parameter list
  kOpKeyword = 5,    // operand: keyword number 1..17
  kOpConstant = 6,   // value: the constant
  kOpEnd = 7,        // operand -1; the top value is the result
};

// Operator codes of opcode 0.
enum StackOperator : std::int16_t {
  kOperatorMultiply = 42,
  kOperatorAdd = 43,
  kOperatorSubtract = 45,
  kOperatorDivide = 47,
  kOperatorLess = 60,
  kOperatorEqual = 61,
  kOperatorGreater = 62,
  kOperatorNotEqual = 129,
  kOperatorGreaterEqual = 130,
  kOperatorLessEqual = 131,
};

// Keyword numbers: positions in the keyword table.
enum FormulaKeyword : std::int16_t {
  kKeywordPred = 1,
  kKeywordObs = 2,
  kKeywordPi = 3,
  kKeywordEuler = 4,
  kKeywordSqrt = 5,
  kKeywordExp = 6,
  kKeywordLog = 7,
  kKeywordLog2 = 8,
  kKeywordLog10 = 9,
  kKeywordSin = 10,
  kKeywordCos = 11,
  kKeywordTan = 12,
  kKeywordArcsin = 13,
  kKeywordSinh = 14,
  kKeywordAbs = 15,
  kKeywordSign = 16,
  kKeywordPower = 17,
};

struct StackInstruction {
  std::uint8_t opcode = kOpReserved;
  std::int16_t operand = 0;  // opcodes 0, 1, 3, 4, 5 and 7
  double value = 0.0;        // opcode 6 only

  bool operator==(const StackInstruction&) const = default;
};

using StackCode = std::array<StackInstruction, kStackCodeLength>;

// The 10-byte form of one instruction.
void encode_stack_instruction(const StackInstruction& instruction,
                              std::span<std::uint8_t, kStackInstructionBytes> bytes);
StackInstruction decode_stack_instruction(std::span<const std::uint8_t, kStackInstructionBytes> bytes);

}  // namespace qta
