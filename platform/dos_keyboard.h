// The BIOS keyboard service (INT 16h) over the console.
#pragma once

#include <cstdint>

#include "platform/pc_keys.h"

namespace qta {

// Waits for a key: scan code x 256 + character.
PcKey wait_keyboard_key();
// The next key without removing it, or FFFFh. Ctrl+Break peeks as 0, Ctrl+C as 2E03h.
PcKey peek_keyboard_key();
// Blocks until a key or a mouse event comes, or a signal; for a loop that
// peeks at keys and polls the mouse, so that it waits without spinning.
void wait_keyboard_input();
std::uint8_t get_shift_state();
// The byte masked with 1 shifted left by the bit number.
std::uint8_t test_bit(std::uint8_t byte, int bit);

}  // namespace qta
