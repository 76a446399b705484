// Number texts of the diagrams module.
#include "modules/diagrams/diagram_texts.h"

#include <vector>

#include "shell/core/number_fields.h"

namespace qta {

// Turns numbers into padded text. real_text lends its width and decimals to the shell's shared
// format parameters for one call and then restores the old ones; integer_text lets a number longer
// than its width run over uncut.
std::string real_text(double value, int width, int decimals) {
  std::vector<char> text(static_cast<std::size_t>(width), ' ');
  TextFormatParams& p = text_format_params();
  const TextFormatParams saved = p;
  p = TextFormatParams{1, static_cast<std::int16_t>(width), static_cast<std::int16_t>(decimals)};
  format_real8_to_text(value, text);
  p = saved;
  return std::string(text.begin(), text.end());
}

std::string integer_text(long long value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

}  // namespace qta
