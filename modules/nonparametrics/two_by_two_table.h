// The 2 x 2 table: Pearson chi-square, V-square and Phi-square, Fisher's
// exact probability and McNemar's chi-squares of cells A/D and B/C.
//
// Cells: A row 1 column 1, B row 1 column 2, C row 2 column 1, D row 2
// column 2, whole numbers held as 4-byte reals. Statistics are 4-byte
// reals; one that cannot be computed holds the not-computed mark.
// p-levels: compute_chi_square_p with 1 degree of freedom.
#pragma once

#include <cstdint>

namespace qta {

constexpr std::int32_t kFisherCellLimit = 32000;
constexpr std::int32_t kFisherTotalLimit = 100;

struct TwoByTwoResults {
  float n = 0.0f;
  float row1 = 0.0f, row2 = 0.0f, column1 = 0.0f, column2 = 0.0f;
  bool zero_margin = false;  // a row or column sums below 1: nothing else computed
  float chi_square = 0.0f, chi_square_p = 0.0f;
  float v_square = 0.0f, v_square_p = 0.0f;
  float phi_square = 0.0f;
  float fisher = 0.0f;       // the empty mark -9.99E-36 when N is too large
  bool fisher_too_large = false;
  float mcnemar_ad = 0.0f, mcnemar_ad_p = 0.0f;
  float mcnemar_bc = 0.0f, mcnemar_bc_p = 0.0f;
};

TwoByTwoResults compute_2x2_table(float a, float b, float c, float d);

// One-tailed exact probability: the observed table and every table more
// extreme toward the smallest cell (the first of equal cells in the order
// A, B, C, D), each hypergeometric term as the exponential of a sum of
// log-factorials. A total above 100 gives the empty mark.
void fisher_exact_2x2(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, float& probability);
// n! as the product 1 x 2 x ... x n (1 for n <= 0); infinite past 170.
double factorial_real(std::int32_t n);

}  // namespace qta
