// In-process test bench for the data-file routines: a console that answers
// every key wait with the next queued key (Enter when none) and remembers the
// screen rows it showed at each wait, a fresh temporary directory as the
// current directory, and clean unit, description and settings records.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/video_memory.h"
#include "shell/data/data_file_format.h"
#include "shell/core/units.h"
#include "shell/core/shared_settings.h"
#include "tests/headless.h"

namespace qta::test {

// The text of row r (1-based) of the video memory, 80 characters.
inline std::string screen_row(int row) {
  std::string s;
  for (int c = 1; c <= kScreenColumns; ++c) s += static_cast<char>(cell_char(row, c));
  return s;
}

struct WaitSnapshot {
  std::vector<std::string> rows;  // rows 1..screen_rows() at the wait
  std::vector<std::string> attributes;  // one byte per cell, same rows
  int cursor_row = 0, cursor_column = 0;
};

class RecordingConsole final : public Console {
 public:
  explicit RecordingConsole(std::vector<WaitSnapshot>* waits, std::deque<PcKey>* keys) : waits_(waits), keys_(keys) {}
  PcKey wait_key() override {
    WaitSnapshot s;
    for (int r = 1; r <= screen_rows(); ++r) {
      s.rows.push_back(screen_row(r));
      std::string a;
      for (int c = 1; c <= kScreenColumns; ++c) a += static_cast<char>(cell_attribute(r, c));
      s.attributes.push_back(a);
    }
    s.cursor_row = cursor_state().row;
    s.cursor_column = cursor_state().column;
    waits_->push_back(std::move(s));
    if (keys_->empty()) {
      // A screen that refuses every Enter would wait for ever: end the test.
      if (++unanswered_ > kMostUnansweredWaits) {
        std::fputs("RecordingConsole: the keys ran out and the screen keeps waiting\n", stderr);
        std::abort();
      }
      return 0x1C0D;  // Enter
    }
    unanswered_ = 0;
    PcKey k = keys_->front();
    keys_->pop_front();
    return k;
  }
  // Peeks see only break keys, as with the script console: a flush of
  // type-ahead must not eat the queued answers.
  PcKey peek_key() override {
    if (keys_->empty()) return key::kNone;
    const PcKey k = keys_->front();
    return k == key::kCtrlBreak || k == key::kCtrlC ? k : key::kNone;
  }
  std::uint8_t shift_state() override { return 0; }
  void beep() override {}
  bool headless() const override { return true; }

 private:
  static constexpr int kMostUnansweredWaits = 10000;
  std::vector<WaitSnapshot>* waits_;
  std::deque<PcKey>* keys_;
  int unanswered_ = 0;
};

class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_console(std::make_unique<RecordingConsole>(&waits, &keys));
    set_screen_rows(25);
    reset_units();
    reset_data_description();
    shared_settings() = SharedSettings{};
    for (auto& cell : video_memory()) cell = 0;
  }
  void TearDown() override {
    reset_units();
    set_console(nullptr);
  }
  // Any wait whose screen shows the text on the given row (0 = any row).
  bool shown(const std::string& text, int row = 0) const {
    for (const auto& w : waits)
      for (std::size_t r = 0; r < w.rows.size(); ++r)
        if ((row == 0 || static_cast<int>(r) + 1 == row) && w.rows[r].find(text) != std::string::npos) return true;
    return false;
  }
  TempDir dir;
  ScopedDirectory here{dir.path()};
  std::vector<WaitSnapshot> waits;
  std::deque<PcKey> keys;
};

}  // namespace qta::test
