// Simplex minimiser: its own status codes, the iteration limit, the restart
// after the local check, and invalid input.
#include <gtest/gtest.h>

#include "modules/nonlinear/minimiser_status.h"
#include "modules/nonlinear/tests/minimiser_test_support.h"

namespace qta::test {
namespace {

TEST(Simplex, ConstantLossConvergesAtTheFirstTest) {
  Trace trace;
  const Outcome out = run_simplex(recording_hooks(trace, [](std::span<const double>) { return 7.0; }), {1.0, 2.0}, 1.0,
                                  1e-4, 50);
  EXPECT_EQ(out.status, simplex_status::kConverged);
  ASSERT_EQ(trace.lines.size(), 1u);
  EXPECT_EQ(trace.lines[0].iteration, 0);
  EXPECT_EQ(out.loss, 7.0);
  // 3 vertices, the reflection, one contraction, then +-d for each parameter.
  EXPECT_EQ(trace.evaluations.size(), 3u + 1u + 1u + 4u);
}

TEST(Simplex, IterationLimitStopsAtTheBestVertex) {
  Trace trace;
  const Outcome out = run_simplex(recording_hooks(trace, narrow_valley), {-1.2, 1.0}, 1.0, 1e-7, 50);
  EXPECT_EQ(out.status, simplex_status::kIterationLimit);
  ASSERT_EQ(trace.lines.size(), 51u);  // lines 0..50: the counter exceeds 49 at the test after line 50
  EXPECT_EQ(trace.lines.back().iteration, 50);
  // No local check at the limit: xmin is the vertex itself, with its loss.
  EXPECT_EQ(out.loss, narrow_valley(out.x));
  for (const auto& point : trace.evaluations) EXPECT_LE(out.loss, narrow_valley(point) + 1e-3);
}

TEST(Simplex, LocalCheckRestartsWithASmallSimplexAndKeepsTheCounter) {
  // One parameter; the first simplex settles on 3 and 4 with equal losses,
  // though the minimum lies between them at 3.5.
  auto shallow = [](std::span<const double> x) { return 1.0 + 1e-4 * (x[0] - 3.5) * (x[0] - 3.5); };
  Trace trace;
  const Outcome out = run_simplex(recording_hooks(trace, shallow), {0.0}, 1.0, 1e-7, 999);
  EXPECT_EQ(out.status, simplex_status::kConverged);
  EXPECT_NEAR(out.x[0], 3.5, 1e-6);
  // The local check found 3.001 lower; the search restarted from it with a
  // vertex 0.001 (single precision) times the step away.
  bool restarted = false;
  for (std::size_t i = 0; i + 1 < trace.evaluations.size(); ++i) {
    if (trace.evaluations[i][0] == 3.001 &&
        std::fabs(trace.evaluations[i + 1][0] - (3.001 + 0.0010000000474974513)) < 1e-13) {
      restarted = true;
    }
  }
  EXPECT_TRUE(restarted);
  for (std::size_t i = 0; i < trace.lines.size(); ++i) EXPECT_EQ(trace.lines[i].iteration, static_cast<int>(i));
}

TEST(Simplex, InvalidInputEvaluatesNothing) {
  struct Case {
    std::int16_t n;
    double reqmin;
    std::int16_t konvge;
  };
  for (const Case c : {Case{2, 0.0, 1}, Case{2, -1e-4, 1}, Case{0, 1e-4, 1}, Case{51, 1e-4, 1}, Case{2, 1e-4, 0}}) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.reqmin << " " << c.konvge);
    Trace trace;
    SimplexWork work;
    std::vector<double> start(60, 0.5), xmin(60, 0.0), step(60, 1.0);
    double ynewlo = 0.0;
    std::int16_t status = -1;
    simplex_minimize(recording_hooks(trace, separable_quadratic), c.n, start, xmin, ynewlo, c.reqmin, step, c.konvge,
                     50, status, work.vertices, work.pstar, work.p2star, work.pbar, work.y);
    EXPECT_EQ(status, simplex_status::kInvalidInput);
    EXPECT_TRUE(trace.evaluations.empty());
  }
}

}  // namespace
}  // namespace qta::test
