// The line editor and the input fields built on it. A field is a
// blank-padded text of length L edited in place on the screen, w
// characters per screen row; positions are 1-based.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qta {

// Ending keys: Enter 13, Esc 27, Ctrl+Enter 0A00h, another control
// character as itself, an extended key as scan code x 256; Up and Down end
// as 13.
void edit_line(int mode, int& ending_key, int row, int column, std::span<char> text, int length, int width,
               int& cursor, int& used_length);
void show_field(std::span<const char> text, int length, int width, int cursor, int used_length, int column, int row);
// 1 + the position of the last character that is neither blank nor NUL.
void find_text_end(std::span<const char> text, int length, int& end);
int text_end(std::span<const char> text, int length);

// 0 for Enter with at least two characters, 1 for Esc or a shorter text.
int prompt_for_text(int row, int column, int& used_length, std::string_view prompt, int prompt_length,
                    std::span<char> text, int text_length);
// 0 Enter, 1 Esc.
int edit_labelled_field(int row, int column, int width, int length, std::span<char> text, int& cursor,
                        int& used_length, int label_column, std::string_view label, int label_length, int hint_row,
                        int hint_column, std::string_view hint, int hint_length, int keys_hint_row,
                        int keys_hint_column);

void blank_text_range(std::span<char> text, int start, int count);
char to_upper_char(char c);
char lower_case_char(char c);
void next_upper_char(std::span<const char> text, int& position, int end, char& character);

}  // namespace qta
