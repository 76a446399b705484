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
#include <list>
#include <span>
#include <vector>

namespace qta {

enum class CorrelationKind : std::int16_t { spearman = 1, kendall = 2, gamma = 3 };

// The ranks of lists of values, kept so that a list ranked once is not
// ranked again: in a correlation matrix every pair without a case deleted
// for the other variable hands over a variable's whole list. A list counts
// as the same when its values compare equal one by one, so the ranks are
// those of ranking it anew.
class RankCache {
 public:
  // The ranks of the first n values in their own order, and their tie sum;
  // the reference holds until the list after the next has been ranked.
  const std::vector<float>& ranks_of(std::span<const float> values, int n, float& tie_sum);
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    std::vector<float> values, ranks;
    float tie_sum = 0.0f;
  };
  std::list<Entry> entries_;  // the latest used last; references stay valid
};

// Ranks both lists (through the cache when one is given); R, t, p are the
// mark where not computed. D is exact (sums of squared half-integer rank
// differences in 8-byte reals) for n below 180,000, so it does not depend on
// the order of the pairs.
void spearman_r(int n, std::span<const float> x, std::span<const float> y, float& d2, float& r, float& t, float& p,
                RankCache* cache = nullptr);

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
