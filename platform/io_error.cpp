// The one DOS error word and the errno-to-DOS mapping.
#include "platform/io_error.h"

#include <cerrno>

namespace qta {

std::int16_t& io_error_word() {
  static std::int16_t word = 0;
  return word;
}

std::int16_t dos_error_from_errno(int err, bool missing_parent) {
  switch (err) {
    case ENOENT: return missing_parent ? kDosPathNotFound : kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kDosPathNotFound;
    case EMFILE:
    case ENFILE: return kDosTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return kDosAccessDenied;
    case EBADF: return kDosInvalidHandle;
    case ENOMEM: return kDosOutOfMemory;
    case EEXIST: return kDosFileExists;
    case EIO:
    case ENXIO: return kDosWriteFault;
    default: return kDosAccessDenied;
  }
}

}  // namespace qta
