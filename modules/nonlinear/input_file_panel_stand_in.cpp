// Stand-ins for the shell's input-file panel and entry fields.
#include "modules/nonlinear/input_file_panel_stand_in.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <cmath>
#include <vector>

#include "shell/data/case_reader.h"
#include "shell/data/data_file_header.h"
#include "shell/data/file_names.h"
#include "shell/data/units.h"
#include "shell/data/variable_lists.h"
#include "shell/output/number_fields.h"
#include "shell/output/number_special.h"
#include "shell/output/report_destination.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/startup/shared_settings.h"
#include "platform/video_memory.h"

namespace qta::stand_in {

namespace {

// Keeps the open data file's variable names and missing-data values in one static record, and runs
// a small panel of function keys that opens or drops the file. open_input_file fills both this
// record and the shared settings, and the accessors hand out views of the record cut to its
// variable count. run_input_file_panel reads keys and passes the four function keys to
// run_panel_action, which redraws the panel after an action. The entries for a list or a number
// both build on edit_text_field and repeat until the text is accepted or Esc is pressed.
// Input-file state 3 in the shared settings means that a file is open.
constexpr int kDataUnit = 3;
constexpr int kSectionsWanted = 5;

// The raw sections as the header reader fills them, beside the values decoded from them. Only
// sections 1 (header text), 2 (names) and 4 (missing values) are read here, and just the first
// `variables` entries of the decoded arrays count.
struct InputFileSections {
  std::array<std::vector<std::byte>, kSectionBuffers> buffers;
  std::array<FixedText<8>, kMaxVariables> names;
  std::array<double, kMaxVariables> missing{};
  int variables = 0;
};

// Built at the first call and then kept for the whole run, so spans into it stay valid while their
// contents change with the next file.
InputFileSections& sections() {
  static InputFileSections s;
  return s;
}

// Drops blanks and zero bytes at the end only; leading blanks stay, and a text of nothing but
// blanks becomes empty.
std::string trimmed(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
  return std::string(text.substr(0, end));
}

// Closes the unit and resets the counts, the weight and the decoded sections together, so that
// none of them describes a file no longer open. The file name is not cleared here: F1 offers it as
// the text to edit.
void drop_input_file() {
  SharedSettings& s = shared_settings();
  close_unit(kDataUnit);
  s.word(kInputFileState) = 1;
  s.case_count = 0;
  s.variable_count = 0;
  weight_state().on = false;
  clear_data_ready_flag();
  reset_input_file_sections();
}

// Opens the named file on unit 3 and keeps its names and missing values.
bool open_input_file(const UnitName& name, int report_row) {
  InputFileSections& f = sections();
  // Section 4 gets 8 bytes per variable, enough for either value width.
  const std::array<std::size_t, kSectionBuffers> sizes{20, 80, 8 * kMaxVariables, 2 * kMaxVariables,
                                                      8 * kMaxVariables, 2 * kMaxVariables, 4 * kMaxVariables,
                                                      4 * kMaxVariables + 4, 64};
  SectionBuffers spans;
  for (std::size_t k = 0; k < f.buffers.size(); ++k) {
    // Zeroing removes what an earlier file left. The span is taken after assign, which may move
    // the buffer's storage.
    f.buffers[k].assign(sizes[k], std::byte{0});
    spans[k] = f.buffers[k];
  }
  std::int32_t cases = 0;
  std::int16_t variables = 0;
  int name_length = 0;
  int section_count = kSectionsWanted;
  SectionLengths lengths{};
  // When the header is refused, the decoded names, the missing values and the settings below are
  // left alone; only the raw buffers have been overwritten.
  if (open_data_file_header(false, report_row, 1, kDataUnit, kRawDataKind, cases, variables, name, name_length,
                            section_count, lengths, spans) != kHeaderAccepted) {
    return false;
  }
  SharedSettings& s = shared_settings();
  s.word(kInputFileState) = 3;
  s.case_count = cases;
  s.variable_count = variables;
  s.input_file_name = name;
  std::copy_n(reinterpret_cast<const char*>(f.buffers[1].data()), 79, s.input_file_header.bytes.begin());
  // The clamp keeps the loop below inside the fixed arrays.
  f.variables = std::clamp<int>(variables, 0, kMaxVariables);
  // A width other than 8 is read as 4. Missing values are packed at that width: variable 3 (j = 2)
  // starts at byte 16 with 8-byte values and at byte 8 with 4-byte ones.
  const int width = data_description().value_width == 8 ? 8 : 4;
  for (int j = 0; j < f.variables; ++j) {
    const auto at = static_cast<std::size_t>(j);
    std::copy_n(reinterpret_cast<const char*>(f.buffers[2].data()) + 8 * at, 8, f.names[at].bytes.begin());
    if (width == 8) {
      f.missing[at] = real8_from_bytes(std::span<const std::byte, 8>(f.buffers[4].data() + 8 * at, 8));
    } else {
      f.missing[at] = widen_real4(real4_from_bytes(std::span<const std::byte, 4>(f.buffers[4].data() + 4 * at, 4)));
    }
  }
  WeightState& w = weight_state();
  // A weight still switched on must name a variable of the new file; this test also keeps the
  // index on the next line in range.
  if (w.on && (w.variable < 1 || w.variable > f.variables)) w.on = false;
  if (w.on) w.name = f.names[static_cast<std::size_t>(w.variable - 1)];
  return true;
}

// Clears the full 60 columns first, so that a shorter value leaves no tail of the previous one.
void put_value(int row, std::string_view text) {
  clear_span_at(row, 20, 60);
  set_highlight_colour();
  put_text_at(row, 20, static_cast<int>(std::min<std::size_t>(text.size(), 60)), text);
  set_normal_colour();
}

}  // namespace

std::span<FixedText<8>> input_variable_names() {
  return std::span<FixedText<8>>(sections().names).first(static_cast<std::size_t>(sections().variables));
}

std::span<const double> input_missing_values() {
  return std::span<const double>(sections().missing).first(static_cast<std::size_t>(sections().variables));
}

// With the count at 0 both accessors return empty spans; the raw buffers keep their bytes until
// the next open.
void reset_input_file_sections() {
  InputFileSections& f = sections();
  f.variables = 0;
  f.names = {};
  f.missing = {};
}

// Copies the text into a blank-padded field, cutting what exceeds `length`, and edits it there.
// The text is replaced by the trimmed field whatever the ending key, so a caller that must ignore
// Esc has to test the key.
int edit_text_field(int row, int column, int length, std::string& text) {
  std::vector<char> field(static_cast<std::size_t>(length), ' ');
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), field.size()), field.begin());
  set_input_field_colour();
  int key = 0, cursor = 1, used = 1;
  do {
    // The width shown stops at column 80: a field of 40 at column 24 fits whole, while at column
    // 60 it would show 21. Keys below 256 other than Enter and Esc lead back into the editor with
    // the cursor where it was.
    edit_line(0, key, row, column, field, length, std::min(length, 81 - column), cursor, used);
  } while (key != 13 && key != 27 && key < 256);
  set_normal_colour();
  text = trimmed(std::string_view(field.data(), field.size()));
  return key;
}

