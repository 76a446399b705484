// Text at a row and column, blanking of spans, rows and rectangles, the
// small fixed notices, and the save of the message (bottom) row. Rows and
// columns are 1-based; the screen is 80 columns wide.
#pragma once

#include <cstdint>
#include <string_view>

namespace qta {

// Rows the module works with: the low byte of the screen-rows word (25
// when it holds no row count).
int module_screen_rows();
// Screen rows - k (the last row for k = 0).
int rows_from_bottom(int k);

void put_char_at(int row, int column, char character);
void put_text_at(int row, int column, int length, std::string_view text);
void put_blanks(int count);
void clear_span_at(int row, int column, int count);
void clear_rows(int row, int count);
void clear_rows_here(int count);
void clear_rectangle(int row, int column, int width, int height);
void clear_to_bottom(int row);
void clear_bottom_line();
void clear_panel_line(int row);

void put_hot_key_text(int n, int length, std::string_view text);
void put_hot_letter_text(int length, std::string_view text);
void put_hot_key_text_at(int row, int column, int n, int length, std::string_view text);

void show_wait_notice(int row, int column, int length, std::string_view text);
// "computing ... " as the wait notice at the position.
void show_computing_box(int row, int column);
void show_output_status(int row, int column, int destination);
void show_edit_keys_hint(int row, int column);
void show_case_and_variable_counts(std::int32_t cases, int variables);
void show_precision_mark(int value_width);

void open_message_line();
void restore_message_line();

}  // namespace qta
