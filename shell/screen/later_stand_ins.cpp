// Least stand-in (see the header).
#include "shell/screen/later_stand_ins.h"

#include "shell/screen/messages.h"

namespace qta::stand_in {

int save_file_as(int, int) {
  show_message_and_wait(14, message_text(10), false);
  return 1;
}

}  // namespace qta::stand_in
