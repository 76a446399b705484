// The result tables of an equation on the scrollsheet: the shared table
// buffer with its titles, headings and labels; the weights as 8-byte cells
// whose width F8 switches between 8 and 16, the others 4-byte with their
// markers turned into special codes. The prediction dialog asks the values
// of the independents on the value-list editor.
#pragma once

#include <cstdint>

#include "shell/output/scrollsheet.h"

namespace qta {

// Automatic printing: every sheet prints itself whole and ends (batch).
struct ResultsPrintState {
  std::int16_t auto_print = -1;   // 1 print and end, -1 interactive
  char dependent_name[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};
ResultsPrintState& results_print_state();

// Shows the table in the buffer; the ending key of the sheet.
int show_result_buffer(bool eight_byte, std::int16_t cell_length);
// Computes and shows the tables of one menu code (3, 41/42, 5, 6/62, 7, 8,
// 9, 962/961); the weights' F8 toggles the cell width and shows them again.
void show_result_tables(int code, int step, int dependent_position, const SheetGraphHook& hook);
// The prediction dialog and its table.
void predict_dependent(int step, int dependent_position);

}  // namespace qta
