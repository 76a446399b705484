// What the stand-alone file viewers share around their pages: the console
// and colours at start, and the way they give up on a file.
#pragma once

#include <string_view>

namespace qta {

// Claims the console and takes the colours of the display it reports.
void prepare_viewer_screen();

// What a DOS error code means, for messages ("file not found", ...).
std::string_view dos_error_text(int code);

// Gives the terminal back, writes "program: text" on stderr and ends with 1.
[[noreturn]] void end_viewer_with_error(std::string_view program, std::string_view text);

// The screen cleared, then the end with 0 (after Esc).
[[noreturn]] void end_viewer();

}  // namespace qta
