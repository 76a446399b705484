// Checking and completing DOS-style file names in 40-character fields.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/fixed_text.h"

namespace qta {

using FileName = FixedText<40>;

// Removes leading blanks; 0 when the characters make a valid name. `end` is
// the used length; `dot` the 1-based position of the extension dot of the
// last component (0 when none).
int check_name_characters(FileName& name, int& end, int& dot);
// 0 = valid and completed (".QTA" added when there is no extension, the
// extension cut to three characters); 1 = invalid. No message.
int normalise_file_name(FileName& name);

// Normalises in place; when invalid shows " invalid file name: " and the
// name in the message box and returns 1, else 0.
int check_file_name(FileName& name);
// `position` is the 1-based place just after the extension dot of the last
// component; a dot is appended after the used part when there is none.
void find_extension_dot(FileName& name, int length, int& position);
// The used length minus 2, at least 1 (callers add 2 for display).
void trimmed_name_length(const FileName& name, int& length);
// "WARNING: file <name> can no longer be accessed" in the message box.
void warn_file_unavailable(const FileName& name);

// Puts the default extension letter over the three characters after the
// name's dot (a dot is appended when the last component has none).
void apply_default_extension(FileName& name, char letter);

// One entry of a file list: a name of up to 40 characters, NUL-padded (a
// name without a '.' gets one).
using FileListEntry = std::array<char, 41>;
// Lists the names matching a pattern (a name without '*' or '?' lists its
// directory's files of the same extension): the count, -1 for a drive letter
// outside A..Z, -2 when the list is full.
int list_matching_files(const FileName& pattern, std::uint16_t attribute, std::span<FileListEntry> list);
// Shows the path centred on the row (a blank on each side) and returns the
// 1-based position just after its last '/', ':' or '\\' (1 when none).
int show_path_title(std::string_view path, int row);
// Ascending Shell sort of the first `count` entries.
void sort_file_names(int count, std::span<FileListEntry> list);

}  // namespace qta
