// The head of a tables run's report: the data file, the variables the
// tables use with their missing-data values, and the selection and
// weighting lines. Written only to a printer or a disk file and with the
// report style SHORT or longer.
#pragma once

namespace qta {

void print_variable_list_md();

}  // namespace qta
