// edit_line and the fields around it.
//
// Insert mode with the cursor at the last position stores the key there and
// the cursor stays, as overwrite mode does. The copy kept for Esc holds the
// whole field. In mode < 0 the first typed key replaces the text when the
// cursor stands at position 1 as it comes, whatever keys came before it (a
// Backspace at position 1 changes nothing, so a refused text typed over is
// replaced, not pushed right).
#include "shell/screen/line_editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/video_memory.h"
#include "shell/screen/cursor_shapes.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"
#include "shell/core/module_hooks.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

using key_code::kEnter;
using key_code::kEscape;

// Edits fixed-length, blank-padded text fields in place on the text screen. The core loop in
// edit_line takes bytes from read_key, changes the buffer, recounts the used length with text_end
// and redraws with show_field until a key ends the field. prompt_for_text runs it on a copy inside
// a window, edit_labelled_field on the caller's own text. Positions count from 1, and the used
// length is one past the last non-blank character. The shared input context lets the key reader's
// hot keys reach the field.
bool is_printable(int c) { return c >= 32; }
// Ctrl+A..F and Ctrl+N..Y: in a terminal these are editing habits, not
// characters; a field does not take them (nor do they end it).
bool is_refused_control(int c) { return (c >= 1 && c <= 6) || (c >= 14 && c <= 25); }

// The field wraps every width positions: with width 10, cursor 11 lands in the first column of the
// second row. The width must not be 0.
void place_cursor(int row, int column, int width, int cursor) {
  set_cursor_position(column + (cursor - 1) % width, row + (cursor - 1) / width);
}

// File-name fields start from the data directory.
void prefill_file_name(std::span<char> text, int length) {
  const std::string_view dir = path_settings().data_directory.trimmed();
  const std::size_t L = static_cast<std::size_t>(length);
  // A result of 1 means a blank field. resize pads the joined name with blanks or cuts it, so
  // exactly L characters are there to copy.
  if (text_end(text, length) == 1) {
    std::string filled = std::string(dir) + "*.qta";
    filled.resize(L, ' ');
    std::copy_n(filled.begin(), L, text.begin());
  } else if (text[0] == '*') {
    std::string tail(text.data(), std::min<std::size_t>(5, L));
    std::string filled = std::string(dir) + tail;
    filled.resize(L, ' ');
    std::copy_n(filled.begin(), L, text.begin());
  }
}

bool has_wildcard(std::span<const char> text, int length) {
  for (int i = 0; i < length; ++i)
    if (text[static_cast<std::size_t>(i)] == '*' || text[static_cast<std::size_t>(i)] == '?') return true;
  return false;
}

}  // namespace

// Trailing blanks and NULs both count as unused: "AB" in a field of 4 gives 3, an empty field 1,
// and a full one length + 1.
int text_end(std::span<const char> text, int length) {
  int n = std::min(length, static_cast<int>(text.size()));
  while (n > 0 && (text[static_cast<std::size_t>(n - 1)] == ' ' || text[static_cast<std::size_t>(n - 1)] == '\0')) --n;
  return n + 1;
}

void find_text_end(std::span<const char> text, int length, int& end) { end = text_end(text, length); }

// Draws trailing blanks too, so deleted text disappears from the screen; length 25 at width 10
// gives rows of 10, 10 and 5. The length must not exceed the text, which is not checked here.
void show_field(std::span<const char> text, int length, int width, int, int, int column, int row) {
  set_highlight_colour();
  const int w = std::max(1, width);
  for (int start = 0; start < length; start += w) {
    const int n = std::min(w, length - start);
    put_text_at(row + start / w, column, n,
                std::string_view(text.data() + start, static_cast<std::size_t>(n)));
  }
  set_normal_colour();
}

