// qpl_see: our stand-in for the graph display program.
#include "platform/dos_system.h"
#include "shell/graphs/graph_stand_in.h"

int main(int argc, char** argv) { qta::exit_program(qta::run_graph_stand_in("qpl_see", argc, argv)); }
