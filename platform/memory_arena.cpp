// The DOS memory arena: a memory file mapped once, with a table of blocks.
//
// Blocks are kept outside the arena (no in-band headers), keyed by their
// first paragraph; free runs are the gaps between them.
#include "platform/memory_arena.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/io_error.h"

namespace qta {
namespace {

constexpr std::size_t kDefaultKilobytes = 16384;

// Owns one mapping, its descriptor and the block table. It has no destructor, so copying it
// neither unmaps nor closes anything; only unmap() releases them.
struct Arena {
  std::byte* base = nullptr;
  std::size_t bytes = 0;
  int fd = -1;
  // Sorted by start, so one walk meets blocks and gaps in address order. Entries don't overlap,
  // because allocate_dos_block takes each new one from a gap.
  std::map<std::uint32_t, std::uint32_t> blocks;  // first paragraph -> paragraphs

  std::uint32_t total_paragraphs() const { return static_cast<std::uint32_t>(bytes / kParagraphBytes); }

  void map(std::size_t kilobytes) {
    unmap();
    // A request for 0 KB becomes 1 KB (64 paragraphs), since mmap refuses a zero length.
    bytes = std::max<std::size_t>(kilobytes, 1) * 1024;
    fd = memfd_create("qta-dos-memory", 0);
    // A new memory file is empty and must get its size before use: touching a mapped page past the
    // end of the file raises SIGBUS. MAP_SHARED makes writes reach the file, where another process
    // can see them.
    if (fd >= 0 && ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
      void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (p != MAP_FAILED) {
        base = static_cast<std::byte*>(p);
        return;
      }
    }
    // Without a usable memory file the arena falls back to private memory. The descriptor stays
    // -1, which tells share_memory_arena_with_children that there is nothing to share.
    if (fd >= 0) close(fd);
    fd = -1;
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
      std::fputs("qta: cannot map DOS memory\n", stderr);
      std::abort();
    }
    base = static_cast<std::byte*>(p);
  }

  // Invalidates each span and linear address handed out before. The munmap call needs the old
  // size, so the fields are cleared last.
  void unmap() {
    if (base) munmap(base, bytes);
    if (fd >= 0) close(fd);
    base = nullptr;
    fd = -1;
    bytes = 0;
    blocks.clear();
  }
};

Arena& arena() {
  static Arena a = [] {
    Arena fresh;
    std::size_t kb = kDefaultKilobytes;
    if (const char* env = std::getenv("QTA_MEMORY_KB")) {
      char* end = nullptr;
      unsigned long v = std::strtoul(env, &end, 10);
      // Text without leading digits, or a zero, keeps the default; trailing text is ignored, so
      // "8192x" gives 8192 KB.
      if (end != env && v > 0) kb = v;
    }
    fresh.map(kb);
    return fresh;
  }();
  return a;
}

// Free runs in order: paragraph 0 is reserved so no block has address 0.
template <typename F>
void for_each_gap(const Arena& a, F f) {
  // With 64 paragraphs and blocks 1+10 and 20+4, the gaps reported are 11 (9 long) and 24 (40
  // long).
  std::uint32_t next = 1;
  for (const auto& [start, count] : a.blocks) {
    if (start > next) f(next, start - next);
    next = start + count;
  }
  // The comparison also keeps the unsigned subtraction from wrapping when the last block ends at
  // the arena's end.
  if (a.total_paragraphs() > next) f(next, a.total_paragraphs() - next);
}

[[noreturn]] void out_of_arena(const char* what) {
  std::fprintf(stderr, "qta: %s outside DOS memory\n", what);
  std::abort();
}

}  // namespace

std::uint32_t get_largest_free_block() {
  std::uint32_t largest = 0;
  for_each_gap(arena(), [&](std::uint32_t, std::uint32_t n) { largest = std::max(largest, n); });
  return largest;
}

// First fit over the gaps. A request for 0 paragraphs fails like a full arena, with error 8. The
// block's bytes are not cleared, so a reused one still holds its old contents.
LinearAddress allocate_dos_block(std::uint32_t paragraphs) {
  Arena& a = arena();
  std::uint32_t found = 0;
  if (paragraphs > 0) {
    for_each_gap(a, [&](std::uint32_t start, std::uint32_t n) {
      // 0 can mean "not found yet" because gaps start at paragraph 1 or later; the test keeps the
      // first fit when later gaps fit too.
      if (found == 0 && n >= paragraphs) found = start;
    });
  }
  if (found == 0) {
    io_error_word() = kDosOutOfMemory;
    return 0;
  }
  a.blocks.emplace(found, paragraphs);
  return found * kParagraphBytes;
}

void free_dos_block(LinearAddress address) {
  Arena& a = arena();
  // The remainder is tested first because the division would hide it: address 40 would otherwise
  // free a block starting at paragraph 2 (address 32).
  auto it = address % kParagraphBytes == 0 ? a.blocks.find(address / kParagraphBytes) : a.blocks.end();
  if (it == a.blocks.end()) {
    io_error_word() = kDosBadBlock;
    return;
  }
  // Neighbouring free runs need no merging: gaps are worked out from the remaining blocks on each
  // walk.
  a.blocks.erase(it);
}

std::span<std::byte> linear_span(LinearAddress address, std::size_t count) {
  Arena& a = arena();
  // Compares by subtraction so that a large address plus count cannot wrap around and pass. Only
  // the arena's bounds are checked, not whether the range belongs to an allocated block.
  if (address > a.bytes || count > a.bytes - address) out_of_arena("linear range");
  return {a.base + address, count};
}

LinearAddress to_linear_address(const void* pointer) {
  Arena& a = arena();
  auto p = static_cast<const std::byte*>(pointer);
  if (p < a.base || p >= a.base + a.bytes) out_of_arena("pointer");
  return static_cast<LinearAddress>(p - a.base);
}

