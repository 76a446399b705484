// Stand-ins for routines of panels and reports that are not built yet: the
// directory browser, the function-key utility panel, the macro list, the
// save-as dialog, and the screen forms of the case
// count and of the report header's date and time. Each one is replaced by
// the real routine when it lands, and its callers switch to it.
#pragma once

#include <cstdint>
#include <string>

namespace qta::stand_in {

// 0 not opened from a field, 1 a name was put into the field, 2 left
// without one (the stand-in lists nothing and reports 2 from a field).
int browse_directory();
void show_utility_panel();
void show_macro_list();
// The save-as dialog for a file of the kind on the unit; 1 = not saved.
int save_file_as(int unit, int kind);

// The date and time of the report page header, 23 characters.
std::string report_date_time_text();

}  // namespace qta::stand_in
