// Pieces every regression screen draws: the title row and rule lines, and a
// lettered item with its hot letter in the prompt colour. Rows and columns
// are 1-based on the 80-column screen.
#pragma once

#include <string_view>

namespace qta {

// Clears the screen; the module title at row 1 and the screen's title at
// its right end; a rule under it.
void draw_regression_frame(std::string_view screen_title);
// A rule across the screen at the row.
void draw_rule_line(int row);
// "x - text": the hot letter (the first character of the text after the
// letter's own place, or the marked one) in the prompt colour; current items
// in the input-field colour.
void draw_item(int row, int column, std::string_view text, bool current);

}  // namespace qta
