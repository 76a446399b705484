// Choice of the console back end.
#include "platform/console.h"

#include <cstdlib>

namespace qta {
namespace {

// Keeps the single console back end in a function-local static that console() fills on demand.
// Replacing it through set_console destroys the old one, so references from earlier console()
// calls must not be kept.
std::unique_ptr<Console>& slot() {
  static std::unique_ptr<Console> backend;
  return backend;
}

}  // namespace

Console& console() {
  auto& backend = slot();
  if (!backend) {
    const char* keys = std::getenv("QTA_KEYS");
    // An empty QTA_KEYS counts as unset.
    if (keys && *keys) {
      const char* screen = std::getenv("QTA_SCREEN");
      backend = make_script_console(keys, screen ? screen : "");
    } else {
      backend = make_terminal_console();
    }
  }
  return *backend;
}

Console* console_if_started() { return slot().get(); }

void set_console(std::unique_ptr<Console> backend) { slot() = std::move(backend); }

}  // namespace qta
