// The case-selection condition in the form the case reader applies it: the
// postfix code turned once per pass into a list of comparisons whose places
// in the record and whose constants are worked out, so that a case costs a
// few loads and compares. It answers as evaluate_condition does.
#pragma once

#include <span>

#include "shell/data/selection_condition.h"

namespace qta {

// 0 use the case, 1 leave it out: the answer of evaluate_condition for the
// global condition. The form is made anew on the first case of a pass (the
// condition may have been edited or loaded since the last one) and whenever
// the sizes of the code or the width differ from what it was made from.
int evaluate_compiled_condition(std::span<const std::byte> case_number_slot, bool first_case);

}  // namespace qta
