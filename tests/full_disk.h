// A disk that fills up part way, for tests of writes that fail: the file
// layer's writes take the given number of bytes in all, then fail with
// ENOSPC. The guard puts the real writes back.
#pragma once

#include <cstddef>

namespace qta::test {

class FullDiskAfter {
 public:
  explicit FullDiskAfter(std::size_t bytes);
  ~FullDiskAfter();
  FullDiskAfter(const FullDiskAfter&) = delete;
  FullDiskAfter& operator=(const FullDiskAfter&) = delete;
};

}  // namespace qta::test
