// The "Residual Analysis" screen after an estimated equation: the summary
// of the equation and a menu of 24 items in six groups (statistics,
// casewise plots, scatterplots, histograms, probability plots, bivariate
// scatterplots), each a call of the residual pass with its own arguments, a
// shared plot of the values it collects, or another screen of the module.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/output/scrollsheet.h"

namespace qta {

// 1 Escape; 0 the exit question answered Yes, the batch table printed, or
// no validated input file. The dependent is its position in the matrix
// variable set.
int residual_analysis(int dependent_position, const SheetGraphHook& scatterplot_hook,
                      const SheetGraphHook& histogram_hook);

// Kind 1..5 to its table column and its name (21 characters wide).
void residual_kind_column(int kind, int& column, std::string_view& name, int& length);

// The plotting position of rank r (ties averaged) of n values: (3r - 1) /
// (3n + 1), or (3n + 3r - 1) / (6n + 1) for the half-normal plot.
double residual_plot_position(double rank, int n, bool half_normal);

// The three choice windows: 0 with the choice, 1 Escape.
int choose_residual_kind(int& choice, int row, int column, std::string_view title);
int choose_predicted_kind(int& choice, int row, int column, std::string_view title);
int choose_outlier_statistic(int& choice, int row, int column);

}  // namespace qta
