// The start-up panel of the regression program: input file, raw data or
// correlation matrix, missing-data deletion, mode and the variables.
//
// Layout: the title on row 1; the items at rows 5, 7, 9 and 11 from column
// 6 with their values from column 58 (the selected names on row 6); a
// matrix input file's header line on rows 12 and 13; the input-file panel
// (data file, weight, printer, selection) from row 14; the bottom choices on
// row 23; messages on row 25.
#pragma once

#include <string_view>

namespace qta {

// 1 leave the program, 0 go on with the chosen input.
int define_input_panel();

// The MD mode's value text, by the number of selected variables.
std::string_view md_value_text(int md_mode, int selected);

}  // namespace qta
