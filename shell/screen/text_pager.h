// A read-only full-screen pager over lines of code-page-437 text, shared by
// the file viewers.
//
// Row 1 is the title bar (the title, then which lines are shown), rows 2 to
// the last but one hold the lines, the last row names the keys. Every byte
// is shown as its code-page-437 glyph. Up/Down move one line, PgUp/PgDn a
// page, Left/Right eight columns (as far as the widest line needs), Home
// goes to the first line and column 1, End to the last page; Esc or
// Ctrl+Break ends. Lines and columns in the status text are 1-based.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qta {

// The lines of a text file: LF, CR LF and a lone CR end a line (a last line
// without an end is kept); a tab moves to the next multiple of 8 columns.
// Every other byte, FF among them, stays as it is and shows its glyph.
std::vector<std::string> split_text_lines(std::string_view bytes);

// Shows the lines until Esc or Ctrl+Break is pressed.
void show_text_pages(std::string_view title, std::span<const std::string> lines);

}  // namespace qta