void edit_line(int mode, int& ending_key, int row, int column, std::span<char> text, int length, int width,
               int& cursor, int& used_length) {
  const int L = std::min(length, static_cast<int>(text.size()));
  // Reporting Enter stops callers that loop until Enter or Esc.
  if (L < 1) {  // nothing to edit
    ending_key = kEnter;
    cursor = used_length = 1;
    return;
  }
  const int w = width > 0 ? width : L;
  auto at = [&](int position) -> char& { return text[static_cast<std::size_t>(position - 1)]; };
  set_cursor_for_mode(insert_flag());
  bool replace_pending = mode < 0 && cursor == 1;
  InputContext& ic = input_context();
  // Lets the variables box opened inside read_key write the chosen number straight into this
  // buffer.
  ic.edited_text = text.first(static_cast<std::size_t>(L));
  used_length = text_end(text, L);
  // Taken before the file-name prefill, so Esc brings back the text as the caller passed it.
  const std::vector<char> saved(text.begin(), text.begin() + L);
  if (!ic.file_name_field.empty()) {
    prefill_file_name(text, L);
    used_length = text_end(text, L);
  }
  cursor = std::clamp(cursor, 1, L);

  auto redisplay = [&] { show_field(text, L, w, cursor, used_length, column, row); };
  if (mode <= 0) redisplay();

  for (;;) {
    place_cursor(row, column, w, cursor);
    // The directory browser reads the used length from the field's registered word.
    if (ic.file_name_used_length != nullptr && !ic.file_name_field.empty())
      *ic.file_name_used_length = static_cast<std::int16_t>(used_length);
    std::uint8_t k = 0;
    read_key(k);
    if (k == 0xFF) {
      redisplay();
      continue;
    }
    if (k == 0) {
      // The scan code must be fetched at once, or the next pass would take it for a typed
      // character.
      std::uint8_t scan = 0;
      read_key(scan);
      if (scan == 0) {  // a name or a variable number was put into the field
        used_length = text_end(text, L);
        redisplay();
        ending_key = kEnter;
        break;
      }
      if (scan == scan_key::kIns) {
        insert_flag() = insert_flag() ? 0 : 1;
        set_cursor_for_mode(insert_flag());
      } else if (scan == scan_key::kHome) {
        cursor = 1;
      } else if (scan == scan_key::kEnd) {
        // A full field has a used length of L + 1, which is no cursor position, hence the limit.
        cursor = std::min(used_length, L);
      } else if (scan == scan_key::kLeft) {
        cursor = std::max(1, cursor - 1);
      } else if (scan == scan_key::kRight) {
        cursor = std::min({cursor + 1, used_length, L});
      } else if (scan == scan_key::kDel) {
        if (cursor < used_length) {
          for (int p = cursor; p < L; ++p) at(p) = at(p + 1);
          at(L) = ' ';
          // Recounted, not decremented, because inner blanks can become trailing ones: deleting
          // the B of "A B" takes the used length from 4 to 2.
          used_length = text_end(text, L);
          redisplay();
        }
      } else if (scan == scan_key::kUp || scan == scan_key::kDown) {
        ending_key = kEnter;
        break;
      } else {
        // The low byte stays 0, which sets extended keys apart from plain character codes; scan 60
        // gives 15360.
        ending_key = scan * 256;
        break;
      }
      continue;
    }
    if (k == key_code::kBackspace) {
      if (cursor > 1) {
        for (int p = cursor - 1; p < L; ++p) at(p) = at(p + 1);
        at(L) = ' ';
        --cursor;
        used_length = text_end(text, L);
        redisplay();
      }
      continue;
    }
    if (k == 0x7F) {
      std::fill_n(text.begin(), L, ' ');
      cursor = 1;
      used_length = 1;
      redisplay();
      continue;
    }
    if (k == kEscape) {
      std::copy(saved.begin(), saved.end(), text.begin());
      used_length = text_end(text, L);
      cursor = 1;
      redisplay();
      ending_key = kEscape;
      break;
    }
    if (k == 10) {
      ending_key = key_code::kCtrlEnterWord;
      break;
    }
    if (k == kEnter) {
      if (!ic.file_name_field.empty() && has_wildcard(text, L)) {
        if (ic.file_name_used_length != nullptr) *ic.file_name_used_length = static_cast<std::int16_t>(used_length);
        // Only outcome 1 ends the field; after any other the editor keeps running.
        if (shell_hooks().browse_directory() == 1) {
          used_length = text_end(text, L);
          redisplay();
          ending_key = kEnter;
          break;
        }
        redisplay();
        continue;
      }
      ending_key = kEnter;
      break;
    }
    if (is_refused_control(k)) {
      sound_beep();
      continue;
    }
    if (is_printable(k)) {
      // Clearing comes before the test for a full field, so the first character can replace even a
      // file name that fills it.
      if (replace_pending && cursor == 1) {
        std::fill_n(text.begin(), L, ' ');
        used_length = 1;
      }
      // Dropped by the first character wherever it is typed, so a later return to position 1 does
      // not wipe the field.
      replace_pending = false;
      // A file name that does not fit keeps what was typed: its last
      // character is never overwritten nor pushed out, and the name is
      // refused when it is ended.
      const bool full = at(L) != ' ' && at(L) != '\0';
      // In a full file-name field, insert mode refuses characters at every position, since the
      // shift would lose the last one; overwrite mode refuses them only at L.
      if (!ic.file_name_field.empty() && full && (cursor == L || insert_flag())) {
        ic.file_name_too_long = true;
        continue;
      }
      if (cursor < L) {
        if (insert_flag()) {
          // Runs from the end down so that no character is overwritten before it is copied: X
          // typed at 2 turns "ABC " into "AXBC".
          for (int p = L; p > cursor; --p) at(p) = at(p - 1);
        }
        at(cursor) = static_cast<char>(k);
        ++cursor;
      } else {
        at(L) = static_cast<char>(k);
      }
      used_length = text_end(text, L);
      redisplay();
      continue;
    }
    ending_key = k;  // other control characters end the editing
    break;
  }
  set_cursor_position(1, module_screen_rows() + 1);
  used_length = std::max(1, used_length);
  cursor = std::clamp(cursor, 1, std::max(1, std::min(used_length, L)));
}

