// Starting other programs and waiting for them: graph programs, viewers
// and the command interpreter.
//
// Programs are looked for in our own install directory, then on PATH, never
// in the current directory, and started without a shell; their DOS names
// drop ".exe". A swapping start is a plain start here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qta {

// 1 when the largest free block of DOS memory is larger than the threshold.
int has_free_dos_memory(std::int32_t threshold);
// The host name of a DOS program name: lower case, without ".exe".
std::string program_host_name(std::string_view program);
// 1 and the path when the program is installed; 0 otherwise.
int find_program_on_path(std::string_view name, std::string& found);
// The child's exit code; -1 when the start failed, with the run-time error
// number (2 not found, 8 not executable, 12 no memory) in
// last_start_error(); 1 when the program was not found (nothing started).
int run_program(std::string_view program, std::string_view argument);
// The same with two arguments (the viewer gets a file and an option).
int run_program(std::string_view program, std::string_view argument1, std::string_view argument2);
int last_start_error();
// " QTA:PLOTWEAVER ERROR: " and the text on the message line, one beep, a key.
void show_graphics_error(std::string_view text);

}  // namespace qta
