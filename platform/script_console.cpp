// The headless console: keys from a script file, screens to a dump file.
//
// A script key is handed over only when the program blocks for a key, so
// flushing type-ahead never eats the script; a peek sees the next key only
// when it is a break key. Line ends in the script are ignored (<Enter> is
// the Enter key); "<" that starts no key name is a plain '<'. "<dump>"
// writes the screen; "<ScrollLock>" toggles Scroll Lock when the program
// next reads the shift state.
//
// "<polls N>" (N a decimal count, 0 allowed) lets a loop that runs while no
// key is pending take a known number of steps: the next N peeks report no
// key, then the key after the token is visible to peeks as well as reads,
// whatever key it is (a break key too waits out the N peeks). A read takes
// that key at once, passing over the token; tokens in a row add up. Each
// program keeps its own count, across a child's turn with the script.
//
// A program started by another one goes on with the same script: the
// position reached is kept in "<script>.pos", which the parent reads back
// when it takes the console again. A run that finds no such file is fresh
// and starts a new dump file. Every run dumps its last screen when it ends.
//
// "<Mouse-row-col-buttons>" (buttons: 1 left, 2 right, 3 both, 0 none) is a
// mouse event: the mouse is present when the script holds one, and a
// driver poll takes the event when it stands next in the script, so mouse
// events come in order with the keys. A key wait passes over a mouse event
// (the mouse then rests there).
#include <charconv>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>
#include <variant>

#include "platform/console.h"
#include "platform/screen_dump.h"
#include "platform/video_memory.h"

namespace qta {
namespace {

enum class Action { kDump, kScrollLock };
// Peeks that report no key before the following key shows to them.
struct Polls {
  long count = 0;
};
using TokenKind = std::variant<PcKey, Action, MouseStatus, Polls>;
struct Token {
  TokenKind what;
  std::size_t end = 0;  // byte offset just after the token
};

// "polls N" with N all decimal digits.
std::optional<Polls> polls_for_name(const std::string& name) {
  constexpr std::string_view kHead = "polls ";
  if (name.size() <= kHead.size() || name.compare(0, kHead.size(), kHead) != 0) return std::nullopt;
  Polls p;
  const char* first = name.data() + kHead.size();
  const char* last = name.data() + name.size();
  auto [end, ec] = std::from_chars(first, last, p.count);
  if (ec != std::errc() || end != last || *first == '-' || *first == '+') return std::nullopt;
  return p;
}

std::deque<Token> parse_script(const std::string& text) {
  std::deque<Token> out;
  auto add = [&](TokenKind what, std::size_t end) {
    out.push_back(Token{what, end});
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' || c == '\r') continue;
    if (c == '<') {
      std::size_t close = text.find('>', i + 1);
      if (close != std::string::npos && close > i + 1) {
        std::string name = text.substr(i + 1, close - i - 1);
        if (name == "dump") {
          add(Action::kDump, close + 1);
          i = close;
          continue;
        }
        if (name == "ScrollLock") {
          add(Action::kScrollLock, close + 1);
          i = close;
          continue;
        }
        if (auto p = polls_for_name(name)) {
          add(*p, close + 1);
          i = close;
          continue;
        }
        int row = 0, column = 0, buttons = 0;
        char tail = 0;
        if (std::sscanf(name.c_str(), "Mouse-%d-%d-%d%c", &row, &column, &buttons, &tail) == 3) {
          add(MouseStatus{buttons & 3, (column - 1) * 8, (row - 1) * 8}, close + 1);
          i = close;
          continue;
        }
        if (auto k = pc_key_for_name(name)) {
          add(*k, close + 1);
          i = close;
          continue;
        }
      }
    }
    add(pc_key_for_char(static_cast<std::uint8_t>(c)), i + 1);
  }
  return out;
}

class ScriptConsole final : public Console {
 public:
  ScriptConsole(const std::string& key_file, std::string screen_file)
      : screen_file_(std::move(screen_file)), position_file_(key_file + ".pos") {
    std::ifstream in(key_file, std::ios::binary);
    if (!in) {
      std::cerr << "qta: cannot read key script " << key_file << "\n";
      std::exit(3);
    }
    std::stringstream ss;
    ss << in.rdbuf();
    all_tokens_ = parse_script(ss.str());
    fresh_ = !std::ifstream(position_file_).good();
    if (fresh_ && !screen_file_.empty()) std::ofstream(screen_file_, std::ios::trunc);
    load_position();
  }

