// The printed run header of the regression: the input file, the variable
// list with the missing-data codes, the case selection and weighting, the
// missing-data treatment and the fixed non-linear mode. Nothing is written
// to the screen-only destination or in the BRIEF report style.
#pragma once

namespace qta {

void print_run_header();
// Its input-file part.
void print_input_header();

}  // namespace qta
