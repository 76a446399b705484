// The text form of a screen dump: the rows as UTF-8 text, then one line of
// attributes per row (two hex digits a cell), then the line
// "cursor <row> <column> <start line> <end line> <visible|hidden>", then "--".
#pragma once

#include <string>

namespace qta {

std::string format_screen_dump();

}  // namespace qta
