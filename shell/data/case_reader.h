// The case reader and the slot accessors of case records.
//
// A case record: bytes 1..8 hold the case number as a real of the file's
// width in the last w of them (filled only while a selection applies), then
// from byte 9 the v values as stored. Slot k (1-based) starts at byte
// (k - 1)w + 1; variable j is slot j + 1 (w = 8) or j + 2 (w = 4). The width
// comes from data_description(); the accessors work on any buffer in slots.
#pragma once

#include <cstdint>
#include <span>

#include "platform/fixed_text.h"

namespace qta {

constexpr int kCaseNumberBytes = 8;

struct WeightState {
  bool on = false;
  std::int16_t variable = 1;
  float weight4 = 1.0f;
  double weight8 = 1.0;
  FixedText<8> name;
};

WeightState& weight_state();

// Result codes of read_next_case.
constexpr int kCaseUsed = 0;
constexpr int kCaseLeftOut = 1;
constexpr int kCaseStop = 2;

// Reads the next case of the data-file unit into the buffer (at least
// 8 + v x w bytes): 0 use, 1 left out by the selection or the weight,
// 2 break, read error or end of file.
int read_next_case(std::int32_t case_number, std::span<std::byte> case_buffer);

// Value of width w (8 with 8-byte values, else 4) in and out of slot i.
void put_case_value(std::span<const std::byte> value, std::span<std::byte> record, int slot);
void get_case_value(std::span<std::byte> value, std::span<const std::byte> record, int slot);
void copy_case_value(std::span<const std::byte> source, int slot, std::span<std::byte> target, int target_slot);
// (i - 1)w + 1.
int get_case_value_position(int slot);
// Slot of variable j (1-based).
int variable_slot(int variable);
void set_data_ready_flag();
void clear_data_ready_flag();

}  // namespace qta
