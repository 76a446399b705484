// Least stand-ins for routines whose own files have not landed yet.
#include <cstdio>
#include <string>

#include "platform/dos_keyboard.h"
#include "platform/dos_system.h"
#include "platform/video_memory.h"
#include "shell/data/file_names.h"
#include "shell/data/units.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/output/report_state.h"
#include "shell/startup/pending_interfaces.h"
#include "shell/startup/shared_settings.h"

namespace qta {

// The name edited in a 45 x 3 window above the bottom row; Enter takes a
// valid name, Escape gives up.
int enter_file_name(std::string_view prompt, int prompt_length, const FixedText<40>& default_name,
                    FixedText<40>& name, std::string_view default_extension) {
  FileName field = default_name;
  std::string proposed(field.trimmed());
  if (!default_extension.empty() && default_extension[0] != ' ' && proposed.find('.') == std::string::npos)
    field.assign(proposed + "." + std::string(default_extension));
  const int row = screen_rows() - 3;
  open_window(row, 1, 45, 3, 1);
  set_input_field_colour();
  put_text_at(row, 3, prompt_length, prompt);
  set_normal_colour();
  int key = 0, cursor = 1, used = 1;
  for (;;) {
    edit_line(0, key, row + 1, 3, field.span(), 40, 40, cursor, used);
    if (key == 27) {
      pop_screen_area();
      return 1;
    }
    if (key != 13) continue;
    FileName candidate = field;
    if (!candidate.is_blank() && normalise_file_name(candidate) == 0) {
      name = candidate;
      pop_screen_area();
      return 0;
    }
    sound_beep();
  }
}

void confirm_overwrite(const FixedText<40>& name, int& answer) {
  std::string text = " " + name.str() + " OVERWRITE? (Y/N) ";
  answer = ask_on_message_line(static_cast<int>(text.size()), text, true);
}

void show_variable_list(int, int, std::span<const char>, int, bool) {}

}  // namespace qta
