// Waiting for terminal input without spinning. The wait blocks in poll on
// the input and on a wake pipe that the program's signal handlers write to,
// so that a signal which comes just before the wait still ends it; nothing
// wakes the program while nothing happens.
#pragma once

#include <poll.h>

namespace qta {

enum class InputWait { kInput, kSignal, kHangup };

// The poll of the wait; tests put in their own.
using PollCall = int (*)(pollfd* fds, nfds_t count, int timeout_ms);

// Blocks until the descriptor has input (kInput), a signal arrived since the
// last wait ended (kSignal) or the descriptor hangs up or fails (kHangup).
InputWait wait_for_input(int fd, PollCall poll_call = ::poll);

// Ends the current wait, or the next one; safe in a signal handler.
void wake_input_wait();
// Makes the signal end the wait as well as run the handler it has now (a
// library's, such as the curses resize handler).
void wake_input_wait_on(int signal);
// Makes the wake pipe before any handler needs it.
void prepare_input_wait();

}  // namespace qta
