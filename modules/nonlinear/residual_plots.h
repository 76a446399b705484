// The residual plots of the nonlinear results menu: the distribution of the
// residuals, their normal and half-normal probability plots, and predicted
// against observed or residual values (plot codes 10 to 14), plus the
// histogram of one stored column reached from the case table.
#pragma once

#include <cstdint>
#include <span>

namespace qta {

// 0 for a code outside 10..14; 1 shown or abandoned; 2 the graph routine
// failed; 3 an expected normal value cannot be computed.
int residual_plots(int code);
// "NORMAL" and "EXPECTED" as the fitted-line series names.
void label_probability_series();
// The histogram with its normal curve of column c of the stored rows.
void plot_stored_column(int column);

// Plotting positions of the probability plots for rank r of n values.
double normal_plot_position(double rank, int n);
double half_normal_plot_position(double rank, int n);

}  // namespace qta
