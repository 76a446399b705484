// The two-line editor of the case-selection condition, above the bottom
// row of the module screen (rows counted from the bottom, 1-based columns).
#pragma once

#include <cstddef>
#include <span>

namespace qta {

// The variable window that F10 opens: the names (8 characters each, as in
// section 3 of the data file), their number and the display-only switch.
using SelectionVariableWindow = void (*)(std::span<const std::byte> names, int variables, bool display_only);
// Set by the variable-window routines; no window while it is unset.
SelectionVariableWindow& selection_variable_window();

// Runs the editor and compiler until the condition compiles and is
// accepted (0), or is abandoned (1: the condition is cleared). A text with
// '?' as its 152nd character is compiled without showing the editor.
int edit_case_selection(int variables, std::span<const std::byte> names, bool display_only);

}  // namespace qta
