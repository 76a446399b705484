// The nonlinear module's entries of the message table, numbers 26 to 57.
// The screens show texts of their own; these entries stand for the module
// in the shared table.
#pragma once

#include <array>
#include <string_view>

namespace qta {

// Holds the module's message texts as a compile-time array whose order gives the numbers: the
// entry at index i is message 26 + i. The array goes to the shell in two ways, through
// install_nonlinear_messages and through the module description. Neither passes this first number
// along.
constexpr int kFirstNonlinearMessage = 26;

// Inserting or removing a text in the middle renumbers those after it, so the order has to stay:
// index 13, the invalid model specification, is message 39, and index 31 is message 57. With the
// size fixed at 32, an extra text does not compile, while a dropped one leaves an empty entry at
// the end. The limits inside the texts are plain characters and do not follow the constants of the
// model header.
constexpr std::array<std::string_view, 32> kNonlinearMessages{
    " Only least squares available for this model ",
    " invalid variable number ",
    " This variable already selected as independent variable ",
    " This variable already selected as containing counts ",
    " first DEFINE INPUT files ",
    " This variable already selected as dependent variable ",
    " Invalid value for user defined breakpoint ",
    " invalid value; min=-999, max=+999 ",
    " duplicate code; this code already used for first level ",
    " Too many parameters; max=47; ",
    " Too many variables; max=50; ",
    " No parameters allowed in user-defined loss function ",
    " No indep. variables allowed in user-definded function ",
    " Invalid model specification ",
    " ERROR:  too many data points (max = 5000, 2100 valid cases)",
    " ERROR:  too many valid cases; max= 2100 ",
    " ERROR:  the dependent variable has no variance ",
    " ERROR:  at least one variable has less than 2 valid cases",
    " ERROR:  dep. var. has not variance; are codes correct? ",
    " Too many parameters for this method, choose different method ",
    " Invalid function call; cannot compute pred./residual scores ",
    " QTA Plotweaver not loaded ",
    " Not enough memory left ",
    " Less than 3 valid values ",
    " System error in routine: nprob ",
    " Too few Q-N iterations, cannot compute standard errors ",
    " Matrix ill conditioned; cannot compute standard errors ",
    " Covariance matrix cannot be computed ",
    " Error in function; change start values/precision/step size ",
    " Predictors seem very redundant; current estimates suspect ",
    " Estimation failed; change estimation method/start values ",
    " System error 0 in iterative estimation ",
};

// Registers the entries with the shell's message table.
void install_nonlinear_messages();

}  // namespace qta
