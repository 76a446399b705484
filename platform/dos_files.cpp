// DOS handles over POSIX descriptors: a small table, handle = slot + 5.
//
// A handle may hold a read buffer: one block of the file at an offset that
// is a multiple of the block size, filled by one large read and serving the
// positioned reads that fall inside it. A block that ends short ends at the
// end of the file. A write, truncation or reservation through any handle of
// the same file, and a close, drop the block, so a read returns what the
// file holds now.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host_path.h"
#include "platform/io_error.h"

namespace qta {
namespace {

constexpr int kFirstHandle = 5;  // 0-4 are DOS's standard handles
constexpr int kMaxHandles = 40;

// One block of the file, held for positioned reads.
struct ReadBlock {
  std::uint32_t size = 0;          // block size; 0 = reads go straight to the file
  std::vector<std::byte> bytes;    // taken at the first read
  std::uint64_t start = 0;         // file offset of bytes[0], a multiple of size
  std::uint32_t held = 0;          // bytes read into the block; below size at the file's end
  bool filled = false;
  bool failed = false;             // the fill at `start` failed: read that block directly
};

struct OpenFile {
  int fd = -1;
  bool read_only = false;
  bool stream = false;   // the printer: positions are ignored
  FILE* pipe = nullptr;  // printer piped into a command
  std::string host;
  std::string name;            // as the program named it, for failure messages
  std::string replace_target;  // host file this one replaces once committed
  dev_t device = 0;      // identity of the file, so that a write through one
  ino_t inode = 0;       // handle drops the blocks of every handle on it
  ReadBlock block;
};

std::array<OpenFile, kMaxHandles>& table() {
  static std::array<OpenFile, kMaxHandles> t;
  return t;
}

HostWrite& host_write() {
  static HostWrite write = ::pwrite;
  return write;
}

CriticalErrorHook& critical_hook() {
  static CriticalErrorHook hook = nullptr;
  return hook;
}

// Inlined: every positioned read of a data pass goes through it.
[[gnu::always_inline]] inline OpenFile* lookup(DosHandle h) {
  const int i = h - kFirstHandle;
  if (i < 0 || i >= kMaxHandles) return nullptr;
  OpenFile& f = table()[static_cast<std::size_t>(i)];
  return f.fd < 0 ? nullptr : &f;
}

DosHandle store(const OpenFile& f) {
  for (int i = 0; i < kMaxHandles; ++i) {
    if (table()[i].fd < 0) {
      table()[i] = f;
      return static_cast<DosHandle>(i + kFirstHandle);
    }
  }
  return kClosedHandle;
}

void fail(std::int16_t code) { io_error_word() = code; }

// Asks the critical-error hook about a device error: true to retry.
bool retry_after_device_error(const std::string& host) {
  CriticalErrorHook hook = critical_hook();
  if (!hook) return false;
  (void)host;
  // Host paths carry no drive: report the default drive C (2).
  return hook(2, {}, 12) == 1;
}

DosHandle open_printer() {
  OpenFile f;
  f.stream = true;
  const char* env = std::getenv("QTA_PRINTER");
  std::string target = env && *env ? env : "qta.prn";
  if (target[0] == '|') {
    // The print command is the user's own setting: running it is the job.
    // A command that ends early must give a write error, not end us.
    std::signal(SIGPIPE, SIG_IGN);
    f.pipe = ::popen(target.c_str() + 1, "w");
    if (!f.pipe) {
      fail(dos_error_from_errno(errno));
      return kClosedHandle;
    }
    f.fd = ::fileno(f.pipe);
  } else {
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
    if (!env || !*env) flags |= O_NOFOLLOW;  // a fixed name in the current directory
    f.fd = ::open(target.c_str(), flags, 0666);
    if (f.fd < 0) {
      fail(dos_error_from_errno(errno));
      return kClosedHandle;
    }
  }
  f.host = target;
  DosHandle h = store(f);
  if (h == kClosedHandle) {
    if (f.pipe) ::pclose(f.pipe);
    else ::close(f.fd);
    fail(kDosTooManyFiles);
  }
  return h;
}

DosHandle open_mapped(std::string_view path, bool create, bool no_follow) {
  HostPath hp = host_path(path);
  if (hp.kind == HostPath::Kind::kInvalid) {
    fail(hp.error);
    return kClosedHandle;
  }
  if (hp.kind == HostPath::Kind::kPrinter) return open_printer();
  OpenFile f;
  f.host = hp.path;
  f.name = std::string(path);
  if (create) clear_write_failures();
  for (;;) {
    if (create) {
      f.fd = ::open(hp.path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | (no_follow ? O_NOFOLLOW : 0), 0666);
    } else {
      f.fd = ::open(hp.path.c_str(), O_RDWR | O_CLOEXEC);
      if (f.fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        f.fd = ::open(hp.path.c_str(), O_RDONLY | O_CLOEXEC);
        f.read_only = f.fd >= 0;
      }
    }
    if (f.fd >= 0) break;
    if (errno == EINTR) continue;
    if (errno == EIO && retry_after_device_error(hp.path)) continue;
    if (create) note_write_failure(path, errno);
    fail(dos_error_from_errno(errno, hp.parent_missing));
    return kClosedHandle;
  }
  if (f.fd >= 0) {
    struct stat st;
    if (::fstat(f.fd, &st) == 0) {
      if (S_ISDIR(st.st_mode)) {
        ::close(f.fd);
        fail(kDosAccessDenied);
        return kClosedHandle;
      }
      f.device = st.st_dev;
      f.inode = st.st_ino;
    }
  }
  DosHandle h = store(f);
  if (h == kClosedHandle) {
    ::close(f.fd);
    fail(kDosTooManyFiles);
  }
  return h;
}

}  // namespace

void set_critical_error_hook(CriticalErrorHook hook) { critical_hook() = hook; }
void set_host_write(HostWrite write) { host_write() = write ? write : ::pwrite; }

DosHandle open_file_rw(std::string_view path) { return open_mapped(path, false, false); }
DosHandle create_file(std::string_view path, bool no_follow) { return open_mapped(path, true, no_follow); }

void delete_file(std::string_view path) {
  HostPath hp = host_path(path);
  if (hp.kind != HostPath::Kind::kFile) {
    fail(hp.kind == HostPath::Kind::kInvalid ? hp.error : kDosAccessDenied);
    return;
  }
  struct stat st;
  if (::lstat(hp.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    fail(kDosAccessDenied);
    return;
  }
  if (::unlink(hp.path.c_str()) != 0) fail(dos_error_from_errno(errno, hp.parent_missing));
}

void rename_file(std::string_view old_path, std::string_view new_path) {
  HostPath from = host_path(old_path);
  HostPath to = host_path(new_path);
  if (from.kind != HostPath::Kind::kFile || to.kind != HostPath::Kind::kFile) {
    fail(from.kind == HostPath::Kind::kInvalid ? from.error
         : to.kind == HostPath::Kind::kInvalid ? to.error
                                               : kDosAccessDenied);
    return;
  }
  struct stat st;
  if (::lstat(from.path.c_str(), &st) != 0) {
    fail(dos_error_from_errno(errno, from.parent_missing));
    return;
  }
  // DOS refuses an existing target; link plus unlink never replaces one.
  if (::link(from.path.c_str(), to.path.c_str()) == 0) {
    ::unlink(from.path.c_str());
    return;
  }
  int err = errno;
  if (err == EEXIST) {
    fail(kDosAccessDenied);
    return;
  }
  if (err == EPERM || err == EXDEV || err == EMLINK || err == ENOTSUP) {
    // No hard links here (a directory, another file system): the target is
    // known not to exist, so a plain rename keeps the DOS meaning.
    if (::lstat(to.path.c_str(), &st) == 0) {
      fail(kDosAccessDenied);
      return;
    }
    if (::rename(from.path.c_str(), to.path.c_str()) == 0) return;
    err = errno;
  }
  fail(dos_error_from_errno(err, to.parent_missing));
}

namespace {

// The file a chain of symbolic links ends at (the path itself when it is no
// link); a link that leads nowhere ends at the name it gives.
std::string link_target(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::array<char, 4096> text{};
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size() - 1);
    if (n <= 0) return path;
    std::string to(text.data(), static_cast<std::size_t>(n));
    const std::size_t slash = path.find_last_of('/');
    if (to[0] != '/' && slash != std::string::npos) to = path.substr(0, slash + 1) + to;
    path = std::move(to);
  }
  return path;
}

}  // namespace

