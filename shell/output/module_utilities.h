// Small routines every analysis module carries: the index arithmetic of
// square and packed triangular matrices (shell/stats), byte and text helpers, the
// 10-point chunk padding, number writers that choose their decimals or
// stand in for the not-computed marker, a framed window with two rules, the
// data-file description kept around a second data file, and a few screen
// routines (unweighted count, busy marker, error line).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/memory_arena.h"
#include "shell/stats/packed_matrix.h"

namespace qta {

void clear_bytes(std::span<std::byte> buffer, int n);
// The first byte of each of n 2-byte logicals becomes 1.
void set_all_true(std::span<std::byte> array, int n);
// n less the trailing blanks and NULs.
void trimmed_length_nul(int& length, int n, std::string_view text);
// Removes every blank from the first n characters, closing up; blanks fill the end.
void compact_text_blanks(std::span<char> text, int n);

// A point chunk: next-chunk address (4 bytes), int16 points, int16 capacity,
// then 8 bytes a point. result = the chunk itself when it holds 10 points
// or more, else the buffer made a 10-point copy (unset points all ones).
void pad_value_chunk(LinearAddress chunk, LinearAddress& result, LinearAddress buffer);

// "      (before weighting: " N ")" at the current screen position.
void show_unweighted_count(double n);
// Writes x with 8 - (its integer digits) decimals (put_real4).
void put_real_auto_decimals(float x, int width, std::int16_t& position, std::uint8_t flags);
// Sets the whole output field and writes x (put_real4).
void put_real_in_field(float x, int width, int decimals, std::int16_t& count, std::int16_t& position,
                       std::uint8_t flags);
// x 12 wide with 9 decimals into the report line (a position below 1: on the
// screen); the missing code -1 in place of the not-computed marker or a NaN.
void put_real8_or_marker(std::int16_t& position, double x);

void push_screen_rect(int column, int row, int width, int height);
void pop_screen_rect();
// A frame with two horizontal rules at row + top offset and row + height -
// bottom offset; styles above 10 leave out the short module title.
void draw_frame_with_rules(int row, int column, int width, int height, int top_offset, int bottom_offset,
                           int style);
// flag 0: keeps a copy of the data-file description; otherwise puts it back.
void save_data_file_state(std::uint8_t flag);
// The screen-save area becomes the 16,640 bytes that end just before the address.
void init_screen_save_area(LinearAddress address);
// The message on the bottom row, then the prompt up to column 78, and a wait.
constexpr std::string_view kPressAnyKeyPrompt = " Press any key... ";
void show_error_wait_key(int n, std::string_view message, std::string_view prompt = kPressAnyKeyPrompt);
// "... " blinking in the input-field colour at the current screen position.
void show_busy_marker();

}  // namespace qta
