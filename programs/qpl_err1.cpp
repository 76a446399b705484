// qpl_err1: our stand-in for the graph error program: shows the record's error word.
#include "platform/dos_system.h"
#include "shell/graphs/graph_stand_in.h"
#include "shell/startup/shell_hooks.h"

int main(int argc, char** argv) {
  qta::install_shell_hooks();
  qta::exit_program(qta::run_graph_stand_in("qpl_err1", argc, argv));
}
