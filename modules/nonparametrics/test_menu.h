// The module menu of qta_non: the twelve nonparametric procedures and the
// ten distributions that can be fitted, in two columns, over the input-file
// panel. A pick sets the analysis code and the help topic.
#pragma once

#include <cstdint>
#include <string_view>

namespace qta {

// 1 leave the module, 0 an analysis was chosen (its code in NonparSettings).
int nonpar_module_menu();

// Menu positions 1..26 (0 for none) and their analysis codes.
struct MenuItem {
  int position;
  std::string_view text;
  std::int16_t code;  // 0 for the note of further distributions
};
// The item of a key letter, or nullptr.
const MenuItem* menu_item_of_letter(char letter);
const MenuItem* menu_item_at(int position);

}  // namespace qta
