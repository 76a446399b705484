// The TABLE SPECIFICATION screen: the menu of table kinds over the input-file
// panel, the per-dimension entry of variable lists, the List of Tables
// editor, and the execution that marks the variables and runs the range pass.
#pragma once

#include <cstdint>

#include "modules/tables/table_work_space.h"

namespace qta {

// 1 go on to the counting pass, 2 leave the module.
int tables_specification_menu();

// The lists of one definition, dimension by dimension; a banner takes two.
void define_table_dimensions(bool& variables_changed);

// The List of Tables editor; starts with Ins when asked.
void edit_table_list(bool start_with_insert, bool& variables_changed);

// The used-variable list from the slots, with names and missing values.
void mark_table_variables(bool& marked);

// The weighted total to 0 and the current case weight to 1.
void reset_pass_totals();

// Titles of tables 1..T: the first name at column 2, "by" at 12 (j - 2) + 11
// and the name at 12 (j - 2) + 14.
void build_table_titles(TableWorkSpace& ws, std::span<const char> names);

}  // namespace qta
