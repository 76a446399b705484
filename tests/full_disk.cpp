/*
 * Replaces the file layer's write hook with one that draws on a single process-wide byte count, so
 * two guards must not overlap.
 */
#include "tests/full_disk.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

#include "platform/dos_files.h"

namespace qta::test {

namespace {
std::size_t g_room = 0;
}  // namespace

FullDiskAfter::FullDiskAfter(std::size_t bytes) {
  g_room = bytes;
  set_host_write([](int fd, const void* data, std::size_t n, off_t at) -> ssize_t {
    if (g_room == 0) {
      errno = ENOSPC;
      return -1;
    }
    // With 3 bytes left, a write of 10 stores 3.
    const std::size_t taken = std::min(n, g_room);
    g_room -= taken;
    return ::pwrite(fd, data, taken, at);
  });
}

FullDiskAfter::~FullDiskAfter() { set_host_write(nullptr); }

}  // namespace qta::test
