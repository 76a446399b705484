// The break checks of the diagrams module and the batch stop.
#pragma once

namespace qta {

// When batch mode is on, clears the batch list.
void stop_batch();
// Peeks at the keyboard: a pending Ctrl-Break or Ctrl-C is taken and asks
// whether to interrupt the batch (or the current action): 1 break, else 0.
// Any other key stays pending.
int poll_user_break_batch();
// The key reader's interrupt hook of this module.
void ask_interrupt_batch_or_exit();

}  // namespace qta
