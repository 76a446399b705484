// The utility panel and its tools.
#include "shell/startup/utility_panel.h"

#include <algorithm>
#include <cstring>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "platform/dos_keyboard.h"
#include "platform/io_error.h"
#include "platform/video_memory.h"
#include "shell/data/file_names.h"
#include "shell/core/units.h"
#include "shell/graphs/program_launcher.h"
#include "shell/core/report_state.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/menus.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/startup/help_viewer.h"
#include "shell/startup/module_frame.h"
#include "shell/data/variable_window.h"
#include "shell/output/report_destination.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/messages.h"
#include "shell/core/shared_settings.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

constexpr char kTeeLeft = static_cast<char>(0xC3);
constexpr char kLine = static_cast<char>(0xC4);
constexpr char kTeeRight = static_cast<char>(0xB4);
constexpr char kLowHalf = static_cast<char>(0xDC);

// The position in this table is the item's number: item n is entry n - 1 here and in kItemFlags,
// and case n in run_panel_item. The three must be changed together.
constexpr std::array<std::string_view, 8> kPanelItems = {
    "F1  - Quick Editor",  "F3  - call QTA:GRAPH",  "F4  - output:",   "F5  - report style:",
    "F6  - edit job header", "F8  - DOS commands", "F9  - more help", "F10 - review data specs"};
// The entry flag that allows each item.
constexpr std::array<int, 8> kItemFlags = {1, 3, 4, 5, 6, 8, 9, 10};
// The labels are padded to one width so that a shorter one fully covers a longer one drawn before
// it. The stored destination counts from 1: OFF, DISK, PRINTER.
constexpr std::array<std::string_view, 3> kDestinations = {"OFF    ", "DISK   ", "PRINTER"};
constexpr std::array<std::string_view, 4> kStyles = {"BRIEF ", "SHORT ", "MEDIUM", "LONG  "};

// The panel is 24 rows high and ends one row above the last, which stays free. With 25 rows it
// starts at row 1, with 43 at row 19.
int top_row() { return current_screen_rows() - 24; }

// The cursor is hidden by placing it one row below the visible screen.
void hide_cursor() { set_cursor_position(1, current_screen_rows() + 1); }

// With output off, the style is shown as OFF whatever is stored, but the stored style is kept and
// reappears when output is turned on. The clamp keeps a stored word outside 1 to 4 from selecting
// a label that does not exist.
void show_panel_values(int destination) {
  const int t = top_row();
  show_list_item(t + 3, 64, 0, destination, kDestinations);
  if (destination == 1) {
    set_highlight_colour();
    put_text_at(t + 4, 70, 7, " OFF   ");
    set_normal_colour();
  } else {
    show_list_item(t + 4, 70, 0, std::clamp<int>(shared_settings().word(kReportStyle), 1, 4), kStyles);
  }
}

// The window opened here is taken down by the pop_screen_area at the end of show_utility_panel.
// Rows t + 1 to t + 8 stay empty for the eight menu items. The captions share rows with the
// dividing lines, so they have to be written after them.
void draw_panel() {
  const int t = top_row();
  open_window(t, 48, 32, 24, 1);
  for (int r : {t + 9, t + 15, t + 19, t + 21}) draw_colored_line(kTeeLeft, kLine, kTeeRight, r, 48, 32, colour_attribute(4));
  set_input_field_colour();
  put_text_at(t + 9, 59, 11, " M O U S E ");
  put_text_at(t + 15, 58, 13, " M A C R O S ");
  put_text_at(t + 19, 60, 9, " S T O P ");
  put_text_at(t + 23, 67, 12, " <cr>/<esc> ");
  set_normal_colour();
  const std::string_view mouse[5] = {" 1*LEFT    - choose/select  ", " 1*RIGHT   - accept/<cr>/Yes",
                                     "Left+Right - exit/<esc>/No  ", " 2*LEFT    - PgDn/window    ",
                                     " 2*RIGHT   - PgUp           "};
  for (int i = 0; i < 5; ++i) put_hot_key_text_at(t + 10 + i, 50, 10, 28, mouse[i]);
  const std::string_view macros[3] = {"<Ctrl+Home> - record macro   ", "<Ctrl+End>  - review macros  ",
                                      "<Alt> Fx   - execute macro x "};
  for (int i = 0; i < 3; ++i) put_hot_key_text_at(t + 16 + i, 50, 11, 29, macros[i]);
  put_hot_key_text_at(t + 20, 50, 21, 28, "<Ctrl>C, <Ctrl+Break> - stop");
}