void copy_from_linear(std::span<std::byte> variable, LinearAddress source, std::size_t count) {
  if (count > variable.size()) out_of_arena("copy into a smaller variable");
  auto src = linear_span(source, count);
  // memmove, since the variable may itself be a view into the arena that overlaps the source.
  std::memmove(variable.data(), src.data(), count);
}

void copy_to_linear(std::span<const std::byte> variable, LinearAddress destination, std::size_t count) {
  if (count > variable.size()) out_of_arena("copy from a smaller variable");
  auto dst = linear_span(destination, count);
  std::memmove(dst.data(), variable.data(), count);
}

int copy_to_linear_long(std::span<const std::byte> source, LinearAddress destination, std::int32_t count) {
  int pieces = 0;
  std::size_t done = 0;
  // A zero or negative count copies nothing and returns 0. 70,000 bytes go as 32,752 + 32,752 +
  // 4,496, so the result is 3.
  const std::size_t total = count > 0 ? static_cast<std::size_t>(count) : 0;
  while (done < total) {
    const std::size_t piece = std::min(kLinearCopyPieceBytes, total - done);
    // The inner min keeps subspan's offset valid when the source is too short; copy_to_linear then
    // aborts on the size check, after earlier pieces have been written.
    copy_to_linear(source.subspan(std::min(done, source.size())), destination + static_cast<LinearAddress>(done),
                   piece);
    done += piece;
    ++pieces;
  }
  return pieces;
}

// The ranges may overlap, and the order then shows: with destination = source + 1 the first byte
// is repeated through the whole range. memmove would not do this.
void copy_linear_to_linear(LinearAddress source, LinearAddress destination, std::size_t count) {
  auto src = linear_span(source, count);
  auto dst = linear_span(destination, count);
  // Lowest byte first, as the PC's string move does.
  for (std::size_t i = 0; i < count; ++i) dst[i] = src[i];
}

void copy_bytes(std::span<const std::byte> source, std::span<std::byte> destination, std::size_t count) {
  if (count > source.size() || count > destination.size()) out_of_arena("byte copy");
  for (std::size_t i = 0; i < count; ++i) destination[i] = source[i];
}

void copy_bytes_backward(std::span<const std::byte> source, std::span<std::byte> destination,
                         std::size_t count) {
  if (count > source.size() || count > destination.size()) out_of_arena("byte copy");
  // Going down keeps the data intact when the destination overlaps the source at a higher address.
  // The index is i - 1 because an unsigned counter cannot go below 0 to end the loop.
  for (std::size_t i = count; i > 0; --i) destination[i - 1] = source[i - 1];
}

void exchange_bytes(std::span<std::byte> a, std::span<std::byte> b, std::size_t count) {
  if (count > a.size() || count > b.size()) out_of_arena("byte exchange");
  // swap_ranges requires that the two ranges do not overlap.
  std::swap_ranges(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(count), b.begin());
}

std::size_t memory_arena_bytes() { return arena().bytes; }
int memory_arena_fd() { return arena().fd; }
void reset_memory_arena(std::size_t kilobytes) { arena().map(kilobytes); }

namespace {

constexpr const char* kArenaFdVariable = "QTA_ARENA_FD";
constexpr std::string_view kArenaFileName = "/memfd:qta-dos-memory";

struct ParentArena {
  std::byte* base = nullptr;
  std::size_t bytes = 0;
};

// Maps the inherited descriptor when it really is one of our arenas (a stale
// or forged number must not map some other file).
ParentArena map_parent_arena() {
  ParentArena p;
  const char* env = std::getenv(kArenaFdVariable);
  if (!env || !*env) return p;
  char* end = nullptr;
  long fd = std::strtol(env, &end, 10);
  // The whole text must be a number; anything after the digits rejects it.
  if (*end != '\0' || fd < 0 || fd > 65535) return p;
  std::string link(256, '\0');
  std::string proc = "/proc/self/fd/" + std::to_string(fd);
  ssize_t n = ::readlink(proc.c_str(), link.data(), link.size() - 1);
  if (n <= 0) return p;
  // readlink adds no terminator, so its return value sets the length.
  link.resize(static_cast<std::size_t>(n));
  // Only the start is compared, because Linux appends " (deleted)" to the link text of a memory
  // file.
  if (link.compare(0, kArenaFileName.size(), kArenaFileName) != 0) return p;
  struct stat st;
  // The size is taken from the file, as the parent's arena may differ in size from this program's
  // own.
  if (::fstat(static_cast<int>(fd), &st) != 0 || st.st_size <= 0) return p;
  void* m = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED,
                 static_cast<int>(fd), 0);
  if (m == MAP_FAILED) return p;
  p.base = static_cast<std::byte*>(m);
  p.bytes = static_cast<std::size_t>(st.st_size);
  return p;
}

}  // namespace

// Exports the descriptor of the present arena. reset_memory_arena closes that descriptor, so this
// must be called again after a reset and before the next child starts.
void share_memory_arena_with_children() {
  const int fd = arena().fd;
  if (fd < 0) return;
  const int flags = ::fcntl(fd, F_GETFD);
  if (flags >= 0) ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
  ::setenv(kArenaFdVariable, std::to_string(fd).c_str(), 1);
}

std::span<std::byte> parent_arena_span(LinearAddress address, std::size_t count) {
  // Evaluated once: a failed attempt is remembered too, and later changes to the environment have
  // no effect.
  static const ParentArena parent = map_parent_arena();
  if (!parent.base || address > parent.bytes || count > parent.bytes - address) return {};
  return {parent.base + address, count};
}

}  // namespace qta
