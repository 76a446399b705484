// The equation of the residual pass, taken once from the swept work matrix:
// the raw weights, the intercept, the inverse cross-product block of the
// variables in the equation, and the statistics of one case computed from
// them. With intercept the cross products are of deviations from the means,
// through the origin they are moments about zero.
//
// Columns of a row of the residual table (1-based): 1 observed, 2 predicted,
// 3 raw residual, 4 standardized predicted, 5 standardized residual, 6
// standard error of the prediction, 7 Mahalanobis distance, 8 deleted
// residual e / (1 - h), 9 Cook's distance. A value that cannot be computed
// holds the not-computed marker.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qta {

constexpr int kResidualColumns = 9;
using ResidualRow = std::array<float, kResidualColumns>;

// The five statistic switches: columns 3-5, 6, 7, 8, 9.
struct ResidualSwitches {
  bool residuals = false;
  bool prediction_error = false;
  bool mahalanobis = false;
  bool deleted = false;
  bool cook = false;
  static ResidualSwitches all() { return {true, true, true, true, true}; }
};

struct ResidualEquation {
  bool intercept = true;
  std::int32_t cases = 0;                // N
  int k = 0;                             // variables in the equation
  std::vector<int> positions;            // their positions in the matrix variable set, in list order
  std::vector<double> weights;           // B_j
  std::vector<double> means;             // xbar_j
  std::vector<double> inverse;           // k x k, row-major: the rescaled in-equation block
  double b0 = 0.0;
  double mean_prediction = 0.0;          // m_p
  double dependent_mean = 0.0;
  double total_ss = 0.0;                 // SSy
  double residual_share = 0.0;           // S(y,y) = 1 - R-square
};

// Reads the equation of the dependent (a position) off the work matrix; the
// swept block is rescaled and restored before it returns. False when N - 1
// is not greater than k.
bool take_residual_equation(int dependent_position, ResidualEquation& e);

// The prediction of a case whose equation values are x (in the order of
// e.positions).
double predict_case(const ResidualEquation& e, std::span<const double> x);
// One row: observed, prediction and the switched-on statistics (the others
// stay 0).
void case_residual_row(const ResidualEquation& e, double observed, std::span<const double> x,
                       const ResidualSwitches& on, ResidualRow& row);

// Durbin-Watson sums over the residuals in file order.
struct SerialSums {
  bool any = false;
  double previous = 0.0;
  double se2 = 0.0, sp2 = 0.0, sep = 0.0, sd2 = 0.0;
};
void accumulate_serial_sums(SerialSums& s, double residual);
// d and r; false when either sum of squares is 0. d is 4 - d for r < 0.
bool durbin_watson(const SerialSums& s, double& d, double& r);

}  // namespace qta
