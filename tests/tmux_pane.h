// Programs in a real terminal: a tmux server of its own holding one pane,
// keys sent with send-keys, the pane's text captured. Tests that need it
// skip where tmux is missing.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace qta::test {

// The text in single quotes for the shell.
std::string shell_quoted(const std::string& s);
// Runs a shell command; its standard output.
std::string output_of(const std::string& command);
std::vector<std::string> lines_of(const std::string& text);
std::string without_trailing_blanks(std::string s);
bool have_tmux();

// Polls until done() holds, or the limit has passed; whether it held.
template <class Pred>
bool eventually(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// A tmux server with its socket and configuration in `dir`, holding one
// session "p"; killed when the object goes.
class TmuxPane {
 public:
  explicit TmuxPane(const std::filesystem::path& dir);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  bool start(int width, int height, const std::string& command);
  std::vector<std::string> capture() const;
  // Row r (1-based) of the pane.
  std::string row(int r) const;
  bool shows(const std::string& text) const;
  // Keys as tmux send-keys names them (several, blank-separated).
  void send(const std::string& keys) const;
  // Literal text typed into the pane.
  void type(const std::string& text) const;
  std::string format(const std::string& f) const;
  void resize(int width, int height) const;

 private:
  std::string tmux_;
};

}  // namespace qta::test
