// A module on the screen toolkit, for headless tests of whole screens: a
// menu of W (nested windows, one key wait in each), F (fill the save
// stack), Q (question 5, the answer shown on row 20), E (a labelled field,
// shown on row 21) and L (leave with the module number).
#include <string>

#include "platform/memory_arena.h"
#include "shell/core/units.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/menus.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/startup/module_frame.h"
#include "shell/core/shared_settings.h"

namespace {

using namespace qta;

// Opens A, opens and closes B over it, then opens C over A. Each wait_key holds the screen still
// so that a test can dump it.
void nested_windows() {
  open_window(3, 3, 40, 10, 1);
  put_text_at(4, 5, 8, "window A");
  wait_key();
  open_box(6, 20, 40, 8, 2);
  put_text_at(7, 22, 8, "window B");
  wait_key();
  // This takes B off before C is pushed. The two pops at the end then close C and A, last opened
  // first.
  pop_screen_area();
  open_window(10, 30, 30, 6, 3);
  put_text_at(11, 32, 8, "window C");
  wait_key();
  pop_screen_area();
  pop_screen_area();
}

// Four whole screens fit into the save area, so the fifth save is refused with a message that
// waits for a key. There are still five pops, because a refused save has to be paired with a pop
// too.
void fill_stack() {
  for (int i = 0; i < 5; ++i) save_whole_screen();
  for (int i = 0; i < 5; ++i) pop_screen_area();
}

}  // namespace

int main() {
  module_number() = kModuleNonlinear;
  module_startup();
  // The block is asked for in paragraphs of 16 bytes, hence the division, while
  // set_screen_save_area takes the size in bytes.
  LinearAddress area = allocate_dos_block(kScreenSaveAreaBytes / 16);
  screen_save_block_address() = area;
  set_screen_save_area(area, kScreenSaveAreaBytes);
  SharedSettings& s = shared_settings();
  s.module_title.assign("QTA/3:  SCREEN PROBE");
  // Must match the number of characters in the title above.
  s.module_title_length = 20;
  reset_screen();
  draw_module_screen(1, 24, 2);

  constexpr std::string_view texts[] = {"Windows", "Full stack", "Question", "Edit field", "Leave"};
  constexpr int columns[] = {6};
  constexpr int counts[] = {5};
  const auto menu = make_menu_definition(5, 2, columns, counts, texts);
  const std::int16_t grid[] = {1, 2, 3, 4, 5};
  int row = 1, column = 1, item = 0, outcome = 0;
  std::uint32_t mask = 0;
  std::vector<char> field(20, ' ');
  // This call comes before any key is read and puts up the menu; the calls in the loop pass false
  // instead and hand over one key each.
  run_menu(0, true, false, 0, row, column, 5, 1, false, menu, grid, mask, item, outcome);
  for (;;) {
    std::uint8_t k = 0;
    const int code = read_key_code(k);
    // Esc arrives as code 2 and ends the program from the menu.
    if (code == 2) leave_module(module_number());
    run_menu(0, false, code == 1, k, row, column, 5, 1, false, menu, grid, mask, item, outcome);
    // An item is picked by Enter or by a plain character that the menu reports as used, such as Q.
    // Keys with code 1, such as the arrows, may move the bar but never pick.
    const bool picked = (code == 0 && k == '\r') || (code == 0 && outcome == kMenuKeyUsed);
    if (!picked) continue;
    switch (item) {
      case 1: nested_windows(); break;
      case 2: fill_stack(); break;
      case 3: {
        // The result is written on the screen because a dump is how the tests see it.
        const std::string answer = "answer " + std::to_string(ask_question(5));
        put_text_at(20, 5, static_cast<int>(answer.size()), answer);
        break;
      }
      case 4: {
        // These start at 1 on each visit, while the field buffer lives outside the loop and keeps
        // its text.
        int cursor = 1, used = 1;
        edit_labelled_field(18, 5, 20, 20, field, cursor, used, 5, "Name", 4, 25, 1, "", 0, 24, 40);
        put_text_at(21, 5, 20, std::string_view(field.data(), field.size()));
        break;
      }
      default: leave_module(module_number());
    }
  }
}
