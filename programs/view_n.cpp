// view_n: our stand-in for the saved-graph viewer.
#include "platform/dos_system.h"
#include "shell/graphs/graph_stand_in.h"

int main(int argc, char** argv) { qta::exit_program(qta::run_graph_stand_in("view_n", argc, argv)); }
