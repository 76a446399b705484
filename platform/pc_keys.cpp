// US scan-code set 1 for the printable keys, and the key names of scripts.
#include "platform/pc_keys.h"

#include <array>
#include <cctype>
#include <cstring>

namespace qta {
namespace {

// Scan code of each ASCII character 20h..7Eh (shifted characters share the
// scan code of their key).
std::uint8_t ascii_scan(char c) {
  // Each string is a run of keys with consecutive scan codes, and both tables use the same
  // columns. A scan code is the row's first code plus the column: 'e' and 'E' are column 2 of row
  // 1, so 10h + 2 = 12h.
  static const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  static const std::uint8_t first[] = {0x02, 0x10, 0x1E, 0x2B};
  if (c == ' ') return 0x39;
  for (int r = 0; r < 4; ++r) {
    // strchr also finds the terminating zero, so the test of c keeps a NUL character from matching
    // the end of a row.
    if (const char* p = std::strchr(rows[r], c); p && c) return static_cast<std::uint8_t>(first[r] + (p - rows[r]));
    if (const char* p = std::strchr(shifted[r], c); p && c)
      return static_cast<std::uint8_t>(first[r] + (p - shifted[r]));
  }
  return 0;
}

bool equal_blind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Function-key number 1..10 of "F<n>" after a prefix, else 0.
int function_number(std::string_view name) {
  if (name.size() < 2 || (name[0] != 'F' && name[0] != 'f')) return 0;
  int n = 0;
  for (char c : name.substr(1)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 10 ? n : 0;
}

}  // namespace

PcKey pc_key_for_char(std::uint8_t ch) {
  // These come before the ranges below because 08h, 09h, 0Ah and 0Dh also lie in 1..26 and would
  // otherwise become Ctrl+H, I, J and M.
  switch (ch) {
    case 0x0D: return key::kEnter;
    case 0x0A: return key::kCtrlEnter;
    case 0x1B: return key::kEscape;
    case 0x08: return key::kBackspace;
    case 0x7F: return key::kCtrlBackspace;
    case 0x09: return key::kTab;
    default: break;
  }
  // Scan code in the high byte, character in the low one: 'A' gives 1E41h.
  if (ch >= 0x20 && ch < 0x7F) return static_cast<PcKey>(ascii_scan(static_cast<char>(ch)) << 8 | ch);
  // Control bytes map back to their letter's key: 01h is Ctrl+A, 1E01h.
  if (ch >= 1 && ch <= 26) return static_cast<PcKey>(ascii_scan(static_cast<char>('a' + ch - 1)) << 8 | ch);
  // What is left, such as 00h, 1Ch and bytes from 80h up, has a zero scan code.
  return ch;
}

PcKey ctrl_key_for_char(char ch) {
  char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (c < 'a' || c > 'z') return key::kNone;
  // Ctrl+C gives 2E03h. Letters get no special cases here: 'h' gives 2308h, where
  // pc_key_for_char(8) gives the Backspace key.
  return static_cast<PcKey>(ascii_scan(c) << 8 | (c - 'a' + 1));
}

PcKey alt_key_for_char(char ch) {
  char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Alt keys carry a zero character byte, so the scan code alone tells them apart: Alt+A is 1E00h.
  if (c >= 'a' && c <= 'z') return static_cast<PcKey>(ascii_scan(c) << 8);
  // The digit row has codes of its own with Alt, not its normal scan codes: 7800h for '1' up to
  // 8000h for '9', then 8100h for '0'.
  if (c >= '1' && c <= '9') return static_cast<PcKey>((0x78 + (c - '1')) << 8);
  if (c == '0') return 0x8100;
  if (c == '-') return 0x8200;
  if (c == '=') return 0x8300;
  return key::kNone;
}

// Case is ignored throughout. A bare character such as "a" is not a name and gives nullopt.
std::optional<PcKey> pc_key_for_name(std::string_view name) {
  struct Named {
    const char* name;
    PcKey code;
  };
  static const Named named[] = {
      {"Enter", key::kEnter},         {"Esc", key::kEscape},          {"Tab", key::kTab},
      {"S-Tab", key::kShiftTab},      {"BS", key::kBackspace},        {"Up", key::kUp},
      {"Down", key::kDown},           {"Left", key::kLeft},           {"Right", key::kRight},
      {"Home", key::kHome},           {"End", key::kEnd},             {"PgUp", key::kPgUp},
      {"PgDn", key::kPgDn},           {"Ins", key::kIns},             {"Del", key::kDel},
      {"Ctrl-Break", key::kCtrlBreak}, {"Ctrl-Home", key::kCtrlHome}, {"Ctrl-End", key::kCtrlEnd},
      {"Ctrl-Left", key::kCtrlLeft},  {"Ctrl-Right", key::kCtrlRight}, {"Ctrl-Enter", key::kCtrlEnter},
      {"Ctrl-BS", key::kCtrlBackspace}, {"Ctrl-PgUp", key::kCtrlPgUp}, {"Ctrl-PgDn", key::kCtrlPgDn},
      {"Space", key::kSpace},
  };
  // The table goes first, because names like "Ctrl-Home" also match a prefix below and would be
  // rejected there.
  for (const Named& n : named)
    if (equal_blind(name, n.name)) return n.code;
  if (int f = function_number(name)) return function_key(f);
  auto prefixed = [&](std::string_view prefix) {
    // Something must follow the prefix, so "Alt-" alone is no key.
    return name.size() > prefix.size() && equal_blind(name.substr(0, prefix.size()), prefix);
  };
  if (prefixed("Alt-")) {
    std::string_view rest = name.substr(4);
    if (int f = function_number(rest)) return alt_function_key(f);
    if (rest.size() == 1 && alt_key_for_char(rest[0]) != key::kNone) return alt_key_for_char(rest[0]);
    return std::nullopt;
  }
  if (prefixed("Ctrl-")) {
    std::string_view rest = name.substr(5);
    // Function keys lie one scan code (100h) apart: "Ctrl-F3" is kCtrlF1 + 200h.
    if (int f = function_number(rest)) return static_cast<PcKey>(key::kCtrlF1 + (f - 1) * 0x100);
    if (rest.size() == 1 && ctrl_key_for_char(rest[0]) != key::kNone) return ctrl_key_for_char(rest[0]);
    return std::nullopt;
  }
  // Only function keys are built from this prefix; "S-Tab" has already been found in the table,
  // and other names fall through to nullopt.
  if (prefixed("S-")) {
    if (int f = function_number(name.substr(2))) return static_cast<PcKey>(key::kShiftF1 + (f - 1) * 0x100);
  }
  return std::nullopt;
}

}  // namespace qta
