// Parser of the dump file of the headless console.
#include "tests/screen_dumps.h"

#include <fstream>
#include <sstream>

#include "platform/cp437.h"

namespace qta::test {
namespace {

// Reads a dump file into ScreenDump values and answers queries on them. read_screen_dumps gathers
// lines up to a "--" line and splits that block into text rows, as many attribute rows and a
// cursor line. Text is kept as code points so that a column is a plain index; text() turns cells
// back into UTF-8, and row() and contains() build on it.
std::u32string decode_utf8(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1F; len = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0F; len = 3; }
    else { cp = c & 0x07; len = 4; }
    for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += cp;
    i += len;
  }
  return out;
}

}  // namespace

std::string ScreenDump::text(int r, int a, int b) const {
  std::string out;
  if (r < 1 || r > static_cast<int>(rows.size())) return out;
  const std::u32string& line = rows[r - 1];
  for (int c = a; c <= b && c <= static_cast<int>(line.size()); ++c) append_utf8(out, line[c - 1]);
  return out;
}

int ScreenDump::attribute(int r, int c) const {
  if (r < 1 || r > static_cast<int>(attributes.size())) return -1;
  // Each cell takes two hex digits: column 3 starts at (3 - 1) * 2 = 4, and "1F" there gives 31.
  return std::stoi(attributes[r - 1].substr((c - 1) * 2, 2), nullptr, 16);
}

bool ScreenDump::contains(const std::string& utf8) const {
  // The search goes row by row, so text that runs over a row's end is not found.
  for (std::size_t r = 1; r <= rows.size(); ++r)
    if (row(static_cast<int>(r)).find(utf8) != std::string::npos) return true;
  return false;
}

std::vector<ScreenDump> read_screen_dumps(const std::string& path) {
  std::vector<ScreenDump> dumps;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::vector<std::string> block;
  while (std::getline(in, line)) {
    if (line != "--") {
      block.push_back(line);
      continue;
    }
    // rows text, rows attributes, cursor line
    ScreenDump d;
    std::size_t n = (block.size() - 1) / 2;
    for (std::size_t i = 0; i < n; ++i) d.rows.push_back(decode_utf8(block[i]));
    for (std::size_t i = 0; i < n; ++i) d.attributes.push_back(block[n + i]);
    std::istringstream cur(block.back());
    std::string word, vis;
    cur >> word >> d.cursor_row >> d.cursor_column >> d.cursor_start >> d.cursor_end >> vis;
    d.cursor_visible = vis == "visible";
    dumps.push_back(std::move(d));
    block.clear();
  }
  return dumps;
}

}  // namespace qta::test
