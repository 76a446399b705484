// The tables module: its description and its main loop.
#include "modules/tables/tables_main.h"

#include "modules/tables/count_pass_screen.h"
#include "modules/tables/tables_menu.h"
#include "modules/tables/table_results.h"
#include "modules/tables/tables_messages.h"
#include "shell/core/module_hooks.h"
#include "shell/core/shared_settings.h"
#include "shell/screen/messages.h"

namespace qta {

int run_tables_once() {
  // Repeated at every pass: the area is what it was at start-up.
  if (report_work_space_shortage(work_space_short() ? 1 : 0) == 1) return 1;
  if (tables_specification_menu() == 2) return 1;
  if (count_cases_into_tables() == 1) return 0;
  show_table_results();
  return 0;
}

const ModuleDescription& tables_module() {
  static const ModuleDescription module{
      .number = kModuleTables,
      .title = "QTA/6:  TABLES AND BANNERS",
      .short_title = "[qta/6:  tables, banners]",
      .name_words = {"qta/6:  ", "tables, ", "banners ", "QTA/6:  ", "TABLES, ", "BANNERS "},
      .messages = kTablesMessages,
      .hooks = {},
      .option_keys = 0x37F,
      .help_topic = 1,
      .screen_save_paragraphs = kTablesScreenSaveParagraphs,
      // Started from the main menu: the printed SD note says n - 1.
      .after_startup = [](int startup_result) {
        if (startup_result != 1) shared_settings().sd_divisor_switch = 1;
      },
      .set_up = [] {},
      .run_once = run_tables_once,
      .finish = [] {},
  };
  return module;
}

}  // namespace qta
