// Nelder-Mead simplex minimiser with fixed coefficients, a convergence test on
// the spread of the vertex losses and a local check around the best vertex
// that restarts the search with a much smaller simplex when it finds a lower
// loss. Vectors hold n values (element 0 = parameter 1).
#pragma once

#include <cstdint>
#include <span>

#include "modules/nonlinear/minimiser_hooks.h"

namespace qta {

// Minimises hooks.loss from `start` (perturbed while the simplex is built and
// restored; replaced by the best point at a restart). Status (simplex codes):
// 0 converged, 1 invalid input, 2 iteration limit, 999 loss not evaluable,
// -99 stopped by the user. xmin/ynewlo: the best vertex and its loss.
// p: the vertices, column j (0-based) from element 50 j; pstar, p2star, pbar:
// n values; y: n + 1 values.
void simplex_minimize(const MinimiserHooks& hooks, std::int16_t n, std::span<double> start, std::span<double> xmin,
                      double& ynewlo, double reqmin, std::span<const double> step, std::int16_t konvge,
                      std::int16_t limit, std::int16_t& status, std::span<double> p, std::span<double> pstar,
                      std::span<double> p2star, std::span<double> pbar, std::span<double> y);

}  // namespace qta
