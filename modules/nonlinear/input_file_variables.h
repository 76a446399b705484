// The open data file's variables as the module's records keep them: names
// of 8 characters (variable j at index j - 1; the formula compiler turns
// them to upper case in place) and missing-data values widened to 8 bytes.
#pragma once

#include <span>

#include "platform/fixed_text.h"

namespace qta {

// Fresh copies from the input-file panel's sections on every call.
std::span<FixedText<8>> input_variable_names();
std::span<const double> input_missing_values();

}  // namespace qta
