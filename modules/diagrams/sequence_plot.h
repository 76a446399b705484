// The sequence data plot: one or two variables against the valid-case
// index, one screen column per case (two in the compressed form), paged
// and scrolled, the second series shifted against the first; printed as a
// vertical plot of one report line per case.
#pragma once

#include <cstdint>

namespace qta {

// Row of a value on the screen (3 .. 23 for values in range).
int sequence_row(float value, float minimum, float step);

// The screen with its keys: 1 when left with Escape.
int show_sequence_plot();

}  // namespace qta
