// The estimation work area of the nonlinear module: the parameter arrays that
// the estimation screen, the iteration driver and the results share, and the
// work areas of the four minimisers and of the standard errors. All arrays are
// 0-based C++ arrays holding the 1-based vectors of the estimation (element 0 =
// parameter 1), sized for 50 parameters. Packed symmetric matrices hold
// n(n+1)/2 elements (1275 for 50 parameters).
//
// Each minimiser has a work area of its own (none shares storage with the
// Hessian factors or the gradient), so the quasi-Newton factors that the
// standard errors read are never overwritten by another minimiser.
#pragma once

#include <array>
#include <cstdint>

namespace qta {

constexpr int kMaxParameters = 50;
constexpr int kPackedCapacity = kMaxParameters * (kMaxParameters + 1) / 2;
constexpr int kSimplexLeadingDimension = kMaxParameters;

// The quasi-Newton minimiser's lasting state: the LDL' factors of its Hessian
// approximation (column-packed while estimating; re-packed by rows for the
// standard errors), its last gradient estimate and its work vector of 4n values.
// The factors survive a call so that "30 more iterations" can go on with them.
struct QuasiNewtonFactors {
  std::array<double, kPackedCapacity> hessian{};
  std::array<double, kMaxParameters> gradient{};
  std::array<double, 4 * kMaxParameters> work{};
};

// Simplex: the vertices, one per column (leading dimension 50, n + 1 columns),
// the trial points, the centroid and the loss at each vertex.
struct SimplexWork {
  std::array<double, kSimplexLeadingDimension * (kMaxParameters + 1)> vertices{};
  std::array<double, kMaxParameters> pstar{};
  std::array<double, kMaxParameters> p2star{};
  std::array<double, kMaxParameters> pbar{};
  std::array<double, kMaxParameters + 1> y{};
};

// Rosenbrock: the stage's best point, the progress and step of each direction,
// the three n x n matrices (column by column, leading dimension n), the norms
// and the success and failure flags.
struct RosenbrockWork {
  std::array<double, kMaxParameters> x0{};
  std::array<double, kMaxParameters> progress{};
  std::array<double, kMaxParameters> steps{};
  std::array<double, kMaxParameters * kMaxParameters> progress_vectors{};
  std::array<double, kMaxParameters * kMaxParameters> directions{};
  std::array<double, kMaxParameters * kMaxParameters> orthogonalised{};
  std::array<double, kMaxParameters> norms{};
  std::array<std::uint8_t, kMaxParameters> success{};
  std::array<std::uint8_t, kMaxParameters> failure{};
};

// Standard errors: the factors they invert (those of the loss's Hessian by
// differences, or the quasi-Newton ones; row-packed), the variance vector, the
// covariance matrix (packed), the scratch matrix for B (packed) and the
// 4-byte sheet matrix (50 x 50, column by column).
struct ParameterErrorWork {
  std::array<double, kPackedCapacity> factors{};
  std::array<double, kMaxParameters> variances{};
  std::array<double, kPackedCapacity> covariance{};
  std::array<double, kPackedCapacity> scratch{};
  std::array<float, kMaxParameters * kMaxParameters> sheet{};
};

struct NonlinearWorkArea {
  std::int16_t parameter_count = 0;  // n
  std::array<double, kMaxParameters> start_values{};
  std::array<double, kMaxParameters> estimates{};  // every minimiser leaves its best point here
  std::array<double, kMaxParameters> step_sizes{};
  std::array<double, kMaxParameters> base_point{};  // starting point handed to the direct searches
  QuasiNewtonFactors quasi_newton;
  SimplexWork simplex;
  RosenbrockWork rosenbrock;
  std::array<double, kMaxParameters> exploration{};  // Hooke-Jeeves: result of the last exploration
  ParameterErrorWork errors;
};

// The module's one work area.
NonlinearWorkArea& nonlinear_work_area();
// Back to the state at program start (tests).
void reset_nonlinear_work_area();

}  // namespace qta