  PcKey wait_key() override {
    for (;;) {
      if (tokens_.empty()) {
        dump();
        dumped_at_end_ = true;
        forget_position();
        std::cerr << "key script exhausted\n";
        std::fflush(nullptr);
        std::exit(3);
      }
      Token t = tokens_.front();
      tokens_.pop_front();
      save_position(t.end);
      if (auto* a = std::get_if<Action>(&t.what)) {
        run_action(*a);
        continue;
      }
      if (auto* m = std::get_if<MouseStatus>(&t.what)) {
        mouse_ = *m;
        continue;
      }
      if (std::holds_alternative<Polls>(t.what)) continue;
      return std::get<PcKey>(t.what);
    }
  }

  PcKey peek_key() override {
    bool shown = false;  // a <polls N> before the key has run out
    for (const Token& t : tokens_) {
      if (auto* p = std::get_if<Polls>(&t.what)) {
        long& used = polls_used_[t.end];
        if (used < p->count) {
          ++used;
          return key::kNone;
        }
        shown = true;
        continue;
      }
      if (!std::holds_alternative<PcKey>(t.what)) continue;
      PcKey k = std::get<PcKey>(t.what);
      return shown || k == key::kCtrlBreak || k == key::kCtrlC ? k : key::kNone;
    }
    return key::kNone;
  }

  std::uint8_t shift_state() override {
    // A Scroll Lock toggle that stands next in the script takes effect now.
    while (!tokens_.empty() && std::holds_alternative<Action>(tokens_.front().what) &&
           std::get<Action>(tokens_.front().what) == Action::kScrollLock) {
      shift_ ^= kScrollLockBit;
      save_position(tokens_.front().end);
      tokens_.pop_front();
    }
    return shift_;
  }

  void beep() override {}
  bool headless() const override { return true; }

  bool mouse_present() override {
    for (const Token& t : all_tokens_)
      if (std::holds_alternative<MouseStatus>(t.what)) return true;
    return false;
  }

  // Takes the mouse event that stands next, after the dumps before it.
  MouseStatus mouse_status() override {
    std::size_t n = 0;
    while (n < tokens_.size() && std::holds_alternative<Action>(tokens_[n].what)) ++n;
    if (n < tokens_.size() && std::holds_alternative<MouseStatus>(tokens_[n].what)) {
      for (std::size_t i = 0; i <= n; ++i) {
        Token t = tokens_.front();
        tokens_.pop_front();
        save_position(t.end);
        if (auto* a = std::get_if<Action>(&t.what)) run_action(*a);
        else mouse_ = std::get<MouseStatus>(t.what);
      }
    }
    return mouse_;
  }

  // A child program used the script meanwhile: go on where it stopped.
  void resume() override { load_position(); }

  void shutdown() override {
    if (dumped_at_end_) return;
    dumped_at_end_ = true;
    dump();
    forget_position();
  }

 private:
  void load_position() {
    std::size_t offset = 0;
    std::ifstream pos(position_file_);
    if (pos) pos >> offset;
    tokens_.clear();
    for (const Token& t : all_tokens_)
      if (t.end > offset) tokens_.push_back(t);
  }

  // The run that began the script ends it: the next run starts afresh.
  void forget_position() {
    if (fresh_) std::remove(position_file_.c_str());
  }

  void save_position(std::size_t offset) {
    std::ofstream pos(position_file_, std::ios::trunc);
    pos << offset << "\n";
  }

  void run_action(Action a) {
    if (a == Action::kDump) dump();
    else shift_ ^= kScrollLockBit;
  }

  void dump() {
    if (screen_file_.empty()) return;
    std::ofstream out(screen_file_, std::ios::app | std::ios::binary);
    out << format_screen_dump();
  }

  std::deque<Token> all_tokens_;
  std::deque<Token> tokens_;
  std::string screen_file_;
  std::string position_file_;
  bool dumped_at_end_ = false;
  bool fresh_ = true;
  std::uint8_t shift_ = 0;
  MouseStatus mouse_;
  // Peeks spent on each <polls N>, by the token's end offset: a resume
  // rebuilds the token list from the script, and the count goes on.
  std::map<std::size_t, long> polls_used_;
};

}  // namespace

std::unique_ptr<Console> make_script_console(const std::string& key_file, const std::string& screen_file) {
  // Script mode is a VGA, so long screens can be tested.
  set_display_adapter(std::getenv("QTA_DISPLAY") && std::string(std::getenv("QTA_DISPLAY")) == "mono"
                          ? DisplayAdapter::kMonochrome
                          : DisplayAdapter::kVga);
  return std::make_unique<ScriptConsole>(key_file, screen_file);
}

}  // namespace qta
