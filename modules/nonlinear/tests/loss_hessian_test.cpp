// The loss's Hessian by central differences and its L D L' factors: against
// Hessians known in closed form (a badly scaled quadratic, the logit
// log-likelihood), losses that are not positive definite or that cannot be
// evaluated near the point, and a factorisation worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "modules/nonlinear/loss.h"
#include "modules/nonlinear/loss_hessian.h"

namespace qta {
namespace {

std::size_t packed(int i, int j) { return static_cast<std::size_t>(i * (i - 1) / 2 + j - 1); }

// 0.5 (x - c)' A (x - c) + offset, with A given by its lower triangle.
struct Quadratic {
  std::vector<double> c;
  std::vector<std::vector<double>> a;  // full symmetric
  double offset = 0.0;
  double operator()(std::span<const double> x) const {
    double sum = offset;
    for (std::size_t i = 0; i < c.size(); ++i)
      for (std::size_t j = 0; j < c.size(); ++j) sum += 0.5 * (x[i] - c[i]) * a[i][j] * (x[j] - c[j]);
    return sum;
  }
};

TEST(LossHessianTest, BadlyScaledQuadraticToRoundingOfTheLoss) {
  // Parameter scales 1e-3, 1 and 1e3 (as a slope over data in thousands, an
  // intercept and a parameter in thousandths), correlated.
  const double scale[] = {1e3, 1.0, 1e-3};
  const double r[3][3] = {{2.0, 0.6, -0.3}, {0.6, 1.5, 0.4}, {-0.3, 0.4, 1.0}};
  Quadratic q;
  q.c = {2e-3, -1.5, 4e3};
  q.offset = 120.0;
  q.a.assign(3, std::vector<double>(3, 0.0));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) q.a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = scale[i] * r[i][j] * scale[j];
  const std::vector<double> x = {2.1e-3, -1.4, 4.2e3};  // near the minimum, not at it
  std::array<double, 6> h{};
  ASSERT_TRUE(loss_hessian_by_differences(q, x, 3, h));
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= i; ++j) {
      const double exact = q.a[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
      EXPECT_NEAR(h[packed(i, j)], exact, 1e-7 * scale[i - 1] * scale[j - 1]) << i << "," << j;
    }
  }
}

TEST(LossHessianTest, LogitLikelihoodAgainstItsObservedInformation) {
  // 30 cases; the Hessian of -log L is sum p (1 - p) (1, x)(1, x)'.
  std::vector<double> xs, ys;
  for (int i = 0; i < 30; ++i) {
    xs.push_back(-3.0 + 0.2 * i);
    ys.push_back((i * 7) % 3 == 0 ? 1.0 : 0.0);
  }
  auto loss = [&](std::span<const double> b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const double p = 1.0 / (1.0 + std::exp(-(b[0] + b[1] * xs[i])));
      sum -= ys[i] * std::log(p) + (1.0 - ys[i]) * std::log(1.0 - p);
    }
    return sum;
  };
  const std::vector<double> b = {-0.7, 0.15};
  double exact[3] = {0.0, 0.0, 0.0};  // (1,1), (2,1), (2,2)
  for (double x : xs) {
    const double p = 1.0 / (1.0 + std::exp(-(b[0] + b[1] * x)));
    const double w = p * (1.0 - p);
    exact[0] += w;
    exact[1] += w * x;
    exact[2] += w * x * x;
  }
  std::array<double, 3> h{};
  ASSERT_TRUE(loss_hessian_by_differences(loss, b, 2, h));
  // The truncation of the second differences, about 1e-6 of sqrt(H(i, i)
  // H(j, j)): far inside the 4 digits the standard errors need.
  const double unit[3] = {exact[0], std::sqrt(exact[0] * exact[2]), exact[2]};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(h[static_cast<std::size_t>(k)], exact[k], 2e-6 * unit[k]) << k;
}

TEST(LossHessianTest, LossThatFaultsNearThePointShrinksTheStep) {
  // The loss cannot be evaluated beyond 5e-5 of the point in any parameter,
  // inside the first step: the steps shrink until they fit, and stay below
  // that edge although the curvature asks for larger ones.
  Quadratic q;
  q.c = {1.0, 2.0};
  q.a = {{4.0, 1.0}, {1.0, 3.0}};
  q.offset = 10.0;
  const std::vector<double> x = {1.0, 2.0};
  auto loss = [&](std::span<const double> p) {
    if (std::fabs(p[0] - 1.0) > 5e-5 || std::fabs(p[1] - 2.0) > 5e-5) return kFaultyLoss;
    return q(p);
  };
  std::array<double, 3> h{};
  ASSERT_TRUE(loss_hessian_by_differences(loss, x, 2, h));
  EXPECT_NEAR(h[0], 4.0, 1e-4 * 4.0);
  EXPECT_NEAR(h[1], 1.0, 1e-4 * 1.0);
  EXPECT_NEAR(h[2], 3.0, 1e-4 * 3.0);
}

TEST(LossHessianTest, RefusesWhatIsNotPositiveDefinite) {
  const std::vector<double> x = {0.5, -0.5};
  std::array<double, 3> h{};
  // A saddle: no positive curvature in the second parameter.
  auto saddle = [](std::span<const double> p) { return 5.0 + p[0] * p[0] - p[1] * p[1]; };
  EXPECT_FALSE(loss_hessian_by_differences(saddle, x, 2, h));
  // Flat in the second parameter.
  auto flat = [](std::span<const double> p) { return 5.0 + p[0] * p[0]; };
  EXPECT_FALSE(loss_hessian_by_differences(flat, x, 2, h));
  // Not evaluable at the point itself.
  auto faulty = [](std::span<const double>) { return kFaultyLoss; };
  EXPECT_FALSE(loss_hessian_by_differences(faulty, x, 2, h));
  // Positive curvature along each axis, but indefinite: the differences
  // succeed and the factorisation refuses.
  auto indefinite = [](std::span<const double> p) { return 5.0 + p[0] * p[0] + p[1] * p[1] + 3.0 * p[0] * p[1]; };
  ASSERT_TRUE(loss_hessian_by_differences(indefinite, x, 2, h));
  EXPECT_NEAR(h[1], 3.0, 1e-6);
  EXPECT_FALSE(factor_positive_definite(h, 2));
}

TEST(LossHessianTest, FactorsByHand) {
  // [4 2 2; 2 5 3; 2 3 6] = L D L' with D = (4, 4, 4), L21 = L31 = L32 = 0.5.
  std::array<double, 6> a{4.0, 2.0, 5.0, 2.0, 3.0, 6.0};
  ASSERT_TRUE(factor_positive_definite(a, 3));
  const std::array<double, 6> expected{4.0, 0.5, 4.0, 0.5, 0.5, 4.0};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(a[k], expected[k]) << k;
  // Singular: the second row is twice the first.
  std::array<double, 3> singular{1.0, 2.0, 4.0};
  EXPECT_FALSE(factor_positive_definite(singular, 2));
}

}  // namespace
}  // namespace qta
