// Discarding type-ahead: waiting keystrokes and mouse events.
#pragma once

namespace qta {

void flush_keyboard();

}  // namespace qta
