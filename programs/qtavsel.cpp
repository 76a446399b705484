// qtavsel: the selection-file viewer that the modules start on a ".SEL" file.
//
// One argument, a DOS-style name of a selection-condition file. The shell's
// header reader opens it and its body loader checks the condition against
// the data file it was saved for (the counts its header records); the pager
// shows the header, the mode and the 152-character condition text in the
// editor's two lines of 76. Esc ends with 0. A file that cannot be opened,
// is refused or holds an unsound body ends with 1 and the reason on stderr.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/fixed_text.h"
#include "shell/data/data_file_format.h"
#include "shell/data/data_file_header.h"
#include "shell/data/selection_condition.h"
#include "shell/data/selection_file.h"
#include "shell/core/units.h"
#include "shell/screen/text_pager.h"
#include "shell/screen/viewer_frame.h"
#include "shell/core/shared_settings.h"
#include "shell/startup/shell_hooks.h"

namespace {

using namespace qta;

constexpr std::string_view kProgram = "qtavsel";
constexpr int kUnit = 4;
constexpr std::size_t kHalf = kConditionTextBytes / 2;

}  // namespace

int main(int argc, char** argv) {
  install_shell_hooks();
  if (argc != 2) end_viewer_with_error(kProgram, "expects one file name");
  const std::string name = argv[1];
  if (name.size() > UnitName::size()) end_viewer_with_error(kProgram, name + ": name longer than 40 characters");
  if (!file_exists(name)) end_viewer_with_error(kProgram, name + ": " + std::string(dos_error_text(2)));
  prepare_viewer_screen();

  std::array<std::vector<std::byte>, kSectionBuffers> section;
  SectionBuffers buffers;
  for (std::size_t k = 0; k < section.size(); ++k) buffers[k] = (section[k] = std::vector<std::byte>(kHeaderTextBytes));
  std::int32_t cases = 0;
  std::int16_t variables = 0;
  int name_length = 0, sections = 0;
  SectionLengths lengths{};
  if (open_data_file_header(false, 10, 1, kUnit, kSelectionKind, cases, variables, UnitName(name), name_length,
                            sections, lengths, buffers) != kHeaderAccepted)
    end_viewer_with_error(kProgram, name + ": not a QTA selection-condition file that can be read");
  shared_settings().variable_count = variables;
  if (read_selection_body(kUnit) != 0) end_viewer_with_error(kProgram, name + ": the condition cannot be read");
  close_unit(kUnit);

  FixedText<kHeaderTextBytes> header;
  for (std::size_t k = 0; k < kHeaderTextBytes; ++k) header[k] = static_cast<char>(section[1][k]);
  const CaseSelectionCondition& c = case_selection_condition();
  const std::string_view text = c.text.view();
  std::vector<std::string> lines = {
      " Selection file  " + name,
      " Header text     " + header.str(),
      " Saved for a data file of " + std::to_string(cases) + " cases and " + std::to_string(variables) +
          " variables",
      "",
      c.mode == 0 ? " exclude IF: " : " INCLUDE if: ",
      "  " + std::string(text.substr(0, kHalf)),
      "  " + std::string(text.substr(kHalf, kHalf)),
  };
  show_text_pages(name, lines);
  end_viewer();
}
