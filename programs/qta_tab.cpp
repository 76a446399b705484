// qta_tab: tables and banners.
#include "modules/tables/tables_main.h"
#include "shell/startup/module_run.h"

int main() { qta::run_module(qta::tables_module()); }
