// flush_keyboard: reads waiting keys, then pending mouse keys. A key script
// hands its keys and mouse events over only when the program waits for a
// key, so the headless console has nothing to flush from the mouse.
#include "shell/screen/flush_keyboard.h"

#include "platform/console.h"
#include "platform/dos_keyboard.h"
#include "shell/screen/mouse_keys.h"
#include "shell/screen/mouse_settings.h"

namespace qta {

void flush_keyboard() {
  while (peek_keyboard_key() != key::kNone) wait_keyboard_key();
  if (mouse_settings().in_use && !console().headless())
    while (read_mouse_key() != 0) {
    }
}

}  // namespace qta
