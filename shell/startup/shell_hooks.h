// Registers the shell's upper layers in the hook registry of shell/core.
#pragma once

namespace qta {

// Sets every hook of shell_hooks() to its routine: the utility panel and
// its browsers, the batch error mark, the message row, the report output,
// the system-error stop and gblook. Module start-up calls it; so does every
// program that uses the shell without it.
void install_shell_hooks();

}  // namespace qta
