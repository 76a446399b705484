// The message, question and hint tables. Texts stand exactly as the tables
// give them, blanks included.
#include "shell/core/message_tables.h"

#include <array>
#include <vector>

namespace qta {
namespace {

// Looks up texts by 1-based number in three fixed tables and in one replaceable list of module
// texts, which continues the message numbering at 26. An unknown number never fails: a message
// falls back to the last shell entry, a question or hint to its first. The module list starts
// empty, so numbers from 26 up give the fallback until set_module_messages has run.
constexpr std::array<std::string_view, 25> kShellMessages{
    " Invalid file name ",
    " File not found on specified disk ",
    " This file is not a standard QTA data file",
    " Empty file ",
    " Internal read error ",
    " Internal write error ",
    " First select a data file  ",
    " Out of DOS work space ",
    " This option not available now ",
    " NOT Executed ",
    " Internal QTA error ",
    " Set printer (or disk file) ",
    " Unable to open work file ",
    " No file to save ",
    " Do not overwrite ",
    " You will see the end of current output, press <ESC> to cont. ",
    " File for print cannot be opened ",
    " File HELP.INF was not found ",
    " Insufficient space for next window ",
    " No program selected ",
    " File operation error",
    " Disk full",
    " Insufficient disk space for next file.  Save current file and try again ",
    " NO CASES in this subset ",
    " 25",
};

constexpr std::array<std::string_view, 11> kQuestions{
    " OK",
    " All input will be lost",
    " All updates will be lost",
    " \"Rename\" not executed. Copy",
    " Break current action",
    " Disk output file full, redirect output to a NEW file",
    " Do you want to exit this program",
    " All your output will be lost",
    " Do you want to save the selection conditions",
    " Printer is not available, redirect output to a disk file",
    " Will you save correlation matrix",
};

// 60 characters each; 59 are shown.
constexpr std::array<std::string_view, 4> kHints{
    " Enter (global) file name (or press <F1> to select file)",
    " Use F10 key to select variable by its name",
    " Use F1 key to review ALL values of that variable",
    " Type global file name and use F1 key to select file",
};

std::vector<std::string_view>& module_messages() {
  static std::vector<std::string_view> texts;
  return texts;
}

}  // namespace

std::string_view message_text(int n) {
  if (n >= 1 && n <= 25) return kShellMessages[static_cast<std::size_t>(n - 1)];
  const auto& m = module_messages();
  // The test for 26 comes first so that the subtraction cannot give a negative index. With three
  // module texts, 28 reads index 2 and 29 falls through to entry 25.
  if (n >= 26 && n - 26 < static_cast<int>(m.size())) return m[static_cast<std::size_t>(n - 26)];
  return kShellMessages[24];
}

// Replaces the whole list, and an empty span clears it. Only the views are copied, so the
// characters they point to must outlive their use here.
void set_module_messages(std::span<const std::string_view> texts) {
  module_messages().assign(texts.begin(), texts.end());
}

std::string_view question_text(int n) {
  // Numbers outside 1..11, such as 0 or 12, give " OK".
  return n >= 1 && n <= 11 ? kQuestions[static_cast<std::size_t>(n - 1)] : kQuestions[0];
}

std::string_view hint_text(int n) { return n >= 1 && n <= 4 ? kHints[static_cast<std::size_t>(n - 1)] : kHints[0]; }

}  // namespace qta
