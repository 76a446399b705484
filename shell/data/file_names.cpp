// File-name checks: the characters DOS accepts and the default extension.
#include "shell/data/file_names.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_find.h"
#include "platform/video_memory.h"
#include "shell/screen/input_context.h"
#include "shell/screen/messages.h"

namespace qta {

// Checks and completes DOS-style names held in blank-padded 40-character fields, and fills, titles
// and sorts file lists. The character check shifts a name left and hands back its used length and
// extension dot; completing a name and applying a default extension both build on these two
// results. The dot is 1-based, so used as an array index it already points at the first extension
// character. Names are changed in place, and one that is refused may still have lost its leading
// blanks.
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
    // Keeps three characters after the dot: "A.DATA" has its dot at 2, so blanks start at index 5
    // and "A.DAT" remains.
    std::fill(b.begin() + std::min(dot + 3, 40), b.end(), ' ');
  }
  return 0;
}

int check_file_name(FileName& name) {
  // A name typed past the end of its field is not the name that was typed.
  if (input_context().file_name_too_long) {
    // Cleared as it is reported, so one overlong entry is refused once and the next name is judged
    // on its own.
    input_context().file_name_too_long = false;
    constexpr std::string_view kTooLong = " File name longer than the 40 characters of its field";
    sound_beep();
    show_message_text(static_cast<int>(kTooLong.size()), kTooLong);
    return 1;
  }
  if (normalise_file_name(name) == 0) return 0;
  std::string text = " invalid file name: " + name.str();
  show_message_text(static_cast<int>(text.size()), text);
  return 1;
}

// Each separator forgets an earlier dot, so a dot in a directory name does not count. "C:\DATA"
// with length 7 gets its dot at 8 and position 9.
void find_extension_dot(FileName& name, int length, int& position) {
  const int end = std::min<int>(length, static_cast<int>(name.used_length()));
  int dot = 0;
  for (int i = 1; i <= end; ++i) {
    const char c = name.bytes[static_cast<std::size_t>(i - 1)];
    if (c == '\\' || c == '/' || c == ':') dot = 0;
    else if (c == '.') dot = i;
  }
  if (dot == 0) {
    // In a full field the dot replaces the 40th character and position becomes 41, one past the
    // field.
    dot = std::min(end + 1, 40);
    name.bytes[static_cast<std::size_t>(dot - 1)] = '.';
  }
  position = dot + 1;
}

void trimmed_name_length(const FileName& name, int& length) {
  length = std::max(1, static_cast<int>(name.used_length()) - 2);
}

void warn_file_unavailable(const FileName& name) {
  std::string text = "WARNING: file " + name.str() + " can no longer be accessed";
  show_message_text(static_cast<int>(text.size()), text);
}

void apply_default_extension(FileName& name, char letter) {
  int end = 0, dot = 0;
  FileName probe = name;
  // The verdict is not used, only the end and the dot; a blank name leaves the field as it was.
  check_name_characters(probe, end, dot);
  if (end == 0) return;
  name = probe;
  if (dot == 0) {
    if (end >= 40) return;
    name.bytes[static_cast<std::size_t>(end)] = '.';
    dot = end + 1;
  }
  const char ext[3] = {letter, ' ', ' '};
  // The two blanks wipe the rest of an older extension: "CASES.DAT" with letter S has its dot at
  // 6, so indexes 6 to 8 change and "CASES.S" remains.
  for (int k = 0; k < 3 && dot + k < 40; ++k) name.bytes[static_cast<std::size_t>(dot + k)] = ext[k];
  std::fill(name.bytes.begin() + std::min(dot + 3, 40), name.bytes.end(), ' ');
}

int list_matching_files(const FileName& pattern, std::uint16_t attribute, std::span<FileListEntry> list) {
  std::string text(pattern.trimmed());
  if (text.find_first_of("*?") == std::string::npos) {
    auto cut = text.find_last_of("\\/:");
    std::string name = cut == std::string::npos ? text : text.substr(cut + 1);
    std::string dir = cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
    auto dot = name.find('.');
    // Widens a plain name to its directory: "C:\D\A.QTA" becomes "C:\D\*.QTA", and a name without
    // a dot becomes "*.*".
    text = dir + (dot == std::string::npos ? std::string("*.*") : "*" + name.substr(dot, 4));
  }
  auto colon = text.find(':');
  if (colon != std::string::npos && colon > 0) {
    char& drive = text[colon - 1];
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
    if (drive < 'A' || drive > 'Z') return -1;
  }
  std::vector<FoundFile> found;
  // A search that reports failure gives the same 0 as an empty list.
  if (find_matching_files(text, attribute, found) != 0) return 0;
  int count = 0;
  for (const FoundFile& f : found) {
    // On -2 the list has already been filled to its end.
    if (static_cast<std::size_t>(count) >= list.size()) return -2;
    FileListEntry& e = list[static_cast<std::size_t>(count++)];
    // Clearing all 41 characters first keeps a NUL after even a 40-character name.
    e.fill('\0');
    std::string name = f.name;
    if (name.find('.') == std::string::npos && name.size() < 40) name += '.';
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 40), e.begin());
  }
  return count;
}

int show_path_title(std::string_view path, int row) {
  std::string title = " " + std::string(path) + " ";
  // A 10-character path starts at column 35 with its leading blank; long paths are held at column
  // 1.
  const int column = std::max(1, 40 - static_cast<int>(path.size()) / 2);
  set_output_position(row, column);
  put_text(static_cast<int>(std::min<std::size_t>(title.size(), 80)), title);
  auto cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? 1 : static_cast<int>(cut) + 2;
}

void sort_file_names(int count, std::span<FileListEntry> list) {
  if (count < 2) return;
  // floor(log2 n) passes; the last has a gap of 1.
  const int passes = static_cast<int>(std::log(static_cast<double>(count)) * 1.4426950 + 0.00001);
  // Ten entries take three passes, with gaps 5, 2 and 1. The small constant added above stops
  // rounding from losing the final pass when the count is a power of two.
  int gap = count / 2;
  for (int pass = 0; pass < passes && gap > 0; ++pass, gap /= 2) {
    // Entries move back in steps of the gap until they are in order; equal ones are not swapped.
    for (int i = gap; i < count; ++i)
      for (int j = i - gap; j >= 0 && list[static_cast<std::size_t>(j)] > list[static_cast<std::size_t>(j + gap)];
           j -= gap)
        std::swap(list[static_cast<std::size_t>(j)], list[static_cast<std::size_t>(j + gap)]);
  }
}

}  // namespace qta
