// PC key codes as the BIOS keyboard service gives them: scan code x 256 +
// character for ordinary keys, scan code x 256 for extended keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qta {

using PcKey = std::uint16_t;

namespace key {
constexpr PcKey kNone = 0xFFFF;  // no key waiting
constexpr PcKey kCtrlBreak = 0x0000;
constexpr PcKey kCtrlC = 0x2E03;
constexpr PcKey kEnter = 0x1C0D;
constexpr PcKey kCtrlEnter = 0x1C0A;
constexpr PcKey kEscape = 0x011B;
constexpr PcKey kBackspace = 0x0E08;
constexpr PcKey kCtrlBackspace = 0x0E7F;
constexpr PcKey kTab = 0x0F09;
constexpr PcKey kShiftTab = 0x0F00;
constexpr PcKey kSpace = 0x3920;
constexpr PcKey kF1 = 0x3B00;  // F1..F10 = 3B00h..4400h
constexpr PcKey kF10 = 0x4400;
constexpr PcKey kHome = 0x4700;
constexpr PcKey kUp = 0x4800;
constexpr PcKey kPgUp = 0x4900;
constexpr PcKey kLeft = 0x4B00;
constexpr PcKey kRight = 0x4D00;
constexpr PcKey kEnd = 0x4F00;
constexpr PcKey kDown = 0x5000;
constexpr PcKey kPgDn = 0x5100;
constexpr PcKey kIns = 0x5200;
constexpr PcKey kDel = 0x5300;
constexpr PcKey kShiftF1 = 0x5400;  // Shift+F1..F10 = 5400h..5D00h
constexpr PcKey kCtrlF1 = 0x5E00;   // Ctrl+F1..F10 = 5E00h..6700h
constexpr PcKey kAltF1 = 0x6800;    // Alt+F1..F10 = 6800h..7100h
constexpr PcKey kCtrlLeft = 0x7300;
constexpr PcKey kCtrlRight = 0x7400;
constexpr PcKey kCtrlEnd = 0x7500;
constexpr PcKey kCtrlPgDn = 0x7600;
constexpr PcKey kCtrlHome = 0x7700;
constexpr PcKey kCtrlPgUp = 0x8400;
}  // namespace key

constexpr PcKey function_key(int n) { return static_cast<PcKey>(key::kF1 + (n - 1) * 0x100); }
constexpr PcKey alt_function_key(int n) { return static_cast<PcKey>(key::kAltF1 + (n - 1) * 0x100); }

// Shift-state bit of Scroll Lock (the software one of the console).
constexpr std::uint8_t kScrollLockBit = 0x10;

// The key code of a typed character: its US scan code and the byte
// (scan code 0 for bytes without a key of their own).
PcKey pc_key_for_char(std::uint8_t ch);
// Ctrl+letter (letters a..z); kNone for other characters.
PcKey ctrl_key_for_char(char ch);
// Alt+letter, Alt+digit, Alt+'-' and Alt+'='; kNone for other characters.
PcKey alt_key_for_char(char ch);

// A key name as key scripts write it between angle brackets ("Enter",
// "F3", "Alt-x", "Ctrl-Home", ...); nullopt for an unknown name.
std::optional<PcKey> pc_key_for_name(std::string_view name);

}  // namespace qta
