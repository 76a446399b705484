// Rosenbrock's rotating-coordinates search: steps along n orthonormal
// directions, enlarged after a success and reversed and shrunk after a
// failure; once every direction has had a success and a failure, the progress
// of the stage becomes a new orthonormal set by Gram-Schmidt. Vectors hold n
// values (element 0 = parameter 1); the n x n matrices are stored column by
// column with leading dimension n, direction i being row i of v.
#pragma once

#include <cstdint>
#include <span>

#include "modules/nonlinear/minimiser_hooks.h"

namespace qta {

// x: the trial point (in: the start); xbest/f: the best point of the last
// completed stage (or at convergence) and its loss. Status: 1 converged,
// 3 iteration (stage) limit, 4 no new set of directions, 999 loss not
// evaluable, -99 stopped by the user; 0 for parameter counts outside 1..50.
void rosenbrock_minimize(const MinimiserHooks& hooks, std::int16_t n, double h0, double eps, double alpha,
                         double beta, double& f, std::span<double> x, std::span<double> xbest, std::span<double> x0,
                         std::span<double> d, std::span<double> e, std::span<double> a, std::span<double> v,
                         std::span<double> b, std::span<double> norm, std::span<std::uint8_t> success,
                         std::span<std::uint8_t> failure, std::int16_t maxit, std::int16_t& status);

}  // namespace qta
