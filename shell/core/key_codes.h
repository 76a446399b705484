// Named key codes as the key reader hands them out: the ASCII code for an
// ordinary key, 256 x the scan code for an extended key (F1 = 3B00h). The
// BIOS form of a key (scan code and character together) is platform/pc_keys.h.
#pragma once

namespace qta::key_code {

// Ordinary keys.
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kCtrlEnter = 10;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kSpace = 32;

// Extended keys.
constexpr int kShiftTab = 0x0F00;
constexpr int kF1 = 0x3B00;  // F1..F10 = 3B00h..4400h
constexpr int kF7 = 0x4100;
constexpr int kF8 = 0x4200;
constexpr int kF9 = 0x4300;
constexpr int kF10 = 0x4400;
constexpr int kHome = 0x4700;
constexpr int kUp = 0x4800;
constexpr int kPgUp = 0x4900;
constexpr int kLeft = 0x4B00;
constexpr int kRight = 0x4D00;
constexpr int kEnd = 0x4F00;
constexpr int kDown = 0x5000;
constexpr int kPgDn = 0x5100;
constexpr int kIns = 0x5200;
constexpr int kDel = 0x5300;
constexpr int kAltF1 = 0x6800;  // Alt+F1..F10 = 6800h..7100h
constexpr int kAltF10 = 0x7100;
constexpr int kCtrlLeft = 0x7300;
constexpr int kCtrlRight = 0x7400;
constexpr int kCtrlEnd = 0x7500;
constexpr int kCtrlPgDn = 0x7600;
constexpr int kCtrlHome = 0x7700;
constexpr int kCtrlPgUp = 0x8400;
// Ctrl+Enter as the line editor ends on it.
constexpr int kCtrlEnterWord = 0x0A00;

// The scan code of an extended key.
constexpr int scan_code(int key) { return key >> 8; }

}  // namespace qta::key_code

// The scan codes of extended keys, as the key reader's (kind, byte) form
// hands them out.
namespace qta::scan_key {

constexpr int kF1 = key_code::scan_code(key_code::kF1);
constexpr int kF7 = key_code::scan_code(key_code::kF7);
constexpr int kF8 = key_code::scan_code(key_code::kF8);
constexpr int kF9 = key_code::scan_code(key_code::kF9);
constexpr int kF10 = key_code::scan_code(key_code::kF10);
constexpr int kHome = key_code::scan_code(key_code::kHome);
constexpr int kUp = key_code::scan_code(key_code::kUp);
constexpr int kPgUp = key_code::scan_code(key_code::kPgUp);
constexpr int kLeft = key_code::scan_code(key_code::kLeft);
constexpr int kRight = key_code::scan_code(key_code::kRight);
constexpr int kEnd = key_code::scan_code(key_code::kEnd);
constexpr int kDown = key_code::scan_code(key_code::kDown);
constexpr int kPgDn = key_code::scan_code(key_code::kPgDn);
constexpr int kIns = key_code::scan_code(key_code::kIns);
constexpr int kDel = key_code::scan_code(key_code::kDel);
constexpr int kCtrlLeft = key_code::scan_code(key_code::kCtrlLeft);
constexpr int kCtrlRight = key_code::scan_code(key_code::kCtrlRight);

}  // namespace qta::scan_key
