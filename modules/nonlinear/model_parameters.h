// The current model's parameters (their count and 8-character names) and
// the texts of its settings: model type, loss, method, default step.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/fixed_text.h"

namespace qta {

// The model's descriptive text ("exponential growth (...)", ...); empty for
// the user-specified model.
std::string_view model_type_text(std::int16_t model_type);
// "least squares", "weighted least squares", "maximum likelihood"; empty otherwise.
std::string_view loss_type_text(std::int16_t loss_type);
// The name of a method code (1-based); empty outside the methods.
std::string_view method_name(std::int16_t method);

// The default step of a method code: 0.5 for 2, 2.0 for 4 and 5, else 1.0.
double default_step_size(std::int16_t method);
// The default-step text of a method code (22 characters).
void default_step_text(FixedText<22>& text, std::int16_t method);

// The number of parameters of the current model, and whether the last one
// is the piecewise model's estimated breakpoint.
std::int16_t model_parameter_count(bool& breakpoint_estimated);
// The 8-character parameter names of the current model; `breakpoint_name`
// names the estimated breakpoint ("Breakpnt" here, "Breakpt." in the tables).
void build_parameter_names(std::span<FixedText<8>> names, std::string_view breakpoint_name);

}  // namespace qta
