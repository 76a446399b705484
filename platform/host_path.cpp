// Mapping of DOS names onto host paths: drives, separators, devices, case.
#include "platform/host_path.h"

#include <dirent.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/io_error.h"

namespace qta {
namespace {

// Turns a DOS name into a host path by looking at what the file system holds. host_path trims the
// text, settles device names before touching the disk, picks a starting directory from the drive
// letter or leading separator, then walks the components, replacing each with the entry that
// matches it case-blind. After a directory on the way is not found, the rest is appended as typed.
// Nothing is cached, so a later call sees changes on disk and in QTA_DRIVES.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string upper_text(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

// Base name of a device: the last component, without ':' and extension.
std::string device_base(std::string_view name) {
  // A device name counts in any directory and with any extension: "C:\OUT\prn.txt" gives "PRN",
  // "C:nul" loses its drive and gives "NUL", and "lpt1:" gives "LPT1".
  auto slash = name.find_last_of("\\/");
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (base.size() >= 2 && base[1] == ':' && slash == std::string_view::npos) base.remove_prefix(2);
  auto dot = base.find('.');
  if (dot != std::string_view::npos) base = base.substr(0, dot);
  if (!base.empty() && base.back() == ':') base.remove_suffix(1);
  return upper_text(base);
}

bool exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling link still counts as an existing name.
  return ::lstat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of `dir` that is `name` case-blind: exact first, else the first
// match in byte order; empty when there is none.
std::string find_case_blind(const std::string& dir, const std::string& name) {
  std::string probe = (dir.empty() ? std::string() : dir + "/") + name;
  if (exists(probe)) return name;
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  // A directory that cannot be read looks the same as one without a match; the caller then keeps
  // the typed spelling.
  if (!d) return {};
  std::vector<std::string> matches;
  while (dirent* e = ::readdir(d.get())) {
    if (same_name_case_blind(e->d_name, name)) matches.emplace_back(e->d_name);
  }
  if (matches.empty()) return {};
  // Taking the smallest name makes the choice independent of readdir order: for "readme", "README"
  // wins over "Readme".
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

bool same_name_case_blind(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

bool same_host_file(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  // Two equal paths to a missing file give false, since there is no inode to compare.
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string current_directory() {
  std::vector<char> buffer(4096);
  return ::getcwd(buffer.data(), buffer.size()) != nullptr ? std::string(buffer.data()) : std::string();
}

bool change_directory(const std::string& host_directory) {
  return ::chdir(host_directory.c_str()) == 0;
}

std::string drive_root(char drive) {
  drive = upper(drive);
  const char* env = std::getenv("QTA_DRIVES");
  std::string_view map = env ? env : "C=/";
  // The first entry for the letter wins and malformed entries are passed over. With
  // "A=/mnt/a;C=/", drive 'c' skips the first entry and returns "/"; an empty root such as "C="
  // also means "/".
  while (!map.empty()) {
    auto semi = map.find(';');
    std::string_view entry = map.substr(0, semi);
    if (entry.size() >= 2 && entry[1] == '=' && upper(entry[0]) == drive) {
      std::string root(entry.substr(2));
      if (root.empty()) root.assign(1, '/');
      return root;
    }
    if (semi == std::string_view::npos) break;
    map.remove_prefix(semi + 1);
  }
  return {};
}

int logical_drive_count() {
  int count = 0;
  // Gaps count: with only A and D mapped the result is 4.
  for (char d = 'A'; d <= 'Z'; ++d)
    if (!drive_root(d).empty()) count = d - 'A' + 1;
  return count;
}

HostPath host_path(std::string_view dos_name) {
  HostPath out;
  // Used length: what DOS would be handed.
  std::size_t n = dos_name.size();
  // The name ends at the first NUL, and blanks are trimmed only after that cut, so "A.TXT  "
  // followed by a NUL and leftover bytes gives "A.TXT".
  auto nul = dos_name.find('\0');
  if (nul != std::string_view::npos) n = nul;
  while (n > 0 && dos_name[n - 1] == ' ') --n;
  std::string_view name = dos_name.substr(0, n);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  if (name.empty()) {
    out.error = kDosFileNotFound;
    return out;
  }

  // Devices are tested before the drive is looked up, so "Q:PRN" is the printer even when Q is
  // unmapped.
  std::string dev = device_base(name);
  if (dev == "PRN" || dev == "LPT1" || dev == "LPT2" || dev == "LPT3") {
    out.kind = HostPath::Kind::kPrinter;
    return out;
  }
  if (dev == "NUL") {
    out.kind = HostPath::Kind::kNull;
    out.path = "/dev/null";
    return out;
  }
  if (dev == "CON" || dev == "AUX" ||
      (dev.size() == 4 && dev.compare(0, 3, "COM") == 0 && dev[3] >= '1' && dev[3] <= '9')) {
    out.error = kDosFileNotFound;
    return out;
  }

  std::string root;  // host prefix, "" = current directory
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    root = drive_root(name[0]);
    if (root.empty()) {
      out.error = kDosInvalidDrive;
      return out;
    }
    // Drives have no current directory of their own here: "C:DATA" and "C:\DATA" both start at the
    // drive's root.
    name.remove_prefix(2);
    while (!name.empty() && (name.front() == '\\' || name.front() == '/')) name.remove_prefix(1);
  } else if (!name.empty() && (name.front() == '\\' || name.front() == '/')) {
    // A rooted name without a drive lies on the default drive.
    root = drive_root('C');
    // Unlike a name with an explicit "C:", a rooted name does not fail when C is unmapped but
    // starts at the host root.
    if (root.empty()) root.assign(1, '/');
    while (!name.empty() && (name.front() == '\\' || name.front() == '/')) name.remove_prefix(1);
  }

  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);

  std::string path = root;
  // A mapped root such as "/mnt/a/" loses its last slash so that joining does not double it; "/"
  // itself must stay.
  if (!path.empty() && path.back() == '/' && path.size() > 1) path.pop_back();
  bool missing = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    // "." and ".." go into the path unchanged and are left for the host to resolve.
    std::string found = (p == "." || p == ".." || missing) ? std::string() : find_case_blind(path, p);
    std::string use = found.empty() ? p : found;
    // Only a component before the last sets this, as a missing last one may be a file about to be
    // created. With C=/ and an existing "/data", "C:\Data\new.txt" becomes "/data/new.txt" with no
    // parent missing.
    if (found.empty() && p != "." && p != ".." && i + 1 < parts.size()) missing = true;
    if (path.empty()) path = use;
    else if (path == "/") path += use;
    else path += "/" + use;
  }
  if (path.empty()) path = root.empty() ? "." : root;
  out.kind = HostPath::Kind::kFile;
  out.path = path;
  out.parent_missing = missing;
  // The walk matches names, not types, so the parent it found may be a plain file or a dangling
  // link; that also counts as missing.
  if (!missing && parts.size() > 1) {
    auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !is_directory(path.substr(0, slash))) out.parent_missing = true;
  }
  return out;
}

}  // namespace qta
