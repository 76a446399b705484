// The Hessian of the loss at the estimates by central differences of the
// loss, and its L D L' factors: what the standard errors invert when the
// Hessian is positive definite (the quasi-Newton approximation is the
// fallback).
//
// Packed symmetric matrices hold the lower triangle by rows: element (i, j),
// i >= j, 1-based, at 0-based position i(i-1)/2 + j - 1. The factors hold
// D(i) on the diagonal and L(i, j) below it, as the re-packed quasi-Newton
// factors do.
//
// Accuracy: each parameter's step is fitted to the loss's own curvature, so
// that moving that parameter alone changes the loss by about eps^(1/3) of its
// value. The loss is summed in 8-byte reals (over data stored as 4-byte reals
// and widened, which is exact), so its rounding is near eps of its value: the
// second differences then carry rounding errors near eps^(2/3) (1e-11)
// relative, and truncation errors that vanish for a quadratic loss (a linear
// model by least squares) and are about 1e-6 relative for a likelihood. A kink
// of the loss inside a step (the switch of the normal tail area's two formulas,
// a jump of 5e-9 in a probability) adds at most its jump over eps^(1/3) of the
// loss.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace qta {

// The loss at a parameter vector; kFaultyLoss (1e36) or more, or a value that
// is not finite, means the loss cannot be evaluated there.
using LossAt = std::function<double(std::span<const double> parameters)>;

// The Hessian (packed, n(n+1)/2 values) of `loss` at the first n values of x.
// False when the loss cannot be evaluated at x or at a difference point, or
// when some parameter shows no positive curvature (the Hessian is then not
// positive definite).
bool loss_hessian_by_differences(const LossAt& loss, std::span<const double> x, std::int16_t n,
                                 std::span<double> hessian);

// The L D L' factors of the packed symmetric matrix a, in place. False (a
// left half factored) when a is not positive definite: a pivot D(j) that is not
// above 1E-10 of its diagonal element, or not finite.
bool factor_positive_definite(std::span<double> a, std::int16_t n);

}  // namespace qta
