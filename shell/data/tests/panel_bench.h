// In-process bench for the file, variable and value dialogs: the recording
// console of the data-file tests, a screen-save area, and helpers that
// queue typed text and write fixture files into the test directory.
#pragma once

#include <string>
#include <string_view>

#include "platform/memory_arena.h"
#include "platform/pc_keys.h"
#include "shell/data/case_reader.h"
#include "shell/data/selection_condition.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/screen/input_context.h"
#include "shell/screen/screen_save_stack.h"
#include "tests/data_file_fixture.h"

namespace qta::test {

class PanelTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    save_area = allocate_dos_block(kScreenSaveAreaBytes / 16);
    set_screen_save_area(save_area, kScreenSaveAreaBytes);
    weight_state() = WeightState{};
    case_selection_condition() = CaseSelectionCondition{};
    selection_active() = 0;
    input_context() = InputContext{};
  }
  void TearDown() override {
    free_all_data_blocks();
    set_screen_save_area(0, 0);
    free_dos_block(save_area);
    DataFileTest::TearDown();
  }
  void type(std::string_view text) {
    for (char c : text) keys.push_back(pc_key_for_char(static_cast<std::uint8_t>(c)));
  }
  void press(PcKey k, int times = 1) {
    for (int i = 0; i < times; ++i) keys.push_back(k);
  }
  void write_raw(const std::string& name, const RawFixture& f) const { dir.write(name, raw_file_bytes(f)); }
  // The last wait's text of row r.
  std::string last_row(int r) const { return waits.empty() ? std::string() : waits.back().rows.at(static_cast<std::size_t>(r - 1)); }

  LinearAddress save_area = 0;
};

// Three variables A, B, C; B carries value labels 1 YES, 2 NO (with a long
// label) and 9 NEVER.
inline RawFixture labelled_fixture() {
  RawFixture f;
  f.names = {"A", "B", "C"};
  f.text = "labelled test data";
  f.variable_labels = {{2, "answer given"}};
  f.value_labels = {{2, {{1.0f, "YES"}, {2.0f, "NO"}, {9.0f, "NEVER"}}}};
  f.long_labels = {{{2, 2.0f}, "said no at once"}};
  f.rows = {{3.0, 2.0, 10.0}, {1.0, 1.0, 20.0}, {3.0, FixtureValue::special(-1), 30.0},
            {2.0, 2.0, 40.0}, {5.0, FixtureValue::special(-1), 50.0}};
  return f;
}

}  // namespace qta::test
