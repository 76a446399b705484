// Least stand-in (see the header).
#include "shell/screen/later_stand_ins.h"

#include "shell/screen/messages.h"

namespace qta::stand_in {

int edit_case_selection(int, std::span<const std::byte>, bool) {
  show_message_and_wait(31, message_text(9), false);
  return 1;
}

}  // namespace qta::stand_in
