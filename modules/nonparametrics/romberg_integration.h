// Romberg integration of a density: trapezoid sums with the step quartered
// per stage, extrapolated to step 0 by Neville's scheme over the last five
// stages (Press et al., Numerical Recipes, section 4.3). Converged when the
// extrapolation error is at most 1.0E-8 of the estimate (so a zero integral
// converges too); at most 20 stages, 2^19 + 1 density values.
#pragma once

#include <functional>

namespace qta {

using DensityFunction = std::function<double(double)>;

// The integral of f over [a, b]: 0 with the integral, 1 when a density value
// is the not-computed marker or 20 stages do not converge.
int romberg_integrate(const DensityFunction& f, double a, double b, double& integral);

}  // namespace qta
