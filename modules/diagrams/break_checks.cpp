// The break checks of the diagrams module.
#include "modules/diagrams/break_checks.h"

#include <string_view>

#include "modules/diagrams/diagram_job.h"
#include "platform/dos_keyboard.h"
#include "platform/pc_keys.h"
#include "shell/core/module_hooks.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/startup/module_frame.h"

namespace qta {
namespace {

// Lets the user break off a computation or a batch run, after a beep and a question. A confirmed
// break in a batch empties the shared batch list, which is how the batch ends; outside a batch,
// one check reports the answer to its caller and the other leaves the module.
constexpr std::string_view kInterruptBatch = " INTERRUPT the batch process? (Y/N)";
constexpr std::string_view kInterruptProgram = " INTERRUPT the program and return to QTA main menu? (Y/N)";

bool batch_running() { return batch_list().batch_on != 0 && batch_list().count > 0; }

}  // namespace

void stop_batch() {
  BatchList& b = batch_list();
  if (!b.batch_on) return;
  b.index = 0;
  b.count = 0;
  b.batch_on = 0;
  b.print_on = 0;
  b.more = 0;
}

int poll_user_break_batch() {
  const PcKey k = peek_keyboard_key();
  // Other keys are only peeked at and stay in the buffer for whoever reads next; a break key is
  // removed before the question, so it cannot answer it.
  if (k != key::kCtrlBreak && k != key::kCtrlC) return 0;
  wait_keyboard_key();
  sound_beep();
  const int yes = batch_running()
                      ? ask_on_message_line(static_cast<int>(kInterruptBatch.size()), kInterruptBatch, false)
                      : ask_question(5);
  if (!yes) return 0;
  // Does nothing outside a batch.
  stop_batch();
  finish_progress_bar();
  return 1;
}

void ask_interrupt_batch_or_exit() {
  sound_beep();
  if (batch_running()) {
    if (ask_on_message_line(static_cast<int>(kInterruptBatch.size()), kInterruptBatch, false)) stop_batch();
    return;
  }
  if (ask_on_message_line(static_cast<int>(kInterruptProgram.size()), kInterruptProgram, false))
    leave_module(kNextActionMainMenu);
}

}  // namespace qta
