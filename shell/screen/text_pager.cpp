// The read-only pager of the file viewers.
#include "shell/screen/text_pager.h"

#include <algorithm>
#include <cstdint>

#include "platform/dos_keyboard.h"
#include "platform/video_memory.h"
#include "shell/screen/screen_colours.h"

namespace qta {
namespace {

constexpr int kColumnStep = 8;
// PgUp PgDn, the four arrows (code-page-437 pictures 18h 19h 1Bh 1Ah), Home End.
constexpr std::string_view kKeyLegend = " PgUp PgDn \x18\x19\x1B\x1A Home End: scroll     Esc: end";

// The whole row is blanked first, so a shorter text leaves nothing of the previous page behind.
// Text beyond the screen width is cut off.
void put_row(int row, std::string_view text, std::uint8_t attribute) {
  set_output_position(row, 1);
  fill_cells(kScreenColumns, ' ', attribute);
  set_text_attribute(attribute);
  set_output_position(row, 1);
  put_text(static_cast<int>(std::min<std::size_t>(text.size(), kScreenColumns)), text);
}

std::string status_text(int top, int page, int count, int left) {
  std::string s;
  if (count == 0) {
    s = "no lines";
  } else {
    const int last = std::min(count, top + page);
    s = "Lines " + std::to_string(top + 1) + "-" + std::to_string(last) + " of " + std::to_string(count);
  }
  if (left > 0) s += "  Column " + std::to_string(left + 1);
  return s + " ";
}

void draw(std::string_view title, std::span<const std::string> lines, int top, int left) {
  const int rows = screen_rows();
  // The first and last rows are bars, so 25 rows leave a page of 23. The lower limit of 1 keeps
  // paging from standing still on a tiny screen.
  const int page = std::max(1, rows - 2);
  const std::uint8_t bar = colour_attribute(5);
  const std::uint8_t body = colour_attribute(1);
  const std::string status = status_text(top, page, static_cast<int>(lines.size()), left);
  // The title gives way to the status (a few dozen characters at most).
  const std::size_t room = kScreenColumns - status.size();
  std::string head = " " + std::string(title);
  // Cuts or pads the title to one cell less than its room, and the next line adds a blank, so a
  // long title never touches the status. An 18 character status leaves 62 cells, 61 of them for
  // the title.
  head.resize(room > 1 ? room - 1 : 0, ' ');
  head.resize(room, ' ');
  head += status;
  put_row(1, head, bar);
  // The second condition keeps text off the legend row when the page was raised to 1 on a screen
  // without a body row.
  for (int r = 0; r < page && r + 2 < rows; ++r) {
    const auto k = static_cast<std::size_t>(top + r);
    std::string_view text;
    // Lines that end left of the view stay empty; substr with a start past the end would throw.
    if (k < lines.size() && static_cast<std::size_t>(left) < lines[k].size())
      text = std::string_view(lines[k]).substr(static_cast<std::size_t>(left));
    put_row(r + 2, text, body);
  }
  put_row(rows, kKeyLegend, bar);
  // The row just below the last one is off the screen.
  set_cursor_position(1, rows + 1);  // hidden
}

}  // namespace

// CR LF, a lone CR and a lone LF each end one line. An end on the last line adds no empty line
// after it, so "a\r\nb\n" gives two lines, while an empty line between two ends is kept.
std::vector<std::string> split_text_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;  // bytes since the last line end
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      // Steps over the LF of a pair, which would otherwise count as a second, empty line.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      // A string that was moved from has no defined content, so it is cleared before being used
      // again.
      line.clear();
      pending = false;
      continue;
    }
    pending = true;
    if (c == '\t') {
      // Adds at least one blank and stops at the next multiple of 8: a line of 3 characters grows
      // to 8, one of 8 to 16.
      do line += ' ';
      while (line.size() % 8 != 0);
    } else {
      line += c;
    }
  }
  // Keeps a last line that has no line end; empty input gives no lines at all.
  if (pending) lines.push_back(std::move(line));
  return lines;
}

// Draws, waits for a key, changes top or left and starts over until Esc or Ctrl-Break. The lines
// are only viewed, so they must outlive the call.
void show_text_pages(std::string_view title, std::span<const std::string> lines) {
  const int count = static_cast<int>(lines.size());
  std::size_t widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, l.size());
  // The furthest shift puts the end of the widest line at the right edge. For 100 characters on 80
  // columns that is 20, reached in steps of 8, 16 and then 20.
  const int last_left = static_cast<int>(widest > kScreenColumns ? widest - kScreenColumns : 0);
  int top = 0, left = 0;
  for (;;) {
    const int page = std::max(1, screen_rows() - 2);
    const int last_top = std::max(0, count - page);
    // The key cases below change top and left without any check; this is where they are brought
    // back into range before drawing. When all lines fit on one page last_top is 0 and the view
    // cannot move down.
    top = std::clamp(top, 0, last_top);
    left = std::clamp(left, 0, last_left);
    draw(title, lines, top, left);
    const PcKey k = wait_keyboard_key();
    switch (k) {
      case key::kEscape:
      case key::kCtrlBreak: return;
      case key::kUp: --top; break;
      case key::kDown: ++top; break;
      case key::kPgUp: top -= page; break;
      case key::kPgDn: top += page; break;
      case key::kLeft: left -= kColumnStep; break;
      case key::kRight: left += kColumnStep; break;
      // Home returns to the first column as well, whereas End keeps the sideways shift.
      case key::kHome: top = left = 0; break;
      case key::kEnd: top = last_top; break;
      default: break;
    }
  }
}

}  // namespace qta
