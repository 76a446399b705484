// The review of all values of a variable: the distinct values the variable
// takes in the data file (only in the selected cases while a selection is
// active), collected into a lent memory block, with their value labels, and
// the window that picks one.
//
// The block holds the distinct values as 4-byte reals (little-endian) in the
// order of value_order.h; with labels, one 10-byte slot per value follows
// them: the 8-character label and the int16 offset of its long label (-1
// none). Variables are 1-based.
#pragma once

#include <cstdint>
#include <span>

#include "platform/fixed_text.h"
#include "platform/memory_arena.h"

namespace qta {

constexpr int kValueLabelSlotBytes = 10;
// Pick results: Escape, or 1 plus these bits.
constexpr int kPickEscape = 255;
constexpr int kPickNone = -2;
constexpr int kPickHasLabel = 2;
constexpr int kPickHasLongLabel = 4;

struct ValueCollection {
  int count = 0;          // distinct values in the block
  bool labelled = false;  // label slots follow the values
  bool incomplete = false;  // cases were left unread for want of room
  int label_variable = 0;   // the variable whose label run was used (a shared run's owner)
};

// Collects the values of the variable into the block: 0 done, -2 no value
// or a read error (message 24 or 5 shown). At most `limit` values are kept.
int collect_variable_values(std::span<std::byte> block, int variable, int limit, ValueCollection& collection);

// Value k (1-based) and its label slot in a collected block.
float collected_value(std::span<const std::byte> block, int k);
void collected_label(std::span<const std::byte> block, const ValueCollection& collection, int k,
                     FixedText<8>& label, std::int16_t& long_label_offset);

// Collects (unless values_ready) and runs the pick window at the row and
// column with the given height. The picked value and its label go to
// `value` and `label`, and to the work line: the value in columns 1-4, the
// label slot in 5-14 and a long label read for it in 15-54. result: 255
// Escape, -2 nothing to pick, else 1 + bits.
void pick_variable_value(int& result, LinearAddress block, std::int32_t block_size, int variable, bool values_ready,
                         int row, int column, int height, const FixedText<8>& name, int limit, float& value,
                         FixedText<8>& label);

// "  Insufficient DOS work space to review ALL values of variable " + name.
void report_no_room_for_values(const FixedText<8>& name);

}  // namespace qta
