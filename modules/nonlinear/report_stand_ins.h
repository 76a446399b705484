// Stand-ins for the report line and the printed report header of the
// shell, until their own files land: the same routine names, reduced to
// what the module's printed summary needs. A line is built in the report
// line (1-based columns) and written to the destination's unit (6 the disk
// report file, 7 the printer) with its trailing blanks cut and CR LF.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/fixed_text.h"

namespace qta::stand_in {

void clear_report_line();
void put_text_in_line(int column, int n, std::string_view text);
// Writes the report line and clears it.
void end_report_line();
void skip_report_lines(int n);

// "data file: " and the name with the counts, then the header text.
void print_report_header();
// Number, name and missing-data value of each listed variable.
void print_variable_list(std::span<const std::int16_t> numbers, std::span<const FixedText<8>> names,
                         std::span<const double> missing_values);
// The weighting line when cases are weighted.
void print_selection_and_weight_lines();

}  // namespace qta::stand_in
