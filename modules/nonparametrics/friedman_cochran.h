// Friedman's two-way analysis of variance by ranks with Kendall's
// coefficient of concordance, and Cochran's Q test, accumulated case by
// case over k related variables (k <= 50).
//
// A case enters only when all k values are valid (and, for Cochran's Q,
// each is at most 32000 in magnitude and, truncated, one of the two codes).
// Friedman ranks the k values of a case, the largest getting rank k, tied
// values the average of their ranks. Per-variable figures are 4-byte reals;
// the totals are 8-byte. Statistics that cannot be computed hold the
// not-computed mark; p-levels come from compute_chi_square_p.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qta {

constexpr int kMostRelatedVariables = 50;
constexpr double kCochranValueLimit = 32000.0;

struct FriedmanCochranTotals {
  bool cochran = false;
  int k = 0;
  std::int16_t code_zero = 0, code_one = 1;
  std::int32_t n = 0;             // cases used, weighted repeats included
  double unweighted = 0.0;        // each case once
  std::vector<float> mean, sum_squares;  // running, per variable
  std::vector<float> rank_sum;    // Friedman R_j
  std::vector<float> ones;        // Cochran T_j
  double tie_total = 0.0;         // sum over cases of sum(t^3 - t) / 12
  double cube_sum = 0.0;          // sum of t^3 over every tie group, t = 1 included
  double sum_l = 0.0, sum_l2 = 0.0;  // Cochran: row totals and their squares
};

FriedmanCochranTotals start_friedman_cochran(int k, bool cochran, std::int16_t code_zero, std::int16_t code_one);

// One case's k values (8-byte) with their missing-data codes, used
// `repeats` times (frequency weights). false when the case is skipped.
bool add_friedman_cochran_case(FriedmanCochranTotals& totals, std::span<const double> values,
                               std::span<const double> missing_codes, std::int32_t repeats);

struct FriedmanResults {
  bool enough_cases = false;  // N > 1
  float chi_square = 0.0f, p = 0.0f;  // the mark when the denominator is 0
  std::int16_t df = 0;
  float concordance = 0.0f;   // Kendall's W
  float average_r = 0.0f;
  std::vector<float> average_rank, rank_sum, mean, sd;
};
FriedmanResults finish_friedman(const FriedmanCochranTotals& totals);

struct CochranResults {
  bool computed = false;  // the denominator is positive
  float q = 0.0f, p = 0.0f;
  std::int16_t df = 0;
  std::vector<float> sum, percent_one, percent_zero, mean, sd;
};
CochranResults finish_cochran(const FriedmanCochranTotals& totals);

// Mean, standard deviation and count of each variable, three reals a
// variable, for the means plot.
std::vector<float> means_plot_triples(const FriedmanCochranTotals& totals);
// sqrt(sum / (count - 1)) when the sum is positive and count > 1, else 0.
float standard_deviation_from_sum(float sum_squares, double count);

}  // namespace qta
