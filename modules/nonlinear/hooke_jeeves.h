// Hooke-Jeeves pattern search: exploratory moves along each parameter axis
// with one common step length, pattern moves that extrapolate the last
// successful change, and a halving of the step length when neither helps.
// Vectors hold n values (element 0 = parameter 1).
#pragma once

#include <cstdint>
#include <span>

#include "modules/nonlinear/minimiser_hooks.h"

namespace qta {

// x: the exploration point (in: the start); b: the base point (in: the start;
// out: the best point) with its loss f; p: the result of the last
// exploration; h: the step length, halved in place. Status: 1 converged,
// 3 iteration limit, 999 loss not evaluable, -99 stopped by the user; 0 for
// parameter counts outside 1..50.
void hooke_jeeves_minimize(const MinimiserHooks& hooks, std::int16_t n, double& f, double& h, double hmin,
                           std::span<double> x, std::span<double> b, std::span<double> p, double alpha,
                           std::int16_t maxit, std::int16_t& status);

}  // namespace qta
