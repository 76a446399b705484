// The nonlinear module's message entries.
#include "modules/nonlinear/nonlinear_messages.h"

#include "shell/screen/messages.h"

namespace qta {

void install_nonlinear_messages() { set_module_messages(kNonlinearMessages); }

}  // namespace qta
