// Positioned writes outside the unit positions.
#include "shell/data/positioned_write.h"

#include "platform/io_error.h"
#include "shell/screen/messages.h"

namespace qta {

// Writes a block at a given file position unless a user break is pending, and turns a short or
// failed write into a beep, a message and a return of 1.
void report_write_error() {
  sound_beep();
  show_message(6);
}

int write_at_position(DosHandle handle, std::int32_t position, LinearAddress buffer, std::int32_t count) {
  if (count <= 0) return 0;
  if (poll_user_break()) return 1;
  std::int32_t n = write_file_at(handle, static_cast<std::uint32_t>(position),
                                 linear_span(buffer, static_cast<std::size_t>(count)));
  if (n != count) {
    // Cleared because the failure is reported here.
    io_error_word() = 0;
    report_write_error();
    return 1;
  }
  return 0;
}

}  // namespace qta
