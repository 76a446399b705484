// Expected report lines composed from their column layout, for tests of
// printed output.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

namespace qta::test {

// The line with each text at its 1-based column, trailing blanks cut.
inline std::string at_columns(std::initializer_list<std::pair<int, std::string>> texts) {
  std::string l(220, ' ');
  for (const auto& [column, text] : texts) l.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  l.erase(l.find_last_not_of(' ') + 1);
  return l;
}

// A rule of '+' at the columns and '-' between, up to the last column.
inline std::string rule(std::initializer_list<int> pluses) {
  const int last = *std::max_element(pluses.begin(), pluses.end());
  std::string l(static_cast<std::size_t>(last), '-');
  for (int c : pluses) l[static_cast<std::size_t>(c - 1)] = '+';
  return l;
}

}  // namespace qta::test
