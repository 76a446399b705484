// Variable labels, value labels and long value labels of a raw-data file.
//
// Block A holds variable-label records, block B one run of 14-byte value-
// label records per labelled variable (section 6 its count, section 7 its
// offset in B; a count -k shares variable k's labels), block C the long
// labels (section 8 gives each variable's base offset). All reads are
// positioned reads on the data file's handle; the unit position is left
// alone. Positions come from data_description(). Variables are 1-based.
// A label text longer than 40 is cut to 40; records and runs that do not
// lie inside their block are treated as absent.
#pragma once

#include <cstdint>
#include <span>

#include "platform/dos_files.h"
#include "platform/fixed_text.h"
#include "platform/memory_arena.h"

namespace qta {

constexpr int kValueLabelRecordBytes = 14;
constexpr int kLabelTextBytes = 40;

struct VariableLabelRecord {
  std::int16_t variable = 0;
  std::uint8_t length = 0;
  FixedText<kLabelTextBytes> text;
};

struct ValueLabelRecord {
  float code = 0.0f;
  FixedText<8> label;
  std::int16_t long_label_offset = -1;  // negative: no long label
};

struct LongValueLabelRecord {
  std::uint8_t length = 0;
  FixedText<kLabelTextBytes> text;
};

ValueLabelRecord decode_value_label_record(std::span<const std::byte, kValueLabelRecordBytes> bytes);

// The window of value-label runs held in a caller's memory block. Offsets
// are kept relative to the window start, never as addresses outside it.
struct ValueLabelWindow {
  DosHandle handle = kClosedHandle;
  std::int16_t first_variable = 0;
  std::int16_t variables_in_window = 0;
  std::int16_t variables = 0;
  LinearAddress window_address = 0;
  std::int32_t window_capacity = 0;
  std::int32_t base = 0;           // window offset of a run = its section-7 offset + base
  std::int32_t current_run = 0;    // window offset of the run last located
  std::int32_t loaded_bytes = 0;   // bytes of the window that hold runs
  std::int16_t current_count = 0;  // records in the run last located
};

ValueLabelWindow& value_label_window();

// 0 found (text blank padded, length L up to 40); 1 none (blank text, length 1).
int read_variable_label(DosHandle handle, int variable, int& length, FixedText<kLabelTextBytes>& text);
// Reads sections 6 and 7 into the arrays (v entries each) and loads the
// window from variable 1: 0 ok, 1 read error.
int load_value_label_index(DosHandle handle, int variables, std::span<std::int16_t> counts,
                           std::span<std::int32_t> offsets, LinearAddress window_address, std::int32_t window_capacity);
// 0 the variable's run is in the window (the number may have been replaced
// by the one it refers to), 1 no labels, 2 read error.
int locate_value_labels(int& variable, std::span<const std::int16_t> counts, std::span<const std::int32_t> offsets);
// Record k (1-based) of the located run; length 3..8.
void get_value_label(int k, float& code, FixedText<8>& label, int& length, std::int16_t& long_label_offset);
// The value's short label among the located run's records: 0 with the label,
// its used length minus 1 and the long-label reference; 1 (8 blanks, length
// 1, reference -1) when no record has the value or there are no labels.
int alpha_value_of_code(float value, FixedText<8>& alpha, int& length, std::int16_t& long_label);
// 0 read; 1 no long label or read error (blank text, length 1).
int read_value_long_label(DosHandle handle, std::int32_t base_offset, std::int16_t record_offset, int& length,
                          FixedText<kLabelTextBytes>& text);
// Direct lookup on the data-file unit: by label (code out) or by code
// (label out). 0 found, 1 none, 2 memory or read failure. Labels compare
// case-blind; a shared-label reference is not followed.
int lookup_value_label(float& code, FixedText<8>& label, int variable, bool by_label);
// 0 ok, 1 read error.
int load_value_label_window(std::span<const std::int16_t> counts, std::span<const std::int32_t> offsets,
                            int first_variable);

}  // namespace qta
