// Stand-ins for the input-file panel, the variable-list entry, the value
// entry and the variable window of the shell, until their own files land;
// the model screen and the formula editor then call the real routines.
//
// The open data file's sections live here: variable names (8 characters,
// variable j at index j - 1) and missing-data values (widened to 8 bytes).
// Rows and columns are 1-based.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/fixed_text.h"

namespace qta::stand_in {

// Runs the panel at its first row until a leaving key (Esc, Enter, a
// letter or digit, PgUp, and Up when up_leaves): 1 when a data file was
// opened or dropped (the panel then ends at once, ending key 0), else 0. F1 a data file, F2 the weight, F4 the report
// destination, F8 the selection. The ending key: a character (letters in
// small letters), 27 for Esc, or the scan code x 256.
int run_input_file_panel(int first_row, std::uint16_t flags, bool up_leaves, int& ending_key);
// The panel's four lines from the first row, with their values.
void show_input_file_panel(int first_row);
// "input raw data file: " with the name and counts, or "UNDEFINED FILE".
void show_input_file_line(int row, int column);

std::span<FixedText<8>> input_variable_names();
std::span<const double> input_missing_values();

// Edits a text of at most `length` characters at the row and column; the
// ending key: 13 Enter, 27 Esc, or another as the line editor gives it.
int edit_text_field(int row, int column, int length, std::string& text);

// The prompt on the row, the list typed below it: 0 entered, 1 Esc.
int enter_variable_list(std::string_view prompt, int row, std::span<std::int16_t> list, int& count,
                        int capacity, int highest);
// A number typed at the position after the prompt: 0 entered, 1 Esc.
int enter_number(int row, int column, std::string_view prompt, int width, double& value);
// The variable window: six names to a row from the top row.
void show_variable_list(int top_row, int height);

// Test support: forget the open file's sections.
void reset_input_file_sections();

}  // namespace qta::stand_in