DosHandle create_replacement_file(std::string_view path) {
  HostPath hp = host_path(path);
  if (hp.kind != HostPath::Kind::kFile) return open_mapped(path, true, false);
  clear_write_failures();
  OpenFile f;
  f.name = std::string(path);
  f.replace_target = link_target(hp.path);
  f.host = f.replace_target + ".$$$";
  struct stat st;
  if (::stat(f.replace_target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    note_write_failure(path, EISDIR);
    fail(kDosAccessDenied);
    return kClosedHandle;
  }
  // A temporary file a killed run left goes; whatever stands under its name
  // is removed, never followed.
  if (::lstat(f.host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(f.host.c_str());
  do {
    f.fd = ::open(f.host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (f.fd < 0 && errno == EINTR);
  if (f.fd < 0) {
    note_write_failure(path, errno);
    fail(dos_error_from_errno(errno, hp.parent_missing));
    return kClosedHandle;
  }
  // The new file keeps the permissions of the one it replaces.
  if (::stat(f.replace_target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(f.fd, st.st_mode & 07777);
  if (::fstat(f.fd, &st) == 0) {
    f.device = st.st_dev;
    f.inode = st.st_ino;
  }
  DosHandle h = store(f);
  if (h == kClosedHandle) {
    ::close(f.fd);
    ::unlink(f.host.c_str());
    fail(kDosTooManyFiles);
  }
  return h;
}

int commit_replacement_file(DosHandle handle) {
  OpenFile* f = lookup(handle);
  if (!f) {
    fail(kDosInvalidHandle);
    return -1;
  }
  if (f->replace_target.empty()) {
    close_file(handle);
    return 0;
  }
  // On disk before it is named: a crash then leaves the old file or the new.
  int err = ::fsync(f->fd) == 0 || errno == EINVAL ? 0 : errno;
  if (::close(f->fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err == 0 && ::rename(f->host.c_str(), f->replace_target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(f->host.c_str());
    note_write_failure(f->name, err);
  }
  *f = OpenFile{};
  if (err == 0) return 0;
  fail(err == ENOSPC ? kDosWriteFault : dos_error_from_errno(err));
  return -1;
}

void close_file(DosHandle handle) {
  OpenFile* f = lookup(handle);
  if (!f) {
    fail(kDosInvalidHandle);
    return;
  }
  if (f->pipe) ::pclose(f->pipe);
  else ::close(f->fd);
  // A replacement closed without being put in place was not written whole.
  if (!f->replace_target.empty()) ::unlink(f->host.c_str());
  *f = OpenFile{};
}

void close_all_files() {
  for (int i = 0; i < kMaxHandles; ++i)
    if (table()[i].fd >= 0) close_file(static_cast<DosHandle>(i + kFirstHandle));
}

namespace {

// The positioned read itself: EINTR is retried, a device error goes to the
// critical-error hook.
std::int32_t read_direct(OpenFile& f, std::uint64_t position, std::span<std::byte> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    ssize_t n = ::pread(f.fd, buffer.data() + done, buffer.size() - done, static_cast<off_t>(position + done));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EIO && retry_after_device_error(f.host)) continue;
      fail(errno == EIO ? kDosReadFault : dos_error_from_errno(errno));
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int32_t>(done);
}

// Reads the block that holds `position`; false when the read fails (the
// block is then marked so that its reads go straight to the file, where
// each one meets its own error as it would without a block).
bool fill_block(OpenFile& f, std::uint64_t position) {
  ReadBlock& b = f.block;
  b.start = position / b.size * b.size;
  b.held = 0;
  b.filled = false;
  b.failed = false;
  // A block past the file's end holds nothing: a small file (a header, a
  // settings file) takes no more memory than its bytes.
  std::uint64_t room = b.size;
  struct stat st;
  if (::fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const auto size = static_cast<std::uint64_t>(st.st_size);
    room = std::min<std::uint64_t>(room, size > b.start ? size - b.start : 0);
  }
  if (b.bytes.size() < room) b.bytes.resize(room);
  while (b.held < room) {
    ssize_t n = ::pread(f.fd, b.bytes.data() + b.held, room - b.held, static_cast<off_t>(b.start + b.held));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      b.failed = true;
      return false;
    }
    b.held += static_cast<std::uint32_t>(n);
  }
  b.filled = true;
  return true;
}

// Drops the held blocks of every handle on the file of `f`.
void drop_blocks_of_file(const OpenFile& f) {
  for (OpenFile& other : table()) {
    if (other.fd >= 0 && other.device == f.device && other.inode == f.inode) {
      other.block.filled = false;
      other.block.failed = false;
    }
  }
}

}  // namespace

std::int32_t read_file_at(DosHandle handle, std::uint32_t position, std::span<std::byte> buffer) {
  OpenFile* f = lookup(handle);
  if (!f) {
    fail(kDosInvalidHandle);
    return -1;
  }
  if (f->stream) {
    fail(kDosAccessDenied);
    return -1;
  }
  ReadBlock& b = f->block;
  // A read as large as a block gains nothing from one.
  if (b.size == 0 || buffer.size() >= b.size) return read_direct(*f, position, buffer);
  if (b.filled && position >= b.start && position + buffer.size() <= b.start + b.held) {
    std::copy_n(b.bytes.data() + (position - b.start), buffer.size(), buffer.data());
    return static_cast<std::int32_t>(buffer.size());
  }
  std::size_t done = 0;
  while (done < buffer.size()) {
    const std::uint64_t at = std::uint64_t{position} + done;
    if (!b.filled || at < b.start || at >= b.start + b.size) {
      const bool failed_before = b.failed && at >= b.start && at < b.start + b.size;
      if (failed_before || !fill_block(*f, at)) {
        const std::int32_t n = read_direct(*f, at, buffer.subspan(done));
        return n < 0 ? n : static_cast<std::int32_t>(done) + n;
      }
    }
    const std::uint64_t offset = at - b.start;
    if (offset >= b.held) break;  // the file ends inside this block
    const std::size_t n = std::min<std::size_t>(buffer.size() - done, b.held - offset);
    std::copy_n(b.bytes.data() + offset, n, buffer.data() + done);
    done += n;
    if (b.held < b.size && done < buffer.size()) break;
  }
  return static_cast<std::int32_t>(done);
}

void set_read_buffer(DosHandle handle, std::uint32_t bytes) {
  OpenFile* f = lookup(handle);
  if (!f || f->stream) return;
  f->block = ReadBlock{};
  f->block.size = bytes;
}

void drop_read_buffers() {
  for (OpenFile& f : table()) {
    f.block.filled = false;
    f.block.failed = false;
  }
}

std::int32_t write_file_at(DosHandle handle, std::uint32_t position, std::span<const std::byte> buffer) {
  OpenFile* f = lookup(handle);
  if (!f) {
    fail(kDosInvalidHandle);
    return -1;
  }
  if (f->read_only) {
    note_write_failure(f->name, EACCES);
    fail(kDosAccessDenied);
    return -1;
  }
  if (!f->stream) drop_blocks_of_file(*f);
  if (buffer.empty()) {
    if (f->stream) return 0;
    // DOS: a write of 0 bytes sets the file's length to the position.
    if (::ftruncate(f->fd, static_cast<off_t>(position)) != 0) {
      note_write_failure(f->name, errno);
      fail(dos_error_from_errno(errno));
      return -1;
    }
    return 0;
  }
  std::size_t done = 0;
  while (done < buffer.size()) {
    ssize_t n = f->stream ? ::write(f->fd, buffer.data() + done, buffer.size() - done)
                          : host_write()(f->fd, buffer.data() + done, buffer.size() - done,
                                     static_cast<off_t>(position) + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == ENOSPC || errno == EFBIG) break;  // disk full: a short write
      if (errno == EIO && retry_after_device_error(f->host)) continue;
      note_write_failure(f->name, errno);
      fail(errno == EIO ? kDosWriteFault : dos_error_from_errno(errno));
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done < buffer.size()) note_write_failure(f->name, 0);
  if (f->pipe) std::fflush(f->pipe);
  return static_cast<std::int32_t>(done);
}

int reserve_file_bytes(DosHandle handle, std::uint32_t bytes) {
  OpenFile* f = lookup(handle);
  if (!f || f->stream) {
    fail(kDosInvalidHandle);
    return -1;
  }
  drop_blocks_of_file(*f);
  int rc = ::posix_fallocate(f->fd, 0, static_cast<off_t>(bytes));
  if (rc == EINVAL || rc == EOPNOTSUPP) {
    // No fallocate on this file system: a write at the end is the DOS way.
    std::byte b{0};
    rc = ::pwrite(f->fd, &b, 1, static_cast<off_t>(bytes) - 1) == 1 ? 0 : errno;
  }
  if (rc != 0) {
    note_write_failure(f->name, rc);
    fail(rc == ENOSPC ? kDosWriteFault : dos_error_from_errno(rc));
    return -1;
  }
  return 0;
}

std::int64_t file_size(DosHandle handle) {
  OpenFile* f = lookup(handle);
  struct stat st;
  if (!f || f->stream || ::fstat(f->fd, &st) != 0) return -1;
  return st.st_size;
}

int get_file_attributes(std::string_view path, std::uint16_t& attributes) {
  HostPath hp = host_path(path);
  if (hp.kind == HostPath::Kind::kInvalid) {
    fail(hp.error);
    return -1;
  }
  if (hp.kind != HostPath::Kind::kFile) {
    attributes = 0;
    return 0;
  }
  struct stat st;
  if (::stat(hp.path.c_str(), &st) != 0) {
    fail(dos_error_from_errno(errno, hp.parent_missing));
    return -1;
  }
  attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= kAttrDirectory;
  if (::access(hp.path.c_str(), W_OK) != 0) attributes |= kAttrReadOnly;
  auto slash = hp.path.find_last_of('/');
  std::string_view base = slash == std::string::npos ? std::string_view(hp.path)
                                                     : std::string_view(hp.path).substr(slash + 1);
  if (base.size() > 1 && base[0] == '.' && base != "..") attributes |= kAttrHidden;
  return 0;
}

bool is_printer_handle(DosHandle handle) {
  OpenFile* f = lookup(handle);
  return f && f->stream;
}

std::string_view handle_host_path(DosHandle handle) {
  OpenFile* f = lookup(handle);
  return f && !f->stream ? std::string_view(f->host) : std::string_view();
}

}  // namespace qta
