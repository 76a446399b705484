// Our own stand-ins for the outside graph programs and the graph viewer.
//
// qpl_see, qpl_lay, qpl_util and qpl_grhe take the "%x:%x" address of the
// record in the arena of the program that started them; they draw the graph
// full-screen as a character picture, write it as an SVG file (named on the
// bottom row) and leave state 4 (finished). When the record asks for a
// printed graph, the picture goes to the printer or the report file
// instead of the screen. On a failure they set the error word and end with
// exit code 1. qpl_err1 shows the error word as the error helper does and
// leaves state 4. view_n takes the saved-graph file and "/7" (screen),
// "/8" (printer) or "/9" (report file).
#pragma once

#include <string>
#include <string_view>

#include "shell/graphs/graph_picture.h"

namespace qta {

// The program's exit code.
int run_graph_stand_in(std::string_view program, int argc, char** argv);

// Writes the picture as the first free "graph%04d.svg" of the graph
// directory (QTA_GRAPH_DIR, else the current directory); the file's name,
// or "" when it could not be written.
std::string write_graph_svg(const GraphPicture& picture);

}  // namespace qta
