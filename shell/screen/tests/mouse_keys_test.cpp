// Mouse movements and clicks as keys, over a fake driver that reports one
// queued state per poll (the last one stays).
#include <gtest/gtest.h>

#include <deque>

#include "shell/screen/tests/screen_fixture.h"

namespace qta::test {
namespace {

// The keyboard half reports nothing on a peek and Esc on a wait, so the key a test gets back can
// be traced to the queued mouse states.
class FakeMouseConsole final : public Console {
 public:
  explicit FakeMouseConsole(std::deque<MouseStatus> states) : states_(std::move(states)) {}
  PcKey wait_key() override { return key::kEscape; }
  PcKey peek_key() override { return key::kNone; }
  std::uint8_t shift_state() override { return 0; }
  void beep() override {}
  bool mouse_present() override { return true; }
  MouseStatus mouse_status() override {
    // The last state is kept rather than popped, so a reader that goes on polling sees a mouse at
    // rest.
    if (states_.size() > 1) {
      MouseStatus s = states_.front();
      states_.pop_front();
      return s;
    }
    return states_.empty() ? MouseStatus{} : states_.front();
  }

 private:
  std::deque<MouseStatus> states_;
};

using MouseKeysTest = ScreenTest;

MouseStatus at(int buttons, int x, int y) { return MouseStatus{buttons, x, y}; }

// A step down is the square of the sensitivity in units and a step sideways three times that: 25
// and 75 at sensitivity 5, 1 and 3 at 1, and 81 down at 9. Distances are compared in steps, not
// units, so 150 across and 30 down is two steps against one and gives Right.
TEST_F(MouseKeysTest, MovementsBecomeArrowsPastTheScaledStep) {
  struct Case {
    int x, y, sensitivity;
    std::uint16_t key;
  } cases[] = {
      {74, 0, 5, 0},        // below 3 x 25 units sideways
      {75, 0, 5, key::kRight},
      {-75, 0, 5, key::kLeft},
      {0, 24, 5, 0},        // below 25 units down
      {0, 25, 5, key::kDown},
      {0, -25, 5, key::kUp},
      {150, 30, 5, key::kRight},   // dx -2, dy -1: the larger one wins
      {75, 50, 5, key::kDown},     // dx -1, dy -2
      {-75, -25, 5, key::kUp},     // a tie goes up or down
      {3, 0, 1, key::kRight},      // sensitivity 1: 3 units sideways
      {0, 80, 9, 0},               // sensitivity 9: 81 units down
  };
  for (const Case& c : cases) {
    mouse_settings().horizontal_sensitivity = static_cast<std::int16_t>(c.sensitivity);
    mouse_settings().vertical_sensitivity = static_cast<std::int16_t>(c.sensitivity);
    // With the reference back at its starting value, each case is measured afresh and not from
    // where the previous one ended.
    mouse_reference() = MouseReference{};
    set_console(std::make_unique<FakeMouseConsole>(std::deque<MouseStatus>{at(0, c.x, c.y)}));
    EXPECT_EQ(read_mouse_key(), c.key) << c.x << "," << c.y;
    // A movement that gives a key also moves the reference to the new position, so the next one is
    // measured from there.
    if (c.key != 0) {
      EXPECT_EQ(mouse_reference().x, c.x);
      EXPECT_EQ(mouse_reference().y, c.y);
    }
  }
}

// Left gives a blank, right gives Enter, a double left PgDn, a double right PgUp, and both buttons
// together Esc.
TEST_F(MouseKeysTest, ClicksAndDoubleClicks) {
  // With a wait of 1000, a gap of 500 released polls still makes a double click, while 1200 make
  // the second press a separate one.
  mouse_settings().double_click_wait = 1000;
  // Puts the given number of released states between a first press and the tail; the fake hands
  // out one state per poll, so this number sets the length of the gap.
  auto with_gap = [](std::deque<MouseStatus> s, int polls, std::deque<MouseStatus> tail) {
    for (int i = 0; i < polls; ++i) s.push_back(at(0, 8, 8));
    s.insert(s.end(), tail.begin(), tail.end());
    return s;
  };
  // The last two cases part two similar sequences. A right press after the left was released
  // replaces the left click and gives Enter; a left press while the right is still held counts as
  // both buttons and gives Esc.
  struct Case {
    const char* what;
    std::deque<MouseStatus> states;
    std::uint16_t key;
  } cases[] = {
      {"left click", {at(1, 8, 8), at(0, 8, 8)}, ' '},
      {"right click", {at(2, 8, 8), at(0, 8, 8)}, '\r'},
      {"left double", with_gap({at(1, 8, 8)}, 500, {at(1, 8, 8), at(0, 8, 8)}), key::kPgDn},
      {"right double", with_gap({at(2, 8, 8)}, 10, {at(2, 8, 8), at(0, 8, 8)}), key::kPgUp},
      {"second press too late", with_gap({at(1, 8, 8)}, 1200, {at(1, 8, 8), at(0, 8, 8)}), ' '},
      {"both together", {at(3, 8, 8), at(0, 8, 8)}, 27},
      {"left then right after release", with_gap({at(1, 8, 8)}, 5, {at(2, 8, 8), at(0, 8, 8)}), '\r'},
      {"right held, left joins", {at(2, 8, 8), at(3, 8, 8), at(0, 8, 8)}, 27},
  };
  for (const Case& c : cases) {
    set_console(std::make_unique<FakeMouseConsole>(c.states));
    EXPECT_EQ(read_mouse_key(), c.key) << c.what;
  }
}

// With in_use at 0 the key comes from the script's keyboard, and came_from_mouse must say so.
TEST_F(MouseKeysTest, WithoutADriverTheRawReaderUsesTheKeyboardOnly) {
  keys("k");
  mouse_settings().in_use = 0;
  PcKey k = 0;
  EXPECT_EQ(read_raw_key(k), 0);
  EXPECT_EQ(k & 0xFF, 'k');
  EXPECT_EQ(mouse_settings().came_from_mouse, 0);
}

// The numbers in a mouse event are row, column and buttons. Three mouse events give only two keys:
// the move gives Down, and the press with its release gives a single Enter.
TEST_F(MouseKeysTest, ScriptedMouseEventsComeInOrderWithKeys) {
  keys("a<Mouse-5-1-0><Mouse-5-1-2><Mouse-5-1-0>b");
  // A result of 0 from reset_mouse means that a mouse answered; the reader looks at the mouse only
  // while in_use is set.
  mouse_settings().in_use = reset_mouse() == 0 ? 1 : 0;
  ASSERT_EQ(mouse_settings().in_use, 1);
  PcKey k = 0;
  std::vector<PcKey> got;
  std::vector<int> from_mouse;
  for (int i = 0; i < 4; ++i) {
    read_raw_key(k);
    got.push_back(k);
    from_mouse.push_back(mouse_settings().came_from_mouse);
  }
  EXPECT_EQ(got[0] & 0xFF, 'a');
  EXPECT_EQ(got[1], key::kDown);  // 4 rows down: 32 units
  EXPECT_EQ(got[2], '\r');        // right click
  EXPECT_EQ(got[3] & 0xFF, 'b');
  // The source flag is set anew for each key, so it must be read before the next call.
  EXPECT_EQ(from_mouse, (std::vector<int>{0, 1, 1, 0}));
}

}  // namespace
}  // namespace qta::test