int prompt_for_text(int row, int column, int& used_length, std::string_view prompt, int prompt_length,
                    std::span<char> text, int text_length) {
  const int L = std::min(text_length, static_cast<int>(text.size()));
  const bool two_rows = L > 76;
  // Half the length plus one leaves room for odd lengths: 77 gives rows of 39 and 38, 80 gives 41
  // and 39.
  const int w = two_rows ? L / 2 + 1 : L;
  const int height = two_rows ? 4 : 3;
  open_window(row, column, w + 4, height, 2);
  set_input_field_colour();
  put_text_at(row, column + 1, prompt_length, prompt);
  set_normal_colour();
  // Editing a copy leaves the caller's text untouched when the entry is abandoned or too short.
  std::vector<char> copy(text.begin(), text.begin() + L);
  int key = 0, cursor = 1, used = 1;
  do {
    edit_line(0, key, row + 1, column + 2, copy, L, w, cursor, used);
  } while (key != kEnter && key != kEscape);
  pop_screen_area();
  // used - 1 is the position of the last non-blank character, so "A" is refused and "AB" accepted.
  if (key == kEscape || used - 1 < 2) return 1;
  std::copy(copy.begin(), copy.end(), text.begin());
  used_length = used;
  return 0;
}

int edit_labelled_field(int row, int column, int width, int length, std::span<char> text, int& cursor,
                        int& used_length, int label_column, std::string_view label, int label_length, int hint_row,
                        int hint_column, std::string_view hint, int hint_length, int keys_hint_row,
                        int keys_hint_column) {
  const int L = std::min(length, static_cast<int>(text.size()));
  if (hint_length > 0) {
    std::string h(hint.substr(0, std::min<std::size_t>(hint.size(), 60)));
    h.resize(60, ' ');
    set_inverse_prompt_colour();
    put_text_at(hint_row, hint_column, 60, h);
    set_normal_colour();
  }
  show_edit_keys_hint(keys_hint_row, keys_hint_column);
  int field_column = column;
  if (label_length > 0) {
    set_normal_colour();
    put_text_at(row, label_column, label_length, label);
    put_text(2, ": ");
    field_column = label_column + label_length + 2;
  }
  used_length = text_end(text, L);
  // Turns trailing NULs into blanks; a full field gives a count of 0 and is left alone.
  blank_text_range(text, used_length, L - used_length + 1);
  int key = 0;
  // Other ending keys restart the editor with text and cursor kept; a cursor at 1 arms replacement
  // again.
  do {
    edit_line(-1, key, row, field_column, text, L, width, cursor, used_length);
  } while (key != kEnter && key != kEscape);
  if (hint_length > 0) clear_span_at(hint_row, hint_column, 60);
  clear_span_at(keys_hint_row, keys_hint_column, 40);
  const int w = width > 0 ? width : std::max(1, L);
  for (int start = 0; start < L; start += w) clear_span_at(row + start / w, field_column, std::min(w, L - start));
  // The file-name registration lasts for one call; left in place, it would make the next field
  // prefill and browse like a file name.
  input_context().file_name_field = {};
  input_context().file_name_used_length = nullptr;
  return key == kEnter ? 0 : 1;
}

void blank_text_range(std::span<char> text, int start, int count) {
  for (int i = 0; i < count; ++i) {
    const int p = start + i;
    if (p >= 1 && p <= static_cast<int>(text.size())) text[static_cast<std::size_t>(p - 1)] = ' ';
  }
}

char to_upper_char(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char lower_case_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// end is exclusive. With "ab" and end 3, calls from position 1 give A, B and then blanks, while
// position stays at 3.
void next_upper_char(std::span<const char> text, int& position, int end, char& character) {
  if (position >= end || position < 1 || position > static_cast<int>(text.size())) {
    character = ' ';
    return;
  }
  character = to_upper_char(text[static_cast<std::size_t>(position - 1)]);
  ++position;
}

}  // namespace qta
