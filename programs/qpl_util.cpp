// qpl_util: our stand-in for the graph menu and print program, the first one a graph starts.
#include "platform/dos_system.h"
#include "shell/graphs/graph_stand_in.h"
#include "shell/startup/shell_hooks.h"

int main(int argc, char** argv) {
  qta::install_shell_hooks();
  qta::exit_program(qta::run_graph_stand_in("qpl_util", argc, argv));
}