void show_input_file_line(int row, int column) {
  clear_span_at(row, column, 81 - column);
  set_output_position(row, column);
  if (shared_settings().word(kInputFileState) != 3) {
    put_text(14, "UNDEFINED FILE");
    return;
  }
  put_text(21, "input raw data file: ");
  set_highlight_colour();
  const std::string name = trimmed(shared_settings().input_file_name.view());
  put_text(static_cast<int>(name.size()), name);
  set_normal_colour();
  put_text(2, "; ");
  show_case_and_variable_counts(shared_settings().case_count, shared_settings().variable_count);
}

void show_input_file_panel(int first_row) {
  const SharedSettings& s = shared_settings();
  set_normal_colour();
  put_text_at(first_row, 3, 15, "F1 - data file:");
  put_text_at(first_row + 1, 3, 12, "F2 - weight:");
  put_text_at(first_row + 2, 3, 13, "F4 - printer:");
  put_text_at(first_row + 3, 3, 12, "F8 - select:");
  // The trimmed name is a temporary that lives until put_value returns, which is long enough for
  // the view passed to it.
  put_value(first_row, s.word(kInputFileState) == 3 ? trimmed(s.input_file_name.view()) : "");
  put_value(first_row + 1, weight_state().on ? trimmed(weight_state().name.view()) : "OFF");
  const int d = s.word(kOutputDestination);
  put_value(first_row + 2, d == 2 ? "DISK" : d == 3 ? "ON" : "OFF");
  put_value(first_row + 3, s.word(kSelectionState) == 3 ? "ON" : "OFF");
}

