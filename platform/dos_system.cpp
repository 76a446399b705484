// Break keys, signals, speaker and exit.
#include "platform/dos_system.h"

#include <csignal>
#include <cstdlib>
#include <ctime>

#include "platform/console.h"
#include "platform/input_wait.h"

namespace qta {
namespace {

// Turns host signals into flags and counts that the program reads at its own pace, and holds the
// bell and the exit path. The SIGINT handler sets the caller's flag word, adds one pending break
// and wakes the input wait; keyboard calls later take the breaks one at a time. The SIGTERM and
// SIGHUP handler only records a request, which service_signals acts on in normal program flow
// through the registered routine or, without one, by exiting with code 211.
std::int16_t g_break_state = 1;
std::int16_t* g_break_flag = nullptr;
struct sigaction g_saved_sigint {};
// True while g_saved_sigint holds the earlier handler. A second install then leaves it alone;
// otherwise it would save on_sigint itself and removal could not bring the earlier one back.
bool g_sigint_saved = false;
volatile std::sig_atomic_t g_signalled_breaks = 0;
volatile std::sig_atomic_t g_terminate_requested = 0;
void (*g_terminate_handler)() = nullptr;
int g_bells = 0;
std::timespec g_last_bell{};

extern "C" void on_sigint(int) {
  // As the break-key handler: set the flag word, queue the Ctrl+Break key.
  if (g_break_flag) *g_break_flag = 1;
  g_signalled_breaks = g_signalled_breaks + 1;
  wake_input_wait();
}

extern "C" void on_terminate(int) {
  g_terminate_requested = 1;
  wake_input_wait();
}

}  // namespace

std::int16_t get_break_state() { return g_break_state; }
void set_break_state(std::int16_t state) { g_break_state = state; }

void install_break_handlers(std::int16_t* flag) {
  g_break_flag = flag;
  prepare_input_wait();
  struct sigaction sa {};
  sa.sa_handler = on_sigint;
  sigemptyset(&sa.sa_mask);
  // Keep what was there before, as the saved vectors are kept.
  sigaction(SIGINT, &sa, g_sigint_saved ? nullptr : &g_saved_sigint);
  g_sigint_saved = true;
}

void remove_break_handlers() {
  // Cleared first, so a SIGINT before the old handler returns finds no flag word to write. Breaks
  // already counted stay pending.
  g_break_flag = nullptr;
  if (g_sigint_saved) sigaction(SIGINT, &g_saved_sigint, nullptr);
  g_sigint_saved = false;
}

bool break_handlers_installed() { return g_break_flag != nullptr; }

void raise_break_flag() {
  if (g_break_flag) *g_break_flag = 1;
}

bool signalled_break_pending() { return g_signalled_breaks > 0; }

bool take_signalled_break() {
  if (g_signalled_breaks <= 0) return false;
  g_signalled_breaks = g_signalled_breaks - 1;
  return true;
}

void set_terminate_request_handler(void (*handler)()) { g_terminate_handler = handler; }

void install_termination_signals() {
  prepare_input_wait();
  struct sigaction sa {};
  sa.sa_handler = on_terminate;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

void service_signals() {
  if (!g_terminate_requested) return;
  // Cleared before the routine runs, so a keyboard call made inside it does not start it again.
  g_terminate_requested = 0;
  if (g_terminate_handler) g_terminate_handler();
  else exit_program(211);
}

void speaker_tone(int divisor, int duration) {
  if (divisor <= 0 || duration <= 0) return;
  std::timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  double gap = static_cast<double>(now.tv_sec - g_last_bell.tv_sec) + (now.tv_nsec - g_last_bell.tv_nsec) / 1e9;
  // Silent tones move the mark too: tones at 0, 0.15 and 0.30 seconds ring once, because each gap
  // is 0.15.
  g_last_bell = now;
  if (g_bells > 0 && gap < 0.2) return;
  ++g_bells;
  console().beep();
}

int speaker_bell_count() { return g_bells; }

void busy_wait_delay() {}

void exit_program(int code) {
  // The console is shut down before std::exit runs the exit handlers and static destructors.
  if (Console* c = console_if_started()) c->shutdown();
  std::exit(code);
}

}  // namespace qta