// A new destination is changed only in the caller's copy and takes effect when the panel closes,
// while a new report style goes straight into the shared settings.
void run_panel_item(int item, int& destination) {
  InputContext& ctx = input_context();
  // The help item is governed by the topic and not by its entry flag, because the panel clears
  // flag 9 itself on opening.
  const bool allowed = item == 7 ? option_key_flags().help_topic >= 0
                                 : ctx.entry_flag(kItemFlags[static_cast<std::size_t>(item - 1)]) != 0;
  if (!allowed) {
    show_message(9);
    return;
  }
  SharedSettings& s = shared_settings();
  switch (item) {
    case 1: view_file_prompt(); break;
    case 2: start_graphics_module(0); break;
    // The remainder makes the value run round: 1, 2, 3 and then 3 % 3 + 1 = 1 again.
    case 3: destination = destination % 3 + 1; break;
    case 4:
      // The style can be changed only while output goes to disk or printer; with output off the
      // key just beeps. Style 4 is followed by 4 % 4 + 1 = 1.
      if (destination > 1) s.word(kReportStyle) = static_cast<std::int16_t>(s.word(kReportStyle) % 4 + 1);
      else sound_beeps(1);
      break;
    case 5: {
      std::copy_n(s.job_header.bytes.begin(), 79, s.dialog_text_2.bytes.begin());
      edit_job_header(rows_from_bottom(4), std::span<const char>(s.dialog_text_2.bytes), s.job_header, FixedText<40>());
      // A header typed here is the open data file's.
      s.job_header_file = s.input_file_name;
      break;
    }
    case 6: {
      TextWorkBuffer& w = text_work_buffer();
      // The work buffer is shared, so text left there by other code would appear in the command
      // field if it were not blanked first.
      std::fill_n(w.line.begin(), 160, ' ');
      std::int16_t cursor = 1, used = 2;
      command_prompt(cursor, used, std::span<char>(w.line).first(160));
      break;
    }
    case 7: help_viewer(option_key_flags().help_topic); break;
    case 8:
      // Flag 10 is the one that allows this item. It is zero while the list is up, so the list
      // cannot be asked for again from inside itself, and it is set again afterwards.
      ctx.entry_flag(10) = 0;
      show_data_variables();
      ctx.entry_flag(10) = 129;
      break;
    default: break;
  }
}

}  // namespace

// The text stays on the last row after the key; both callers in this file restore the saved screen
// right afterwards.
void press_any_key_prompt() {
  put_text_at(current_screen_rows(), 1, 15, " press any key ");
  wait_keyboard_key();
}

void show_utility_panel() {
  InputContext& ctx = input_context();
  ctx.entry_flag(9) = 0;
  SharedSettings& s = shared_settings();
  // The destination is edited in a local copy, clamped because a value outside 1 to 3 has no
  // label. The original is kept to tell, on closing, whether files must be closed and opened.
  int destination = std::clamp<int>(s.word(kOutputDestination), 1, 3);
  const int original = destination;
  draw_panel();
  const int screen_columns[1] = {50};
  const int counts[1] = {8};
  const std::vector<std::uint8_t> menu =
      make_menu_definition(top_row() + 1, 1, screen_columns, counts, std::span<const std::string_view>(kPanelItems));
  std::array<std::int16_t, 8> grid{1, 2, 3, 4, 5, 6, 7, 8};
  // The menu starts on row 7, the help item, so the space bar pressed at once opens the help.
  int row = 7, column = 1, current = 7, outcome = 0;
  std::uint32_t mask = 0;
  run_menu(0, true, false, 0, row, column, 8, 1, false, menu, grid, mask, current, outcome);
  show_panel_values(destination);
  for (;;) {
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    // Kind 0 is a plain character and kind 1 a function or cursor key. Kind 2 closes the panel
    // just as Enter does; there is no way to leave that discards a changed destination.
    if (kind == 2 || (kind == 0 && key == key_code::kEnter)) break;
    if (kind == 1) {
      run_menu(0, false, true, key, row, column, 8, 1, false, menu, grid, mask, current, outcome);
      // A redrawn item's trailing blanks cover the first cell of its value;
      // the values stand whole while the item's action or refusal waits.
      show_panel_values(destination);
      // 0x3B to 0x44 are the scan codes of F1 to F10. These run their item at once, while other
      // keys the menu uses only move the selection and leave it to the space bar to run the item.
      if (outcome == kMenuKeyUsed && key >= 0x3B && key <= 0x44) run_panel_item(current, destination);
    } else if (key == ' ') {
      run_panel_item(current, destination);
    } else {
      continue;
    }
    // An action may have written over the panel or changed a value, so the menu is drawn again,
    // and the values after it because the menu text covers their first cell.
    run_menu(0, true, false, 0, row, column, 8, 1, false, menu, grid, mask, current, outcome);
    show_panel_values(destination);
  }
  // Units are touched only when the final choice differs. Going from DISK through PRINTER and OFF
  // back to DISK leaves the report file open at its position. Otherwise the old unit, 6 for disk
  // or 7 for printer, is closed first, and the word is set before open_report_output, which is not
  // told the destination.
  if (destination != original) {
    if (original == 2) close_unit(6);
    else if (original == 3) close_unit(7);
    s.word(kOutputDestination) = static_cast<std::int16_t>(destination);
    open_report_output();
  }
  pop_screen_area();
}

