// Save Series: not yet built; the menu says so and nothing is written.
#include "modules/timeseries/save_series.h"

#include "shell/screen/messages.h"

namespace qta {

int save_series(int) {
  sound_beep();
  show_message_text(40, " Save Series comes in a later step      ");
  return 0;
}

}  // namespace qta
