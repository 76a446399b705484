// The case-selection panel behind "F8 - select:": switches the selection
// off, or on with a condition typed in the editor or loaded from a file.
#pragma once

#include <span>

namespace qta {

// Unit on which selection-condition files are read and written (unit 3 is
// the data file).
constexpr int kSelectionFileUnit = 5;

// row: where the menu and the file header line go. changed: the selection
// was switched; save_question: the caller should offer to save the new
// condition later.
void run_case_selection_panel(int row, std::span<const char> names, int variables, bool& changed,
                              bool& save_question);

// Question 9; a yes saves the selection condition as a file.
void offer_to_save_selection();

}  // namespace qta