// The screen saved here is restored on both ways out. Cursor and length go back to the caller even
// when the input is given up, so the caller's values match the text left in the field.
void command_prompt(std::int16_t& cursor, std::int16_t& used_length, std::span<char> text) {
  const int r = current_screen_rows() - 1;
  save_whole_screen();
  put_char_at(r, 4, '>');
  int c = cursor, used = used_length;
  const int result = edit_labelled_field(r, 5, 75, 75, text, c, used, 3, "", 0, current_screen_rows(), 6,
                                         "     Type DOS command", 21, current_screen_rows(), 40);
  cursor = static_cast<std::int16_t>(c);
  used_length = static_cast<std::int16_t>(used);
  if (result != 0) {
    pop_screen_area();
    return;
  }
  clear_to_bottom(r);
  set_cursor_position(1, 1);
  set_text_attribute(7);
  // The break trap is off just while the command runs and is armed again as soon as it returns,
  // before the program waits for a key.
  disarm_break_trap();
  // The command record: its length, three bytes the launcher skips, the text.
  std::array<char, 79> record{};
  // The 79 bytes are one for the length, three for the prefix and 75 for the text, the width of
  // the input field. The 3 added to the length accounts for the prefix.
  record[0] = static_cast<char>(used + 3);
  std::copy_n("/c ", 3, record.begin() + 1);
  std::copy_n(text.begin(), std::min<std::size_t>(75, text.size()), record.begin() + 4);
  run_dos_command_text(record);
  arm_break_trap();
  set_normal_colour();
  // Keys typed while the command was running are dropped here, or one of them would answer the
  // prompt and its output would vanish unread.
  flush_keyboard();
  press_any_key_prompt();
  set_output_position(1, 1);
  fill_cells(kScreenColumns * current_screen_rows(), ' ', colour_attribute(1));
  hide_cursor();
  pop_screen_area();
}

void show_macro_list() {
  open_window(1, 1, 80, 25, 1);
  set_input_field_colour();
  put_text_at(1, 37, 8, " MACROS ");
  set_normal_colour();
  int row = 4;
  bool second_page = false;
  // An entry or continued piece takes two rows, so rows 4 to 22 hold ten of them and all ten short
  // macros fit on one page. The old rows are not cleared here; start_row clears each pair just
  // before it is used.
  auto page_check = [&] {
    if (row < 24) return;
    set_input_field_colour();
    put_text_at(25, 1, 6, " More ");
    set_normal_colour();
    wait_keyboard_key();
    row = 4;
    second_page = true;
  };
  auto start_row = [&] {
    clear_span_at(row, 2, 78);
    clear_span_at(row + 1, 2, 78);
    if (second_page) {
      set_frame_colour();
      set_output_position(row + 1, 3);
      fill_chars_keep_colour(76, kLine);
      set_normal_colour();
    }
  };
  for (int k = 1; k <= 10; ++k) {
    page_check();
    start_row();
    put_text_at(row, 3, 7, "<Alt> F");
    std::string digits = k == 10 ? "10" : std::to_string(k);
    put_text_at(row, 10, static_cast<int>(digits.size()), digits);
    put_text_at(row, 13, 2, "= ");
    std::string name = saved_macro_file_name(k, false);
    // The error word is cleared before the open and again after a failure, because an undefined
    // macro is normal here and must not look like an I/O error to later code.
    io_error_word() = 0;
    DosHandle h = open_file_rw(name);
    if (h == kClosedHandle) {
      io_error_word() = 0;
      const std::string missing = std::string(3, kLowHalf) + " not defined " + std::string(3, kLowHalf);
      put_text_at(row, 15, 19, missing);
      row += 2;
      continue;
    }
    std::array<char, 76> buffer{};
    std::int32_t position = 0;
    // The first piece shares its row with the key name and fills columns 15 to 77, hence 63
    // characters. Later pieces start at column 3 and may use the whole 76-character buffer.
    int want = 63;
    int column = 15;
    for (;;) {
      std::int32_t got = read_file_at(h, static_cast<std::uint32_t>(position),
                                      std::as_writable_bytes(std::span(buffer).first(static_cast<std::size_t>(want))));
      if (got < 0) {
        io_error_word() = 0;
        break;
      }
      if (got > 0) put_text_at(row, column, got, std::string_view(buffer.data(), static_cast<std::size_t>(got)));
      row += 2;
      // A short read means the end of the file. A macro of 100 bytes shows 63 on its first row,
      // then 37 on the next, and stops because 37 is less than 76.
      if (got < want) break;
      position += got;
      want = 76;
      column = 3;
      page_check();
      // The next piece goes on a row of its own, when there is one.
      std::int32_t more = read_file_at(h, static_cast<std::uint32_t>(position), std::as_writable_bytes(std::span(buffer).first(1)));
      if (more <= 0) break;
      start_row();
    }
    close_file(h);
    io_error_word() = 0;
  }
  press_any_key_prompt();
  pop_screen_area();
}

