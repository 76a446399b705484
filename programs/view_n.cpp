// view_n: our stand-in for the saved-graph viewer.
#include "platform/dos_system.h"
#include "shell/graphs/graph_stand_in.h"
#include "shell/startup/shell_hooks.h"

int main(int argc, char** argv) {
  qta::install_shell_hooks();
  qta::exit_program(qta::run_graph_stand_in("view_n", argc, argv));
}
