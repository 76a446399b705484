// The test setup screen of qta_non: the variables, group codes and options
// of the chosen test over the input-file panel, the step prompt, and on
// execute the printed test header.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fixed_text.h"

namespace qta {

// 1 back to the menu, 0 run the test.
int test_setup_screen();

// 3 when the selection is complete ("   <cr> - execute    "), else 1.
int setup_step();

// The key letter of option panel entry `item` (1-based) of the current
// test, 0 for none.
char option_letter(int item);

// "-" and the code's 8-character value label of the variable at the current
// screen position when one exists; label receives it (blanks when none).
void show_code_label(std::int16_t code, FixedText<8>& label, int variable);

// The list as the screen shows it: names up to `names`, numbers up to
// `numbers`, else "....." and the numbers of the last `tail`; "NONE" when empty.
std::string shown_variable_list(const std::int16_t* list, int count, int names, int numbers, int tail);

// Rebuilds the analysis variable list, names and missing-data codes from
// the setup's lists.
void rebuild_analysis_variable_list();

}  // namespace qta
