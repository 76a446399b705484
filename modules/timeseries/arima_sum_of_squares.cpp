// The residual recursions alternate direction: the first pass runs back in
// time and its extension gives the backforecasts; each further pair of
// passes refines them until the sum of squares of a pass in the home
// orientation settles.
#include "modules/timeseries/arima_sum_of_squares.h"

#include <algorithm>
#include <cmath>

namespace qta {

namespace {

// Evaluates the residual sum of squares of a seasonal ARMA model for a minimiser. ArimaObjective
// keeps the series in one reversed buffer and hands it to compute_uss with each parameter vector.
// compute_uss refuses bad arguments, has test_arma_factor check the regular and the seasonal
// factor, and then runs the recursions. The factor tests turn an operator into a symmetric matrix
// whose definiteness factorize_packed decides. Buffer and work arrays are reused between
// evaluations, so a computed evaluation has to end in the home orientation.
constexpr double kRelativePivot = 1.11e-16;
constexpr double kSettled = 1.0e-8;

int triangle(int m) { return m * (m + 1) / 2; }

// The Schur-Cohn matrix of the operator with c_0 = -1 and c_1 .. c_m,
// packed by rows, tested for positive definiteness: 0 passes, 1 fails.
int test_operator(std::span<const double> c) {
  const int m = static_cast<int>(c.size()) - 1;
  std::vector<double> matrix(static_cast<std::size_t>(triangle(m)));
  for (int r = 1; r <= m; ++r)
    for (int s = 1; s <= r; ++s) {
      // For m = 1 the single element is 1 - c_1 * c_1, positive only while c_1 lies strictly
      // between -1 and 1.
      double sum = 0.0;
      for (int i = 1; i <= s; ++i)
        sum += c[static_cast<std::size_t>(r - i)] * c[static_cast<std::size_t>(s - i)] -
               c[static_cast<std::size_t>(m - r + i)] * c[static_cast<std::size_t>(m - s + i)];
      matrix[static_cast<std::size_t>(r * (r - 1) / 2 + s - 1)] = sum;
    }
  return factorize_packed(matrix, m);
}

std::vector<double> operator_coefficients(std::span<const double> parameters) {
  std::vector<double> c(parameters.size() + 1, -1.0);
  std::copy(parameters.begin(), parameters.end(), c.begin() + 1);
  return c;
}

}  // namespace

int largest_lag(const ArimaOrders& o) { return std::max(o.p + o.season * o.ps, o.q + o.season * o.qs); }

int factorize_packed(std::span<double> a, int order) {
  // Row r starts after the r(r - 1)/2 elements of the rows above it, so element (3, 2) is at index
  // 4.
  auto at = [&](int r, int s) -> double& { return a[static_cast<std::size_t>(r * (r - 1) / 2 + s - 1)]; };
  for (int r = 1; r <= order; ++r) {
    const double diagonal = at(r, r);
    for (int s = 1; s < r; ++s) {
      double v = at(r, s);
      // The rows above already hold L left of the diagonal and D on it, so rows must be taken in
      // rising order, and the input matrix is overwritten.
      for (int k = 1; k < s; ++k) v -= at(r, k) * at(k, k) * at(s, k);
      at(r, s) = v / at(s, s);
    }
    double pivot = diagonal;
    for (int k = 1; k < r; ++k) pivot -= at(r, k) * at(r, k) * at(k, k);
    // A zero pivot of a zero diagonal is a root on the circle, not a pass.
    if (!(pivot > 0.0) || pivot < kRelativePivot * std::fabs(diagonal)) return 1;
    at(r, r) = pivot;
  }
  return 0;
}

int test_arma_factor(std::span<const double> coefficients, int ar_order, int ma_order) {
  const auto ar = operator_coefficients(coefficients.first(static_cast<std::size_t>(ar_order)));
  const auto ma = operator_coefficients(coefficients.subspan(static_cast<std::size_t>(ar_order),
                                                             static_cast<std::size_t>(ma_order)));
  if (ar_order > 0 && test_operator(ar) != 0) return 1;
  if (ma_order > 0 && test_operator(ma) != 0) return 2;
  if (ar_order > 0 && ma_order > 0) {
    // Subtracting keeps the leading -1: phi = 0.5 and theta = 0.4 multiply out to -1, 0.9, -0.2,
    // the form test_operator expects.
    std::vector<double> product(ar.size() + ma.size() - 1, 0.0);
    for (std::size_t i = 0; i < ar.size(); ++i)
      for (std::size_t j = 0; j < ma.size(); ++j) product[i + j] -= ar[i] * ma[j];
    if (test_operator(product) != 0) return 3;
  }
  return 0;
}

int compute_uss(std::span<double> w_in, int n, std::span<const double> x, const ArimaOrders& o, int backcasts,
                int max_iterations, UssWork& work, double& sum_of_squares) {
  sum_of_squares = 0.0;
  const int P = o.p, Q = o.q, Ps = o.ps, Qs = o.qs, S = o.season;
  const int lag = largest_lag(o);
  int b = backcasts;
  int limit = max_iterations;
  int status = uss_status::kComputed;
  // Later checks overwrite earlier ones, so a negative argument wins over the other statuses. They
  // come before the parameters are split, which relies on x being long enough.
  if (lag >= n) status = uss_status::kLagNotBelowCases;
  if (limit >= 1 && b < lag) status = uss_status::kTooFewBackcasts;
  if (static_cast<int>(x.size()) < o.parameter_count() || static_cast<int>(w_in.size()) < n + std::max(b, 0))
    status = uss_status::kProductOrRoom;
  if (P < 0 || Q < 0 || Ps < 0 || Qs < 0 || S < 0 || b < 0 || limit < 0) status = uss_status::kNegativeArgument;
  if (status != 0) return status;
  // Forecasts of a pure moving average vanish beyond Q + S * Qs steps, so further backcasts would
  // be zeros.
  if (P == 0 && Ps == 0) b = std::min(b, Q + S * Qs);
  if (Q == 0 && Qs == 0) limit = 0;

  const double* phi = x.data();
  const double* theta = phi + P;
  const double* sphi = theta + Q;
  const double* stheta = sphi + Ps;
  if (P + Q > 0) {
    const int code = test_arma_factor(x.first(static_cast<std::size_t>(P + Q)), P, Q);
    if (code != 0) return code + 1;
  }
  if (Ps + Qs > 0) {
    const int code = test_arma_factor(x.subspan(static_cast<std::size_t>(P + Q), static_cast<std::size_t>(Ps + Qs)),
                                      Ps, Qs);
    if (code != 0) return code + 1;
  }

  const int nb = n + b;
  work.e.assign(static_cast<std::size_t>(nb), 0.0);
  work.a.assign(static_cast<std::size_t>(nb), 0.0);
  work.passes = 0;
  auto W = [&](int t) -> double& { return w_in[static_cast<std::size_t>(t - 1)]; };
  auto E = [&](int t) -> double& { return work.e[static_cast<std::size_t>(t - 1)]; };
  auto A = [&](int t) -> double& { return work.a[static_cast<std::size_t>(t - 1)]; };
  auto seasons = [&](int g) { return S > 0 ? g / S : 0; };

  // This first run supplies the E and A that the extension below reads. With only regular
  // autoregressive terms the extension needs W alone, so the run is skipped.
  if (b > 0 && !(Q == 0 && Ps + Qs == 0)) {
    for (int t = 1; t <= n; ++t) {
      if (t <= P) continue;
      double v = W(t);
      for (int i = 1; i <= P; ++i) v -= phi[i - 1] * W(t - i);
      for (int i = 1; i <= std::min(Q, t - 1); ++i) v += theta[i - 1] * E(t - i);
      E(t) = v;
    }
    for (int t = 1; t <= n; ++t) {
      if (t <= S * Ps) continue;
      double v = E(t);
      for (int j = 1; j <= Ps; ++j) v -= sphi[j - 1] * E(t - S * j);
      for (int j = 1; j <= std::min(Qs, seasons(t - 1)); ++j) v += stheta[j - 1] * A(t - S * j);
      A(t) = v;
    }
  }

  double previous = 0.0;
  int count = 0;
  bool home = true;
  for (;;) {
    // Residuals past the data are expected to be 0, and an earlier pass may have left other values
    // there. Extending upwards lets each forecast use those just made; since lag is below n, no
    // index falls under 1.
    for (int u = n + 1; u <= nb; ++u) A(u) = 0.0;
    for (int u = n + 1; u <= nb; ++u) {
      double ev = 0.0;
      for (int j = 1; j <= Ps; ++j) ev += sphi[j - 1] * E(u - S * j);
      for (int j = 1; j <= Qs; ++j) ev -= stheta[j - 1] * A(u - S * j);
      E(u) = ev;
      double wv = ev;
      for (int i = 1; i <= Q; ++i) wv -= theta[i - 1] * E(u - i);
      for (int i = 1; i <= P; ++i) wv += phi[i - 1] * W(u - i);
      W(u) = wv;
    }
    double sum = 0.0;
    for (int u = nb; u >= 1; --u) {
      // g positions follow u; terms beyond the end of the extension are dropped, as if the series
      // were zero there.
      const int g = nb - u;
      double ev = W(u);
      for (int i = 1; i <= std::min(P, g); ++i) ev -= phi[i - 1] * W(u + i);
      for (int i = 1; i <= std::min(Q, g); ++i) ev += theta[i - 1] * E(u + i);
      E(u) = ev;
      double av = ev;
      const int k = seasons(g);
      for (int j = 1; j <= std::min(Ps, k); ++j) av -= sphi[j - 1] * E(u + S * j);
      for (int j = 1; j <= std::min(Qs, k); ++j) av += stheta[j - 1] * A(u + S * j);
      A(u) = av;
      sum += av * av;
    }
    ++work.passes;
    sum_of_squares = sum;
    if (b == 0 || limit == 0) break;
    if (home) {
      // previous is 0 on the first pass, so the ratio is 1 and cannot settle. A limit of 2 allows
      // at most five passes: one, then two there-and-back pairs.
      if (sum == 0.0 || std::fabs((sum - previous) / sum) <= kSettled) break;
      if (count >= limit) break;
    }
    previous = sum;
    // Only the n data positions turn round; the extension beyond them is rebuilt. The loop is left
    // only in the home orientation, so the caller's w comes back in its own order.
    std::reverse(w_in.begin(), w_in.begin() + n);
    std::reverse(work.e.begin(), work.e.begin() + n);
    std::reverse(work.a.begin(), work.a.begin() + n);
    home = !home;
    if (home) ++count;
  }
  return uss_status::kComputed;
}

ArimaObjective::ArimaObjective(std::span<const double> w, const ArimaOrders& orders, int backcasts, int max_iterations)
    : w_(w.rbegin(), w.rend()),
      n_(static_cast<int>(w.size())),
      orders_(orders),
      backcasts_(backcasts),
      max_iterations_(max_iterations) {
  w_.resize(w_.size() + static_cast<std::size_t>(std::max(backcasts, 0)), 0.0);
}

void ArimaObjective::start_run() { remembered_ = false; }

int ArimaObjective::evaluate(std::span<const double> x, double& value) {
  status_ = compute_uss(w_, n_, x, orders_, backcasts_, max_iterations_, work_, sum_);
  if (!remembered_) {
    // Until an evaluation succeeds there is no value to fall back on, so value is left unset and
    // the caller must stop.
    if (status_ != 0) return 1;
    remembered_ = true;
    start_value_ = sum_;
  }
  value = status_ == 0 ? sum_ : start_value_;
  if (on_evaluation) on_evaluation(value, x);
  return 0;
}

std::vector<double> ArimaObjective::residuals_in_time_order() const {
  std::vector<double> out(static_cast<std::size_t>(n_), 0.0);
  // Position 1 is the last case, so with n = 5 it lands at index 4. Backcast residuals beyond n
  // are left out, and before any evaluation the zeros stand.
  for (int pos = 1; pos <= n_ && pos <= static_cast<int>(work_.a.size()); ++pos)
    out[static_cast<std::size_t>(n_ - pos)] = work_.a[static_cast<std::size_t>(pos - 1)];
  return out;
}

}  // namespace qta
