// The date and time as report headers and the screen's title line show them.
#pragma once

#include "platform/fixed_text.h"

namespace qta {

// "MM-DD-YY" and "HH:MM:SS" of the DOS clock; report option bit 0 blanks the
// date, bit 1 the time.
void format_date_time(FixedText<8>& date, FixedText<8>& time);

}  // namespace qta
