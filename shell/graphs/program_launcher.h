// Starting other programs and waiting for them: the graph programs, the
// viewers, the graphics module and the command interpreter.
//
// Programs are looked for beside our own programs, then in the absolute
// directories of PATH, never in the current directory, so that a file
// planted there never runs. A DOS name's ".EXE" is dropped and the name is
// looked up in lower case. Children get an argument list, never a shell
// line; "swapping out" has no meaning here and is a plain start.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qta {

// The three file viewers and the file viewer of the graphics module.
constexpr std::string_view kDataFileViewer = "QTAVDATA.EXE";
constexpr std::string_view kSelectionFileViewer = "QTAVSEL.EXE";
constexpr std::string_view kTextFileViewer = "QTAVTEXT.EXE";
constexpr std::string_view kGraphicsViewer = "VIEW.EXE";
// The only argument the graphics module's viewer expects.
constexpr std::string_view kGraphicsViewerMarker = "QTA01";

int has_free_dos_memory(std::int32_t threshold);
// The host name of a DOS program name: lower case, without ".exe".
std::string program_host_name(std::string_view program);
// 1 and the path when the program exists beside ours or on PATH, else 0.
int find_program_on_path(std::string_view name, std::string& found);
// Nothing to do: children are never swapped out here.
void set_swap_directory();
// The child's exit code; -1 when it could not start (last_start_error says why);
// 1 when the program was not found and nothing was started.
int run_program(std::string_view program, std::string_view argument);
// The same with two arguments (the viewer gets a file and an option).
int run_program(std::string_view program, std::string_view argument1, std::string_view argument2);
// Why the last start failed: 2 not found, 7 environment too big, 8 not executable, 12 no memory.
int last_start_error();
void run_view_program();
void start_graphics_module(int unused);
// The text of a command record (byte 0 the record's length L, bytes 4 to
// L - 1 the command) through the command interpreter: COMSPEC, else SHELL,
// else /bin/sh. The typed line going to a shell is the point of this routine.
// Its output stays on the terminal until the next key wait.
int run_dos_command_text(std::span<const char> record);
// The viewer for the file's extension (QTA data, SEL selection, else text).
int view_file_by_type(std::string_view name);
std::string upper_extension(std::string_view name);
int trimmed_length(std::span<const char> text, int length);
void show_graphics_error(std::string_view text);

}  // namespace qta
