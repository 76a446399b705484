// A test-only program around the distribution-fitting screen, for driving
// it in a terminal before it is wired into the module menu: 'i' runs the
// input-file panel, 'c' and 'd' start the continuous and the discrete group,
// Esc leaves.
#include <string_view>

#include "modules/nonparametrics/distribution_fitting_screen.h"
#include "platform/memory_arena.h"
#include "platform/video_memory.h"
#include "shell/core/module_hooks.h"
#include "shell/core/shared_settings.h"
#include "shell/data/input_file_panel.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/startup/module_frame.h"

int main() {
  using namespace qta;
  module_number() = kModuleNonparametric;
  set_screen_save_area(allocate_dos_block(16640 / 16), 16640);
  module_startup();
  set_option_keys(0x37F);
  for (;;) {
    clear_rows(1, module_screen_rows());
    constexpr std::string_view kHelp = "fit probe: i - input file, c - continuous, d - discrete, Esc - leave";
    put_text_at(2, 3, static_cast<int>(kHelp.size()), kHelp);
    show_input_file_line(4, 3, 1);
    std::uint8_t k = 0;
    const int kind = read_key_code(k);
    if (kind == 2) leave_module(module_number());
    if (kind != 0) continue;
    if (k == 'i') {
      int ending = 0;
      run_input_file_panel(6, 0x83, false, ending);
    } else if (k == 'c' || k == 'd') {
      DistributionFittingInput input;
      input.analysis_code = k == 'c' ? 11 : 17;
      run_distribution_fitting(input);
    }
  }
}
