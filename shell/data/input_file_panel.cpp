// The input-file panel and the input-file display lines.
//
// Panel rows from the first row: F1 data file, F2 weight, F4 printer, F8
// select; below them the header line of the data file (2 rows) and the
// header line of a loaded selection file (2 rows).
#include "shell/data/input_file_panel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/video_memory.h"
#include "shell/core/byte_codec.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_format.h"
#include "shell/data/data_file_header.h"
#include "shell/data/file_entry.h"
#include "shell/data/selection_condition.h"
#include "shell/data/selection_panel.h"
#include "shell/core/units.h"
#include "shell/data/value_entry.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/menus.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/core/shared_settings.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

constexpr int kValueColumn = 21;
constexpr int kCountsColumn = 62;
constexpr int kDataUnit = 3;
constexpr int kPanelSections = 5;

constexpr std::array<std::string_view, 3> kSelectionTexts{"off", "OFF", "ON"};
constexpr std::array<std::string_view, 3> kDestinationTexts{"OFF", "DISK", "ON"};

// Sections 1..5 of the open data file; the description's names address
// points into section 3, so they live as long as the program.
struct InputFileSections {
  std::array<std::byte, kInfoBytes> info{};
  std::array<std::byte, kHeaderTextBytes> header{};
  std::array<std::byte, kVariableNameBytes * kMaxVariables> names{};
  std::array<std::byte, 2 * kMaxVariables> words{};
  std::array<std::byte, 8 * kMaxVariables> missing{};
};
InputFileSections& input_file_sections() {
  static InputFileSections s;
  return s;
}

int data_unit() { return shared_settings().data_file_unit; }
bool data_file_open() { return unit_table().handle_of(data_unit()) != kClosedHandle; }

// What the panel keeps of a file that is no longer open: no weight, the
// selection off, the case reader to start afresh.
void forget_input_file() {
  SharedSettings& s = shared_settings();
  s.word(kInputFileState) = 1;
  s.case_count = 0;
  s.variable_count = 0;
  s.input_file_header.clear();
  weight_state().on = false;
  clear_data_ready_flag();
  input_context().variable_names = {};
  s.word(kSelectionState) = 2;
  selection_active() = 0;
}

// Drops the open data file: no file, no weight, the selection off.
void drop_data_file() {
  // An unsaved condition is saved while the counts still describe the file
  // it was made for: a selection file with no cases would not load again.
  if (selection_active() == 1 && check_selection_unsaved() != 0) offer_to_save_selection();
  forget_input_file();
  close_unit(data_unit());
}

// F1: the name of the data file, from the current one; true with a valid name.
bool enter_data_file_name(int row, FileName& name) {
  SharedSettings& s = shared_settings();
  name = FileName(s.input_file_name.view());
  std::int16_t used_word = 1;
  InputContext& ic = input_context();
  ic.file_name_field = name.span();
  ic.file_name_used_length = &used_word;
  ic.file_name_too_long = false;
  int cursor = 1, used = 1;
  constexpr std::string_view kLabel = "Enter DATA file name";
  const std::string_view hint = hint_text(4);
  clear_span_at(row, 2, 79);
  const int outcome = edit_labelled_field(row, kValueColumn, 40, 40, name.span(), cursor, used, 2, kLabel,
                                          static_cast<int>(kLabel.size()), module_screen_rows(), 1, hint,
                                          static_cast<int>(hint.size()), rows_from_bottom(1), 40);
  ic.file_name_field = {};
  ic.file_name_used_length = nullptr;
  clear_span_at(row, 2, 79);
  return outcome == 0 && check_file_name(name) == 0;
}

// The header of the named file read on the data unit into the sections; the
// reader reports a refusal in place, from the panel's first row + 4.
bool read_input_header(int first_row, const UnitName& name, InputFileSections& f, std::int32_t& cases,
                       std::int16_t& variables) {
  SectionBuffers buffers{};
  buffers[0] = f.info;
  buffers[1] = f.header;
  buffers[2] = f.names;
  buffers[3] = f.words;
  buffers[4] = f.missing;
  SectionLengths lengths{};
  int name_length = 0, sections = kPanelSections;
  return open_data_file_header(false, first_row + 4, 1, data_unit(), kRawDataKind, cases, variables, name,
                               name_length, sections, lengths, buffers) == kHeaderAccepted;
}

