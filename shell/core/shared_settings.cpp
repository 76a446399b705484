// The global settings records.
#include "shell/core/shared_settings.h"

namespace qta {

SharedSettings& shared_settings() {
  static SharedSettings s;
  return s;
}
ColourSettings& colour_settings() {
  static ColourSettings c;
  return c;
}
PathSettings& path_settings() {
  static PathSettings p;
  return p;
}
DeviceSettings& device_settings() {
  static DeviceSettings d;
  return d;
}
MenuModuleList& menu_module_list() {
  static MenuModuleList m;
  return m;
}
float& sound_factor() {
  static float f = 1.0f;
  return f;
}

// word() checks its index, so n must lie in -2..11; outside that at() throws. For n = 3 it reads
// word 6, stored at words[5].
std::int16_t get_settings_word(int n) { return shared_settings().word(n + 3); }

}  // namespace qta
