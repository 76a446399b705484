// The iteration driver of the nonlinear estimation: runs the minimiser that
// the method code names (a direct search then quasi-Newton for the combined
// codes), shows one progress line per iteration on rows 15 to 22 of the
// estimation screen, interprets the minimiser's status, offers 30 more
// iterations at the limit, and tells the estimation screen whether the
// results follow.
//
// Method codes: 1 Simplex, 2 quasi-Newton, 3 Simplex then quasi-Newton,
// 4 Hooke-Jeeves, 5 Hooke-Jeeves then quasi-Newton, 6 Rosenbrock,
// 7 Rosenbrock then quasi-Newton. Rows and columns are 1-based on an 80 x 25
// screen; the driver uses the fixed rows 15 to 25 on longer screens too.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "modules/nonlinear/minimiser_hooks.h"
#include "platform/fixed_text.h"

namespace qta {

constexpr int kMethodCount = 7;

// The method names in stored-code order and the standard-errors flag.
struct NonlinearResultsState {
  std::array<FixedText<33>, kMethodCount> method_names{
      FixedText<33>{"Simplex"},
      FixedText<33>{"quasi-Newton"},
      FixedText<33>{"Simplex and quasi-Newton"},
      FixedText<33>{"Hooke-Jeeves pattern moves"},
      FixedText<33>{"Hooke-Jeeves and quasi-Newton"},
      FixedText<33>{"Rosenbrock pattern search"},
      FixedText<33>{"Rosenbrock and quasi-Newton"},
  };
  // Set when the quasi-Newton minimiser started in the last run and its
  // factors may give standard errors.
  std::uint8_t standard_errors_available = 0;
};
NonlinearResultsState& nonlinear_results_state();

// The screen row of the last iteration line.
struct IterationDisplayState {
  std::int16_t row = 15;
};
IterationDisplayState& iteration_display_state();

// What the driver needs besides the screen and the keyboard: the loss of a
// parameter vector, the user-break poll and the report. The report writes
// `text` at column 1 of the report line and `second` at `second_column`
// (when not empty) with an empty line before and after; it is only called
// when reports go to a file or the printer with a style above BRIEF.
struct EstimationServices {
  LossFunction loss;
  std::function<bool()> poll_user_break;
  std::function<void(std::string_view text, std::string_view second, int second_column)> report;
};

// The services bound to the module: evaluate_loss over the stored cases,
// the shell's break poll and the report line.
EstimationServices module_estimation_services();

namespace run_result {
constexpr std::int16_t kShowResults = 0;
constexpr std::int16_t kBack = 1;
}  // namespace run_result

// One estimation of the current model from the work area's start values and
// step sizes with the run settings' method, criterion and iteration limit.
// On return the estimates hold the best parameter vector and `loss` its loss.
std::int16_t run_estimation(double& loss);
std::int16_t run_estimation(const EstimationServices& services, double& loss);

// One progress line: the iteration number, the loss (capped at 1E36) and the
// first five parameters, on the next of rows 16 to 22 (the row after it
// blanked in advance).
void show_iteration_line(std::int16_t iteration, double loss, std::span<const double> parameters, std::int16_t n);

// True when reports go to the disk file or the printer with a style above BRIEF.
bool report_is_printed();

}  // namespace qta
