// The one mouse settings record.
#include "shell/screen/mouse_settings.h"

namespace qta {

MouseSettings& mouse_settings() {
  static MouseSettings settings;
  return settings;
}

}  // namespace qta