void show_data_variables() {
  save_whole_screen();
  put_text_at(2, 28, 24, "V A R I A B L E  L I S T");
  set_frame_colour();
  draw_frame(1, 1, 80, 3, 2);
  set_normal_colour();
  show_variable_list(4, 19, input_context().variable_names, shared_settings().variable_count, false);
  pop_screen_area();
}

// An input file with state 3 is offered by name, otherwise a pattern for browsing. The screen
// areas nest: the window is opened first, and the viewer's full-screen save is popped before the
// window is.
void view_file_prompt() {
  SharedSettings& s = shared_settings();
  FileName name = s.word(kInputFileState) == 3 ? s.input_file_name : FileName("*.qta");
  const int row = current_screen_rows() - 23;
  open_window(row, 35, 45, 3, 1);
  set_input_field_colour();
  put_text_at(row, 37, 25, " Enter file name to view ");
  put_text_at(row + 2, 51, 28, " F1-expand global file name ");
  set_normal_colour();
  // Used lengths count one past the last character, so 41 stands for a full field of 40;
  // browse_directory subtracts the 1 again.
  std::int16_t used = 41;
  InputContext& ctx = input_context();
  // The context now points at two local variables, so that browse_directory can write a chosen
  // name and its length into this prompt. Both must be cleared before returning, or they would
  // refer to a dead stack frame.
  ctx.file_name_field = std::span<char>(name.bytes);
  ctx.file_name_used_length = &used;
  int ending = 0, cursor = 1, used_length = used;
  edit_line(-1, ending, row + 1, 37, std::span<char>(name.bytes), 40, 40, cursor, used_length);
  if (ending == 13) {
    save_whole_screen();
    set_text_attribute(7);
    const int result = view_file_by_type(name.view());
    set_normal_colour();
    flush_keyboard();
    pop_screen_area();
    if (result != 0) show_message_text(29, " QTA: VIEWER cannot be loaded");
  }
  pop_screen_area();
  ctx.file_name_field = {};
  ctx.file_name_used_length = nullptr;
  hide_cursor();
}

