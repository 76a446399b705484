// Placeholder terminal back end until the ncursesw one lands.
#include <cstdio>
#include <cstdlib>

#include "platform/console.h"

namespace qta {

std::unique_ptr<Console> make_terminal_console() {
  std::fputs("qta: no terminal back end in this build; set QTA_KEYS for a headless run\n", stderr);
  std::exit(2);
}

}  // namespace qta
