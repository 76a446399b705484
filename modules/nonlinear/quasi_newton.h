// The quasi-Newton minimiser of the estimation (shell/stats/quasi_newton.h)
// with the driver's status codes, and the re-packing of its factors for the
// standard errors.
//
// Packed layout of the factors h (n(n+1)/2 values), column by column: for
// column j = 1..n first D(j), then L(j+1, j) .. L(n, j) of the unit lower
// triangle L. Vectors hold n values (element 0 = parameter 1).
#pragma once

#include <cstdint>
#include <span>

#include "modules/nonlinear/minimiser_hooks.h"

namespace qta {

// mode 1 starts from B = I, 3 goes on with the factors left in h. x, f, g and
// h keep their final values. The iteration limit (go on only while
// maxit > ITN) is tested at the start of every iteration and before every
// trial point of the line search, so with maxit = m only m - 1 iterations run
// in full; a line every iprint iterations and at the end. Status: 0 internal
// error (a factor D not positive at the start), 1 converged, 2 estimates
// suspect, 3 iteration limit, 5 fewer than 4 iterations (any exit but a loss
// failure or a user stop), 999 loss not evaluable, -99 stopped by the user.
void quasi_newton_minimize(const MinimiserHooks& hooks, std::int16_t n, std::span<double> x, double& f,
                           std::span<double> g, std::span<double> h, double dfn, std::span<const double> xm,
                           double hh, double eps, std::int16_t mode, std::int16_t maxit, std::int16_t iprint,
                           std::int16_t& status);

// Rewrites the column-packed factors into the packed lower triangle by rows
// (element (i, j), i >= j, at i(i-1)/2 + j, 1-based), through `scratch`.
void repack_hessian_factors(std::int16_t n, std::span<double> scratch, std::span<double> factors);

}  // namespace qta
