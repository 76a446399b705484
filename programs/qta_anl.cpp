// qta_anl: analytic diagrams.
#include "modules/diagrams/diagrams_main.h"
#include "shell/startup/module_run.h"

int main() { qta::run_module(qta::diagrams_module()); }
