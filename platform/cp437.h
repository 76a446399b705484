// Code page 437: the PC's character set, shown on Unicode terminals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qta {

// The glyph of a byte, including the pictures of 01h-1Fh and 7Fh; 00h is a blank.
char32_t cp437_to_unicode(std::uint8_t byte);
// The byte whose glyph is `code`, or -1 when code page 437 has none.
int unicode_to_cp437(char32_t code);
// A CP437 text as UTF-8.
std::string cp437_to_utf8(std::string_view text);
// A UTF-8 text as CP437 into out: false when it is not UTF-8, or holds a
// control character or a character that code page 437 does not have.
bool utf8_to_cp437(std::string_view text, std::string& out);
// One code point as UTF-8.
void append_utf8(std::string& out, char32_t code);

}  // namespace qta
