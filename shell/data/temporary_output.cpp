/*
 * Derives a scratch name from the target's, so "dir/a.qta" gives "dir/~a.qta" plus the tag, and
 * deletes that file on construction and destruction, zeroing the error word each time.
 */
#include "shell/data/temporary_output.h"

#include "platform/dos_files.h"
#include "platform/io_error.h"

namespace qta {

TemporaryOutput::TemporaryOutput(std::string_view target, std::string_view tag) {
  const std::size_t cut = target.find_last_of("/\\:");
  const std::size_t base = cut == std::string_view::npos ? 0 : cut + 1;
  name_ = std::string(target.substr(0, base)) + "~" + std::string(target.substr(base)) + std::string(tag);
  delete_file(name_);
  io_error_word() = 0;
}

TemporaryOutput::~TemporaryOutput() {
  delete_file(name_);
  io_error_word() = 0;
}

}  // namespace qta
