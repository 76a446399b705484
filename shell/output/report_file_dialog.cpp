// The report file dialog: the file name, its header text and the
// overwrite question.
#include <algorithm>

#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "platform/video_memory.h"
#include "shell/data/units.h"
#include "shell/output/report_destination.h"
#include "shell/startup/pending_interfaces.h"
#include "shell/startup/shared_settings.h"

namespace qta {

// Asks for the name of an output file and its header text until a usable pair is given or the user
// cancels. On 0 the unit is left closed, so the caller creates the file itself; on 1 nothing was
// chosen, though header may already hold edited text.
int choose_output_file(FixedText<40>& name, FixedText<79>& header, std::string_view default_extension,
                       std::string_view prompt, int prompt_length, int unit) {
  for (;;) {
    if (enter_file_name(prompt, prompt_length, FixedText<40>("noname"), name, default_extension) != 0) return 1;
    FixedText<79> edited;
    if (edit_job_header(screen_rows() - 3, header, edited, name) != 0) continue;
    header = edited;
    open_unit(unit, name);
    // Opening serves as a test for an existing file: if the unit stays closed there is nothing to
    // overwrite, and the error it raised is cleared.
    if (unit_table().handle_of(unit) == kClosedHandle) {
      io_error_word() = 0;
      return 0;
    }
    close_unit(unit);
    int answer = 0;
    confirm_overwrite(name, answer);
    if (answer == 1) return 0;
  }
}

int edit_job_header(int, const FixedText<79>& default_text, FixedText<79>& text, const FixedText<40>&) {
  text = default_text;
  return 0;
}

int require_printed_output() {
  const int d = shared_settings().word(kOutputDestination);
  return d == 2 || d == 3 ? 1 : 0;
}

}  // namespace qta
