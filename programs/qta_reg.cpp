// qta_reg: multiple regression.
#include "modules/regression/regression_main.h"
#include "shell/startup/module_run.h"

// Runs the multiple regression module through the shared module runner.
int main() { qta::run_module(qta::regression_module()); }
