// Terminal input to PC key codes: curses key codes, control bytes, Alt as an
// ESC prefix, and the CSI/SS3 sequences of keys that terminfo does not name.
#include "platform/key_decoder.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <array>

#include "platform/cp437.h"

namespace qta {
namespace {

// Modifier bits as CSI sequences count them (parameter = 1 + bits).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

// Longest sequence that is still taken for a key; longer is garbage.
constexpr std::size_t kMaxSequence = 32;

constexpr int kEsc = 0x1B;

DecodedKey pc(PcKey k, std::size_t used) { return {DecodedKey::Kind::kKey, k, used}; }
DecodedKey ignored(std::size_t used) { return {DecodedKey::Kind::kIgnored, key::kNone, used}; }
DecodedKey incomplete() { return {DecodedKey::Kind::kIncomplete, key::kNone, 0}; }

// A CSI modifier parameter as bits; Meta counts as Alt.
int modifier_bits(int param) {
  if (param < 2) return 0;
  int bits = param - 1;
  if (bits & 8) bits |= kAlt;
  return bits & 7;
}

// The Ctrl form of a cursor key, kNone where the BIOS has none.
PcKey ctrl_cursor(PcKey plain) {
  switch (plain) {
    case key::kLeft: return key::kCtrlLeft;
    case key::kRight: return key::kCtrlRight;
    case key::kEnd: return key::kCtrlEnd;
    case key::kPgDn: return key::kCtrlPgDn;
    case key::kHome: return key::kCtrlHome;
    case key::kPgUp: return key::kCtrlPgUp;
    default: return key::kNone;
  }
}

// A cursor key with modifiers: Shift leaves it as it is, except that
// Shift+Up and Shift+Down give the digits 8 and 2 of the keypad's arrows
// as the PC does; Alt drops it.
DecodedKey cursor_key(PcKey plain, int mods, std::size_t used) {
  if (mods & kAlt) return ignored(used);
  if (mods == kShift && plain == key::kUp) return pc(static_cast<PcKey>(0x4838), used);
  if (mods == kShift && plain == key::kDown) return pc(static_cast<PcKey>(0x5032), used);
  if (mods & kCtrl) {
    PcKey k = ctrl_cursor(plain);
    return k == key::kNone ? ignored(used) : pc(k, used);
  }
  return pc(plain, used);
}

// Function key n (1..12) with modifiers, Alt over Ctrl over Shift as the
// BIOS ranks them. F11 is dropped; F12 alone toggles Scroll Lock.
DecodedKey function_key_with(int n, int mods, std::size_t used) {
  if (n == 12 && mods == 0) return {DecodedKey::Kind::kScrollLock, key::kNone, used};
  if (n < 1 || n > 10) return ignored(used);
  if (mods & kAlt) return pc(alt_function_key(n), used);
  if (mods & kCtrl) return pc(static_cast<PcKey>(key::kCtrlF1 + (n - 1) * 0x100), used);
  if (mods & kShift) return pc(static_cast<PcKey>(key::kShiftF1 + (n - 1) * 0x100), used);
  return pc(function_key(n), used);
}

DecodedKey decode_key_code(int code, int mods, const KeyDecoderConfig& config, std::size_t used) {
  switch (code) {
    case KEY_UP: return cursor_key(key::kUp, mods, used);
    case KEY_SR: return cursor_key(key::kUp, mods | kShift, used);
    case KEY_DOWN: return cursor_key(key::kDown, mods, used);
    case KEY_SF: return cursor_key(key::kDown, mods | kShift, used);
    case KEY_LEFT: case KEY_SLEFT: return cursor_key(key::kLeft, mods, used);
    case KEY_RIGHT: case KEY_SRIGHT: return cursor_key(key::kRight, mods, used);
    case KEY_HOME: case KEY_SHOME: case KEY_A1: return cursor_key(key::kHome, mods, used);
    case KEY_END: case KEY_SEND: case KEY_C1: return cursor_key(key::kEnd, mods, used);
    case KEY_PPAGE: case KEY_SPREVIOUS: case KEY_A3: return cursor_key(key::kPgUp, mods, used);
    case KEY_NPAGE: case KEY_SNEXT: case KEY_C3: return cursor_key(key::kPgDn, mods, used);
    case KEY_IC: case KEY_SIC: return cursor_key(key::kIns, mods, used);
    case KEY_DC: case KEY_SDC: return cursor_key(key::kDel, mods, used);
    case KEY_BTAB: return mods ? ignored(used) : pc(key::kShiftTab, used);
    case KEY_ENTER: return mods ? ignored(used) : pc(key::kEnter, used);
    case KEY_BACKSPACE: return mods ? ignored(used) : pc(key::kBackspace, used);
    default: break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(63)) {
    // terminfo numbers modified function keys in groups of 12:
    // plain, Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift.
    static constexpr std::array<int, 6> kGroupMods = {0, kShift, kCtrl, kCtrl | kShift, kAlt, kAlt | kShift};
    int n = code - KEY_F0 - 1;
    return function_key_with(n % 12 + 1, kGroupMods[n / 12] | mods, used);
  }
  if (mods == 0)
    for (const ExtendedKeyCode& e : config.extended)
      if (e.code == code && e.code != 0) return pc(e.key, used);
  return ignored(used);
}

DecodedKey decode_char(int c, const KeyDecoderConfig& config, std::size_t used) {
  if (c == config.backspace_byte) return pc(key::kBackspace, used);
  switch (c) {
    case 0x08: case 0x7F: return pc(key::kCtrlBackspace, used);
    // Ctrl+@ is Ctrl+2 on the PC; a zero key would read as Ctrl+Break.
    case 0x00: return pc(0x0300, used);
    case 0x1C: return pc(0x2B1C, used);  // Ctrl+Backslash
    case 0x1D: return pc(0x1B1D, used);  // Ctrl+]
    case 0x1E: return pc(0x071E, used);  // Ctrl+6
    case 0x1F: return pc(0x0C1F, used);  // Ctrl+-
    default: break;
  }
  if (c < 0) return ignored(used);
  if (c < 0x80) return pc(pc_key_for_char(static_cast<std::uint8_t>(c)), used);
  // Other characters type their code-page-437 byte, as Alt+keypad digits do.
  int byte = unicode_to_cp437(static_cast<char32_t>(c));
  return byte >= 0x80 ? pc(static_cast<PcKey>(byte), used) : ignored(used);
}

bool is_char(const TermInput& in) { return in.kind == TermInput::Kind::kChar; }
bool is_char(const TermInput& in, int c) { return is_char(in) && in.value == c; }

// The key of a "CSI n ~" sequence: cursor keys and F1..F12 (0: none).
struct TildeKey {
  PcKey cursor = key::kNone;
  int function = 0;
};
TildeKey tilde_key(int n) {
  switch (n) {
    case 1: case 7: return {key::kHome, 0};
    case 2: return {key::kIns, 0};
    case 3: return {key::kDel, 0};
    case 4: case 8: return {key::kEnd, 0};
    case 5: return {key::kPgUp, 0};
    case 6: return {key::kPgDn, 0};
    default: break;
  }
  if (n >= 11 && n <= 15) return {key::kNone, n - 10};
  if (n >= 17 && n <= 21) return {key::kNone, n - 11};
  if (n == 23 || n == 24) return {key::kNone, n - 12};
  return {};
}

DecodedKey tilde_with(int n, int mods, std::size_t used) {
  TildeKey t = tilde_key(n);
  if (t.cursor != key::kNone) return cursor_key(t.cursor, mods, used);
  if (t.function) return function_key_with(t.function, mods, used);
  return ignored(used);
}

// Keys whose final letter is the same in CSI and SS3 sequences.
DecodedKey letter_final(int final, int mods, std::size_t used) {
  switch (final) {
    case 'A': return cursor_key(key::kUp, mods, used);
    case 'B': return cursor_key(key::kDown, mods, used);
    case 'C': return cursor_key(key::kRight, mods, used);
    case 'D': return cursor_key(key::kLeft, mods, used);
    case 'H': return cursor_key(key::kHome, mods, used);
    case 'F': return cursor_key(key::kEnd, mods, used);
    case 'P': case 'Q': case 'R': case 'S': return function_key_with(final - 'P' + 1, mods, used);
    default: return ignored(used);
  }
}

// ESC [ ...: parameters, then a final byte. `i` is the index after the '['.
DecodedKey decode_csi(std::span<const TermInput> in, std::size_t i, bool more) {
  const std::size_t n = in.size();
  if (i == n) return more ? incomplete() : ignored(n);  // Alt+[ has no PC code
  // The Linux console's F1..F5: ESC [ [ A..E.
  if (is_char(in[i], '[')) {
    if (i + 1 == n) return more ? incomplete() : ignored(n);
    if (!is_char(in[i + 1])) return ignored(i + 1);
    int f = in[i + 1].value;
    return f >= 'A' && f <= 'E' ? function_key_with(f - 'A' + 1, 0, i + 2) : ignored(i + 2);
  }
  bool private_marker = false;
  std::array<int, 4> params{};
  std::size_t count = 0;
  bool digits = false;
  for (; i < n; ++i) {
    if (i >= kMaxSequence) return ignored(i);
    // A key code or a control byte cuts the sequence off: drop what came.
    if (!is_char(in[i]) || in[i].value < 0x20 || in[i].value > 0x7E) return ignored(i);
    int c = in[i].value;
    if (c >= '0' && c <= '9') {
      if (count < params.size()) params[count] = params[count] * 10 + (c - '0');
      digits = true;
    } else if (c == ';' || c == ':') {
      ++count;
      digits = false;
    } else if (c == '<' || c == '=' || c == '>' || c == '?') {
      private_marker = true;  // mouse reports and other replies, not keys
    } else if (c >= 0x20 && c <= 0x2F && c != '$') {
      // intermediate byte
    } else {
      if (digits || count > 0) ++count;
      std::size_t used = i + 1;
      if (private_marker) return ignored(used);
      int p1 = count > 0 ? params[0] : 0;
      int mods = count > 1 ? modifier_bits(params[1]) : 0;
      switch (c) {
        case 'Z': return pc(key::kShiftTab, used);
        case '~': return tilde_with(p1, mods, used);
        // rxvt marks the modifier in the final byte.
        case '^': return tilde_with(p1, kCtrl, used);
        case '$': return tilde_with(p1, kShift, used);
        case '@': return tilde_with(p1, kCtrl | kShift, used);
        default: return letter_final(c, mods, used);
      }
    }
  }
  return more ? incomplete() : ignored(n);
}

// ESC O ...: an optional modifier number, then a final byte.
DecodedKey decode_ss3(std::span<const TermInput> in, bool more) {
  const std::size_t n = in.size();
  std::size_t i = 2;
  int param = 0;
  while (i < n && is_char(in[i]) && in[i].value >= '0' && in[i].value <= '9' && i < kMaxSequence) {
    param = param * 10 + (in[i].value - '0');
    ++i;
  }
  if (i == n) {
    if (more) return incomplete();
    return i == 2 ? pc(alt_key_for_char('o'), 2) : ignored(n);
  }
  if (!is_char(in[i])) return i == 2 ? pc(alt_key_for_char('o'), 2) : ignored(i);
  int c = in[i].value;
  std::size_t used = i + 1;
  int mods = modifier_bits(param);
  switch (c) {
    case 'A': case 'B': case 'C': case 'D': case 'H': case 'F': case 'P': case 'Q': case 'R': case 'S':
      return letter_final(c, mods, used);
    case 'M': return pc(key::kEnter, used);  // keypad Enter
    // rxvt's Ctrl+cursor keys.
    case 'a': return cursor_key(key::kUp, kCtrl, used);
    case 'b': return cursor_key(key::kDown, kCtrl, used);
    case 'c': return cursor_key(key::kRight, kCtrl, used);
    case 'd': return cursor_key(key::kLeft, kCtrl, used);
    default: break;
  }
  // The keypad in application mode: its characters with the keypad's scan codes.
  static constexpr std::array<std::uint8_t, 10> kPadDigitScan = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                                  0x4C, 0x4D, 0x47, 0x48, 0x49};
  if (c >= 'p' && c <= 'y') return pc(static_cast<PcKey>(kPadDigitScan[c - 'p'] << 8 | ('0' + c - 'p')), used);
  switch (c) {
    case 'j': return pc(0x372A, used);
    case 'k': return pc(0x4E2B, used);
    case 'm': return pc(0x4A2D, used);
    case 'n': return pc(0x532E, used);
    case 'o': return pc(0x352F, used);
    case 'l': return pc(pc_key_for_char(','), used);
    case 'X': return pc(pc_key_for_char('='), used);
    default: break;
  }
  // Not a sequence: Alt+O, and what follows is a key of its own.
  return i == 2 ? pc(alt_key_for_char('o'), 2) : ignored(used);
}

DecodedKey decode_escape(std::span<const TermInput> in, bool more, const KeyDecoderConfig& config) {
  if (in.size() == 1) return more ? incomplete() : pc(key::kEscape, 1);
  const TermInput& next = in[1];
  if (!is_char(next)) return decode_key_code(next.value, kAlt, config, 2);
  switch (next.value) {
    case kEsc: return pc(key::kEscape, 1);
    case '[': return decode_csi(in, 2, more);
    case 'O': return decode_ss3(in, more);
    default: break;
  }
  if (next.value < 0x80) {
    PcKey k = alt_key_for_char(static_cast<char>(next.value));
    if (k != key::kNone) return pc(k, 2);
  }
  return ignored(2);
}

constexpr std::array<ExtendedKeyCap, 6> kExtendedCaps = {{
    {"kHOM5", key::kCtrlHome},
    {"kEND5", key::kCtrlEnd},
    {"kLFT5", key::kCtrlLeft},
    {"kRIT5", key::kCtrlRight},
    {"kPRV5", key::kCtrlPgUp},
    {"kNXT5", key::kCtrlPgDn},
}};

}  // namespace

std::span<const ExtendedKeyCap> extended_key_caps() { return kExtendedCaps; }

DecodedKey decode_key(std::span<const TermInput> input, bool more_may_come, const KeyDecoderConfig& config) {
  if (input.empty()) return ignored(0);
  const TermInput& first = input[0];
  if (!is_char(first)) return decode_key_code(first.value, 0, config, 1);
  if (first.value == kEsc) return decode_escape(input, more_may_come, config);
  return decode_char(first.value, config, 1);
}

}  // namespace qta
