// Screen dumps of the video memory.
#include "platform/screen_dump.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/video_memory.h"

namespace qta {

// Video memory is walked twice, characters first and attributes after, with the row count read
// once so that both blocks have the same height.
std::string format_screen_dump() {
  std::string out;
  int rows = screen_rows();
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) append_utf8(out, cp437_to_unicode(cell_char(r, c)));
    out += '\n';
  }
  // Two digits and the terminating NUL fit; attribute 7 gives "07", so columns stay aligned.
  char hex[4];
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      std::snprintf(hex, sizeof hex, "%02X", cell_attribute(r, c));
      out += hex;
    }
    out += '\n';
  }
  // The position and scan lines are written even when the cursor is hidden.
  const CursorState& cur = cursor_state();
  char line[96];
  std::snprintf(line, sizeof line, "cursor %d %d %d %d %s\n", cur.row, cur.column, cur.start_line, cur.end_line,
                cursor_visible() ? "visible" : "hidden");
  out += line;
  out += "--\n";
  return out;
}

}  // namespace qta
