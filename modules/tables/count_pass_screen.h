// The counting pass over the data file.
#pragma once

namespace qta {

// 0 counted, 1 the user broke the pass.
int count_cases_into_tables();

}  // namespace qta
