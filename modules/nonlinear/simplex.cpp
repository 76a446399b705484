// Nelder-Mead simplex minimiser. The iteration counter starts at -1, so the
// first iteration line is numbered 0; the iteration limit is tested only after
// a shrink, at each convergence test and at termination (counter > limit - 1),
// and a restart keeps the counter.
#include "modules/nonlinear/simplex.h"

#include "modules/nonlinear/minimiser_status.h"
#include "modules/nonlinear/nonlinear_work_area.h"

namespace qta {

namespace {

// Minimises a loss over n parameters by moving a simplex of n + 1 vertices. Each iteration
// reflects the highest vertex through the centroid of the others, then expands, contracts or
// shrinks according to the loss found there. When the losses agree closely enough, small steps
// around the best vertex check it, and a better neighbour starts a new, much smaller simplex.
// These factors set the moves: with the centroid at 2 and the highest vertex at 5 on one axis,
// reflection gives -1, expansion -4, and the two contractions 0.5 and 3.5.
constexpr double kReflection = 1.0;
constexpr double kExpansion = 2.0;
constexpr double kContraction = 0.5;  // both kinds of contraction
constexpr double kShrink = 0.5;
constexpr double kInitialScale = 1.0;
constexpr double kRestartScale = static_cast<double>(0.001f);  // single precision, widened on purpose
constexpr double kLocalCheckFraction = 0.001;  // of each step size

}  // namespace

// The caller supplies all storage, and start is also working space: a restart overwrites it with
// the better point. During the iterations ynewlo holds the highest loss; it becomes the lowest
// only at termination.
void simplex_minimize(const MinimiserHooks& hooks, std::int16_t n, std::span<double> start, std::span<double> xmin,
                      double& ynewlo, double reqmin, std::span<const double> step, std::int16_t konvge,
                      std::int16_t limit, std::int16_t& status, std::span<double> p, std::span<double> pstar,
                      std::span<double> p2star, std::span<double> pbar, std::span<double> y) {
  minimiser_set_processing_finished(hooks, false);
  status = simplex_status::kInvalidInput;
  if (reqmin <= 0.0 || n < 1 || n > kMaxParameters || konvge < 1) return;
  const auto nn = static_cast<std::size_t>(n);
  const std::size_t ld = kSimplexLeadingDimension;
  // Vertices are columns ld apart, so the last one begins at ld * n and needs just n more
  // elements; y needs one loss per vertex, hence n + 1.
  if (start.size() < nn || xmin.size() < nn || step.size() < nn || pstar.size() < nn || p2star.size() < nn ||
      pbar.size() < nn || y.size() < nn + 1 || p.size() < ld * nn + nn) {
    return;
  }
  // Vertex j (1-based) is column j of p; element (i, j) 1-based.
  auto P = [&](int i, int j) -> double& {
    return p[static_cast<std::size_t>(j - 1) * ld + static_cast<std::size_t>(i - 1)];
  };
  auto loss_at = [&](std::span<const double> x, double& value) { return minimiser_loss(hooks, x, n, value); };

  int icount = -1;
  // Preset here, so the return at the iteration limit needs no assignment of its own.
  status = simplex_status::kIterationLimit;
  int jcount = konvge;
  const double dn = n;
  const double dnn = n + 1;
  double scale = kInitialScale;
  // The sum of squared deviations of the n + 1 losses is compared with this, which amounts to
  // testing their variance with divisor n against reqmin.
  const double rq = reqmin * dn;
  const int last = limit - 1;

  for (;;) {  // one search from start (again after a restart)
    // Build the simplex: vertex n + 1 is the start, vertex j steps along axis j.
    for (int i = 1; i <= n; ++i) P(i, n + 1) = start[i - 1];
    if (!loss_at(start, y[nn])) {
      status = estimation_status::kLossNotEvaluable;
      return;
    }
    for (int j = 1; j <= n; ++j) {
      const double kept = start[j - 1];
      start[j - 1] = kept + step[j - 1] * scale;
      for (int i = 1; i <= n; ++i) P(i, j) = start[i - 1];
      const bool ok = loss_at(start, y[j - 1]);
      // Restored before the result is tested, so each vertex differs from the start along one axis
      // only and a failure leaves start intact.
      start[j - 1] = kept;
      if (!ok) {
        status = estimation_status::kLossNotEvaluable;
        return;
      }
    }

    double ylo = 0.0;
    int ilo = 1;
    // A full scan for the lowest vertex is needed only for a new simplex or after a shrink;
    // otherwise the single replaced vertex is compared with ylo.
    bool find_lowest = true;
    for (;;) {  // iterations
      if (find_lowest) {
        ylo = y[0];
        ilo = 1;
        for (int i = 2; i <= n + 1; ++i) {
          if (y[i - 1] < ylo) {
            ylo = y[i - 1];
            ilo = i;
          }
        }
        find_lowest = false;
      }
      // Highest vertex and the centroid of the others.
      ynewlo = y[0];
      int ihi = 1;
      for (int i = 2; i <= n + 1; ++i) {
        if (y[i - 1] > ynewlo) {
          ynewlo = y[i - 1];
          ihi = i;
        }
      }
      for (int i = 1; i <= n; ++i) {
        double z = 0.0;
        // Sums all vertices and then takes the highest one out, leaving n points to average.
        for (int j = 1; j <= n + 1; ++j) z += P(i, j);
        z -= P(i, ihi);
        pbar[i - 1] = z / dn;
      }
      // Reflection.
      for (int i = 1; i <= n; ++i) pstar[i - 1] = pbar[i - 1] + kReflection * (pbar[i - 1] - P(i, ihi));
      double ystar = 0.0;
      if (!loss_at(pstar, ystar)) {
        status = estimation_status::kLossNotEvaluable;
        return;
      }
      ++icount;
      // The line shows the reflected trial point and its loss, not the best vertex so far.
      minimiser_show_iteration(hooks, static_cast<std::int16_t>(icount), ystar, pstar, n);
      if (minimiser_user_stopped(hooks)) {
        status = estimation_status::kUserStop;
        minimiser_set_processing_finished(hooks, true);
        return;
      }

      auto replace_highest = [&](std::span<const double> point, double value) {
        for (int i = 1; i <= n; ++i) P(i, ihi) = point[i - 1];
        y[ihi - 1] = value;
      };
      bool shrink = false;
      double y2star = 0.0;
      if (ystar < ylo) {
        // Expansion.
        for (int i = 1; i <= n; ++i) p2star[i - 1] = pbar[i - 1] + kExpansion * (pstar[i - 1] - pbar[i - 1]);
        if (!loss_at(p2star, y2star)) {
          status = estimation_status::kLossNotEvaluable;
          return;
        }
        if (y2star < ystar) {
          replace_highest(p2star, y2star);
        } else {
          replace_highest(pstar, ystar);
        }
      } else {
        // Counts the vertices worse than the reflected point. With two or more it would not be the
        // new highest, so it is accepted; with one it would be the highest again, so a contraction
        // is tried; with none it is no better than any vertex.
        int l = 0;
        for (int i = 1; i <= n + 1; ++i) {
          if (y[i - 1] > ystar) ++l;
        }
        if (l > 1) {
          replace_highest(pstar, ystar);
        } else if (l == 1) {
          // Contraction on the reflection side.
          for (int i = 1; i <= n; ++i) p2star[i - 1] = pbar[i - 1] + kContraction * (pstar[i - 1] - pbar[i - 1]);
          if (!loss_at(p2star, y2star)) {
            status = estimation_status::kLossNotEvaluable;
            return;
          }
          // The reflected point already beats the old highest vertex, so it is kept when the
          // contraction is worse; a tie takes the contraction.
          if (y2star > ystar) {
            replace_highest(pstar, ystar);
          } else {
            replace_highest(p2star, y2star);
          }
        } else {
          // Contraction toward the highest vertex.
          for (int i = 1; i <= n; ++i) p2star[i - 1] = pbar[i - 1] + kContraction * (P(i, ihi) - pbar[i - 1]);
          if (!loss_at(p2star, y2star)) {
            status = estimation_status::kLossNotEvaluable;
            return;
          }
          if (y2star > y[ihi - 1]) {
            shrink = true;
          } else {
            replace_highest(p2star, y2star);
          }
        }
      }

      if (shrink) {
        // Every vertex halfway toward the lowest one (the lowest stays).
        for (int j = 1; j <= n + 1; ++j) {
          for (int i = 1; i <= n; ++i) {
            // For the lowest vertex this averages a value with itself, so column ilo stays
            // unchanged while the other columns are still being computed from it.
            P(i, j) = (P(i, j) + P(i, ilo)) * kShrink;
            xmin[i - 1] = P(i, j);
          }
          if (!loss_at(xmin, y[j - 1])) {
            status = estimation_status::kLossNotEvaluable;
            return;
          }
        }
        if (icount > last) break;
        find_lowest = true;
        // Skips the countdown below, so shrink iterations do not bring the convergence test
        // nearer.
        continue;
      }

      if (y[ihi - 1] < ylo) {
        ylo = y[ihi - 1];
        ilo = ihi;
      }
      --jcount;
      // The spread is tested only on every konvge-th countdown: with konvge 5, four iterations
      // pass untested and the fifth is tested.
      if (jcount != 0) continue;
      if (icount > last) break;
      jcount = konvge;
      double z = 0.0;
      for (int i = 1; i <= n + 1; ++i) z += y[i - 1];
      z /= dnn;
      double x = 0.0;
      for (int i = 1; i <= n + 1; ++i) x += (y[i - 1] - z) * (y[i - 1] - z);
      // For n = 2 and reqmin 0.02 the bound is 0.04; losses 1.0, 1.1 and 1.2 give a sum of 0.02,
      // so the iterations end.
      if (x > rq) continue;
      break;
    }

    // Termination: the best vertex, then the local check around it.
    for (int i = 1; i <= n; ++i) xmin[i - 1] = P(i, ilo);
    ynewlo = y[ilo - 1];
    if (icount > last) return;
    bool restart = false;
    for (int i = 1; i <= n && !restart; ++i) {
      // With a step size of 2 the probes lie 0.002 above and below the vertex, one parameter at a
      // time.
      const double d = step[i - 1] * kLocalCheckFraction;
      double z = 0.0;
      xmin[i - 1] = xmin[i - 1] + d;
      if (!loss_at(xmin, z)) {
        status = estimation_status::kLossNotEvaluable;
        return;
      }
      if (z < ynewlo) {
        restart = true;
        // Leaves xmin at the better probe, which becomes the start of the next search.
        break;
      }
      xmin[i - 1] = xmin[i - 1] - d - d;
      if (!loss_at(xmin, z)) {
        status = estimation_status::kLossNotEvaluable;
        return;
      }
      if (z < ynewlo) {
        restart = true;
        break;
      }
      // Puts the parameter back before the next one is probed, so xmin ends at the best vertex
      // when no probe is lower.
      xmin[i - 1] = xmin[i - 1] + d;
    }
    if (!restart) {
      status = simplex_status::kConverged;
      return;
    }
    for (int i = 1; i <= n; ++i) start[i - 1] = xmin[i - 1];
    // The new simplex has edges of about a thousandth of the step sizes, and later restarts use
    // the same scale.
    scale = kRestartScale;
  }
}

}  // namespace qta
