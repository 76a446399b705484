// Variable lists typed as text ("5 7-9 2", "*"): the scanner behind the
// list field, its messages, and digit counts of numbers shown in fields.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qta {

struct VariableListScan {
  int message = 0;         // 0 = parsed; else the list-parser message number 1..7
  int cursor = 1;          // where editing goes on after a message (1-based)
  bool star = false;       // a '*': the text becomes "1-<capacity>" and editing starts again
  std::string message_text;  // the message as shown
};

// Scans the text into the list (1-based variable numbers, at most the
// list's size, none above `highest`).
VariableListScan scan_variable_list(std::string_view text, std::span<std::int16_t> list, int& count, int highest);
// The text that replaces a list containing '*'.
std::string all_variables_text(int capacity);
// The fixed list-parser messages 1..6 (message 7 is built from the range).
std::string variable_list_message(int n);

// Results of parse_variable_list.
constexpr int kListParsed = 0;
constexpr int kListNamesWanted = 1;  // F10
constexpr int kListEscape = 3;

// Edits the list text in its field (row, column, width; messages at column
// 69 of the row two below) and scans it on Enter until it parses. A '*'
// makes the text "1-<capacity>" and editing starts again.
int parse_variable_list(int& cursor, int text_length, int row, int column, int width, std::span<std::int16_t> list,
                        int& count, int capacity, int highest, std::span<char> text);
// The list box's usual prompt.
constexpr std::string_view kVariableListPrompt = "Enter variable list (eg: 5 7-9 2 <cr>)";
// The list box with the variable window above it: 0 entered, 1 Escape.
// names: 8 characters per variable (the variable window's list); the
// prompt is shown whole on the row below the field.
int enter_variable_list(std::span<const char> names, int row, std::span<std::int16_t> list, int& count,
                        int capacity, int highest, std::string_view prompt = kVariableListPrompt);

// Digits of the value (1 when below 2 in magnitude), one more when negative.
int count_digits(std::int32_t value);

}  // namespace qta
