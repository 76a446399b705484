// The printed settings of an estimation: the report header block, the model
// or the user's statements, the number of parameters, loss, criterion,
// method, start values and step sizes, and the user's values by parameter.
#pragma once

#include <span>

#include "platform/fixed_text.h"

namespace qta {

// `names` receives the parameter names for the user's values.
void print_estimation_settings(bool user_starts, bool user_steps, std::span<FixedText<8>> names);

}  // namespace qta
