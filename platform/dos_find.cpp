// Directory search with DOS wildcards.
#include "platform/dos_find.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/dos_files.h"
#include "platform/host_path.h"
#include "platform/io_error.h"

namespace qta {
namespace {

// Lists the entries of one host directory that fit a DOS pattern. The search cuts the pattern into
// directory and mask, maps the directory through host_path, then reads it in a single pass,
// filtering first by attributes and then by mask. The matcher splits mask and name at the last dot
// and compares the two parts separately, folding case byte by byte. Results replace what the
// caller's vector held, and a failure goes to the shared DOS error word as well as the return
// value.
char up(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// One part (base or extension) against its pattern part.
bool part_match(std::string_view pattern, std::string_view text) {
  // Counts the text bytes used so far; without a '*' the pattern must use them all. "A?C?" matches
  // "abc" because the last '?' finds the text at its end and takes nothing, but "A?C" fails on "a"
  // since C has no byte left.
  std::size_t i = 0;
  for (char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (i < text.size()) ++i;
      continue;
    }
    if (i >= text.size() || up(p) != up(text[i])) return false;
    ++i;
  }
  return i == text.size();
}

void split(std::string_view s, std::string_view& base, std::string_view& ext) {
  auto dot = s.find_last_of('.');
  // The dots in "." and ".." are the name itself, so these stay whole. ".profile" does split, into
  // an empty base and the extension "profile".
  if (dot == std::string_view::npos || s == "." || s == "..") {
    base = s;
    ext = {};
  } else {
    base = s.substr(0, dot);
    ext = s.substr(dot + 1);
  }
}

}  // namespace

bool dos_wildcard_match(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  std::string_view pb, pe, nb, ne;
  split(pattern, pb, pe);
  split(name, nb, ne);
  return part_match(pb, nb) && part_match(pe, ne);
}

// A search that finds nothing still returns 0, with an empty list, so callers must look at the
// list as well as the result.
int find_matching_files(std::string_view pattern, std::uint16_t attribute, std::vector<FoundFile>& found) {
  found.clear();
  std::string_view text = pattern;
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  // The colon cuts too, so "C:*.TXT" gives the directory "C:" and the mask "*.TXT".
  auto cut = text.find_last_of("\\/:");
  std::string_view directory = cut == std::string_view::npos ? std::string_view() : text.substr(0, cut + 1);
  std::string_view mask = cut == std::string_view::npos ? text : text.substr(cut + 1);
  if (mask.empty()) mask = "*.*";

  std::string host_dir = ".";
  if (!directory.empty()) {
    std::string dir(directory);
    // "C:\DATA\" loses its last separator, while "C:\" and a lone "\" keep theirs; an emptied name
    // would make host_path report file not found.
    if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/') && dir[dir.size() - 2] != ':') dir.pop_back();
    HostPath hp = host_path(dir);
    if (hp.kind != HostPath::Kind::kFile) {
      io_error_word() = hp.kind == HostPath::Kind::kInvalid ? hp.error : kDosPathNotFound;
      return io_error_word();
    }
    host_dir = hp.path;
  }
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(host_dir.c_str()), ::closedir);
  if (!d) {
    io_error_word() = kDosPathNotFound;
    return kDosPathNotFound;
  }
  while (dirent* e = ::readdir(d.get())) {
    std::string name = e->d_name;
    if (name.size() > 40) continue;
    struct stat st;
    std::string full = host_dir + "/" + name;
    // stat follows links, so a link to a directory counts as one and a dangling link is skipped.
    if (::stat(full.c_str(), &st) != 0) continue;
    std::uint16_t attr = 0;
    if (S_ISDIR(st.st_mode)) attr |= kAttrDirectory;
    const bool dots = name == "." || name == "..";
    if (name[0] == '.' && !dots) attr |= kAttrHidden;
    if ((attr & kAttrDirectory) && !(attribute & kAttrDirectory)) continue;
    if ((attr & kAttrHidden) && !(attribute & kAttrHidden)) continue;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
    if (!dots && !dos_wildcard_match(mask, name)) continue;
    if (dots && !(attribute & kAttrDirectory)) continue;
    found.push_back({name, attr});
  }
  // readdir promises no order. This one is by bytes, so "B" comes before "a".
  std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
  return 0;
}

}  // namespace qta
