// The body of a selection-condition file (kind -9874), at offset 512 after
// a two-section header: the first 10 bytes of the condition record, the
// constants in the file's value width, the code words and the 152-character
// text. A loaded body is checked against the open data file (variables,
// constants and the shape of the postfix code) before it replaces the
// condition, so that the evaluator never reads outside a case or a table.
#pragma once

#include <cstdint>
#include <span>

#include "shell/data/selection_condition.h"

namespace qta {

constexpr int kSelectionBodyHead = 10;
constexpr std::int16_t kLastConstantWord = 1152;

// 0 written (changed flag cleared), 1 write error.
int write_selection_body(int unit);
// 0 loaded (changed flag cleared), 1 read error or a body that does not fit
// the open data file (the condition is left as it was).
int read_selection_body(int unit);

// Bytes a body of these counters takes, or 0 when the counters are out of range.
std::size_t selection_body_size(std::span<const std::byte> head, int value_width);
// Decodes and checks a whole body for a file of v variables and width w:
// 0 and the record out, or 1.
int decode_selection_body(std::span<const std::byte> body, int variables, int value_width,
                          CaseSelectionCondition& condition);
// Whether a postfix code evaluates cleanly: operands 0..v or stored
// constants, each comparison operand operand relop, NOT on one value, AND
// and OR on two, one value at the end.
bool selection_code_is_sound(std::span<const std::int16_t> code, int variables, std::int16_t next_constant);

}  // namespace qta
