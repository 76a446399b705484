// Stand-in for the estimation settings screen, which comes next: it shows
// what the data pass left for estimation and returns on any key.
#pragma once

namespace qta::stand_in {

// Returns 1 (back to the model screen), as the estimation screen does.
int run_estimation_screen(int width, int mode);

}  // namespace qta::stand_in
