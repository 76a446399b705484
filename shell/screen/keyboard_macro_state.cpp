// The one keyboard-macro state record.
#include "shell/screen/keyboard_macro_state.h"

namespace qta {

KeyboardMacroState& keyboard_macro_state() {
  static KeyboardMacroState state;
  return state;
}

}  // namespace qta
