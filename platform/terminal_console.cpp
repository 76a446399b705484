// The terminal console: video memory shown through ncursesw, keys from it.
//
// Video row r, column c (1-based) is terminal line r - 1, column c - 1; the
// screen shows screen_rows() x 80 cells at the top left. Only the cells that
// changed since the last showing are drawn. Keys are decoded by the key
// decoder into a look-ahead queue, which peek_key looks at and wait_key takes
// from. The terminal is given back on every way out: shutdown(), exit
// (atexit), fatal signals and, while no break trap is installed, SIGINT,
// SIGTERM, SIGHUP and SIGQUIT (restore, then the signal's own action).
// After a child whose output is kept, the terminal stays as the child left
// it (held) until a key wait: that writes the bottom row's text after the
// output, reads one key from the terminal itself, and draws the screen again.
#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

// From the terminfo interface (X/Open), whose header's capability macros
// ("lines", "columns", ...) would clash with names here.
extern "C" int tputs(const char* str, int affcnt, int (*putc)(int));

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/input_wait.h"
#include "platform/key_decoder.h"
#include "platform/terminal_attributes.h"
#include "platform/video_memory.h"

namespace qta {
namespace {

using Clock = std::chrono::steady_clock;

// Alt keys come as ESC and the key within this many milliseconds.
constexpr int kEscapeDelayMs = 25;
// The wait for a key below a child's output gives up after this long, so
// that signals get served.
constexpr int kWaitSliceMs = 100;
// peek_key shows the screen at most this often.
constexpr auto kPeekPresentInterval = std::chrono::milliseconds(50);
// and reads the terminal at most this often: a read is a system call, and a
// long computation peeks once per case.
constexpr auto kPeekReadInterval = std::chrono::milliseconds(1);
constexpr int kMinRows = 25;

// What a signal handler needs to give the terminal back: only
// async-signal-safe calls (write, tcsetattr) use it.
struct SignalRestore {
  volatile std::sig_atomic_t active = 0;
  termios saved{};
  bool have_saved = false;
  std::array<char, 512> sequence{};
  std::size_t length = 0;
};
SignalRestore g_restore;

void restore_from_signal() {
  if (!g_restore.active) return;
  g_restore.active = 0;
  std::size_t done = 0;
  while (done < g_restore.length) {
    ssize_t n = ::write(STDOUT_FILENO, g_restore.sequence.data() + done, g_restore.length - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (g_restore.have_saved) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.saved);
}

constexpr std::array<int, 8> kRestoredSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT};
std::array<struct sigaction, 32> g_previous{};

extern "C" void on_fatal_signal(int sig) {
  restore_from_signal();
  // The action that was there before (the default, or a sanitizer's) runs
  // once this handler returns.
  ::sigaction(sig, &g_previous[static_cast<std::size_t>(sig)], nullptr);
  ::raise(sig);
}

// Faults always restore and pass on; the signals a user sends only while
// nobody else handles them (a break trap installed later saves ours and
// puts it back when removed).
void install_signal_restore() {
  for (int sig : kRestoredSignals) {
    struct sigaction old {};
    ::sigaction(sig, nullptr, &old);
    bool fault = sig == SIGSEGV || sig == SIGABRT || sig == SIGBUS || sig == SIGFPE;
    bool default_action = !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_DFL;
    if (!fault && !default_action) continue;
    g_previous[static_cast<std::size_t>(sig)] = old;
    struct sigaction sa {};
    sa.sa_handler = on_fatal_signal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
  }
}

void append_cap(const char* name) {
  char* s = ::tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
  std::size_t n = std::strlen(s);
  if (g_restore.length + n > g_restore.sequence.size()) return;
  std::memcpy(g_restore.sequence.data() + g_restore.length, s, n);
  g_restore.length += n;
}

void append_text(const char* s) {
  std::size_t n = std::strlen(s);
  if (g_restore.length + n > g_restore.sequence.size()) return;
  std::memcpy(g_restore.sequence.data() + g_restore.length, s, n);
  g_restore.length += n;
}

bool utf8_locale() {
  const char* set = ::nl_langinfo(CODESET);
  return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

class TerminalConsole;
TerminalConsole* g_live = nullptr;

class TerminalConsole final : public Console {
 public:
  TerminalConsole() {
    g_live = this;
    init();
  }
  ~TerminalConsole() override {
    shutdown();
    g_live = nullptr;
  }

  // Blocks in poll until a key comes: no wake-ups while nothing happens.
  // kNone when a signal cut the wait short.
  PcKey wait_key() override {
    if (held_) return wait_key_below_child_output();
    take_back();
    present();
    if (pending_.empty()) pump(0);
    while (pending_.empty()) {
      if (!block_for_input()) return key::kNone;
    }
    PcKey k = pending_.front();
    pending_.pop_front();
    return k;
  }

  void wait_input() override {
    if (held_) return;
    take_back();
    present();
    if (pending_.empty()) block_for_input();
  }

  PcKey peek_key() override {
    if (held_) {
      // Keys typed while the child ran are not the key asked for below its
      // output: a peek here is the flush before that question.
      ::tcflush(STDIN_FILENO, TCIFLUSH);
      pending_.clear();
      units_.clear();
      return key::kNone;
    }
    take_back();
    const Clock::time_point now = Clock::now();
    if (now - last_present_ >= kPeekPresentInterval) present();
    // Keys already taken answer at once; reading more cannot change the first.
    if (pending_.empty() && now - last_peek_read_ >= kPeekReadInterval) {
      last_peek_read_ = now;
      pump(0);
    }
    return pending_.empty() ? key::kNone : pending_.front();
  }

  std::uint8_t shift_state() override {
    if (active_ && !suspended_) pump(0);
    return shift_;
  }

  void beep() override {
    if (active_ && !suspended_) ::beep();
  }

  bool mouse_present() override { return mouse_; }

  // One driver poll takes about 0.1 ms, so that a double-click wait counted
  // in polls is a time and an idle key loop that polls the mouse does not spin.
  MouseStatus mouse_status() override {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (active_ && !suspended_) pump(0);
    return mouse_state_;
  }

  void present() override {
    if (!active_ || suspended_) return;
    last_present_ = Clock::now();
    int rows = screen_rows();
    if (LINES < kMinRows || COLS < kScreenColumns || LINES < rows) {
      show_notice(rows);
      return;
    }
    if (notice_shown_ || rows != shown_rows_) {
      ::werase(stdscr);
      shown_valid_ = false;
      notice_shown_ = false;
      shown_rows_ = rows;
    }
    auto cells = video_memory();
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < kScreenColumns; ++c) {
        std::size_t i = static_cast<std::size_t>(r * kScreenColumns + c);
        std::uint16_t v = static_cast<std::uint16_t>(cells[2 * i] | cells[2 * i + 1] << 8);
        if (shown_valid_ && shown_[i] == v) continue;
        shown_[i] = v;
        draw_cell(r, c, cells[2 * i], cells[2 * i + 1]);
      }
    }
    shown_valid_ = true;
    show_cursor();
    ::wnoutrefresh(stdscr);
    ::doupdate();
  }

