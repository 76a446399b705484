/*
 * Starts built programs through run_headless and searches what they leave: the dumped screens in a
 * RunResult, and the text of configuration and report files. The search functions work on data
 * already read, so a test runs the program first and can then query one result many times. Text
 * that isn't found comes back as null, false or npos, not as a failed check.
 */
#include "tests/program_runs.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>

namespace qta::test {

RunResult run_program(const std::string& name, const TempDir& dir, const std::string& keys,
                      const std::map<std::string, std::string>& environment) {
  return run_headless(built_program(name), {}, dir, keys, environment);
}

RunResult run_program_with_graphs(const std::string& name, const TempDir& dir, const std::string& keys) {
  return run_program(name, dir, keys, {{"QTA_GRAPH_DIR", dir.path()}});
}

const ScreenDump* find_dump(const RunResult& r, const std::string& text, std::size_t from) {
  // The pointer leads into r.dumps, so r must outlive it.
  for (std::size_t k = from; k < r.dumps.size(); ++k)
    if (r.dumps[k].contains(text)) return &r.dumps[k];
  return nullptr;
}

bool shown(const RunResult& r, const std::string& text, int row) {
  for (const auto& d : r.dumps)
    for (int k = 1; k <= 25; ++k)
      if ((row == 0 || row == k) && d.row(k).find(text) != std::string::npos) return true;
  return false;
}

void print_dumps(const RunResult& r) {
  for (const auto& d : r.dumps) {
    for (int row = 1; row <= 25; ++row) std::cout << d.row(row) << "\n";
    std::cout << "--\n";
  }
  std::cout << r.error_output;
}

std::string conf_field(const std::string& file, int line_number, int first, int last) {
  std::string f = file.substr(static_cast<std::size_t>((line_number - 1) * 81 + first - 1),
                              static_cast<std::size_t>(last - first + 1));
  auto b = f.find_first_not_of(' ');
  auto e = f.find_last_not_of(' ');
  return b == std::string::npos ? "" : f.substr(b, e - b + 1);
}

std::vector<std::string> report_lines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < report.size()) {
    std::size_t end = report.find("\r\n", at);
    // The last line may lack CR LF; one that has it adds no empty line after it.
    if (end == std::string::npos) end = report.size();
    std::string line = report.substr(at, end - at);
    line.erase(std::remove(line.begin(), line.end(), '\f'), line.end());
    // For a blank line npos + 1 wraps to 0, so it is emptied but still counted.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

std::size_t line_index(const std::vector<std::string>& lines, const std::string& text, std::size_t from) {
  for (std::size_t k = from; k < lines.size(); ++k)
    if (lines[k].find(text) != std::string::npos) return k;
  return std::string::npos;
}

std::string example_bytes(const std::string& name) {
  std::ifstream in(std::string(QTA_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  // A file that can't be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace qta::test
