// Test programs call the shell's routines without module start-up: the
// hooks of the lower layers are set before the first test, as start-up sets them.
#include "shell/startup/shell_hooks.h"

namespace {

const bool g_hooks_installed = (qta::install_shell_hooks(), true);

}  // namespace
