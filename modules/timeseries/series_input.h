// The series input screen: the data file, variables X and Y and the
// longest missing run that is still replaced, then the load into the store.
#pragma once

#include <cstdint>
#include <string_view>

namespace qta {

// 0 a series of at least 3 values was loaded; 1 the user left the screen
// (or the case reader stopped on a break or a read error).
int enter_series();

// True when reports go to a printer or file in a style above BRIEF.
bool reports_on();

}  // namespace qta
