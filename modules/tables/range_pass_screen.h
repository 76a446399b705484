// The range pass over the data file with its messages and the review sheet.
#pragma once

namespace qta {

// 1 the layout stands with nothing removed; 2 something was removed or no
// case had a valid value (a banner list is then empty); 0 the user broke the pass.
int compute_variable_ranges();

// The removal messages from row 24 upward for the reasons of one step.
void show_removal_messages(int reasons, bool banner);

}  // namespace qta
