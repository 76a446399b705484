// The input-file panel behind the common option panel of the module
// screens ("F1 - data file:", "F2 - weight:", "F4 - printer:", "F8 -
// select:"), and the display routines of the input file. Rows and columns
// are 1-based; the option values stand from column 21 of the panel rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace qta {

// Option flags: bit 0 F1, bit 1 F2, bit 7 F8 (F4 always).
constexpr std::uint16_t kPanelDataFile = 0x01;
constexpr std::uint16_t kPanelWeight = 0x02;
// Without the weight item: F2 ends the panel (ending key F2), so that the
// caller can say why weighting is not offered.
constexpr std::uint16_t kPanelWeightRefused = 0x04;
constexpr std::uint16_t kPanelSelect = 0x80;

// Called while the panel runs, right after a data file was opened or dropped
// (true) or a named file was refused (false): each clears the rows below the
// panel, so the calling screen draws its own rows again (and, with true,
// drops what it had chosen from the previous file).
using PanelRedrawHook = std::function<void(bool file_changed)>;

// Runs the panel at its first row until a leaving key: 1 when a data file
// was opened or dropped (the caller re-reads its variable lists), else 0.
// F1 drops an open file before the new name is entered.
// up_leaves: Up also ends the panel when the menu does not use it. The
// ending key is left in last_key() (letters in small letters) and in
// ending_key (a character, or scan code x 256).
int run_input_file_panel(int first_row, std::uint16_t flags, bool up_leaves, int& ending_key,
                         const PanelRedrawHook& redraw_caller = {});

// The variable names of the open data file (8 characters each).
std::span<const char> data_file_variable_names();
// The missing-data values of the open data file (section 5: one value of
// the file's width per variable).
std::span<const std::byte> data_file_missing_values();
// The 80-character header text of the open data file.
std::string_view data_file_header_text();

// The value width of the input data file: from the open file, or from its
// header read through a handle of its own (the data-file unit is left as it is).
int read_input_value_width(int& value_width);

// "input raw data file: <name>; <counts>", for kind 2 "input matrix file:
// <name>", or "UNDEFINED FILE" when no file is open.
void show_input_file_line(int row, int column, int kind);
// The text without trailing blanks and NULs, at the current position.
void put_trimmed_text(int n, std::string_view text);
// Code 1..3 picks one of the texts, shown in the input-field colour on the
// current option row, else in the highlight colour.
void show_option_value(int row, int column, int width, int code, std::span<const std::string_view> texts,
                       int current_row = 0);

}  // namespace qta
