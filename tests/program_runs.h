// What the headless runs of the programs have in common: a run by program
// name, finding a dump, showing the dumps when a check fails, and reading
// the files a run leaves behind.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "tests/headless.h"

namespace qta::test {

// Runs the built program `name` in `dir` with no arguments.
RunResult run_program(const std::string& name, const TempDir& dir, const std::string& keys,
                      const std::map<std::string, std::string>& environment = {});

// The same, with the graphs handed to the graph stand-in written to `dir`.
RunResult run_program_with_graphs(const std::string& name, const TempDir& dir, const std::string& keys);

// The first dump from index `from` on that shows the text, or null.
const ScreenDump* find_dump(const RunResult& r, const std::string& text, std::size_t from = 0);

// Whether any dump shows the text on the row (0 = any row).
bool shown(const RunResult& r, const std::string& text, int row = 0);

// Every dump's rows and the run's error output, for the log of a failed test.
void print_dumps(const RunResult& r);

// A field of a conf_qta image (81 bytes a line), blanks cut at both ends.
std::string conf_field(const std::string& file, int line_number, int first, int last);

// The lines of a report file, CR LF ends and form feeds taken off, trailing
// blanks cut.
std::vector<std::string> report_lines(const std::string& report);

// Index of the first line from `from` on that holds the text, or npos.
std::size_t line_index(const std::vector<std::string>& lines, const std::string& text, std::size_t from = 0);

// The bytes of a file in the examples folder.
std::string example_bytes(const std::string& name);

}  // namespace qta::test
