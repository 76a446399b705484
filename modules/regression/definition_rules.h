// The value rules of the regression definition dialog, apart from its
// screen: tolerance, F limits, number of steps and lambda, the F pairs that
// each stepwise method remembers, and the check of a new model against the
// equation kept from the last standard run.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace qta {

struct FPair {
  float enter = 0.0f;
  float remove = 0.0f;
};
// The pairs live as long as the program: forward [1, 0], backward [11, 10].
struct RememberedFPairs {
  FPair forward{1.0f, 0.0f};
  FPair backward{11.0f, 10.0f};
};
RememberedFPairs& remembered_f_pairs();
// The pair of a method: backward its own, standard and forward the forward pair.
FPair& remembered_pair(std::int16_t method);

// A checked value: the value to keep and the refusal text (empty when taken).
template <typename T>
struct CheckedValue {
  T value{};
  std::string_view message;
};

CheckedValue<float> check_tolerance(float typed);
// The refusal of a typed pair (the pair then reverts to the method's memory).
std::string_view check_f_pair(float enter, float remove);
CheckedValue<std::int16_t> check_steps(std::int32_t typed, int matrix_order);
// True when 0 < lambda < 1.
bool lambda_accepted(float lambda);

struct KeptEquationInput {
  std::int16_t method = 1;
  std::int16_t dependent_count = 0;
  std::int16_t dependent = 0;                  // data-file number of the first dependent
  std::span<const std::int16_t> independents;  // data-file numbers
  std::int16_t kept_count = -1;
  std::span<const std::int16_t> step_entries;  // 1-based: positions 1..k, then the dependent
  std::span<const std::int16_t> variables;     // data-file number of each position, from [0]
};
// The kept count after the check (-1 when the kept equation is dropped) and
// the positions written into dependent-list entries 2, 3, ...
struct KeptEquationResult {
  std::int16_t kept_count = -1;
  int extra_count = 0;
  std::array<std::int16_t, 100> extra{};
};
KeptEquationResult check_kept_equation(const KeptEquationInput& in);

}  // namespace qta
