// File-name checks: the characters DOS accepts and the default extension.
#include "shell/data/file_names.h"

#include <algorithm>

namespace qta {

int check_name_characters(FileName& name, int& end, int& dot) {
  auto& b = name.bytes;
  auto first = std::find_if(b.begin(), b.end(), [](char c) { return c != ' '; });
  std::rotate(b.begin(), first, b.end());
  std::fill(b.end() - (first - b.begin()), b.end(), ' ');
  end = static_cast<int>(name.used_length());
  dot = 0;
  if (end == 0) return 1;
  bool letter = false;
  for (int i = 1; i <= end; ++i) {
    char c = b[static_cast<std::size_t>(i - 1)];
    if (c == '~' || c == ' ' || c == '\0' || (c == ':' && i != 2)) return 1;
    if (static_cast<unsigned char>(c) > 64) letter = true;
    // Only the last component carries the extension: a dot in a directory
    // name is not one.
    if (c == '\\' || c == '/') dot = 0;
    if (c == '.') dot = (i > 1 && b[static_cast<std::size_t>(i - 2)] == '.') ? 0 : i;
  }
  if (dot > 0 && dot < end && (b[static_cast<std::size_t>(dot)] == '\\' || b[static_cast<std::size_t>(dot)] == '/'))
    dot = 0;
  return letter ? 0 : 1;
}

int normalise_file_name(FileName& name) {
  int end = 0, dot = 0;
  if (check_name_characters(name, end, dot) != 0) return 1;
  auto& b = name.bytes;
  if (dot == 0) {
    if (end < 36) std::copy_n(".QTA", 4, b.begin() + end);
  } else {
    std::fill(b.begin() + std::min(dot + 3, 40), b.end(), ' ');
  }
  return 0;
}

}  // namespace qta
