// Long-screen switching with the rows setting of the shared settings.
#pragma once

namespace qta {

// Switches to long (43/50 rows) or 25 rows when the screen is not so already,
// stores the new count in the screen-rows word and hides the cursor below
// the last row.
void set_screen_lines(bool long_screen);

}  // namespace qta
