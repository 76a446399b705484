// Stand-ins for the printed report header and variable list of the shell,
// until their own files land: the same routine names, reduced to what the
// module's printed summary needs, written through the report line.
#pragma once

#include <cstdint>
#include <span>

#include "platform/fixed_text.h"

namespace qta::stand_in {

// A new page, "data file: " and the name with the counts, the header text.
void print_report_header();
// Number, name and missing-data value of each listed variable.
void print_variable_list(std::span<const std::int16_t> numbers, std::span<const FixedText<8>> names,
                         std::span<const double> missing_values);
// The weighting line when cases are weighted.
void print_selection_and_weight_lines();

}  // namespace qta::stand_in
