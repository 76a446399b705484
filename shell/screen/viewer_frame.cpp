// Start and end of the stand-alone file viewers.
#include "shell/screen/viewer_frame.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/dos_system.h"
#include "platform/io_error.h"
#include "platform/video_memory.h"
#include "shell/core/units.h"
#include "shell/core/shared_settings.h"

namespace qta {

// Sets up a stand-alone viewer's screen and takes it down again. The start chooses one of two
// colour sets by the display code, where 3 counts as monochrome. Both endings close the files
// first and leave through exit_program, with 1 after an error message and 0 after a normal end.
void prepare_viewer_screen() {
  console();  // the display is claimed before it is asked about
  const bool mono = detect_display() == 3;
  colour_settings().attribute = mono ? kMonochromeColours : kColourDisplayColours;
}

std::string_view dos_error_text(int code) {
  switch (code) {
    case kDosFileNotFound: return "file not found";
    case kDosPathNotFound: return "path not found";
    case kDosTooManyFiles: return "too many open files";
    case kDosAccessDenied: return "access denied";
    case kDosInvalidDrive: return "no such drive";
    case kDosReadFault: return "read error";
    default: return "cannot be opened";
  }
}

void end_viewer_with_error(std::string_view program, std::string_view text) {
  close_all_files();
  // The console goes down before the message is written, so the text lands on the terminal given
  // back; a console that was not started is not started here.
  if (Console* c = console_if_started()) c->shutdown();
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
               static_cast<int>(text.size()), text.data());
  exit_program(1);
}

void end_viewer() {
  set_output_position(1, 1);
  fill_cells(kScreenColumns * screen_rows(), ' ', 0x07);
  set_cursor_position(1, 1);
  close_all_files();
  exit_program(0);
}

}  // namespace qta
