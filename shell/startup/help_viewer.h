// The help viewer: the package's general help (six fixed pages of 24 lines
// of 82 bytes) and the running module's help (a text file cut into pages of
// at most 24 lines by marker lines beginning with "HELP").
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qta {

constexpr int kHelpPageLines = 24;
constexpr int kHelpLineBytes = 82;
constexpr int kHelpPageBytes = kHelpPageLines * kHelpLineBytes;
constexpr int kMaxHelpPages = 10;

struct HelpPageTable {
  std::int16_t count = 0;
  std::array<std::int32_t, kMaxHelpPages + 1> start{};  // start[p] for page p = 1..10
};
HelpPageTable& help_page_table();

// Program name of each module of the package ("QTA_" and the three-letter
// code), indexed by module number.
std::string module_program_name(int module);
// The running module's three-letter code ("NLN" for module 8).
std::string module_help_code();

// Runs until Escape; 0 asks for the general help, n > 0 page n of the
// module's help.
void help_viewer(std::int16_t& topic);
bool is_line_end(std::uint8_t byte);
// Where a help file is found: as named, beside the programs, then on PATH;
// "" when nowhere.
std::string find_help_file(const std::string& name);

}  // namespace qta
