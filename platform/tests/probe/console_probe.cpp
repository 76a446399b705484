// Console probe: draws a framed screen with code-page-437 glyphs in many
// colours, then lists the PC code of every key it reads, until the key given
// as its argument (hexadecimal, default 011B, Esc) comes.
//
// Rows: 1 and 25 the frame; 2 the bytes 01h-1Fh and 7Fh; 3 and 4 the bytes
// 80h-FFh; 5 the key count and the Scroll Lock state; 6-23 the keys, 18 a
// column, four columns of 19 cells from column 3. Ctrl+Z (2C1Ah) in a
// terminal runs a child program that writes on the terminal, between
// suspend and resume, before the key is listed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/dos_keyboard.h"
#include "platform/dos_system.h"
#include "platform/video_memory.h"

namespace {

using namespace qta;

constexpr std::uint8_t kFrame = 0x1E;
constexpr int kLogRows = 18;

void text_at(int row, int column, std::uint8_t attribute, const std::string& text) {
  set_output_position(row, column);
  set_text_attribute(attribute);
  put_text(static_cast<int>(text.size()), text);
}

void draw_frame() {
  set_output_position(1, 1);
  fill_cells(kScreenColumns * 25, ' ', 0x07);
  std::string top(1, '\xC9'), bottom(1, '\xC8');
  top += std::string(78, '\xCD') + '\xBB';
  bottom += std::string(78, '\xCD') + '\xBC';
  text_at(1, 1, kFrame, top);
  text_at(25, 1, kFrame, bottom);
  text_at(1, 3, kFrame, " console probe ");
  for (int r = 2; r <= 24; ++r) {
    text_at(r, 1, kFrame, "\xBA");
    text_at(r, 80, kFrame, "\xBA");
  }
  for (int b = 1; b <= 0x20; ++b) {
    std::uint8_t byte = static_cast<std::uint8_t>(b == 0x20 ? 0x7F : b);
    text_at(2, 2 + b, static_cast<std::uint8_t>(0x10 + b), std::string(1, static_cast<char>(byte)));
  }
  // Every attribute from 80h up, blink and bright backgrounds included.
  for (int b = 0x80; b <= 0xFF; ++b) {
    int row = b < 0xC0 ? 3 : 4;
    text_at(row, 3 + (b & 0x3F), static_cast<std::uint8_t>(b ^ 0x5A), std::string(1, static_cast<char>(b)));
  }
}

void show_status(int count) {
  char line[40];
  bool scroll = (get_shift_state() & kScrollLockBit) != 0;
  std::snprintf(line, sizeof line, "keys: %-3d scroll lock: %-3s", count, scroll ? "on" : "off");
  text_at(5, 3, 0x0F, line);
  set_cursor_position(3 + 6 + (count > 99 ? 3 : count > 9 ? 2 : 1), 5);
}

void log_key(int index, PcKey k) {
  int slot = index % (kLogRows * 4);
  char line[20];
  std::snprintf(line, sizeof line, "%2d %04Xh", index + 1, static_cast<unsigned>(k));
  text_at(6 + slot % kLogRows, 3 + (slot / kLogRows) * 19, 0x07, line);
}

}  // namespace

int main(int argc, char** argv) {
  PcKey end = argc > 1 ? static_cast<PcKey>(std::strtoul(argv[1], nullptr, 16)) : key::kEscape;
  console();  // picks the back end, which claims the display
  draw_frame();
  int count = 0;
  show_status(count);
  for (;;) {
    PcKey k = wait_keyboard_key();
    if (k == end) exit_program(0);
    if (k == 0x2C1A && !console().headless()) {
      console().suspend();
      int ignored = std::system("printf '\\033[2J\\033[Hchild program\\n'");
      (void)ignored;
      console().resume();
    }
    log_key(count++, k);
    show_status(count);
  }
}
