// Decoding of terminal key input into PC key codes.
//
// The terminal back end reads units from the curses library: a character
// (a Unicode code point, control bytes included) or a curses key code
// (KEY_LEFT, KEY_F(n), the codes of extended terminfo caps, ...). The
// decoder turns the units at the front of the input into one PC key code
// as the BIOS keyboard service gives it (scan code x 256 + character), or
// into the software Scroll Lock toggle (F12), or into nothing (keys the
// BIOS service drops: F11, Alt with cursor keys, unknown sequences).
//
// ESC followed by a key is that key with Alt (terminals send Alt as an ESC
// prefix); ESC [ and ESC O start the CSI and SS3 sequences that terminals
// send for keys their terminfo entry lacks (ESC[1;5D for Ctrl+Left, ...).
// Modifier numbers in those sequences are 1 + (1 Shift, 2 Alt, 4 Ctrl).
// The decoder holds no state and needs no terminal.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/pc_keys.h"

namespace qta {

struct TermInput {
  enum class Kind : unsigned char { kChar, kKeyCode };
  Kind kind = Kind::kChar;
  int value = 0;
};

constexpr TermInput term_char(int code_point) { return {TermInput::Kind::kChar, code_point}; }
constexpr TermInput term_key(int key_code) { return {TermInput::Kind::kKeyCode, key_code}; }

struct DecodedKey {
  enum class Kind : unsigned char {
    kKey,         // `key` is the PC key
    kScrollLock,  // toggles the software Scroll Lock bit
    kIgnored,     // a key without a PC code: dropped
    kIncomplete,  // the front is the start of a sequence: wait for more
  };
  Kind kind = Kind::kIgnored;
  PcKey key = key::kNone;
  std::size_t used = 0;  // units taken from the front (0 when incomplete)
};

// A curses key code that the terminfo entry binds to an extended cap.
struct ExtendedKeyCode {
  int code = 0;
  PcKey key = key::kNone;
};

struct KeyDecoderConfig {
  // The byte that terminfo's kbs names: 7Fh on most terminals, else 08h.
  // That byte is Backspace; the other of 08h and 7Fh is Ctrl+Backspace.
  int backspace_byte = 0x7F;
  // Codes of the extended caps present in this terminal's entry.
  std::vector<ExtendedKeyCode> extended;
};

// An extended terminfo key cap (kLFT5, kHOM5, ...) and the PC key it stands
// for; caps whose key the BIOS drops are not listed.
struct ExtendedKeyCap {
  const char* name;
  PcKey key;
};
std::span<const ExtendedKeyCap> extended_key_caps();

// Decodes the key at the front of `input` (which must not be empty). With
// `more_may_come` false, nothing more belongs to it and the result is never
// kIncomplete.
DecodedKey decode_key(std::span<const TermInput> input, bool more_may_come, const KeyDecoderConfig& config);

}  // namespace qta
