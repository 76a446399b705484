// File-name windows and the opening of selection and transformation files.
#include "shell/data/file_entry.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/host_path.h"
#include "platform/video_memory.h"
#include "shell/data/data_file_format.h"
#include "shell/data/data_file_header.h"
#include "shell/data/selection_condition.h"
#include "shell/data/selection_file.h"
#include "shell/core/units.h"
#include "shell/data/report_file_dialog.h"
#include "shell/screen/input_context.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/module_hooks.h"
#include "shell/core/shared_settings.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

using key_code::kEnter;
using key_code::kEscape;

FileKindEntry make_kind(std::int32_t code, std::string_view description, int length, std::string_view name,
                        char extension) {
  FileKindEntry e;
  e.code = code;
  e.description = description;
  e.description_length = length;
  e.name = name;
  e.extension = extension;
  return e;
}

// Lengths must match before any character is compared. The casts matter because tolower is
// undefined for negative char values, which characters above 127 can have.
bool same_name_blind(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Registers the field for F1 (the directory browser) while it is edited.
class FileNameFieldScope {
 public:
  // The input context receives a view of the caller's field and a pointer to a member of this
  // object, so the field must outlive the scope. The object cannot be copied, since a second
  // destructor would clear the registration too early.
  explicit FileNameFieldScope(std::span<char> field) {
    input_context().file_name_field = field;
    input_context().file_name_used_length = &used_;
    input_context().file_name_too_long = false;
  }
  ~FileNameFieldScope() {
    input_context().file_name_field = {};
    input_context().file_name_used_length = nullptr;
  }
  FileNameFieldScope(const FileNameFieldScope&) = delete;
  FileNameFieldScope& operator=(const FileNameFieldScope&) = delete;

 private:
  std::int16_t used_ = 1;
};

}  // namespace

// Kinds 1 and 2 select the first two entries. Any other number gives the empty third entry, so the
// index stays in range; callers refuse an entry with code 0.
const FileKindEntry& file_kind(int kind) {
  static const std::array<FileKindEntry, 3> kKinds{
      make_kind(kSelectionKind, "CASE SELECT CONDITION ? ", 23, "\"SELECT\"", 's'),
      make_kind(kTransformationKind, "RECODES/TRANSFORMATIONS ", 24, "\"RECODE\"", 'r'),
      FileKindEntry{},
  };
  return kKinds[static_cast<std::size_t>(kind >= 1 && kind <= 2 ? kind - 1 : 2)];
}

// Edits a copy of the default name in a window until Enter gives a valid name (0) or Escape is
// pressed (1). After Escape the caller's name is unchanged.
int enter_file_name(std::string_view prompt, int prompt_length, const FileName& default_name, FileName& name,
                    std::string_view default_extension, int column) {
  const int row = rows_from_bottom(3);
  open_window(row, column, 45, 3, 1);
  set_input_field_colour();
  put_text_at(row, column + 2, prompt_length, prompt);
  set_normal_colour();
  FileName field = default_name;
  // An extension that is empty or starts with a blank or zero byte means that none is to be added.
  if (!default_extension.empty() && default_extension[0] != ' ' && default_extension[0] != '\0')
    apply_default_extension(field, default_extension[0]);
  int result = 1;
  {
    FileNameFieldScope scope(field.span());
    int key = 0, cursor = 1, used = 1;
    for (;;) {
      edit_line(-1, key, row + 1, column + 2, field.span(), 40, 40, cursor, used);
      if (key == kEscape) break;
      if (key != kEnter) continue;
      // The check works on a copy, so a refused name leaves the field as typed and editing goes on
      // from there.
      FileName checked = field;
      if (check_file_name(checked) == 0) {
        name = checked;
        result = 0;
        break;
      }
    }
  }
  pop_screen_area();
  return result;
}

void confirm_overwrite(const FileName& name, int& answer) {
  const std::string text = name.str() + " OVERWRITE? (Y/N) ";
  answer = ask_yes_no(static_cast<int>(text.size()), text);
}

