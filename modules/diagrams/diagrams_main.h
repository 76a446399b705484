// The diagrams module: its description and its main loop.
#pragma once

#include "shell/startup/module_run.h"

namespace qta {

// The screen-save area takes at most 1,040 paragraphs; with less the module does not run.
constexpr std::uint32_t kDiagramsScreenSaveParagraphs = 1040;

// One pass: report line characters, job menu, diagram driver. 1 leaves the module.
int run_diagrams_once();

const ModuleDescription& diagrams_module();

}  // namespace qta
