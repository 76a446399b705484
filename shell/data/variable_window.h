// The variable window: the data file's variables six to a row, or one to a
// row with their long labels, from which the values of a variable can be
// reviewed. Names are 8 characters each, variable 1 first; rows and columns
// are 1-based.
#pragma once

#include <span>
#include <string_view>

namespace qta {

// Display-only: the overview is drawn (no screen save) and the routine
// returns. Otherwise the window is saved, browsed until Escape and removed.
void show_variable_list(int top_row, int height, std::span<const char> names, int variables, bool display_only);

// Blanks `length` cells from the current position, then writes the text
// without its leading and trailing blanks there.
void put_left_justified(int length, std::string_view text);

}  // namespace qta
