// Running a module from its description.
#include "shell/startup/module_run.h"

#include "platform/memory_arena.h"
#include "shell/core/units.h"
#include "shell/graphs/graph_preparation.h"
#include "shell/output/report_line.h"
#include "shell/screen/input_context.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/startup/module_frame.h"

namespace qta {
namespace {

// Carries a module from its description through screen-save area, start-up, settings and main loop
// to the exit. The area comes first, and a sized request notes in this flag whether it fell short,
// for work_space_short() to tell later. Number, messages and hooks are stored before
// module_startup() runs, and the titles and defaults follow once it has read conf_qta.
bool& short_flag() {
  static bool flag = false;
  return flag;
}

}  // namespace

void set_up_screen_save_stack(std::uint32_t cap) {
  if (cap != 0) {
    if (screen_save_block_address() != 0) return;
    // With a cap of 4096 and 3000 paragraphs free, the area gets 3000 paragraphs, or 48000 bytes,
    // and the flag is set. With nothing free the module runs on without an area.
    const std::uint32_t paragraphs = screen_save_paragraphs_for(get_largest_free_block(), cap);
    const LinearAddress area = paragraphs ? allocate_dos_block(paragraphs) : 0;
    short_flag() = paragraphs < cap || area == 0;
    if (area == 0) return;
    screen_save_block_address() = area;
    set_screen_save_area(area, static_cast<std::int32_t>(paragraphs * 16));
    return;
  }
  const LinearAddress area = allocate_dos_block(static_cast<std::uint32_t>(kScreenSaveAreaBytes / 16));
  // The fixed area is a must, unlike a sized one: without it the program stops here.
  if (area == 0) fail_with_system_error(1);
  screen_save_block_address() = area;
  set_screen_save_area(area, kScreenSaveAreaBytes);
}

namespace {

void set_module_titles(const ModuleDescription& module) {
  SharedSettings& s = shared_settings();
  s.module_title = FixedText<50>(module.title);
  s.module_title_length = static_cast<std::int16_t>(module.title.size());
  s.short_module_title = FixedText<50>(module.short_title);
  s.short_module_title_length = static_cast<std::int16_t>(module.short_title.size());
  s.name_words = module.name_words;
}

}  // namespace

std::uint32_t screen_save_paragraphs_for(std::uint32_t largest_free, std::uint32_t cap) {
  return largest_free < cap ? largest_free : cap;
}

bool work_space_short() { return short_flag(); }

void run_module(const ModuleDescription& module) {
  set_up_screen_save_stack(module.screen_save_paragraphs);
  option_key_flags().help_topic = module.help_topic;
  module_number() = module.number;
  set_module_messages(module.messages);
  module_hooks() = module.hooks;
  module.after_startup(module_startup());
  set_module_titles(module);
  set_graph_defaults();
  select_report_line_chars();
  set_option_keys(module.option_keys);
  module.set_up();
  // Only a result of 0 keeps the loop going.
  while (module.run_once() == 0) {
  }
  module.finish();
  leave_module(module.number);
}

}  // namespace qta
