// Colour presets: each makes one attribute of the colour settings the
// current one for direct output.
#pragma once

#include <cstdint>

namespace qta {

// Foreground and background exchanged; the new background keeps 0..7 (no blink).
std::uint8_t reverse_attribute(std::uint8_t attribute);
std::uint8_t set_blink_bit(std::uint8_t attribute);

void set_normal_colour();
void set_highlight_colour();
void set_prompt_colour();
void set_frame_colour();
void set_box_colour();
void set_input_field_colour();
void set_inverse_prompt_colour();
void set_inverse_box_colour();

// The attribute of colour k (1..8) and its inverse.
std::uint8_t colour_attribute(int k);
std::uint8_t inverse_colour_attribute(int k);

}  // namespace qta
