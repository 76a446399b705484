// The key decoder: terminal input units in, PC key codes out.
#include "platform/key_decoder.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qta {
namespace {

using Kind = DecodedKey::Kind;

// Bytes as character units (what arrives when terminfo does not know a sequence).
std::vector<TermInput> bytes(std::string_view s) {
  std::vector<TermInput> v;
  // The cast keeps the character code in 0..255 where char is signed. Walking a string_view and
  // not a C string lets the table pass a NUL byte with an explicit length of 1.
  for (char c : s) v.push_back(term_char(static_cast<unsigned char>(c)));
  return v;
}

// A single unit holding a curses key code, the form a key takes when curses has recognized its
// sequence itself. The decoder has to accept this and raw bytes alike: KEY_UP and ESC [ A both
// give 0x4800.
std::vector<TermInput> keycode(int code) { return {term_key(code)}; }

// Lies above KEY_MAX (511), so it cannot clash with a predefined curses code. The code one higher
// is left out of the configuration and serves as the unknown key.
constexpr int kExtendedCtrlLeft = 600;  // a code curses gave an extended cap

// One row of the table: the units waiting in the input, the settings they are decoded under, and
// what decode_key must report. Values are positional, so a row that sets the backspace byte has to
// spell out more as well, even at its default.
struct Case {
  const char* what;
  std::vector<TermInput> input;
  Kind kind;
  // The high byte is the PC scan code and the low byte the character: a is 0x1E61 and A is 0x1E41,
  // one key with two characters. Keys without a character have low byte 0, as Up, 0x4800;
  // characters beyond ASCII have scan code 0, as e acute, 0x0082.
  PcKey key;
  // Units taken from the front of the input. An incomplete key uses 0, so its start stays for the
  // next attempt. A sequence that is cut off leaves the unit that ended it: ESC [ 1 CR uses 3, and
  // the CR remains to be decoded.
  std::size_t used;
  // Decides how a prefix is read: a lone ESC is kIncomplete with 0 used while this is set, and the
  // Esc key, 0x011B, with 1 used otherwise. A prefix that is already settled, such as ESC ESC,
  // gives its key even with this set.
  bool more = false;        // more input may still come
  int backspace = 0x7F;     // the terminfo kbs byte
};

class KeyDecoderTable : public testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, DecodesTheFrontKey) {
  const Case& c = GetParam();
  KeyDecoderConfig config;
  config.backspace_byte = c.backspace;
  // Codes that curses assigns at run time cannot be fixed in the decoder, so they reach it through
  // this map.
  config.extended = {{kExtendedCtrlLeft, key::kCtrlLeft}};
  DecodedKey d = decode_key(c.input, c.more, config);
  EXPECT_EQ(static_cast<int>(d.kind), static_cast<int>(c.kind)) << c.what;
  // Rows that expect no key carry kNone, and what d.key holds for those kinds is not checked.
  if (c.kind == Kind::kKey) {
    EXPECT_EQ(d.key, c.key) << c.what << std::hex << ": got " << d.key << ", want " << c.key;
  }
  // Checked for every kind: a dropped sequence must still be consumed, or its tail would be typed
  // as characters.
  EXPECT_EQ(d.used, c.used) << c.what;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const PcKey kNo = key::kNone;

// In the CSI rows with a modifier, the number after the semicolon is 1 plus bits: 1 Shift, 2 Alt,
// 4 Ctrl, 8 Meta. So 5 is Ctrl, 9 is Meta, taken as Alt, and 7 is Alt with Ctrl, where Alt wins.
// Curses function keys come in groups of twelve: 26 is 2 * 12 + 2, Ctrl+F2, and 49 is 4 * 12 + 1,
// Alt+F1. Some inputs appear twice, with and without more set; both rows are needed to pin down
// what happens when a sequence stops early.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderTable,
    testing::Values(
        // Control bytes and printable keys, with their scan codes.
        Case{"CR is Enter", bytes("\r"), Kind::kKey, 0x1C0D, 1},
        Case{"Ctrl+J is Ctrl+Enter", bytes("\n"), Kind::kKey, 0x1C0A, 1},
        Case{"Tab", bytes("\t"), Kind::kKey, 0x0F09, 1},
        Case{"Ctrl+C byte", bytes("\x03"), Kind::kKey, 0x2E03, 1},
        Case{"Ctrl+S byte", bytes("\x13"), Kind::kKey, 0x1F13, 1},
        Case{"letter", bytes("a"), Kind::kKey, 0x1E61, 1},
        Case{"capital", bytes("A"), Kind::kKey, 0x1E41, 1},
        Case{"digit", bytes("1"), Kind::kKey, 0x0231, 1},
        Case{"space", bytes(" "), Kind::kKey, 0x3920, 1},
        Case{"Ctrl+@ is not Ctrl+Break", bytes(std::string_view("\0", 1)), Kind::kKey, 0x0300, 1},
        Case{"Ctrl+backslash", bytes("\x1c"), Kind::kKey, 0x2B1C, 1},
        Case{"Ctrl+]", bytes("\x1d"), Kind::kKey, 0x1B1D, 1},
        // Backspace: the kbs byte, and the other one is Ctrl+Backspace.
        Case{"DEL when kbs is DEL", bytes("\x7f"), Kind::kKey, 0x0E08, 1},
        Case{"BS when kbs is DEL", bytes("\b"), Kind::kKey, 0x0E7F, 1},
        Case{"BS when kbs is BS", bytes("\b"), Kind::kKey, 0x0E08, 1, false, 0x08},
        Case{"DEL when kbs is BS", bytes("\x7f"), Kind::kKey, 0x0E7F, 1, false, 0x08},
        Case{"KEY_BACKSPACE", keycode(KEY_BACKSPACE), Kind::kKey, 0x0E08, 1},
        // Characters beyond ASCII type their code-page-437 byte.
        Case{"e acute", {term_char(0xE9)}, Kind::kKey, 0x0082, 1},
        Case{"light shade", {term_char(0x2591)}, Kind::kKey, 0x00B0, 1},
        Case{"smiley has no key", {term_char(0x263A)}, Kind::kIgnored, kNo, 1},
        Case{"not in the code page", {term_char(0x4E00)}, Kind::kIgnored, kNo, 1},
        // ESC alone, and Alt as an ESC prefix.
        Case{"ESC may start a sequence", bytes("\x1b"), Kind::kIncomplete, kNo, 0, true},
        Case{"ESC alone", bytes("\x1b"), Kind::kKey, 0x011B, 1},
        Case{"ESC ESC", bytes("\x1b\x1b"), Kind::kKey, 0x011B, 1, true},
        Case{"Alt+x", bytes("\x1bx"), Kind::kKey, 0x2D00, 2, true},
        Case{"Alt+X", bytes("\x1bX"), Kind::kKey, 0x2D00, 2},
        Case{"Alt+1", bytes("\x1b" "1"), Kind::kKey, 0x7800, 2},
        Case{"Alt+0", bytes("\x1b" "0"), Kind::kKey, 0x8100, 2},
        Case{"Alt+=", bytes("\x1b="), Kind::kKey, 0x8300, 2},
        Case{"Alt+; has no code", bytes("\x1b;"), Kind::kIgnored, kNo, 2},
        Case{"Alt+F1 as ESC F1", {term_char(0x1B), term_key(KEY_F(1))}, Kind::kKey, 0x6800, 2},
        Case{"Alt+Left is dropped", {term_char(0x1B), term_key(KEY_LEFT)}, Kind::kIgnored, kNo, 2},
        Case{"ESC O waits", bytes("\x1bO"), Kind::kIncomplete, kNo, 0, true},
        Case{"ESC O then nothing is Alt+O", bytes("\x1bO"), Kind::kKey, 0x1800, 2},
        Case{"ESC O z is Alt+O then z", bytes("\x1bOz"), Kind::kKey, 0x1800, 2},
        Case{"ESC [ then nothing", bytes("\x1b["), Kind::kIgnored, kNo, 2},
        // CSI sequences of keys that terminfo does not name.
        Case{"Up", bytes("\x1b[A"), Kind::kKey, 0x4800, 3},
        Case{"Ctrl+Left", bytes("\x1b[1;5D"), Kind::kKey, 0x7300, 6},
        Case{"Ctrl+Right", bytes("\x1b[1;5C"), Kind::kKey, 0x7400, 6},
        Case{"Ctrl+Home", bytes("\x1b[1;5H"), Kind::kKey, 0x7700, 6},
        Case{"Ctrl+End", bytes("\x1b[1;5F"), Kind::kKey, 0x7500, 6},
        Case{"Ctrl+PgUp", bytes("\x1b[5;5~"), Kind::kKey, 0x8400, 6},
        Case{"Ctrl+PgDn", bytes("\x1b[6;5~"), Kind::kKey, 0x7600, 6},
        Case{"Shift+Up is the keypad's 8", bytes("\x1b[1;2A"), Kind::kKey, 0x4838, 6},
        Case{"Shift+Down is the keypad's 2", bytes("\x1b[1;2B"), Kind::kKey, 0x5032, 6},
        Case{"Ctrl+Up has no code", bytes("\x1b[1;5A"), Kind::kIgnored, kNo, 6},
        Case{"Alt+Home has no code", bytes("\x1b[1;3H"), Kind::kIgnored, kNo, 6},
        Case{"Home tilde", bytes("\x1b[1~"), Kind::kKey, 0x4700, 4},
        Case{"End tilde", bytes("\x1b[4~"), Kind::kKey, 0x4F00, 4},
        Case{"Ins", bytes("\x1b[2~"), Kind::kKey, 0x5200, 4},
        Case{"Del", bytes("\x1b[3~"), Kind::kKey, 0x5300, 4},
        Case{"Shift+Tab", bytes("\x1b[Z"), Kind::kKey, 0x0F00, 3},
        Case{"F1 tilde", bytes("\x1b[11~"), Kind::kKey, 0x3B00, 5},
        Case{"F6 tilde", bytes("\x1b[17~"), Kind::kKey, 0x4000, 5},
        Case{"F10 tilde", bytes("\x1b[21~"), Kind::kKey, 0x4400, 5},
        Case{"F11 is dropped", bytes("\x1b[23~"), Kind::kIgnored, kNo, 5},
        Case{"F12 toggles Scroll Lock", bytes("\x1b[24~"), Kind::kScrollLock, kNo, 5},
        Case{"Shift+F12 is dropped", bytes("\x1b[24;2~"), Kind::kIgnored, kNo, 7},
        Case{"Alt+F1", bytes("\x1b[1;3P"), Kind::kKey, 0x6800, 6},
        Case{"Meta+F2 is Alt+F2", bytes("\x1b[1;9Q"), Kind::kKey, 0x6900, 6},
        Case{"Ctrl+F5", bytes("\x1b[15;5~"), Kind::kKey, 0x6200, 7},
        Case{"Shift+F6", bytes("\x1b[17;2~"), Kind::kKey, 0x5900, 7},
        Case{"Alt over Ctrl", bytes("\x1b[1;7P"), Kind::kKey, 0x6800, 6},
        Case{"Linux console F1", bytes("\x1b[[A"), Kind::kKey, 0x3B00, 4},
        Case{"rxvt Ctrl+Home", bytes("\x1b[7^"), Kind::kKey, 0x7700, 4},
        Case{"mouse report is no key", bytes("\x1b[<0;10;5M"), Kind::kIgnored, kNo, 10},
        Case{"unfinished CSI waits", bytes("\x1b[1;5"), Kind::kIncomplete, kNo, 0, true},
        Case{"unfinished CSI is dropped", bytes("\x1b[1;5"), Kind::kIgnored, kNo, 5},
        Case{"what follows is left", bytes("\x1b[1;5Dx"), Kind::kKey, 0x7300, 6, true},
        Case{"a control byte cuts a CSI off", bytes("\x1b[1\r"), Kind::kIgnored, kNo, 3, true},
        Case{"a key code cuts a CSI off", {term_char(0x1B), term_char('['), term_key(KEY_UP)}, Kind::kIgnored, kNo, 2,
             true},
        // SS3 sequences.
        Case{"SS3 F1", bytes("\x1bOP"), Kind::kKey, 0x3B00, 3},
        Case{"SS3 F4", bytes("\x1bOS"), Kind::kKey, 0x3E00, 3},
        Case{"SS3 Up", bytes("\x1bOA"), Kind::kKey, 0x4800, 3},
        Case{"SS3 Home", bytes("\x1bOH"), Kind::kKey, 0x4700, 3},
        Case{"SS3 Ctrl+Left", bytes("\x1bO5D"), Kind::kKey, 0x7300, 4},
        Case{"rxvt Ctrl+Left", bytes("\x1bOd"), Kind::kKey, 0x7300, 3},
        Case{"keypad Enter", bytes("\x1bOM"), Kind::kKey, 0x1C0D, 3},
        Case{"keypad 1", bytes("\x1bOq"), Kind::kKey, 0x4F31, 3},
        // Curses key codes.
        Case{"KEY_ENTER", keycode(KEY_ENTER), Kind::kKey, 0x1C0D, 1},
        Case{"KEY_BTAB", keycode(KEY_BTAB), Kind::kKey, 0x0F00, 1},
        Case{"KEY_UP", keycode(KEY_UP), Kind::kKey, 0x4800, 1},
        Case{"KEY_DOWN", keycode(KEY_DOWN), Kind::kKey, 0x5000, 1},
        Case{"KEY_LEFT", keycode(KEY_LEFT), Kind::kKey, 0x4B00, 1},
        Case{"KEY_RIGHT", keycode(KEY_RIGHT), Kind::kKey, 0x4D00, 1},
        Case{"KEY_HOME", keycode(KEY_HOME), Kind::kKey, 0x4700, 1},
        Case{"KEY_END", keycode(KEY_END), Kind::kKey, 0x4F00, 1},
        Case{"KEY_PPAGE", keycode(KEY_PPAGE), Kind::kKey, 0x4900, 1},
        Case{"KEY_NPAGE", keycode(KEY_NPAGE), Kind::kKey, 0x5100, 1},
        Case{"KEY_IC", keycode(KEY_IC), Kind::kKey, 0x5200, 1},
        Case{"KEY_DC", keycode(KEY_DC), Kind::kKey, 0x5300, 1},
        Case{"KEY_SLEFT is Left", keycode(KEY_SLEFT), Kind::kKey, 0x4B00, 1},
        Case{"F1", keycode(KEY_F(1)), Kind::kKey, 0x3B00, 1},
        Case{"F10", keycode(KEY_F(10)), Kind::kKey, 0x4400, 1},
        Case{"F11", keycode(KEY_F(11)), Kind::kIgnored, kNo, 1},
        Case{"F12", keycode(KEY_F(12)), Kind::kScrollLock, kNo, 1},
        Case{"kf13 is Shift+F1", keycode(KEY_F(13)), Kind::kKey, 0x5400, 1},
        Case{"kf26 is Ctrl+F2", keycode(KEY_F(26)), Kind::kKey, 0x5F00, 1},
        Case{"kf49 is Alt+F1", keycode(KEY_F(49)), Kind::kKey, 0x6800, 1},
        Case{"kf58 is Alt+F10", keycode(KEY_F(58)), Kind::kKey, 0x7100, 1},
        Case{"kf59 (Alt+F11)", keycode(KEY_F(59)), Kind::kIgnored, kNo, 1},
        Case{"extended cap code", keycode(kExtendedCtrlLeft), Kind::kKey, 0x7300, 1},
        Case{"unknown code", keycode(kExtendedCtrlLeft + 1), Kind::kIgnored, kNo, 1},
        Case{"KEY_RESIZE is no key", keycode(KEY_RESIZE), Kind::kIgnored, kNo, 1}));

}  // namespace
}  // namespace qta
