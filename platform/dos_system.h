// DOS system services: Ctrl-Break checking, break-key and signal handling,
// the speaker, the delay loop and program exit.
//
// Signals are mapped as DOS would see them: SIGINT is Ctrl+Break (the flag
// word is set and a 0000h key is queued); SIGTERM and SIGHUP ask the program
// to end through its terminate routine, which runs from the next keyboard
// call (never inside the signal handler).
#pragma once

#include <cstdint>

namespace qta {

std::int16_t get_break_state();
void set_break_state(std::int16_t state);

// Points the break-key handlers at a flag word (nullptr: default handling,
// a SIGINT then ends the program as it would without a trap).
void install_break_handlers(std::int16_t* flag);
void remove_break_handlers();
bool break_handlers_installed();
// Sets the installed flag word to 1 (a break key was read).
void raise_break_flag();

// An outside SIGINT waiting to be read as a Ctrl+Break key.
bool signalled_break_pending();
bool take_signalled_break();

// Routine that ends the program when SIGTERM or SIGHUP arrived; it is run by
// service_signals, which every keyboard call makes first.
void set_terminate_request_handler(void (*handler)());
void service_signals();
// Installs the SIGTERM/SIGHUP catchers (once; start-up calls it).
void install_termination_signals();

// Tone of 1,193,180 / divisor Hz for `duration` loop steps: a terminal bell;
// tones that follow each other within a moment make one bell.
void speaker_tone(int divisor, int duration);
// Count of bells rung (tests read it in headless runs).
int speaker_bell_count();
// The empty delay loop: nothing to wait for here.
void busy_wait_delay();

// Ends the program with the code, with the terminal given back.
[[noreturn]] void exit_program(int code);

}  // namespace qta
