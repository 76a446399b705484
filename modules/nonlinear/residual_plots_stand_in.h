// Stand-in for the residual plots, which come with the graphs of the
// results: the histogram of one stored column.
#pragma once

namespace qta::stand_in {

void plot_stored_column(int column);

}  // namespace qta::stand_in
