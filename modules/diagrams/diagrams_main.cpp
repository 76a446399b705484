// The diagrams module: its description and its main loop.
#include "modules/diagrams/diagrams_main.h"

#include "modules/diagrams/break_checks.h"
#include "modules/diagrams/diagram_driver.h"
#include "modules/diagrams/diagram_job.h"
#include "modules/diagrams/diagram_texts.h"
#include "modules/diagrams/job_menu.h"
#include "shell/core/module_hooks.h"
#include "shell/output/report_line.h"
#include "shell/screen/messages.h"

namespace qta {

// Runs one pass of the module and describes the module to the shell. A pass stops when work space
// is short, picks the report line characters, lets the menu define a job and hands it to the
// driver through the shared records; the 1 of a refusal or of the menu is passed on to the caller.
int run_diagrams_once() {
  if (report_work_space_shortage(work_space_short() ? 1 : 0) == 1) return 1;
  select_report_line_chars();
  if (run_job_menu() == 1) return 1;
  run_diagram_driver();
  return 0;
}

const ModuleDescription& diagrams_module() {
  static const ModuleDescription module{
      .number = kModuleDiagrams,
      .title = "QTA/8:  ANALYTIC DIAGRAMS",
      .short_title = "[qta/8:  diagrams]",
      .name_words = {"qta/8:  ", "analytic", "diagrams", "QTA/8:  ", "ANALYTIC", "DIAGRAMS"},
      .messages = kDiagramMessages,
      // No file bodies of its own: input or saves of other kinds are refused.
      .hooks = {.write_module_file_body = [](int) { return 1; }, .read_module_file_body = [](int) { return 1; }},
      .option_keys = kDiagramOptionKeys,
      .help_topic = 1,
      .screen_save_paragraphs = kDiagramsScreenSaveParagraphs,
      .set_up =
          [] {
            // The records are statics that outlast a run, so set-up clears them before the
            // module's own interrupt question is installed.
            reset_diagram_records();
            shell_hooks().ask_to_interrupt_program = ask_interrupt_batch_or_exit;
          },
      .run_once = run_diagrams_once,
      .finish = [] {},
  };
  return module;
}

}  // namespace qta
