// Colour presets over the colour settings (1 normal, 2 highlight, 3 prompt,
// 4 frame, 5 box, 6 input field).
#include "shell/screen/screen_colours.h"

#include "platform/video_memory.h"
#include "shell/core/shared_settings.h"

namespace qta {

// Turns numbers of the colour settings into attribute bytes and makes them current for direct
// output. Reversing exchanges the two halves of the byte and keeps the new blink bit clear: 1Eh
// gives 61h, so the intensity of the old foreground is lost. The presets look their colour up on
// each call, so a changed setting shows from the next preset call on.
std::uint8_t reverse_attribute(std::uint8_t attribute) {
  return static_cast<std::uint8_t>((attribute * 16) % 128 + attribute / 16);
}

std::uint8_t set_blink_bit(std::uint8_t attribute) { return static_cast<std::uint8_t>(attribute | 0x80); }

std::uint8_t colour_attribute(int k) { return colour_settings().colour(k); }
std::uint8_t inverse_colour_attribute(int k) { return reverse_attribute(colour_settings().colour(k)); }

void set_normal_colour() { set_text_attribute(colour_attribute(1)); }
void set_highlight_colour() { set_text_attribute(colour_attribute(2)); }
void set_prompt_colour() { set_text_attribute(colour_attribute(3)); }
void set_frame_colour() { set_text_attribute(colour_attribute(4)); }
void set_box_colour() { set_text_attribute(colour_attribute(5)); }
void set_input_field_colour() { set_text_attribute(colour_attribute(6)); }
void set_inverse_prompt_colour() { set_text_attribute(inverse_colour_attribute(3)); }
void set_inverse_box_colour() { set_text_attribute(inverse_colour_attribute(5)); }

}  // namespace qta
