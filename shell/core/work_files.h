// The work files of a program, removed at its exit.
#pragma once

#include <cstdint>

namespace qta {

// The shell's work-file flag word: set while work files may exist.
std::int16_t& work_file_flag_word();

// For units 2 and 4: an open unit is closed, and its file deleted when it is
// the unit's own work file ("~qta." and the unit's digit); any other file
// (a user's scores file) is only closed. Then the flag word is cleared.
void delete_work_files();

}  // namespace qta
