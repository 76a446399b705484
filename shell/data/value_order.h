// The distinct values of a variable as 4-byte reals in one total order:
// numbers ascending (0 and -0 are one value), then the special-value codes
// (code -1 first), then any other bit pattern that is not a number.
#pragma once

#include <cstdint>
#include <span>

#include "shell/core/number_special.h"

namespace qta {

// An 8-byte data value as the 4-byte real of the list; a widened code stays a code.
float narrow_to_real4(double value);

// Strict order of two values as the list keeps them.
bool value_before(float a, float b);
bool same_value(float a, float b);

// Ascending Shell sort of the first `count` values.
void sort_values(int count, std::span<float> list);
// Keeps the first of every run of equal values; returns 4 x the distinct count.
std::int32_t unique_values(int count, std::span<float> list);
// Bisection search: 1-based index of the value, 0 when absent; 1 in `failed`
// when the search did not end within 25 probes.
int find_sorted_value(std::span<const float> list, int count, float value, bool& failed);

}  // namespace qta
