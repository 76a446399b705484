// The report file dialog: the file name, its header text and the
// overwrite question; and the call for a printed output.
#include "shell/data/report_file_dialog.h"

#include <algorithm>
#include <string>

#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "platform/video_memory.h"
#include "shell/core/units.h"
#include "shell/screen/input_context.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/data/file_entry.h"
#include "shell/screen/messages.h"
#include "shell/core/shared_settings.h"
#include "shell/core/module_hooks.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

// Settles the name and header text of an output file, and checks that output is directed somewhere
// printable. The name question repeats until a name is accepted or its entry is cancelled; Escape
// in the header window and a refused overwrite both lead back to it. The header is edited in a
// copy, so Escape leaves the caller's text as it was.
constexpr int kHeaderEditLength = 78;
constexpr std::string_view kIsInputFile = " This is the input data file; choose another name.";

}  // namespace

int choose_output_file(FixedText<40>& name, FixedText<79>& header, std::string_view default_extension,
                       std::string_view prompt, int prompt_length, int unit) {
  for (;;) {
    if (enter_file_name(prompt, prompt_length, FixedText<40>("noname"), name, default_extension) != 0) return 1;
    // The open input data file is never offered for replacing.
    if (names_open_input_file(name)) {
      sound_beep();
      show_message_and_wait(static_cast<int>(kIsInputFile.size()), kIsInputFile, true);
      continue;
    }
    FixedText<79> edited = header;
    if (edit_job_header(screen_rows() - 3, header.span(), edited, name) != 0) continue;
    header = edited;
    // Opening the unit is the test for an existing file: a handle that stays closed means there is
    // nothing to ask about, so the error is cleared and the name accepted.
    open_unit(unit, name);
    if (unit_table().handle_of(unit) == kClosedHandle) {
      io_error_word() = 0;
      return 0;
    }
    // The unit is closed before the question, so 0 is returned with it closed. With an answer
    // other than 1 the loop starts again, but the new header is kept.
    close_unit(unit);
    int answer = 0;
    confirm_overwrite(name, answer);
    if (answer == 1) return 0;
  }
}

int edit_job_header(int row, std::span<const char> default_text, FixedText<79>& text, const FixedText<40>& name) {
  std::string title = " Enter file header for ";
  if (name.is_blank()) title.replace(7, 4, " job");  // over "file"
  else title += name.str();
  open_window(row, 1, 80, 3, 1);
  set_input_field_colour();
  put_text_at(row, 2, static_cast<int>(std::min<std::size_t>(title.size(), 78)), title);
  set_normal_colour();
  // The default's 77 characters go over the text; the rest of the text stays.
  std::copy_n(default_text.begin(), std::min<std::size_t>(77, default_text.size()), text.bytes.begin());
  int key = 0, cursor = 1, used = 1;
  do {
    // The editor gets 78 of the 79 bytes, so the last byte keeps its value.
    edit_line(0, key, row + 1, 2, std::span<char>(text.bytes).first(kHeaderEditLength), kHeaderEditLength,
              kHeaderEditLength, cursor, used);
  } while (key != key_code::kEnter && key != key_code::kEscape);
  pop_screen_area();
  return key == key_code::kEscape ? 1 : 0;
}

int require_printed_output() {
  // A reference into the shared settings, so the return line sees what the utility panel has left
  // there.
  std::int16_t& destination = shared_settings().word(kOutputDestination);
  if (destination == 1) {
    sound_beep();
    show_message(12);
    shell_hooks().show_utility_panel();
  }
  last_key() = 0;
  return destination == 2 || destination == 3 ? 1 : 0;
}

}  // namespace qta