// The file just read is the input file now: state 3 and its counts.
void take_opened_file(std::int32_t cases, std::int16_t variables) {
  SharedSettings& s = shared_settings();
  s.word(kInputFileState) = 3;
  s.case_count = cases;
  s.variable_count = variables;
  // The report header and the proposed job header show the file's text.
  for (std::size_t k = 0; k < s.input_file_header.bytes.size(); ++k) {
    const char c = static_cast<char>(input_file_sections().header[k]);
    s.input_file_header.bytes[k] = c == '\0' ? ' ' : c;
  }
  WeightState& w = weight_state();
  if (w.on && w.variable >= 1 && w.variable <= variables) {
    w.name = std::string_view(data_file_variable_names().data() + static_cast<std::size_t>(w.variable - 1) * 8, 8);
  } else {
    w.on = false;
  }
  if (s.word(kSelectionState) < 2) s.word(kSelectionState) = 2;
  // The F10 window and the utility panel show these names.
  input_context().variable_names = data_file_variable_names();
}

// Opens the named data file on the data unit (no file is open): true when it passed.
bool open_input_file(int first_row) {
  std::int32_t cases = 0;
  std::int16_t variables = 0;
  if (!read_input_header(first_row, UnitName(shared_settings().input_file_name.view()), input_file_sections(), cases,
                         variables))
    return false;
  take_opened_file(cases, variables);
  return true;
}

// A selection named in the exchange file that is not loaded yet.
void load_pending_selection(int first_row) {
  SharedSettings& s = shared_settings();
  int width = 0;
  bool ok = read_input_value_width(width) == 0;
  if (ok) {
    FileName name(s.selection_file_name.view());
    FixedText<80> header = s.dialog_text_1;
    ok = choose_and_open_file(header, name, kSelectionFileKind, first_row + 6, kSelectionFileUnit, true) == 0;
  }
  if (ok) {
    selection_active() = 1;
  } else {
    s.word(kSelectionState) = 2;
    selection_active() = 0;
  }
}

// attempt: set to 1 when a file was opened, 0 when one was refused.
void redraw_panel(int first_row, int current_row, std::uint16_t flags, bool& save_question, int& result,
                  int& attempt) {
  SharedSettings& s = shared_settings();
  show_option_value(first_row + 2, kValueColumn, 4, s.word(kOutputDestination), kDestinationTexts, current_row);

  // The data file is opened before a pending selection is loaded, so that
  // the condition is checked against the file it will select from.
  if (s.word(kInputFileState) == 2) {
    attempt = open_input_file(first_row) ? 1 : 0;
    if (attempt == 1) {
      result = 1;
    } else {
      s.word(kInputFileState) = 1;
      clear_rows(first_row + 4, std::max(0, rows_from_bottom(1) - first_row - 4));
    }
  }
  if (s.word(kSelectionState) == 3 && selection_active() != 1) {
    if (s.word(kInputFileState) == 3) load_pending_selection(first_row);
    else s.word(kSelectionState) = 2;
  }

  clear_span_at(first_row + 3, kValueColumn, 60);
  if (selection_active() == 1 && s.word(kSelectionState) == 3) {
    set_highlight_colour();
    // A condition typed in the editor has no file name yet.
    const std::string_view name = s.selection_file_name.trimmed();
    const std::string_view shown = name.empty() ? kSelectionTexts[2] : name;
    put_text_at(first_row + 3, kValueColumn, static_cast<int>(shown.size()), shown);
    set_normal_colour();
    if (!name.empty())
      show_file_header_line(first_row + 6, FixedText<8>("\"SELECT\""), FileName(s.selection_file_name.view()),
                            s.dialog_text_1.view());
  } else {
    show_option_value(first_row + 3, kValueColumn, 4, s.word(kSelectionState), kSelectionTexts, current_row);
    clear_rows(first_row + 6, 2);
  }
  clear_span_at(first_row, kValueColumn, 60);
  if (s.word(kInputFileState) >= 2) {
    set_highlight_colour();
    put_text_at(first_row, kValueColumn, 40, s.input_file_name.view());
    set_normal_colour();
  }
  // A panel without the weight item (a module that never weights) shows no value for it either.
  if (flags & kPanelWeight) put_weight_variable_name(first_row + 1, kValueColumn, false);
  else clear_span_at(first_row + 1, kValueColumn, 8);

  if (s.word(kInputFileState) == 3) {
    show_file_header_line(first_row + 4, FixedText<8>("D A T A "), FileName(s.input_file_name.view()),
                          data_file_header_text());
    set_output_position(first_row, kCountsColumn);
    show_case_and_variable_counts(s.case_count, s.variable_count);
    show_precision_mark(data_description().value_width);
  }
  // Asked once the whole panel is drawn again: a selection editor placed
  // over the panel's rows has blanked them.
  if (save_question) {
    save_question = false;
    offer_to_save_selection();
  }
}

}  // namespace

