// One value of a case record as a 4-byte real.
#pragma once

#include <span>

namespace qta {

// Variable `variable` (1-based) of a case record of the data file's width.
// An 8-byte value is rounded to a 4-byte real; an 8-byte special code
// (high 32 bits all ones) becomes the 4-byte code of the same number.
void get_case_value_real4(std::span<const std::byte> record, int variable, float& value);

}  // namespace qta
