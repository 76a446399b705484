// The tmux pane of terminal tests.
#include "tests/tmux_pane.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qta::test {

// Drives a private tmux server through shell commands. The constructor writes the configuration
// and builds the command prefix tmux_, which the other members extend; start() must succeed before
// the pane can be read or sent keys. Reading goes through output_of and lines_of, and each capture
// asks tmux anew.
std::string shell_quoted(const std::string& s) {
  std::string out = "'";
  // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
  // added and the quoting reopened.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string output_of(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string without_trailing_blanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool have_tmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

TmuxPane::TmuxPane(const std::filesystem::path& dir) {
  std::filesystem::path conf = dir / "tmux.conf";
  // The status line would take a row from the pane, and remain-on-exit keeps the last screen
  // readable after the program ends. The temporary stream closes here, before tmux reads the file.
  std::ofstream(conf) << "set -g status off\nset -g remain-on-exit on\n";
  tmux_ = "env -u TMUX tmux -S " + shell_quoted((dir / "sock").string()) + " -f " + shell_quoted(conf.string());
}

TmuxPane::~TmuxPane() { output_of(tmux_ + " kill-server 2>/dev/null"); }

bool TmuxPane::start(int width, int height, const std::string& command) {
  // The result tells whether tmux made the session, not how the command in it fares.
  return std::system((tmux_ + " new-session -d -s p -x " + std::to_string(width) + " -y " + std::to_string(height) +
                      " " + shell_quoted(command))
                         .c_str()) == 0;
}

std::vector<std::string> TmuxPane::capture() const { return lines_of(output_of(tmux_ + " capture-pane -p -t p")); }

std::string TmuxPane::row(int r) const {
  auto rows = capture();
  return r >= 1 && r <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(r - 1)] : std::string();
}

bool TmuxPane::shows(const std::string& text) const {
  for (const std::string& line : capture())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// The keys go unquoted so that the shell splits them into separate arguments.
void TmuxPane::send(const std::string& keys) const { output_of(tmux_ + " send-keys -t p " + keys); }

void TmuxPane::type(const std::string& text) const {
  // With -l tmux looks up no key names: "Enter" is typed as five letters.
  output_of(tmux_ + " send-keys -t p -l " + shell_quoted(text));
}

std::string TmuxPane::format(const std::string& f) const {
  // When tmux prints nothing there is no first line, and at(0) throws std::out_of_range.
  return without_trailing_blanks(lines_of(output_of(tmux_ + " display-message -p -t p " + shell_quoted(f))).at(0));
}

void TmuxPane::resize(int width, int height) const {
  output_of(tmux_ + " resize-window -t p -x " + std::to_string(width) + " -y " + std::to_string(height));
}

}  // namespace qta::test
