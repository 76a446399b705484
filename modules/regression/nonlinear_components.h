// The fixed non-linear components of the regression: ten transformations of
// a selected variable (X**2 .. 1/X) that become further variables of the
// matrix variable set. Values are 8-byte reals; a value outside a
// transformation's valid range gives the not-computed marker -8.88E-36 (the
// 4-byte real, widened).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/fixed_text.h"

namespace qta {

struct TransformationText {
  std::string_view item;         // "X**2"
  std::string_view description;  // "(X to the power of 2)", or empty
  std::string_view range;        // "-5.0E+08 to 5.0E+08"
  std::string_view prefix;       // the name's 5-character prefix, " V" for powers
};
extern const std::array<TransformationText, 10> kTransformationTexts;

// The marker that stands for a transformed value not computed.
double not_computed_marker();
bool is_not_computed_marker(double x);

// values[0] = x on entry; on return the chosen transformations' values in
// table order from values[0], the marker in the other places. 1 when x lay
// outside the range of a chosen transformation (that result is the marker).
// switches: 2 = chosen (1-based transformation k at index k - 1).
int transform_value(std::span<double, 10> values, std::span<const std::int16_t, 10> switches);
// With the switches of the definition record.
int transform_value(std::span<double, 10> values);

// The 8-character name of transformation k (1..10) of data-file variable n:
// "V3**2", "LOG-V3", blank-padded.
FixedText<8> transformed_variable_name(int k, int variable);

// Advances the number until it differs from the data-file numbers of the
// selected variables.
void next_free_variable_number(std::int16_t& number, std::span<const std::int16_t> selected);

// Extends the matrix variable set by the chosen transformations of every
// selected variable (the order: variable, then transformation) and sets the
// expanded-set count v (1 + t). value_width 8 stores the missing code -9999
// as an 8-byte real, else as a 4-byte real (the same value).
void extend_variable_set(int value_width);

}  // namespace qta
