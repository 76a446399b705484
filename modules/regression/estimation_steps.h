// The computations of the estimation driver: the work matrix of one
// dependent, all independents entered at once, and the stepwise loop with
// its stop reasons. They work on the module's records (definition, matrix
// block, settings); the driver's screen watches them through call-backs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "modules/regression/sweep.h"

namespace qta {

// Stop reasons.
constexpr int kStopNone = 0;
constexpr int kStopMaxSteps = 1;
constexpr int kStopNoEntry = 2;
constexpr int kStopNoRemoval = 3;
constexpr int kStopTolerance = 4;
constexpr int kStopNoResidual = 5;
constexpr int kLastStep = 99;

// The message of a stop reason 1..5 on row 23 (empty for 0).
std::string_view stop_reason_message(int reason);

// The work matrix and status list of the module's records as a sweep matrix.
SweepMatrix work_sweep_matrix();
// Data-file numbers of both lists become positions in the matrix variable set.
void translate_variable_lists();
// Rows 1..m the independents, m+1 the dependent, then the other variables;
// correlations (with intercept) or moments about zero scaled to a unit
// diagonal (without); ridge adds lambda to every diagonal but the
// dependent's. A variable that cannot be computed gets diagonal 0.
void build_work_matrix(int dependent_position);

struct EstimationStop {
  int reason = kStopNone;
  bool error = false;
  std::string message;        // row 23
  std::string message_2;      // row 24 (inverse prompt colour)
  std::string stop_text;      // 60 characters for the printed report
  int step = 0;               // the step counter handed to the results
};

// The refusal of an equation holding a pair that could not be normalised.
EstimationStop check_equation_pairs(int dependent_position);
// Standard and backward: the case count, then every independent in list
// order. `progress` is called before each sweep with the row.
EstimationStop enter_all_independents(const std::function<void(int)>& progress);

struct StepEvent {
  int step = 0;
  bool entered = true;
  int row = 0;
  double f = 0.0;
  double tolerance = 0.0;
  double multiple_r = 0.0;
};
// The stepwise loop (steps 1..99). `before_action` (display mode 2) is
// called before each step's action and ends the run when it returns
// nonzero (then the result's step is -1); `after_action` sees each step;
// `at_step_start` is called first in every step, before any stop test.
EstimationStop run_stepwise(const std::function<int(int step)>& before_action,
                            const std::function<void(const StepEvent&)>& after_action,
                            const std::function<void(int step)>& at_step_start = {});

}  // namespace qta
