// The message, question and hint tables, chosen by number: message entries
// 1..24 belong to the shell, 25 is the placeholder " 25", 26 onward belong
// to the module; questions are shown with "? (Y/N)" after them; hints are 60
// characters (59 shown). The routines that show them are shell/screen/messages.h.
#pragma once

#include <span>
#include <string_view>

namespace qta {

// Shell entries 1..25 (25 is the placeholder " 25"); a module registers its
// own entries, which are numbered from 26.
std::string_view message_text(int n);
void set_module_messages(std::span<const std::string_view> texts);
std::string_view question_text(int n);
std::string_view hint_text(int n);

}  // namespace qta
