// The value rules of the regression definition dialog.
#include "modules/regression/definition_rules.h"

#include <algorithm>
#include <cstdlib>

namespace qta {

namespace {

// Single-precision limits of the tolerance entry.
constexpr float kToleranceFloor = 1.0e-9f;
constexpr float kToleranceMinimum = 1.0e-25f;
constexpr float kToleranceMaximum = 0.8f;
// Taken when the typed tolerance is too high: 0.9 gives 0.01, not the maximum of 0.8.
constexpr float kToleranceDefault = 0.01f;

// Compares magnitudes, so the sign of a number does not matter. The result counts from 1, and 0
// means not found.
int position_of(std::span<const std::int16_t> variables, std::int16_t number) {
  for (std::size_t j = 0; j < variables.size(); ++j)
    if (std::abs(variables[j]) == std::abs(number)) return static_cast<int>(j) + 1;
  return 0;
}

// An index outside the list reads as 0, which number_of in turn maps to 0, so short lists need no
// separate test.
std::int16_t entry(std::span<const std::int16_t> list, int k) {
  return k >= 0 && static_cast<std::size_t>(k) < list.size() ? list[static_cast<std::size_t>(k)] : std::int16_t{0};
}

std::int16_t number_of(std::span<const std::int16_t> variables, int position) {
  return position >= 1 && static_cast<std::size_t>(position) <= variables.size()
             ? variables[static_cast<std::size_t>(position - 1)]
             : std::int16_t{0};
}

}  // namespace

RememberedFPairs& remembered_f_pairs() {
  static RememberedFPairs pairs;
  return pairs;
}

// The reference leads into the stored pairs, so assigning through it changes what is remembered.
FPair& remembered_pair(std::int16_t method) {
  return method == 3 ? remembered_f_pairs().backward : remembered_f_pairs().forward;
}

CheckedValue<float> check_tolerance(float typed) {
  // Anything below 1.0e-9 drops to the minimum: 1.0e-12 becomes 1.0e-25, while 1.0e-9 itself is
  // kept.
  if (typed < kToleranceFloor) return {kToleranceMinimum, " Tolerance was set to minimum (1.00E-25)."};
  if (typed > kToleranceMaximum) return {kToleranceDefault, " Maximum is 0.8."};
  return {typed, {}};
}

std::string_view check_f_pair(float enter, float remove) {
  // Written as a negation so that equal limits are refused too. Only the first reason that applies
  // is returned.
  if (!(enter > remove)) return " F to remove must be less than F to enter.";
  if (enter < 0.0f || remove < 0.0f) return " F cannot be negative.";
  return {};
}

CheckedValue<std::int16_t> check_steps(std::int32_t typed, int matrix_order) {
  if (typed < 1 || typed > 100)
    return {static_cast<std::int16_t>(matrix_order - 1), " Minimum number of steps is 1, maximum is 100."};
  return {static_cast<std::int16_t>(typed), {}};
}

bool lambda_accepted(float lambda) { return lambda > 0.0f && lambda < 1.0f; }

// Keeps the old equation only for a standard model with the same single dependent, when one
// variable set strictly contains the other. With 3 and 5 kept, new independents 3, 5 and 8 yield
// the position of 8 as extra; sets of equal size drop the equation.
KeptEquationResult check_kept_equation(const KeptEquationInput& in) {
  KeptEquationResult r;
  const int k = in.kept_count;
  const int m = static_cast<int>(in.independents.size());
  if (in.method != 1 || in.dependent_count != 1 || k < 0 || entry(in.step_entries, k + 1) != in.dependent || k == m)
    return r;
  auto kept_number = [&](int c) { return number_of(in.variables, entry(in.step_entries, c)); };
  auto is_kept = [&](std::int16_t number) {
    for (int c = 1; c <= k; ++c)
      if (kept_number(c) == number) return true;
    return false;
  };
  auto is_independent = [&](std::int16_t number) {
    return std::find(in.independents.begin(), in.independents.end(), number) != in.independents.end();
  };
  auto add = [&](int position) { r.extra[static_cast<std::size_t>(r.extra_count++)] = static_cast<std::int16_t>(position); };
  // Each branch proves the containment before adding anything, so a dropped equation comes with no
  // extras.
  if (k < m) {
    for (int c = 1; c <= k; ++c)
      if (!is_independent(kept_number(c))) return r;
    for (const std::int16_t v : in.independents)
      if (!is_kept(v)) add(position_of(in.variables, v));
  } else {
    for (const std::int16_t v : in.independents)
      if (!is_kept(v)) return r;
    for (int c = 1; c <= k; ++c)
      if (!is_independent(kept_number(c))) add(entry(in.step_entries, c));
  }
  r.kept_count = static_cast<std::int16_t>(k);
  return r;
}

}  // namespace qta
