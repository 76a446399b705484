// Test bench for the nonlinear screens in process: the recording console of
// the data-file tests (every key wait answered from a queue, the screen kept
// at each wait), clean module records, and helpers that find texts on the
// screens the user saw.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "modules/nonlinear/iteration_driver.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "modules/nonlinear/nonlinear_work_area.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/screen_save_stack.h"
#include "platform/memory_arena.h"

namespace qta::test {

class NonlinearScreenTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    reset_key_reader();
    reset_nonlinear_work_area();
    reset_nonlinear_settings();
    nonlinear_results_state() = NonlinearResultsState{};
    shared_settings().word(kOutputDestination) = 1;
    shared_settings().word(kReportStyle) = 1;
    processing_idle_flag() = 1;
    // The module's screen-save area, as the main program sets it up.
    save_area = allocate_dos_block(16640 / 16);
    set_screen_save_area(save_area, 16640);
  }
  void TearDown() override {
    if (save_area != 0) free_dos_block(save_area);
    DataFileTest::TearDown();
  }
  LinearAddress save_area = 0;
  // Queue keys typed as text: each character its ASCII key.
  void type(const std::string& text) {
    for (unsigned char c : text) keys.push_back(static_cast<PcKey>(c));
  }
  void press(PcKey k) { keys.push_back(k); }
  // The text of row r (1-based) at the last wait, or now when there was none.
  std::string last_row(int row) const {
    if (waits.empty()) return screen_row(row);
    return waits.back().rows.at(static_cast<std::size_t>(row - 1));
  }
  // How many waits showed the text on the row (0 = any row).
  int times_shown(const std::string& text, int row = 0) const {
    int n = 0;
    for (const auto& w : waits) {
      bool found = false;
      for (std::size_t r = 0; r < w.rows.size(); ++r) {
        if ((row == 0 || static_cast<int>(r) + 1 == row) && w.rows[r].find(text) != std::string::npos) found = true;
      }
      n += found ? 1 : 0;
    }
    return n;
  }
};

}  // namespace qta::test