  // The child runs on our alternate screen, cleared: what it writes must not
  // land on the terminal's own screen, which the user gets back unchanged
  // when the program ends. A child that takes the alternate screen itself
  // leaves it when it ends; the next drawing here takes it again.
  void suspend() override {
    if (!active_ || suspended_) return;
    ::def_prog_mode();
    ::endwin();
    suspended_ = true;
    own_alternate_ = put_caps({"smcup", "clear"});
    // A signal while the child runs still leaves the alternate screen.
    g_restore.active = own_alternate_ ? 1 : 0;
  }

  void resume() override {
    if (held_) {
      end_hold();
      return;
    }
    if (!active_ || !suspended_) return;
    suspended_ = false;
    own_alternate_ = false;
    redraw_all();
  }

  void keep_child_output() override {
    if (!active_ || !suspended_) {
      resume();
      return;
    }
    held_ = true;
    prompt_shown_ = false;
    // Until the key, keys are read here: unechoed, uncooked, and Ctrl+C a
    // key like the others.
    have_held_mode_ = ::tcgetattr(STDIN_FILENO, &held_mode_) == 0;
    if (have_held_mode_) {
      termios raw = held_mode_;
      raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
      raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    g_restore.active = 1;  // a fatal signal gives the terminal its modes back
  }

  void shutdown() override {
    if (!active_) return;
    if (held_) leave_held_terminal();
    if (!suspended_) ::endwin();
    else if (own_alternate_) put_caps({"rmcup"});
    own_alternate_ = false;
    active_ = false;
    suspended_ = false;
    g_restore.active = 0;
  }

 private:
  void init() {
    std::setlocale(LC_ALL, "");
    // Glyphs need a UTF-8 character type; fall back to C.UTF-8.
    if (!utf8_locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
      std::fputs("qta: standard input and output must be a terminal (or set QTA_KEYS for a headless run)\n", stderr);
      std::exit(2);
    }
    g_restore.have_saved = ::tcgetattr(STDIN_FILENO, &g_restore.saved) == 0;
    // Ours go in before the library's, so that the library keeps its own off.
    install_signal_restore();
    screen_ = ::newterm(nullptr, stdout, stdin);
    if (!screen_) {
      const char* term = std::getenv("TERM");
      std::fprintf(stderr, "qta: cannot use the terminal (TERM=%s)\n", term ? term : "");
      std::exit(2);
    }
    ::raw();  // ISIG and IXON off: Ctrl+C, Ctrl+S and Ctrl+Q come as bytes
    ::noecho();
    ::nonl();  // Enter comes as CR, apart from Ctrl+J
    ::keypad(stdscr, TRUE);
    ::meta(stdscr, TRUE);
    ::intrflush(stdscr, FALSE);
    ::set_escdelay(kEscapeDelayMs);
    // The library's resize handler is in place now: a resize also ends a wait.
    wake_input_wait_on(SIGWINCH);

    const char* display = std::getenv("QTA_DISPLAY");
    mono_ = display && std::strcmp(display, "mono") == 0;
    if (::has_colors()) {
      ::start_color();
      colours_ = COLORS;
    }

    mmask_t wanted = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED | REPORT_MOUSE_POSITION;
    mouse_ = ::mousemask(wanted, nullptr) != 0;
    ::mouseinterval(0);  // presses and releases as they come, no clicks

    read_key_caps();
    claim_adapter();

    append_cap("sgr0");
    append_cap("cnorm");
    if (mouse_) append_text("\033[?1003l\033[?1002l\033[?1000l\033[?1006l");
    append_cap("rmkx");
    append_cap("rmcup");
    active_ = true;
    g_restore.active = 1;
    static bool registered = false;
    if (!registered) {
      registered = true;
      std::atexit([] {
        if (g_live) g_live->shutdown();
      });
    }
  }

  void read_key_caps() {
    char* kbs = ::tigetstr("kbs");
    if (kbs && kbs != reinterpret_cast<char*>(-1) && std::strlen(kbs) == 1)
      keys_.backspace_byte = static_cast<unsigned char>(kbs[0]);
    for (const ExtendedKeyCap& cap : extended_key_caps()) {
      char* s = ::tigetstr(cap.name);
      if (!s || s == reinterpret_cast<char*>(-1)) continue;
      int code = ::key_defined(s);
      if (code > 0) keys_.extended.push_back({code, cap.key});
    }
  }

  // Long screens only where the terminal has the rows for them.
  void claim_adapter() {
    DisplayAdapter a = mono_           ? DisplayAdapter::kMonochrome
                       : LINES >= 50 ? DisplayAdapter::kVga
                       : LINES >= 43 ? DisplayAdapter::kEga
                                     : DisplayAdapter::kCga;
    set_display_adapter(a);
    int most = a == DisplayAdapter::kVga ? 50 : a == DisplayAdapter::kEga ? 43 : 25;
    if (screen_rows() > most) set_screen_rows(25);
  }

  // A key wait after shutdown, or while a child was thought to have the
  // terminal, takes the terminal again.
  void take_back() {
    if (held_) {
      end_hold();
      return;
    }
    if (suspended_) {
      resume();
      return;
    }
    if (active_) return;
    active_ = true;
    redraw_all();
  }

  // The key wait while a child's output is kept. kNone after a slice
  // without input, so that signals get served; the prompt is written once.
  PcKey wait_key_below_child_output() {
    if (!prompt_shown_) {
      prompt_shown_ = true;
      write_out(bottom_row_text());
    }
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, kWaitSliceMs) <= 0) return key::kNone;
    if (!(p.revents & POLLIN)) {
      // A terminal that has gone ends the program as a hang-up does.
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) ::raise(SIGHUP);
      return key::kNone;
    }
    unsigned char first = 0;
    if (::read(STDIN_FILENO, &first, 1) != 1) return key::kNone;
    // The rest of a key's escape sequence is no key of its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(kEscapeDelayMs));
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    end_hold();
    return first == 0x1B ? key::kEscape : first == '\r' ? key::kEnter : static_cast<PcKey>(first);
  }

  // The bottom screen row without its trailing blanks, as UTF-8.
  std::string bottom_row_text() const {
    auto cells = video_memory();
    const std::size_t row = static_cast<std::size_t>(screen_rows() - 1);
    std::string bytes;
    for (std::size_t c = 0; c < kScreenColumns; ++c)
      bytes += static_cast<char>(cells[2 * (row * kScreenColumns + c)]);
    bytes.erase(bytes.find_last_not_of(std::string(" \0", 2)) + 1);
    return cp437_to_utf8(bytes);
  }

  static void write_out(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }

  // Writes the terminal's strings for these caps (with their padding) while
  // the library is out; false when the terminal lacks the first.
  static bool put_caps(std::initializer_list<const char*> names) {
    static std::string out;
    out.clear();
    bool first = true;
    for (const char* name : names) {
      char* s = ::tigetstr(name);
      const bool have = s != nullptr && s != reinterpret_cast<char*>(-1);
      if (first && !have) return false;
      first = false;
      if (have) ::tputs(s, 1, [](int c) { out += static_cast<char>(c); return c; });
    }
    write_out(out);
    return true;
  }

  // The terminal as the child left it, the prompt's line ended.
  void leave_held_terminal() {
    held_ = false;
    if (prompt_shown_) write_out("\r\n");
    if (have_held_mode_) ::tcsetattr(STDIN_FILENO, TCSANOW, &held_mode_);
  }

  void end_hold() {
    leave_held_terminal();
    resume();
  }

  void redraw_all() {
    g_restore.active = 1;
    ::clearok(curscr, TRUE);
    cursor_mode_ = -1;
    present();
  }

  void show_notice(int rows) {
    if (notice_shown_ && notice_lines_ == LINES && notice_columns_ == COLS) return;
    notice_shown_ = true;
    notice_lines_ = LINES;
    notice_columns_ = COLS;
    shown_valid_ = false;
    ::werase(stdscr);
    ::wattrset(stdscr, A_NORMAL);
    char size[80];
    std::snprintf(size, sizeof size, "%d columns x %d rows are needed;", kScreenColumns, rows < kMinRows ? kMinRows : rows);
    char now[80];
    std::snprintf(now, sizeof now, "this one has %d x %d.", COLS, LINES);
    const char* lines[] = {"The terminal is too small:", size, now, "Please make it larger."};
    int y = 0;
    for (const char* text : lines) ::mvwaddnstr(stdscr, y++, 0, text, COLS);
    set_cursor_mode(0);
    ::wnoutrefresh(stdscr);
    ::doupdate();
  }

  void draw_cell(int line, int column, std::uint8_t ch, std::uint8_t attribute) {
    CellStyle s;
    short pair = 0;
    if (mono_) {
      s = mono_cell_style(attribute);
    } else if (colours_ >= 8) {
      s = colour_cell_style(attribute, colours_);
      pair = pair_for(s.foreground, s.background);
    } else {
      // No colours: bright is bold, a background is reverse.
      s = colour_cell_style(attribute, 0);
      s.reverse = s.background != 0;
    }
    attr_t a = A_NORMAL;
    if (s.bold) a |= A_BOLD;
    if (s.blink) a |= A_BLINK;
    if (s.underline) a |= A_UNDERLINE;
    if (s.reverse) a |= A_REVERSE;
    wchar_t text[2] = {static_cast<wchar_t>(s.invisible ? U' ' : cp437_to_unicode(ch)), 0};
    cchar_t cell;
    ::setcchar(&cell, text, a, pair, nullptr);
    ::mvwadd_wch(stdscr, line, column, &cell);
  }

  // Colour pairs are made as colours are first used; when the terminal has
  // no more, the default pair stands in.
  short pair_for(int foreground, int background) {
    std::size_t k = static_cast<std::size_t>(foreground * 8 + background);
    if (k >= pairs_.size()) return 0;
    if (pairs_[k] == 0 && next_pair_ < COLOR_PAIRS && next_pair_ <= 255) {
      if (::init_pair(static_cast<short>(next_pair_), static_cast<short>(foreground),
                      static_cast<short>(background)) == OK)
        pairs_[k] = static_cast<short>(next_pair_++);
    }
    return pairs_[k];
  }

  void show_cursor() {
    if (!cursor_visible()) {
      set_cursor_mode(0);
      return;
    }
    const CursorState& c = cursor_state();
    int start = c.start_line & 0x1F;
    int end = c.end_line & 0x1F;
    // Three scan lines or more (or a split cursor) is a block.
    set_cursor_mode(start > end || end - start + 1 >= 3 ? 2 : 1);
    ::wmove(stdscr, c.row - 1, c.column - 1);
  }

  void set_cursor_mode(int mode) {
    if (mode == cursor_mode_) return;
    cursor_mode_ = mode;
    if (::curs_set(mode) == ERR && mode == 2) ::curs_set(1);
  }

  // Reads the input that comes within `wait_ms` (0: only what is there)
  // and decodes it into the look-ahead queue.
  void pump(int wait_ms) {
    int wait = wait_ms;
    for (;;) {
      wint_t ch = 0;
      ::wtimeout(stdscr, wait);
      auto asked = Clock::now();
      int r = ::wget_wch(stdscr, &ch);
      if (r == ERR) {
        auto waited = Clock::now() - asked;
        if (wait > 0 && waited < std::chrono::milliseconds(wait / 2)) {
          // A read that fails at once is a terminal that has gone, or a
          // signal: never spin on it.
          check_hangup();
          std::this_thread::sleep_for(std::chrono::milliseconds(wait) - waited);
        }
        if (units_.empty()) return;
        decode(false);  // nothing more came: the held sequence is complete
        wait = 0;
        continue;
      }
      if (r == KEY_CODE_YES && ch == KEY_RESIZE) {
        on_resize();
      } else if (r == KEY_CODE_YES && ch == KEY_MOUSE) {
        on_mouse();
      } else {
        units_.push_back(r == KEY_CODE_YES ? term_key(static_cast<int>(ch)) : term_char(static_cast<int>(ch)));
        decode(true);
      }
      wait = units_.empty() ? 0 : kEscapeDelayMs;
    }
  }

  void decode(bool more) {
    while (!units_.empty()) {
      DecodedKey d = decode_key(units_, more, keys_);
      if (d.kind == DecodedKey::Kind::kIncomplete) return;
      std::size_t used = d.used < 1 ? 1 : d.used > units_.size() ? units_.size() : d.used;
      units_.erase(units_.begin(), units_.begin() + static_cast<std::ptrdiff_t>(used));
      if (d.kind == DecodedKey::Kind::kScrollLock) shift_ ^= kScrollLockBit;
      // Keys typed while the too-small notice shows would act unseen.
      else if (d.kind == DecodedKey::Kind::kKey && !notice_shown_) pending_.push_back(d.key);
    }
  }

  // Blocks until input, a resize or a signal, and takes in what came:
  // false after a signal (the caller serves it) or a hang-up.
  bool block_for_input() {
    const InputWait w = wait_for_input(STDIN_FILENO);
    if (w == InputWait::kHangup) {
      // A terminal that has gone ends the program as a hang-up does; never
      // spin on it while that signal is on its way.
      ::raise(SIGHUP);
      std::this_thread::sleep_for(std::chrono::milliseconds(kWaitSliceMs));
      return false;
    }
    pump(0);  // a resize comes in as a key code of the library
    return w == InputWait::kInput;
  }

  // A terminal that has gone ends the program as a hang-up does.
  void check_hangup() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) ::raise(SIGHUP);
  }

  void on_resize() {
    claim_adapter();
    ::werase(stdscr);
    shown_valid_ = false;
    notice_shown_ = false;
    ::clearok(curscr, TRUE);
    present();
  }

  void on_mouse() {
    MEVENT ev{};
    if (::getmouse(&ev) != OK) return;
    if (ev.bstate & BUTTON1_PRESSED) mouse_state_.buttons |= 1;
    if (ev.bstate & BUTTON1_RELEASED) mouse_state_.buttons &= ~1;
    if (ev.bstate & BUTTON3_PRESSED) mouse_state_.buttons |= 2;
    if (ev.bstate & BUTTON3_RELEASED) mouse_state_.buttons &= ~2;
    int column = ev.x < 0 ? 0 : ev.x >= kScreenColumns ? kScreenColumns - 1 : ev.x;
    int row = ev.y < 0 ? 0 : ev.y >= screen_rows() ? screen_rows() - 1 : ev.y;
    mouse_state_.x = column * 8;
    mouse_state_.y = row * 8;
  }

  SCREEN* screen_ = nullptr;
  bool active_ = false;
  bool suspended_ = false;
  bool held_ = false;  // suspended, a child's output kept until a key
  bool own_alternate_ = false;  // suspended on the alternate screen we took
  bool prompt_shown_ = false;
  bool have_held_mode_ = false;
  termios held_mode_{};
  bool mono_ = false;
  int colours_ = 0;
  bool mouse_ = false;
  MouseStatus mouse_state_;
  KeyDecoderConfig keys_;
  std::vector<TermInput> units_;
  std::deque<PcKey> pending_;
  std::uint8_t shift_ = 0;

  std::array<std::uint16_t, kScreenColumns * kMaxScreenRows> shown_{};
  bool shown_valid_ = false;
  int shown_rows_ = 0;
  bool notice_shown_ = false;
  int notice_lines_ = 0;
  int notice_columns_ = 0;
  int cursor_mode_ = -1;
  std::array<short, 16 * 8> pairs_{};
  int next_pair_ = 1;
  Clock::time_point last_present_{};
  Clock::time_point last_peek_read_{};
};

}  // namespace

std::unique_ptr<Console> make_terminal_console() { return std::make_unique<TerminalConsole>(); }

}  // namespace qta
