// Child programs: found in our own install directory, then on PATH (never
// in the current directory), started with posix_spawn (no shell) and waited
// for, with the console handed over while they run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qta {

// Directory of the running program, with a trailing '/'.
std::string own_install_directory();
// Our own install directory, then the absolute entries of PATH, each with a
// trailing '/': where programs and their help files are looked for.
std::vector<std::string> program_search_directories();
// True for an existing regular file (not a directory or device).
bool is_regular_file(const std::string& path);
// Full path of an executable named `name` ("" when there is none).
std::string find_installed_program(std::string_view name);
// What the terminal shows once a child has ended: the screen again at
// once, or the child's output until the next key (Console::keep_child_output).
enum class ChildOutput { kCovered, kKeptUntilKey };

// Runs the program and waits: its exit code, or -1 with the DOS error word
// set (2 not found, 8 out of memory, 10 environment, 11 not a program) when it could not start.
int spawn_and_wait(const std::string& path, const std::vector<std::string>& arguments,
                   ChildOutput after = ChildOutput::kCovered);
// Adds or replaces a setting of the environment that children inherit.
void set_child_environment(std::string_view name, std::string_view value);

}  // namespace qta
