// Stand-ins for routines of panels and reports that are not built yet: the
// directory browser, the function-key utility panel, the macro list, the
// case-selection editor, and the screen forms of the case
// count and of the report header's date and time. Each one is replaced by
// the real routine when it lands, and its callers switch to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qta::stand_in {

// 0 not opened from a field, 1 a name was put into the field, 2 left
// without one (the stand-in lists nothing and reports 2 from a field).
int browse_directory();
void show_utility_panel();
void show_macro_list();
// The case-selection editor: 0 accepted, 1 abandoned (the stand-in shows
// " This option not available now ").
int edit_case_selection(int variables, std::span<const std::byte> names, bool display_only);

// The case count at the current screen position: 6 wide (7 above 99999),
// then "c *" (or "c*" when 7 wide).
void show_count(std::int32_t cases);
// The date and time of the report page header, 23 characters.
std::string report_date_time_text();

}  // namespace qta::stand_in
