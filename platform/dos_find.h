// DOS find first / find next (INT 21h functions 4Eh and 4Fh) over host
// directories: names matched case-blind with the DOS wildcard rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qta {

struct FoundFile {
  std::string name;  // the name as the directory holds it
  std::uint16_t attributes = 0;
};

// DOS wildcard match: base and extension split at the last '.'; '*' matches
// the rest of its part, '?' one character or the end of its part. "*.*"
// matches every name, a bare "*" only names without an extension.
bool dos_wildcard_match(std::string_view pattern, std::string_view name);

// All entries of the pattern's directory that match its last component, in
// directory order sorted by name. Attribute 10h adds directories (with "."
// and ".."), 02h hidden names (those beginning with a dot). Names longer than
// 40 characters are left out. 0, or the DOS error (3 path not found).
int find_matching_files(std::string_view pattern, std::uint16_t attribute, std::vector<FoundFile>& found);

}  // namespace qta
