// The estimation settings screen: between the data pass and the results it
// shows the model to be fitted, lets the user set the iteration limit, the
// convergence criterion, the start values, the method and the step sizes,
// and on Enter prints the settings (estimation_settings_report.h), runs the
// estimation and opens the results. Rows and columns are 1-based on an 80 x 25 screen.
// What the estimation and the result tables read is in estimation_records.h.
//
// Parameter vectors are the work area's arrays (element 0 = parameter 1).
#pragma once

#include <array>
#include <cstdint>

#include "modules/nonlinear/estimation_records.h"
#include "modules/nonlinear/model_parameters.h"
#include "modules/nonlinear/nonlinear_work_area.h"
#include "platform/fixed_text.h"

namespace qta {

// The screen's state for one visit from the main loop.
struct EstimationScreenState {
  std::int16_t start_mode = 1;  // 1 ".1 for all parameters", 2 user defined
  std::int16_t step_mode = 1;   // 1 the method's default step, 2 user defined
  double default_step = 0.5;
  bool breakpoint_estimated = false;
  float common_value = 0.0f;
  std::int16_t common_used = 0;
  std::array<FixedText<8>, kMaxParameters> parameter_names;
  std::array<std::int16_t, kMaxParameters> item_numbers{};
};
EstimationScreenState& estimation_screen_state();

// Returns 1 (back to the MODEL SPECIFICATION screen).
std::int16_t estimation_screen();

// 0 a method was chosen (its stored code written to `method`), 1 Escape.
std::int16_t choose_estimation_method(std::int16_t& method);

// Entry of a visit: modes, n, default start values and step sizes.
void prepare_estimation_settings();
// Start values and steps of the modes that are not user defined again.
void apply_default_settings();

}  // namespace qta
