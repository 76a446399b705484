// Stand-in for a routine that is not built yet: the save-as dialog. It is
// replaced by the real routine when that lands, and its caller switches to it.
#pragma once

namespace qta::stand_in {

// The save-as dialog for a file of the kind on the unit; 1 = not saved.
int save_file_as(int unit, int kind);

}  // namespace qta::stand_in
