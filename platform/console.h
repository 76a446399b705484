// The console: where the video memory is shown and keys come from.
//
// Two back ends: the terminal (ncursesw) and the script (headless: keys from
// the QTA_KEYS file, screens dumped to QTA_SCREEN). A back end shows the
// video memory only when the program waits for a key or polls the keyboard.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/pc_keys.h"

namespace qta {

// Mouse-driver view: buttons (bit 0 left, bit 1 right) and the position in
// the driver's text-mode pixels: x = (column - 1) * 8, y = (row - 1) * 8.
struct MouseStatus {
  int buttons = 0;
  int x = 0;
  int y = 0;
};

class Console {
 public:
  virtual ~Console() = default;
  // Blocks until a key comes; shows the screen first. key::kNone when a
  // signal cut the wait short (the caller looks at its flags and waits again).
  virtual PcKey wait_key() = 0;
  // The next key without taking it, or key::kNone.
  virtual PcKey peek_key() = 0;
  // Blocks until input comes (a key or a mouse event, taken in), the screen
  // is resized or a signal arrives; shows the screen first. For a loop that
  // watches keys and the mouse together. Headless: returns at once.
  virtual void wait_input() {}
  // BIOS shift-state byte (only the software Scroll Lock bit is kept).
  virtual std::uint8_t shift_state() = 0;
  virtual void beep() = 0;
  virtual bool mouse_present() { return false; }
  virtual MouseStatus mouse_status() { return {}; }
  // Shows the changed cells now.
  virtual void present() {}
  // Hands the terminal to a child program, and takes it back.
  virtual void suspend() {}
  virtual void resume() {}
  // Takes the terminal back after a child whose output the user is to read:
  // the output stays until the next key wait, which shows the text of the
  // bottom screen row below it, takes the key there, and then shows the
  // screen again. Where nothing covers a child's output, as resume().
  virtual void keep_child_output() { resume(); }
  // Gives the terminal back for good; safe to call more than once.
  virtual void shutdown() {}
  // Whether this is the headless back end.
  virtual bool headless() const { return false; }
};

// The back end in use: chosen at first use (QTA_KEYS set: script, else terminal).
Console& console();
// The back end when one was made already, else nullptr (exit paths).
Console* console_if_started();
// Replaces the back end (tests); nullptr brings back the automatic choice.
void set_console(std::unique_ptr<Console> backend);

std::unique_ptr<Console> make_script_console(const std::string& key_file, const std::string& screen_file);
std::unique_ptr<Console> make_terminal_console();

}  // namespace qta