namespace {

// One F-key action of the panel: 1 when a data file was opened or dropped.
int run_panel_action(int first_row, int scan_code) {
  SharedSettings& s = shared_settings();
  int changed = 0;
  switch (scan_code) {
    case 0x3B: {  // F1: a data file
      // An open file is dropped before the new name is asked for. Esc at the prompt therefore
      // leaves no file open, and the action still reports a change.
      const bool had_file = s.word(kInputFileState) == 3;
      if (had_file) {
        drop_input_file();
        changed = 1;
      }
      std::string name = trimmed(s.input_file_name.view());
      put_text_at(first_row, 3, 20, "Enter DATA file name");
      if (edit_text_field(first_row, 24, 40, name) == 13 && !name.empty()) {
        UnitName unit_name(name);
        if (normalise_file_name(unit_name) != 0) {
          sound_beep();
          const std::string text = " invalid file name: " + name;
          show_message_and_wait(static_cast<int>(text.size()), text, true);
        } else if (open_input_file(unit_name, first_row + 3)) {
          changed = 1;
        }
      }
      clear_span_at(first_row, 3, 78);
      break;
    }
    case 0x3C: {  // F2: the weight variable
      if (s.word(kInputFileState) != 3) {
        sound_beep();
        show_message(7);
        break;
      }
      WeightState& w = weight_state();
      // Both widths of the weight go back to 1 whether the key switches weighting on or off.
      w.weight4 = 1.0f;
      w.weight8 = 1.0;
      // F2 is a toggle: a weight that is on goes off without a question.
      if (w.on) {
        w.on = false;
        break;
      }
      double number = w.variable;
      while (enter_number(first_row + 1, 20, " Enter variable number ", 4, number) == 0) {
        // Only a whole number from 1 to the variable count is taken; 2.5 or 0 beeps and asks
        // again. Esc ends the loop with the weight still off.
        if (number >= 1 && number <= s.variable_count && number == std::floor(number)) {
          w.on = true;
          w.variable = static_cast<std::int16_t>(number);
          w.name = sections().names[static_cast<std::size_t>(w.variable - 1)];
          break;
        }
        sound_beep();
      }
      break;
    }
    case 0x3E: {  // F4: the report destination
      std::int16_t& d = s.word(kOutputDestination);
      // The output of the old destination is closed, number 6 for 2 and number 7 for 3, before the
      // setting moves on.
      if (d == 2 || d == 3) close_output_file(d + 4);
      // Cycles 1 to 2, 2 to 3 and 3 back to 1; a setting of 0 also becomes 1.
      d = static_cast<std::int16_t>(d % 3 + 1);
      break;
    }
    case 0x42:  // F8: the case selection needs the selection panel
      if (s.word(kInputFileState) != 3) {
        sound_beep();
        show_message(7);
      } else {
        s.word(kSelectionState) = 2;
        sound_beep();
      }
      break;
    default: break;
  }
  show_input_file_panel(first_row);
  return changed;
}

}  // namespace

// Kind 2 from read_key_code ends the panel as Esc, kind 0 is a character, and other kinds are
// handled as scan codes. The flags argument is not used.
int run_input_file_panel(int first_row, std::uint16_t, bool up_leaves, int& ending_key) {
  int changed = 0;
  show_input_file_panel(first_row);
  for (;;) {
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) {
      ending_key = 27;
      return changed;
    }
    if (kind == 0) {
      // Enter, letters and digits leave the panel for the caller to act on; other characters are
      // ignored.
      if (key == 13 || std::isalnum(key)) {
        ending_key = std::tolower(key);
        return changed;
      }
      continue;
    }
    if (key == 0x49 || (key == 0x48 && up_leaves)) {
      // Shifting puts scan codes above the character range, so the caller can tell them apart:
      // PgUp, 0x49, becomes 0x4900.
      ending_key = key << 8;
      return changed;
    }
    if (key == 0x3B || key == 0x3C || key == 0x3E || key == 0x42) changed |= run_panel_action(first_row, key);
    // A new file changes the caller's screen: it gets the panel back at once.
    if (changed) {
      ending_key = 0;
      return changed;
    }
  }
}

