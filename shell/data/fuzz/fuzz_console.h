// A console for fuzzing: every key wait is answered with Enter at once and
// no key is ever waiting, so refusal reports and messages never block.
#pragma once

#include <memory>

#include "platform/console.h"

namespace qta::fuzz {

class AnsweringConsole final : public Console {
 public:
  PcKey wait_key() override { return 0x1C0D; }
  PcKey peek_key() override { return key::kNone; }
  std::uint8_t shift_state() override { return 0; }
  void beep() override {}
  bool headless() const override { return true; }
};

inline void use_answering_console() {
  static bool done = false;
  if (!done) set_console(std::make_unique<AnsweringConsole>());
  done = true;
}

}  // namespace qta::fuzz
