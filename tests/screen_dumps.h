// Reading the dumps that headless runs write: text, attributes and cursor.
#pragma once

#include <string>
#include <vector>

namespace qta::test {

struct ScreenDump {
  std::vector<std::u32string> rows;       // one code point per cell
  std::vector<std::string> attributes;    // 160 hex digits per row
  int cursor_row = 0, cursor_column = 0, cursor_start = 0, cursor_end = 0;
  bool cursor_visible = false;

  // Text of row r, columns a..b (1-based, inclusive), as UTF-8.
  std::string text(int r, int a, int b) const;
  // Whole row r as UTF-8, trailing blanks kept.
  std::string row(int r) const { return text(r, 1, 80); }
  // Attribute byte at row r, column c.
  int attribute(int r, int c) const;
  // True when the text occurs anywhere on the screen.
  bool contains(const std::string& utf8) const;
};

// All dumps of a dump file, in order.
std::vector<ScreenDump> read_screen_dumps(const std::string& path);

}  // namespace qta::test
