// qpl_see: our stand-in for the graph display program.
#include "platform/dos_system.h"
#include "shell/graphs/graph_stand_in.h"
#include "shell/startup/shell_hooks.h"

int main(int argc, char** argv) {
  qta::install_shell_hooks();
  qta::exit_program(qta::run_graph_stand_in("qpl_see", argc, argv));
}