std::span<const char> data_file_variable_names() {
  const auto& names = input_file_sections().names;
  const int v = std::clamp<int>(shared_settings().variable_count, 0, kMaxVariables);
  return {reinterpret_cast<const char*>(names.data()), static_cast<std::size_t>(v) * kVariableNameBytes};
}

std::span<const std::byte> data_file_missing_values() {
  const int v = std::clamp<int>(shared_settings().variable_count, 0, kMaxVariables);
  const int w = data_description().value_width == 8 ? 8 : 4;
  return std::span<const std::byte>(input_file_sections().missing).first(static_cast<std::size_t>(v * w));
}

std::string_view data_file_header_text() {
  const auto& h = input_file_sections().header;
  return {reinterpret_cast<const char*>(h.data()), h.size()};
}

int read_input_value_width(int& value_width) {
  // The open file's width is known; reopening it on its unit would close
  // it behind the case reader's back.
  if (data_file_open() && shared_settings().word(kInputFileState) == 3) {
    value_width = data_description().value_width;
    return 0;
  }
  const std::string path(shared_settings().input_file_name.trimmed());
  const DosHandle handle = open_file_rw(path);
  if (handle == kClosedHandle) return 1;
  std::array<std::byte, kHeaderBytes> head{};
  const bool ok = read_file_at(handle, 0, head) == kHeaderBytes;
  close_file(handle);
  if (!ok) return 1;
  const std::int32_t w = get_i32le(head, 16);
  value_width = w == 8 ? 8 : 4;
  DataDescription& d = data_description();
  d.value_width = static_cast<std::int16_t>(value_width);
  d.eight_byte_values = value_width == 8;
  return 0;
}

