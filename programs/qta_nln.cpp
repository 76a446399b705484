// qta_nln: nonlinear estimation.
#include "modules/nonlinear/nonlinear_main.h"
#include "shell/startup/module_run.h"

// Runs the nonlinear estimation module through the shared module runner.
int main() { qta::run_module(qta::nonlinear_module()); }
