// The one DOS error word and the errno-to-DOS mapping.
#include "platform/io_error.h"

#include <cerrno>
#include <cstring>

namespace qta {

// Keeps the process-wide DOS error word and the latest write failure. A failure is noted with its
// file and errno, sorted into a cause, and later taken once as message text; a copy of the taken
// one stays behind so that it can be put back. Host error numbers are mapped to DOS codes
// separately, without touching either record.
std::int16_t& io_error_word() {
  static std::int16_t word = 0;
  return word;
}

WriteFailure& last_write_failure() {
  static WriteFailure failure;
  return failure;
}

void note_write_failure(std::string_view file, int error_number) {
  WriteFailure& f = last_write_failure();
  while (!file.empty() && (file.back() == ' ' || file.back() == '\0')) file.remove_suffix(1);
  f.file = std::string(file);
  f.error_number = error_number;
  switch (error_number) {
    // A full disk can show as a short write with no errno, so 0 counts as disk full.
    case 0:
    case ENOSPC:
    case EFBIG:
    case EDQUOT: f.cause = WriteFailureCause::kDiskFull; break;
    case EACCES:
    case EPERM:
    case EROFS: f.cause = WriteFailureCause::kNoPermission; break;
    default: f.cause = WriteFailureCause::kOther; break;
  }
}

namespace {
WriteFailure& taken_write_failure() {
  static WriteFailure failure;
  return failure;
}
}  // namespace

void clear_write_failures() {
  last_write_failure() = WriteFailure{};
  taken_write_failure() = WriteFailure{};
}

void restore_taken_write_failure() {
  // A failure noted since the last take is newer and is not overwritten.
  if (last_write_failure().cause == WriteFailureCause::kNone) last_write_failure() = taken_write_failure();
}

std::string take_write_failure_text() {
  WriteFailure f = last_write_failure();
  // Taking empties the record, so a second call returns an empty text. The kept copy changes only
  // when there was a failure to take.
  last_write_failure() = WriteFailure{};
  if (f.cause != WriteFailureCause::kNone) taken_write_failure() = f;
  if (f.cause == WriteFailureCause::kNone) return {};
  const std::string why = f.cause == WriteFailureCause::kDiskFull       ? "disk full"
                          : f.cause == WriteFailureCause::kNoPermission ? "no permission"
                                                                        : std::strerror(f.error_number);
  // With a file name the text reads like "A.TXT: disk full".
  return f.file.empty() ? why : f.file + ": " + why;
}

std::int16_t dos_error_from_errno(int err, bool missing_parent) {
  switch (err) {
    // ENOENT does not tell a missing file from a missing directory, so the caller has to say
    // which.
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
    // An err of 0 lands here too, so call this only after a failure.
    default: return kDosAccessDenied;
  }
}

}  // namespace qta
