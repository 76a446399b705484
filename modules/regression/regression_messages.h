// The regression module's entries of the message table, numbers 26 to 54.
// The screens show the texts of their own steps; these entries stand for
// the module in the shared table (message 54 refuses a plot of a fixed
// non-linear component).
#pragma once

#include <array>
#include <string_view>

namespace qta {

constexpr int kFirstRegressionMessage = 26;
constexpr int kDerivedPlotMessage = 54;

constexpr std::array<std::string_view, 29> kRegressionMessages{
    " This is not a correlation matrix file ",
    " Number of valid cases < 2; cannot use this file ",
    " You can only use correlation matrices in this module ",
    " Select at least two variables ",
    " Too few variables in raw data file ",
    " No matrix input for non-linear regression ",
    " Max. no. of variables for non-linear regression is 4 ",
    " Cannot change missing data switch for matrix input ",
    " Weighting is not allowed for matrix input ",
    " First define input file ",
    " Some variables have too few valid cases ",
    " Some variables have no variance ",
    " Some pairs of variables have too few valid cases ",
    " Some variables have no variance ",
    " Cannot perform residual analysis from matrix input ",
    " F-to-remove must be less than F-to-enter ",
    " F cannot be negative ",
    " minimum number of steps is 1, maximum is 100 ",
    " tolerance was set to minimum (1.0E-25) ",
    " maximum tolerance is 0.8 ",
    " Numbers too large; computations cannot be performed ",
    " Only the first 4000 cases will be plotted ",
    " Not enough cases to compute standardized residuals",
    " Only variables equation can be plotted ",
    " Plotweaver not loaded ",
    " Not enough memory ",
    " Error in normal probability routine ",
    " Can no longer access data file ",
    " This plot not available with non-linear regression ",
};


// A refused action: one beep and the text, with a wait for a key.
void refuse_with(std::string_view text);

}  // namespace qta
