// The function-key utility panel (F9), the directory browser (F1 in a
// file-name field), the macro list (Ctrl+End), the DOS command prompt, the
// variable review and the file-view prompt.
#pragma once

#include <cstdint>
#include <span>

namespace qta {

void show_utility_panel();
// 0 not opened from a field and left; 1 a name was put into the field; 2
// left with Escape, or nothing listed.
int browse_directory();
void show_macro_list();
void press_any_key_prompt();
void command_prompt(std::int16_t& cursor, std::int16_t& used_length, std::span<char> text);
void show_data_variables();
void view_file_prompt();

}  // namespace qta
