// Save Series from the analysis menu.
#pragma once

namespace qta {

// 0 left with Escape; 1 a write error or a break (back to series input).
int save_series(int origin);

}  // namespace qta