int run_input_file_panel(int first_row, std::uint16_t flags, bool up_leaves, int& ending_key,
                         const PanelRedrawHook& redraw_caller) {
  SharedSettings& s = shared_settings();
  // A state 3 from the exchange file names a file that is not open here.
  if (s.word(kInputFileState) == 3 && !data_file_open()) s.word(kInputFileState) = 2;
  int result = 0;
  bool save_question = false;
  int row = 1, item = 0, outcome = 0;
  // An open or a refusal clears the rows below the panel (the refusal is
  // shown there): the caller draws its screen again at once.
  int attempt = -1;
  bool dropped = false;
  auto redraw = [&] {
    redraw_panel(first_row, first_row + row - 1, flags, save_question, result, attempt);
    if ((attempt >= 0 || dropped) && redraw_caller) redraw_caller(attempt == 1 || dropped);
    attempt = -1;
    dropped = false;
  };
  run_option_panel(first_row, flags, true, 0, row, item, outcome);
  redraw();
  for (;;) {
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    int action = 0;
    if (kind == 2) {
      ending_key = 27;
      last_key() = 27;
      break;
    }
    if (kind == 0) {
      if (key == key_code::kEnter || std::isalnum(key)) {
        const char c = static_cast<char>(std::tolower(key));
        ending_key = static_cast<unsigned char>(c);
        last_key() = static_cast<unsigned char>(c);
        break;
      }
      if (key != ' ') continue;
      action = item;
    } else {
      if (key == scan_key::kPgUp) {
        ending_key = key_code::kPgUp;
        last_key() = 0;
        break;
      }
      if (key == scan_key::kF2 && (flags & (kPanelWeight | kPanelWeightRefused)) == kPanelWeightRefused) {
        ending_key = key_code::kF2;
        last_key() = 0;
        break;
      }
      const int before = row;
      run_option_panel(first_row, flags, true, key, row, item, outcome);
      if (key == scan_key::kUp && up_leaves && outcome != kMenuKeyUsed) {
        ending_key = key_code::kUp;
        last_key() = 0;
        break;
      }
      if (outcome != kMenuKeyUsed || key < 0x3B || key > 0x44) {
        if (before != row) redraw();
        continue;
      }
      action = item;
    }
    switch (action) {
      case 1: {
        if (s.word(kInputFileState) == 3) {
          drop_data_file();
          clear_rows(first_row + 4, 4);
          result = 1;
          dropped = true;
        }
        FileName name;
        if (enter_data_file_name(first_row, name)) {
          s.input_file_name = name.view();
          s.word(kInputFileState) = 2;
        }
        break;
      }
      case 2:
        if (s.word(kInputFileState) != 3) {
          sound_beep();
          show_message(7);
        } else {
          enter_weight_variable(data_file_variable_names(), first_row + 1, kValueColumn);
        }
        break;
      case 3: {
        std::int16_t& destination = s.word(kOutputDestination);
        if (destination == 2 || destination == 3) close_unit(destination + 4);
        destination = static_cast<std::int16_t>(destination % 3 + 1);
        break;
      }
      case 4:
        if (s.word(kInputFileState) != 3) {
          sound_beep();
          show_message(7);
        } else {
          bool changed = false;
          run_case_selection_panel(first_row + 6, data_file_variable_names(), s.variable_count, changed,
                                   save_question);
        }
        break;
      default: break;
    }
    run_option_panel(first_row, flags, true, 0, row, item, outcome);
    redraw();
  }
  selection_active() = s.word(kSelectionState) == 3 ? 1 : 0;
  return result;
}

void put_trimmed_text(int n, std::string_view text) {
  int end = 1;
  find_text_end(text, std::min<int>(n, static_cast<int>(text.size())), end);
  put_text(end - 1, text);
}

void show_input_file_line(int row, int column, int kind) {
  const SharedSettings& s = shared_settings();
  set_output_position(row, column);
  set_normal_colour();
  if (s.word(kInputFileState) != 3) {
    put_text(14, "UNDEFINED FILE");
    return;
  }
  put_text(6, "input ");
  if (kind == 2) {
    put_text(13, "matrix file: ");
    set_highlight_colour();
    put_trimmed_text(40, s.input_file_name.view());
    set_normal_colour();
    return;
  }
  put_text(15, "raw data file: ");
  set_highlight_colour();
  put_trimmed_text(40, s.input_file_name.view());
  set_normal_colour();
  put_text(2, "; ");
  show_case_and_variable_counts(s.case_count, s.variable_count);
}

void show_option_value(int row, int column, int width, int code, std::span<const std::string_view> texts,
                       int current_row) {
  clear_span_at(row, column, width);
  if (code < 1 || code > static_cast<int>(texts.size())) return;
  if (row == current_row) set_input_field_colour();
  else set_highlight_colour();
  const std::string_view t = texts[static_cast<std::size_t>(code - 1)];
  put_text_at(row, column, std::min<int>(width, static_cast<int>(t.size())), t);
  set_normal_colour();
}

}  // namespace qta