// Compares the host files behind the name and the open handle, not the spelling, so two ways of
// writing one path still match. False when unit 3 is closed or the name does not lead to a file.
bool names_open_input_file(const FileName& name) {
  const DosHandle input = unit_table().handle_of(3);
  if (input == kClosedHandle) return false;
  const HostPath target = host_path(name.trimmed());
  return target.kind == HostPath::Kind::kFile && same_host_file(target.path, std::string(handle_host_path(input)));
}

void show_file_header_line(int row, const FixedText<8>& kind_name, const FileName& name,
                           std::string_view header_text) {
  clear_rows(row, 2);
  set_normal_colour();
  const std::string head = "header of " + std::string(kind_name.view()) + " file: ";
  put_text_at(row, 2, static_cast<int>(head.size()), head);
  set_highlight_colour();
  put_text(static_cast<int>(name.used_length()), name.trimmed());
  // The text starts in column 2, so 79 characters end in column 80; the 80th character of a full
  // header text is not shown.
  const std::string_view text = header_text.substr(0, std::min<std::size_t>(header_text.size(), 79));
  put_text_at(row + 1, 2, static_cast<int>(text.size()), text);
  set_normal_colour();
}

// Asks for a name unless direct is set, opens the file and reads its body. Returns 0 when loaded,
// 1 when the kind is unknown, the entry was left or the body could not be read, and 2 when the
// header was refused. An invalid name or a differing value width leads back to the name field.
int choose_and_open_file(FixedText<80>& header_text, FileName& name, int kind, int row, int unit, bool direct) {
  const FileKindEntry& k = file_kind(kind);
  if (k.code == 0) return 1;
  bool ask = !direct;
  for (;;) {
    if (ask) {
      // A name shorter than 3 characters counts as none; the input data file's name is proposed
      // instead, with the extension of this kind.
      FileName proposal = name.used_length() < 3 ? FileName(shared_settings().input_file_name.view()) : name;
      apply_default_extension(proposal, k.extension);
      const std::string label = std::string(k.description.view()) + "file name";
      int cursor = 1, used = 1, outcome = 1;
      {
        FileNameFieldScope scope(proposal.span());
        const std::string_view hint = hint_text(1);
        outcome = edit_labelled_field(row, 2, 40, 40, proposal.span(), cursor, used, 2, label,
                                      static_cast<int>(label.size()), module_screen_rows(), 1, hint,
                                      static_cast<int>(hint.size()), rows_from_bottom(1), 40);
      }
      if (outcome != 0) return 1;
      name = proposal;
    }
    // Set before the first continue: with direct set, an invalid name would otherwise be checked
    // again without end.
    ask = true;
    if (check_file_name(name) != 0) continue;

    // The reader takes the width of whatever file it opens into the
    // description: keep the data file's and compare.
    DataDescription& d = data_description();
    const int data_width = d.value_width;
    std::array<std::byte, kInfoBytes> info{};
    std::array<std::byte, kHeaderTextBytes> text{};
    SectionBuffers buffers{};
    buffers[0] = info;
    buffers[1] = text;
    SectionLengths lengths{};
    std::int32_t cases = 0;
    std::int16_t variables = 0;
    // Two sections are wanted, matching the two buffers supplied: the info and the header text.
    int name_length = 0, sections = 2;
    if (open_data_file_header(false, row, 1, unit, k.code, cases, variables, UnitName(name.view()), name_length,
                              sections, lengths, buffers) != kHeaderAccepted)
      return 2;
    // The check also puts the data file's width back into the description, so a file of another
    // width leaves no trace there before the next name is asked for.
    if (check_value_width(data_width) != 0) {
      close_unit(unit);
      continue;
    }
    for (std::size_t i = 0; i < text.size(); ++i) header_text[i] = static_cast<char>(text[i]);

    int failed = 0;
    if (kind == kSelectionFileKind) {
      failed = read_selection_body(unit);
      if (failed == 0) {
        SharedSettings& s = shared_settings();
        s.selection_file_name = name.view();
        s.dialog_text_1 = header_text;
        // The hand-over file is loaded like any other selection, but its name is not kept: it is
        // noted as temporary, and the condition counts as unsaved.
        if (same_name_blind(name.trimmed(), kHandOverSelectionName)) {
          module_hooks().note_temporary_input_file(name);
          s.selection_file_name.clear();
          mark_condition_unsaved();
        }
      }
    } else {
      failed = module_hooks().read_module_file_body(unit);
    }
    // The body has been read by now, so the unit is closed on success and failure alike.
    close_unit(unit);
    clear_rows(row, 2);
    if (failed != 0) {
      warn_file_unavailable(name);
      // Clearing the name makes the next call propose the input file's name again.
      name.clear();
      return 1;
    }
    show_file_header_line(row, k.name, name, header_text.view());
    return 0;
  }
}

