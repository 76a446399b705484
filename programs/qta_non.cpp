// qta_non: nonparametric statistics and distribution fitting.
#include "modules/nonparametrics/nonparametrics_main.h"
#include "shell/startup/module_run.h"

int main() { qta::run_module(qta::nonparametrics_module()); }
