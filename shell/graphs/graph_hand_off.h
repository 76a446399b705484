// Handing the prepared graph to the graph programs, by either road.
//
// In-memory road: the record set is laid out in the shared memory arena
// and each graph program is started with its "%x:%x" address; the state
// byte it leaves says which program runs next, until state 4. File road:
// the profile is merged, the saved-graph file written and the viewer
// started on it. Both loops are bounded.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/graphs/graph_records.h"

namespace qta {

constexpr int kMaxGraphProgramRuns = 100;

// Chooses the road by the start-mode word; the road's result (0 when no road).
int hand_graph_to_programs();
int hand_graph_in_memory();
// 0 when the state reached 4; 1 when preparation failed or the programs
// left a state that belongs to no program (or never ended).
int run_graph_program_loop();
void handle_graph_program_error(std::int16_t code);
// Ten series of one chunk of 15 unset points.
void prepare_empty_series();
// The file road; returns 0.
int show_saved_graph();

// The starter of graph programs (tests put a fake in; nullptr: the launcher).
using GraphProgramRunner = int (*)(std::string_view program, std::string_view argument);
void set_graph_program_runner(GraphProgramRunner runner);
// The metafile counter of the display program's METAOUTPUT name.
std::int16_t& metafile_counter();

}  // namespace qta