// Uses three rows: the prompt, the field below it and the error text below that; all three are
// cleared on leaving. The count is written only when the list is accepted or, as 0, on Esc.
int enter_variable_list(std::string_view prompt, int row, std::span<std::int16_t> list, int& count, int capacity,
                        int highest) {
  set_input_field_colour();
  put_text_at(row, 1, static_cast<int>(std::min<std::size_t>(prompt.size(), 80)), prompt);
  set_normal_colour();
  std::string text;
  for (;;) {
    const int key = edit_text_field(row + 1, 2, 76, text);
    if (key == 27) {
      count = 0;
      clear_rows(row, 3);
      return 1;
    }
    // Another ending key reopens the field with the text typed so far.
    if (key != 13) continue;
    int n = 0;
    // The scan gets the smaller of the capacity and the span's size, since first() must not be
    // asked for more than the span holds.
    const VariableListScan scan =
        scan_variable_list(text, list.first(static_cast<std::size_t>(std::min<int>(capacity, list.size()))), n, highest);
    // A star is replaced by the text for all variables and shown for editing; it takes another
    // Enter to accept it.
    if (scan.star) {
      text = all_variables_text(capacity);
      continue;
    }
    if (scan.message == 0) {
      count = n;
      clear_rows(row, 3);
      return 0;
    }
    sound_beep();
    set_input_field_colour();
    put_text_at(row + 2, 69, 11, scan.message_text);
    set_normal_colour();
  }
}

// Leaves `value` untouched unless a number was accepted, so after Esc the caller still has its old
// one.
int enter_number(int row, int column, std::string_view prompt, int width, double& value) {
  set_input_field_colour();
  put_text_at(row, column, static_cast<int>(prompt.size()), prompt);
  set_normal_colour();
  const int field_column = column + static_cast<int>(prompt.size()) + 1;
  std::string text;
  for (;;) {
    const int key = edit_text_field(row, field_column, width, text);
    if (key == 27) {
      clear_span_at(row, column, 81 - column);
      return 1;
    }
    if (key != 13) continue;
    std::vector<char> field(text.begin(), text.end());
    // edit_text_field trims its result, so the blanks are put back to give parse_real a field of
    // the full width.
    field.resize(static_cast<std::size_t>(width), ' ');
    std::int16_t position = 1;
    double parsed = 0.0;
    bool overflow = false;
    bool ok = !text.empty() && parse_real(field, position, width, 5, parsed, overflow);
    // Everything from the position parse_real leaves to the end of the field must be blank, or the
    // entry is refused.
    for (int p = position; ok && p <= width; ++p)
      if (field[static_cast<std::size_t>(p - 1)] != ' ') ok = false;
    if (ok) {
      value = parsed;
      clear_span_at(row, column, 81 - column);
      return 0;
    }
    sound_beep();
    set_input_field_colour();
    // The message stands one column after the field but starts no further right than 68, where its
    // 12 characters end at column 79. For the weight prompt at column 20 the field starts at 44
    // and the message at 49.
    const int at = std::min(field_column + width + 1, 68);
    put_text_at(row, at, 12, overflow ? " TOO  LARGE " : " CORRECT IT ");
    set_normal_colour();
  }
}

// The frame takes two of the rows, so a height of 10 leaves 8 rows and room for 48 names; names
// beyond that are not shown.
void show_variable_list(int top_row, int height) {
  const int rows = height - 2;
  draw_frame(top_row, 1, 80, height, 1);
  clear_rectangle(top_row + 1, 2, 78, rows);
  const auto names = input_variable_names();
  for (int j = 0; j < static_cast<int>(names.size()) && j < 6 * rows; ++j) {
    const int row = top_row + 1 + j / 6;
    // Cells are 13 columns apart and at most 12 wide: a three-place number, a dash and eight
    // characters. Variable 8 (j = 7) falls in the second row at column 15.
    const int column = 2 + 13 * (j % 6);
    std::string cell = std::to_string(j + 1);
    cell.insert(0, 3 - std::min<std::size_t>(3, cell.size()), ' ');
    cell += '-';
    cell += trimmed(names[static_cast<std::size_t>(j)].view());
    put_text_at(row, column, static_cast<int>(std::min<std::size_t>(cell.size(), 12)), cell);
  }
}

}  // namespace qta::stand_in
