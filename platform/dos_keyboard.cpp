// Keyboard service: keys from the console, break keys from signals.
#include "platform/dos_keyboard.h"

#include "platform/console.h"
#include "platform/dos_system.h"

namespace qta {
namespace {

// A break key also sets the break flag, as the break-key handlers would.
PcKey note_break(PcKey k) {
  if (k == key::kCtrlBreak || k == key::kCtrlC) raise_break_flag();
  return k;
}

}  // namespace

PcKey wait_keyboard_key() {
  for (;;) {
    service_signals();
    if (take_signalled_break()) return note_break(key::kCtrlBreak);
    PcKey k = console().wait_key();
    if (k != key::kNone) return note_break(k);
  }
}

PcKey peek_keyboard_key() {
  service_signals();
  if (signalled_break_pending()) return key::kCtrlBreak;
  PcKey k = console().peek_key();
  if (k == key::kCtrlBreak || k == key::kCtrlC) raise_break_flag();
  return k;
}

void wait_keyboard_input() {
  service_signals();
  if (signalled_break_pending()) return;
  console().wait_input();
}

std::uint8_t get_shift_state() { return console().shift_state(); }

std::uint8_t test_bit(std::uint8_t byte, int bit) { return static_cast<std::uint8_t>(byte & (1u << bit)); }

}  // namespace qta
