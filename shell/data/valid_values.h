// Valid values of one variable, or of a pair of variables, over all cases
// of the data file, for a plot: through the case reader (selection and
// frequency weights: a weight w >= 2 uses the case ceil(w) times), leaving
// out missing data, and stopping at the caller's limit with a notice.
//
// One variable: value i at place i. A pair: case i at places 2i - 1 (the
// first variable) and 2i. Values are 4-byte reals; variable numbers are
// data-file numbers (their absolute values are used).
#pragma once

#include <cstdint>
#include <span>

namespace qta {

// count: in the most values (or pairs) wanted, out the number stored.
// variable2 = 0: one variable. 0 done or stopped at the limit; 1 the case
// reader stopped (break, read error), the count left as it came in. The data
// file is left rewound and the progress bar closed.
int read_valid_values(std::int16_t variable1, std::span<float> values, std::int16_t variable2, std::int16_t& count,
                      double missing1, double missing2);

}  // namespace qta
