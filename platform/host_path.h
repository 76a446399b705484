// DOS-style file names onto host paths.
//
// A name is a blank-padded DOS text: an optional drive "X:" (mapped through
// QTA_DRIVES, default "C=/"), '\' or '/' as separators, components matched
// case-blind against what exists (an exact match first). "prn"/"lpt1".."lpt3"
// are the printer, "nul" is /dev/null; "con", "aux" and "comN" are refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qta {

struct HostPath {
  enum class Kind { kFile, kPrinter, kNull, kInvalid };
  Kind kind = Kind::kInvalid;
  std::string path;         // host path for kFile (and kNull)
  std::int16_t error = 0;   // DOS code for kInvalid
  bool parent_missing = false;  // a directory on the way does not exist
};

// Maps a DOS name. Existing components are found case-blind; a missing last
// component keeps the case as typed (so a new file is created as typed).
HostPath host_path(std::string_view dos_name);

// The host directory of drive letter `drive` (A..Z), or "" when unmapped.
std::string drive_root(char drive);
// Number of the highest mapped drive letter (A = 1), as DOS's logical drives.
int logical_drive_count();

// The current directory as a host path ("" when it cannot be read).
std::string current_directory();

// Makes a host directory the current one (command-line tools, whose file
// names would not fit the 40-character units otherwise); false on failure.
bool change_directory(const std::string& host_directory);

// Case-blind equality of two names (ASCII letters only, as DOS folds them).
bool same_name_case_blind(std::string_view a, std::string_view b);

// True when both host paths name one existing file (the same device and
// inode, whatever links or spellings lead there).
bool same_host_file(const std::string& a, const std::string& b);

}  // namespace qta
