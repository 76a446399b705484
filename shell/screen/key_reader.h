// The one key source of every screen: keys from the keyboard or the mouse,
// keyboard macros recorded and played on unit 9, and the global hot keys.
//
// read_key hands out one byte per call: a character, or 0 and then the scan
// code of an extended key. Macro files hold exactly those bytes; a comment
// is "{", text, "}" and is skipped on playback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/pc_keys.h"

namespace qta {

constexpr int kMacroUnit = 9;
constexpr int kMaxCommentLength = 80;

void read_key(std::uint8_t& key);
// One key from the keyboard, or from the mouse when no key waits. 1 when a
// break key is handed out (only while a computation runs), else 0.
int read_raw_key(PcKey& key);
// read_key into last_key(); an extended key's scan code is read and dropped.
void wait_key();
// 0 with the character, 2 for Esc, 1 with the scan code of an extended key.
int read_key_code(std::uint8_t& key);
void show_two_line_text(int length, std::string_view text);
// Writes one byte at unit 9's position (not advanced); 1 = no file or failed.
int write_macro_byte(std::uint8_t byte);
// Reads the unit table's byte count from the unit's position and advances it.
int read_unit_bytes(std::span<std::byte> buffer, int unit);

// Macro file names: "qtaterm.mac" while recording, "qtaAlt" nn ".mac" saved.
std::string_view recording_file_name();
// nn = 01..10.
std::string saved_macro_file_name(int number, bool previous_version);

// Back to the initial state: no macro, fresh key, unit 9 closed (tests).
void reset_key_reader();

}  // namespace qta