// The name and header text of a file to save: 0 chosen, 1 Escape. The
// open input data file is never a target.
static int ask_save_name(const FileKindEntry& k, int unit, FileName& name, FixedText<80>& header) {
  const std::string prompt = " Enter name of " + std::string(k.description.view());
  for (;;) {
    // The dialog edits 79 characters, one fewer than the header text holds, so an 80th character
    // is dropped.
    FixedText<79> text(header.view().substr(0, 79));
    if (choose_output_file(name, text, std::string_view(&k.extension, 1), prompt, static_cast<int>(prompt.size()),
                           unit) != 0)
      return 1;
    // The extension and the name are both compared, without regard to case; a match shows message
    // 15 and asks again.
    if (same_name_blind(name.trimmed(), shared_settings().input_file_name.trimmed())) {
      show_message(15);
      continue;
    }
    header = text.view();
    return 0;
  }
}

// Repeats name entry, header, body and commit until the file is saved (0) or the user escapes (1).
// After a failure the name and header text just entered are proposed again.
int save_file_as(int unit, int kind) {
  const FileKindEntry& k = file_kind(kind);
  if (k.code == 0 || is_invalid_unit(unit)) return 1;
  SharedSettings& s = shared_settings();
  FileName name(kind == kSelectionFileKind ? s.selection_file_name.view() : FileName().view());
  if (name.used_length() < 3) name = FileName(s.input_file_name.view());
  FixedText<80> header = kind == kSelectionFileKind ? s.dialog_text_1 : FixedText<80>();
  for (;;) {
    if (ask_save_name(k, unit, name, header) != 0) return 1;
    std::array<std::byte, kInfoBytes> info{};
    std::array<std::byte, kHeaderTextBytes> text{};
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<std::byte>(header[i]);
    SectionBuffers buffers{};
    buffers[0] = info;
    buffers[1] = text;
    SectionLengths lengths{};
    lengths[0] = kInfoBytes;
    lengths[1] = kHeaderTextBytes;
    // A count other than zero tells the header writer to use the lengths given here, not its
    // defaults.
    int sections = 2;
    int status = kWriteAnyway;
    // Applies to the next creation on this unit, so it must come before the header is written and
    // be repeated on each pass.
    replace_on_next_create(unit);
    if (create_data_file_header(unit, k.code, s.case_count, s.variable_count, UnitName(name.view()), k.name.view(),
                                8, data_description().value_width, sections, lengths, buffers, status) != 0)
      continue;
    int failed = kind == kSelectionFileKind ? write_selection_body(unit) : module_hooks().write_module_file_body(unit);
    // The commit runs only after a complete body and before the unit is closed; its own failure is
    // treated like a failed write.
    if (failed == 0) failed = commit_unit(unit);
    close_unit(unit);
    if (failed != 0) {
      show_message(6);
      continue;
    }
    // The settings take the new name and header text only once the file is committed, so a failed
    // attempt leaves them as they were.
    if (kind == kSelectionFileKind) {
      s.selection_file_name = name.view();
      s.dialog_text_1 = header;
    }
    const std::string saved = std::string(k.name.view()) + " is SAVED as " + name.str();
    show_message_text(static_cast<int>(saved.size()), saved);
    return 0;
  }
}

}  // namespace qta
