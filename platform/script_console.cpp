// The headless console: keys from a script file, screens to a dump file.
//
// A script key is handed over only when the program blocks for a key, so
// flushing type-ahead never eats the script; a peek sees the next key only
// when it is a break key. Line ends in the script are ignored (<Enter> is
// the Enter key); "<" that starts no key name is a plain '<'.
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <sstream>
#include <variant>

#include "platform/console.h"
#include "platform/screen_dump.h"
#include "platform/video_memory.h"

namespace qta {
namespace {

enum class Action { kDump, kScrollLock };
using Token = std::variant<PcKey, Action>;

std::deque<Token> parse_script(const std::string& text) {
  std::deque<Token> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' || c == '\r') continue;
    if (c == '<') {
      std::size_t close = text.find('>', i + 1);
      if (close != std::string::npos && close > i + 1) {
        std::string name = text.substr(i + 1, close - i - 1);
        if (name == "dump") {
          out.emplace_back(Action::kDump);
          i = close;
          continue;
        }
        if (name == "ScrollLock") {
          out.emplace_back(Action::kScrollLock);
          i = close;
          continue;
        }
        if (auto k = pc_key_for_name(name)) {
          out.emplace_back(*k);
          i = close;
          continue;
        }
      }
    }
    out.emplace_back(pc_key_for_char(static_cast<std::uint8_t>(c)));
  }
  return out;
}

class ScriptConsole final : public Console {
 public:
  ScriptConsole(const std::string& key_file, std::string screen_file) : screen_file_(std::move(screen_file)) {
    std::ifstream in(key_file, std::ios::binary);
    if (!in) {
      std::cerr << "qta: cannot read key script " << key_file << "\n";
      std::exit(3);
    }
    std::stringstream ss;
    ss << in.rdbuf();
    tokens_ = parse_script(ss.str());
    // Each run starts a fresh dump file.
    if (!screen_file_.empty()) std::ofstream(screen_file_, std::ios::trunc);
  }

  PcKey wait_key() override {
    for (;;) {
      if (tokens_.empty()) {
        dump();
        std::cerr << "key script exhausted\n";
        std::fflush(nullptr);
        std::exit(3);
      }
      Token t = tokens_.front();
      tokens_.pop_front();
      if (auto* a = std::get_if<Action>(&t)) {
        if (*a == Action::kDump) dump();
        else shift_ ^= kScrollLockBit;
        continue;
      }
      return std::get<PcKey>(t);
    }
  }

  PcKey peek_key() override {
    for (const Token& t : tokens_) {
      if (std::holds_alternative<Action>(t)) continue;
      PcKey k = std::get<PcKey>(t);
      return k == key::kCtrlBreak || k == key::kCtrlC ? k : key::kNone;
    }
    return key::kNone;
  }

  std::uint8_t shift_state() override {
    // A Scroll Lock toggle that stands next in the script takes effect now.
    while (!tokens_.empty() && std::holds_alternative<Action>(tokens_.front()) &&
           std::get<Action>(tokens_.front()) == Action::kScrollLock) {
      shift_ ^= kScrollLockBit;
      tokens_.pop_front();
    }
    return shift_;
  }

  void beep() override {}
  bool headless() const override { return true; }

 private:
  void dump() {
    if (screen_file_.empty()) return;
    std::ofstream out(screen_file_, std::ios::app | std::ios::binary);
    out << format_screen_dump();
  }

  std::deque<Token> tokens_;
  std::string screen_file_;
  std::uint8_t shift_ = 0;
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
