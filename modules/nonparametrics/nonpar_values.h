// Values and marks shared by the tests of this folder: the one validity rule
// of a case value, frequency weights, the not-computed and empty marks of
// the 4-byte result tables, the 4-byte complementary error function and the
// automatic-decimals text of the title lines.
//
// Values are 8-byte reals (a 4-byte value widened, codes keeping their code);
// variables are 1-based data-file numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "modules/nonparametrics/case_data_access.h"

namespace qta {

// 1.0E15 rounded to a 4-byte real: the largest magnitude a valid value has.
constexpr double kLargestValidValue = 999999986991104.0;
// The empty mark of a result table (-9.99E-36, 4-byte).
constexpr float kEmptyMark = -9.99e-36f;

float not_computed4();

// How often a case is used: ceil(w) for a weight of 2 or more while
// weighting is on, else once (the reader has already left out w <= 0).
std::int32_t case_repeats(bool weighting, double weight);

// The variable's value in a case record of the data file's width, widened.
double case_value8(std::span<const std::byte> record, int variable);

// The value in a field of the width with those decimals; the not-computed
// mark is written as the stored missing-value code.
std::string auto_real_text(float value, int width);
// A fixed number of decimals in the width (the mark as the missing code).
std::string fixed_real_text(float value, int width, int decimals);
// An integer right-aligned in the width.
std::string integer_text(std::int32_t value, int width);

// The name with every blank removed.
std::string squeezed_name(std::string_view name);
// Text cut or blank-padded to n characters.
std::string padded_text(std::string_view text, std::size_t n);
// The text placed at 1-based column `column` of line (widened as needed).
void place_text(std::string& line, int column, std::string_view text);

}  // namespace qta