// Returns 1 when a name was put into the waiting field, 2 when nothing was found or chosen, and 0
// when the list was opened without a field to fill. The idle flag is zero meanwhile and is set to
// 1 on both ways out.
int browse_directory() {
  InputContext& ctx = input_context();
  const bool from_field = !ctx.file_name_field.empty();
  processing_idle_flag() = 0;
  int used = from_field && ctx.file_name_used_length ? *ctx.file_name_used_length : 0;
  open_window(1, 1, 32, 3, 1);
  show_output_status(2, 2, 0);
  hide_cursor();
  // The pattern: the field's text, or the data directory.
  std::string pattern;
  if (used < 2) pattern = std::string(path_settings().data_directory.view().substr(0, 31));
  else pattern = std::string(ctx.file_name_field.data(), static_cast<std::size_t>(std::min<int>(used - 1, 40)));
  while (!pattern.empty() && (pattern.back() == ' ' || pattern.back() == '\0')) pattern.pop_back();
  std::vector<FileListEntry> list(8000 / 12);
  const int count = list_matching_files(FileName(pattern), 0, list);
  if (count <= 0) {
    pop_screen_area();
    sound_beeps(1);
    // The field is taken out of the context while the message waits, so code run by a key pressed
    // then finds no field to fill. It is put back before returning, as the prompt still needs it.
    std::span<char> field = ctx.file_name_field;
    ctx.file_name_field = {};
    if (count == -2) show_message(8);
    else if (count == -1) show_message_text(41, " Wrong disk specification or invalid path");
    else show_message_text(35, " No specified files or invalid path");
    ctx.file_name_field = field;
    processing_idle_flag() = 1;
    return 2;
  }
  // Sorting has to come before the shown names are built, since those are views into the list's
  // entries. The list must not be reordered or resized after that, and a choice number serves as
  // index for both.
  sort_file_names(count, list);
  pop_screen_area();
  // The names as shown: the dot that the list puts after a name without an
  // extension (so that the entry does not add its default one) is not shown.
  std::vector<std::string_view> shown(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string_view n = list[static_cast<std::size_t>(i)].data();
    // The dot is dropped only when it is the last character and the only dot: DATA. is shown as
    // DATA, while A.B. stays as it is.
    if (n.size() > 1 && n.back() == '.' && n.find('.') == n.size() - 1) n.remove_suffix(1);
    shown[static_cast<std::size_t>(i)] = n;
  }
  // Entries are 12 characters, 6 to a row; longer names widen them.
  int entry_width = 12;
  for (std::string_view n : shown) entry_width = std::max<int>(entry_width, static_cast<int>(n.size()));
  // One column separates the entries, so 12 characters give 78 / 13 = 6 to a row and a
  // 20-character name gives 78 / 21 = 3. The lower limit of 1 avoids a division by zero below for
  // very long names.
  const int per_row = std::max(1, 78 / (entry_width + 1));
  // Fourteen names at six to a row need 13 / 6 + 1 = 3 rows, 5 with the border. Longer lists stop
  // at 23 rows, and the top is chosen so that the box ends on the last screen row.
  const int h = std::min(23, (count - 1) / per_row + 1) + 2;
  const int top = current_screen_rows() + 1 - h;
  open_box(top, 1, 80, h, 2);
  const int p = show_path_title(pattern, top);
  set_input_field_colour();
  if (from_field) {
    put_text_at(top + h - 1, 48, 11, " <cr>-load ");
    put_text_at(top + h - 1, 59, 21, " <space>-review/edit ");
  } else {
    put_text_at(top + h - 1, 59, 21, " <space>-review/edit ");
  }
  set_normal_colour();
  // The list takes one flat block of equally wide, blank-padded entries. The width is at least
  // that of the longest shown name, so no copy runs into its neighbour.
  std::vector<char> entries(static_cast<std::size_t>(count * entry_width), ' ');
  for (int i = 0; i < count; ++i) {
    const std::string_view n = shown[static_cast<std::size_t>(i)];
    std::copy_n(n.begin(), n.size(), entries.begin() + i * entry_width);
  }
  int outcome = 0;
  int choice = 1;
  for (;;) {
    set_box_colour();
    scroll_list(top, 1, 80, h, entries, entry_width, count, choice);
    set_normal_colour();
    // A negative choice asks to view entry -choice, except for the delete code, which is negative
    // too and must not be used as an index. After viewing, the sign is turned back so the list
    // reopens on the same entry.
    if (choice < 0 && choice != kListDeleteChoice) {
      std::string file = pattern.substr(0, static_cast<std::size_t>(std::max(p - 1, 0))) +
                         list[static_cast<std::size_t>(-choice - 1)].data();
      save_whole_screen();
      set_text_attribute(7);
      const int result = view_file_by_type(file);
      set_normal_colour();
      flush_keyboard();
      pop_screen_area();
      if (result != 0) show_message_text(29, " QTA: VIEWER cannot be loaded");
      choice = -choice;
      continue;
    }
    if (!from_field) {
      outcome = 0;
      break;
    }
    if (choice <= 0) {
      outcome = 2;
      break;
    }
    const char* chosen = list[static_cast<std::size_t>(choice - 1)].data();
    const int length = static_cast<int>(std::strlen(chosen));
    std::span<char> field = ctx.file_name_field;
    // A name that does not fit after the path is refused, never cut.
    if (p + length - 1 > 40 || static_cast<int>(field.size()) < 40) {
      show_message(1);
      continue;
    }
    std::copy_n(chosen, length, field.begin() + (p - 1));
    for (int k = p + length; k <= 39; ++k) field[static_cast<std::size_t>(k - 1)] = ' ';
    // The length again counts one past the end, 18 for a name in columns 6 to 17, and is 41 for a
    // full field.
    if (ctx.file_name_used_length) *ctx.file_name_used_length = static_cast<std::int16_t>(std::min(41, p + length));
    outcome = 1;
    break;
  }
  processing_idle_flag() = 1;
  pop_screen_area();
  return outcome;
}

}  // namespace qta
