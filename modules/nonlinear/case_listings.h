// The case listings of the results (residuals, predicted and observed
// values of the first 2100 valid cases, labelled by case name or number)
// and the data rows of a saved scores file, with the routine that reads a
// case's name straight from the input data file (its values: value_of_case.h).
//
// Case numbers are 1-based data-file case numbers. A row of the input file
// lies at data start + (case - 1) x (v x w + D): D bytes of case name, then
// v values of width w.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fixed_text.h"
#include "shell/data/data_file_format.h"
#include "shell/data/value_of_case.h"

namespace qta {

// The case's name (blanks when the file has none, the case is out of range
// or the read fails; a failed read reports the internal read error).
void read_case_name(std::int32_t case_number, FixedText<20>& name);

// The row labels of the listings: the case name (20 characters) with the
// case-names flag, else "C:" and the number from the third character (8).
std::vector<std::string> case_row_labels(std::int32_t count, bool case_names);

// Code 3 residuals, 4 predicted, 5 observed values.
void show_case_listing(int code);

// The score rows after the dialog; the saved-file message at the end.
void save_scores_and_rows();

}  // namespace qta
