// Stand-ins for routines that are not built yet: the save-as dialog and the
// report header's date and time. Each one is replaced by the real routine
// when it lands, and its callers switch to it.
#pragma once

#include <cstdint>
#include <string>

namespace qta::stand_in {

// The save-as dialog for a file of the kind on the unit; 1 = not saved.
int save_file_as(int unit, int kind);

// The date and time of the report page header, 23 characters.
std::string report_date_time_text();

}  // namespace qta::stand_in
