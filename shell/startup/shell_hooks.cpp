// The routines behind the hooks of the lower shell layers.
#include "shell/startup/shell_hooks.h"

#include "shell/core/module_hooks.h"
#include "shell/graphs/gblook.h"
#include "shell/graphs/sheet_block_to_graph.h"
#include "shell/output/report_destination.h"
#include "shell/screen/messages.h"
#include "shell/startup/batch_link.h"
#include "shell/startup/module_frame.h"
#include "shell/startup/utility_panel.h"

namespace qta {

// Fills the hook registry through which the lower shell layers call up into panels, messages,
// report output and module exit without including their headers. Each hook is a plain assignment,
// so a repeated call just sets the same routines again. module_startup() does this before its
// other steps, so that they find the hooks in place.
void install_shell_hooks() {
  ShellHooks& h = shell_hooks();
  h.show_utility_panel = show_utility_panel;
  h.browse_directory = browse_directory;
  h.show_macro_list = show_macro_list;
  h.ask_to_interrupt_program = ask_to_interrupt_program;
  h.report_batch_error = report_batch_error;
  h.show_message = show_message;
  h.sound_beep = sound_beep;
  h.poll_user_break = poll_user_break;
  h.report_work_space_shortage = report_work_space_shortage;
  h.recover_output_failure = recover_output_failure;
  h.close_output_file = close_output_file;
  h.report_saved_file = report_saved_file;
  // The routine behind this hook leaves the program, so a call through it does not return.
  h.fail_with_system_error = [](int n) { fail_with_system_error(n); };
  h.graph_from_sheet = gblook;
  h.graph_from_framed_sheet = sheet_block_to_graph;
}

}  // namespace qta
