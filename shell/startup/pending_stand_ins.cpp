// Least stand-ins for routines whose own files have not landed yet.
#include <cstdio>
#include <string>

#include "platform/dos_keyboard.h"
#include "platform/dos_system.h"
#include "platform/video_memory.h"
#include "shell/data/file_names.h"
#include "shell/data/units.h"
#include "shell/output/report_state.h"
#include "shell/startup/pending_interfaces.h"
#include "shell/startup/shared_settings.h"

namespace qta {

// The name typed on the bottom row after the prompt; the first key replaces
// the proposed name.
int enter_file_name(std::string_view prompt, int prompt_length, const FixedText<40>& default_name,
                    FixedText<40>& name, std::string_view default_extension) {
  std::string typed(default_name.trimmed());
  if (!default_extension.empty() && default_extension[0] != ' ' && typed.find('.') == std::string::npos)
    typed += "." + std::string(default_extension);
  bool fresh = true;
  for (;;) {
    std::string shown(prompt.substr(0, static_cast<std::size_t>(std::max(prompt_length, 0))));
    bottom_row_text(shown + " " + typed);
    PcKey k = wait_keyboard_key();
    char c = static_cast<char>(k & 0xFF);
    if (c == 27) {
      clear_bottom_row();
      return 1;
    }
    if (c == '\r') {
      FileName candidate(typed);
      if (!typed.empty() && normalise_file_name(candidate) == 0) {
        name = candidate;
        clear_bottom_row();
        return 0;
      }
      sound_beep();
      continue;
    }
    if (c == 8) {
      if (!typed.empty()) typed.pop_back();
    } else if (c >= 32 && c < 127) {
      if (fresh) typed.clear();
      if (typed.size() < 40) typed += c;
    }
    fresh = false;
  }
}

void confirm_overwrite(const FixedText<40>& name, int& answer) {
  std::string text = " " + name.str() + " OVERWRITE? (Y/N) ";
  answer = ask_on_message_line(static_cast<int>(text.size()), text, true);
}

WeightVariableSetting& weight_variable_setting() {
  static WeightVariableSetting w;
  return w;
}

}  // namespace qta
