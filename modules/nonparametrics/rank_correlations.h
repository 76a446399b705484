// Rank correlations of n valid pairs (x, y), n >= 3: Spearman's R with tie
// corrections, and Kendall's tau-b or Goodman and Kruskal's Gamma by
// comparing all n (n - 1) / 2 pairs of cases.
//
// Spearman: Sx = (N^3 - N - Tx) / 12, Sy likewise, D = sum of squared rank
// differences, R = (Sx + Sy - D) / (2 sqrt(Sx Sy)); t = R sqrt((N - 2) /
// (1 - R^2)) with the two-sided p of F(t^2; 1, N - 2), both not computed when
// |R| >= 1. Kendall: tau = S / sqrt(nx ny), Gamma = S / (C + D), Z = tau /
// sqrt((4N + 10) / (9N (N - 1))) for both (no tie correction), p =
// erfc(|Z| / 1.4142136). A pair is concordant or discordant by the signs of
// dx and dy, so a product that underflows counts nothing as tied. Counters
// are 32-bit; results 4-byte reals, the mark where not computed.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace qta {

enum class CorrelationKind : std::int16_t { spearman = 1, kendall = 2, gamma = 3 };

// Sorts and ranks copies; R, t, p are the mark where not computed.
void spearman_r(int n, std::span<const float> x, std::span<const float> y, float& d2, float& r, float& t, float& p);

// What the Kendall loop does on the screen: the break poll (true: stop) and
// the busy marker, once per outer step. Empty parts do nothing.
struct KendallProgress {
  std::function<bool()> poll_break;
  std::function<void()> toggle_busy;
};
// 1 after a break (results untouched), else 0.
int kendall_tau_gamma(std::span<const float> x, std::span<const float> y, int n, float& coefficient, float& z,
                      float& p, CorrelationKind kind, const KendallProgress& progress);

// More cases than this and the Kendall computation warns that it is slow.
constexpr int kKendallWarningCases = 1000;

}  // namespace qta
