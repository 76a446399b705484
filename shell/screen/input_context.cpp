// The key reader's shared records.
#include "shell/screen/input_context.h"

namespace qta {

// Each accessor returns a reference to one function-local static that keeps its value between
// calls, so all callers share and change the same record or flag.
InputContext& input_context() {
  static InputContext context;
  return context;
}

std::int16_t& last_key() {
  static std::int16_t key = 0;
  return key;
}

std::uint8_t& alert_flag() {
  static std::uint8_t flag = 0;
  return flag;
}

std::uint8_t& processing_idle_flag() {
  static std::uint8_t flag = 1;
  return flag;
}

OptionKeyFlags& option_key_flags() {
  static OptionKeyFlags flags;
  return flags;
}

}  // namespace qta
