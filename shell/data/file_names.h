// Checking and completing DOS-style file names in 40-character fields.
#pragma once

#include "platform/fixed_text.h"

namespace qta {

using FileName = FixedText<40>;

// Removes leading blanks; 0 when the characters make a valid name. `end` is
// the used length; `dot` the 1-based position of the extension dot of the
// last component (0 when none).
int check_name_characters(FileName& name, int& end, int& dot);
// 0 = valid and completed (".QTA" added when there is no extension, the
// extension cut to three characters); 1 = invalid. No message.
int normalise_file_name(FileName& name);

}  // namespace qta
