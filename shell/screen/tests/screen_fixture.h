// In-process screen tests: a fresh temporary directory as the current
// directory, a screen-save area, default colours, a clean key reader, and
// a key script installed as the console. Scripts must hold every key the
// routine under test waits for: an exhausted script ends the test program.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/memory_arena.h"
#include "platform/video_memory.h"
#include "shell/screen/cursor_shapes.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/keyboard_macro_state.h"
#include "shell/screen/mouse_keys.h"
#include "shell/screen/mouse_settings.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/core/shared_settings.h"
#include "tests/headless.h"
#include "tests/screen_dumps.h"

namespace qta::test {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::make_unique<ScopedDirectory>(dir_.path());
    set_display_adapter(DisplayAdapter::kVga);
    set_screen_rows(25);
    shared_settings() = SharedSettings{};
    shared_settings().word(kScreenRowsWord) = 25 | (25 << 8);
    colour_settings() = ColourSettings{};
    sound_factor() = 0.0f;
    input_context() = InputContext{};
    processing_idle_flag() = 1;
    alert_flag() = 0;
    insert_flag() = 1;
    mouse_settings() = MouseSettings{};
    mouse_reference() = MouseReference{};
    progress_bar_state() = ProgressBarState{};
    reset_key_reader();
    if (area_ == 0) area_ = allocate_dos_block(kScreenSaveAreaBytes / 16);
    set_screen_save_area(area_, kScreenSaveAreaBytes);
    set_output_position(1, 1);
    fill_cells(80 * 50, ' ', 0x07);
    set_text_attribute(0x07);
  }

  void TearDown() override {
    reset_key_reader();
    set_console(nullptr);
    directory_.reset();
  }

  // Installs a script of keys; each call starts a fresh script file.
  void keys(const std::string& script) {
    const std::string name = "keys" + std::to_string(++scripts_) + ".txt";
    dir_.write(name, script);
    set_console(make_script_console(dir_.file(name), dir_.file("screen.txt")));
  }

  std::vector<ScreenDump> dumps() const { return read_screen_dumps(dir_.file("screen.txt")); }

  // Text of the video memory at row r, columns a..b (code page 437 bytes).
  static std::string cells(int r, int a, int b) {
    std::string s;
    for (int c = a; c <= b; ++c) s += static_cast<char>(cell_char(r, c));
    return s;
  }

  // The whole screen's characters and attributes, to compare before and after.
  static std::vector<std::uint8_t> snapshot() {
    auto v = video_memory();
    return std::vector<std::uint8_t>(v.begin(), v.begin() + 2 * 80 * 25);
  }

  // Draws a recognisable pattern over the screen.
  static void fill_pattern() {
    for (int r = 1; r <= 25; ++r) {
      set_output_position(r, 1);
      for (int c = 1; c <= 80; ++c) {
        set_text_attribute(static_cast<std::uint8_t>(0x10 + r));
        put_char(static_cast<char>('A' + (r + c) % 26));
      }
    }
  }

  TempDir dir_;

 private:
  std::unique_ptr<ScopedDirectory> directory_;
  int scripts_ = 0;
  static inline LinearAddress area_ = 0;
};

}  // namespace qta::test
