// The job menu " SELECT JOB " with its batch, the checks before a diagram
// and the categorization dialog.
#pragma once

#include <cstdint>

namespace qta {

// Help, and the utility-panel entries 1, 2, 4 to 6 and 8 to 10. The panel
// clears its own entry while it is open and leaves it so; each screen sets
// the mask again, so that F9 opens the panel on every visit.
constexpr std::uint16_t kDiagramOptionKeys = 1911;

// One pass: 1 leaves the module, 0 a diagram is ready for the driver.
int run_job_menu();

// The categorization dialog of histograms and box plots: 0 accepted, 1 back
// to the menu after a refusal, kDialogEscape when left with Esc.
constexpr int kDialogEscape = 2;
int run_categorization_dialog();

// Beeps, shows message 34, returns 1.
int show_values_too_large();

}  // namespace qta
