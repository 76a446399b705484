// Stand-in for a routine that is not built yet: the case-selection editor.
// It is replaced by the real routine when that lands, and its caller
// switches to it.
#pragma once

#include <cstddef>
#include <span>

namespace qta::stand_in {

// The case-selection editor: 0 accepted, 1 abandoned (the stand-in shows
// " This option not available now ").
int edit_case_selection(int variables, std::span<const std::byte> names, bool display_only);

}  // namespace qta::stand_in
