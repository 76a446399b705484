// The correlations screen of the analysis menu.
#pragma once

namespace qta {

// Always 1 (back to the analysis menu).
int run_correlations();

}  // namespace qta
