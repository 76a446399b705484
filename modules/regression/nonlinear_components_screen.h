// The screen "NON-LINEAR TRANSFORMATION FUNCTIONS": ten transformations to
// choose for the (at most 4) selected variables. Items on rows 7-10 and
// 12-17 from column 7, descriptions at column 20, valid ranges at column 52,
// the check mark (251) in column 5.
#pragma once

namespace qta {

// 0 the set is extended (Enter); 1 Esc, every switch cleared.
int nonlinear_components_setup();

}  // namespace qta
