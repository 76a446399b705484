// The regression module's message entries.
#include "modules/regression/regression_messages.h"

#include "shell/screen/messages.h"

namespace qta {

void refuse_with(std::string_view text) {
  sound_beep();
  show_message_and_wait(static_cast<int>(text.size()), text, true);
}

}  // namespace qta
