// The DOS error word: after a failed call of the DOS layer it holds the DOS
// error code (2 file not found, 3 path not found, 4 too many open files,
// 5 access denied, 6 invalid handle, 8 out of memory, 9 bad block, ...).
// A successful call leaves it unchanged: callers clear it and test it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qta {

std::int16_t& io_error_word();

// DOS error codes used by the layer.
constexpr std::int16_t kDosFileNotFound = 2;
constexpr std::int16_t kDosPathNotFound = 3;
constexpr std::int16_t kDosTooManyFiles = 4;
constexpr std::int16_t kDosAccessDenied = 5;
constexpr std::int16_t kDosInvalidHandle = 6;
constexpr std::int16_t kDosOutOfMemory = 8;
constexpr std::int16_t kDosBadBlock = 9;
constexpr std::int16_t kDosInvalidDrive = 15;
constexpr std::int16_t kDosWriteFault = 29;
constexpr std::int16_t kDosReadFault = 30;
constexpr std::int16_t kDosGeneralFailure = 31;
constexpr std::int16_t kDosFileExists = 80;

// Why the last write or create of a file failed, beside the DOS word (which
// says too little: a full disk is a short write with no error at all), and
// the file's name as the program knows it: the file being replaced, not its
// temporary file. Creating a file clears it; showing it takes it.
enum class WriteFailureCause : std::uint8_t { kNone, kDiskFull, kNoPermission, kOther };
struct WriteFailure {
  WriteFailureCause cause = WriteFailureCause::kNone;
  int error_number = 0;  // errno for kOther
  std::string file;
};
WriteFailure& last_write_failure();
void note_write_failure(std::string_view file, int error_number);  // 0: a short write, the disk full
// "NAME: disk full" (or the cause), "" when none is recorded; clears the record.
std::string take_write_failure_text();
// Puts the failure taken last back when none is pending, for a caller that
// reports again a failure the layer below has already shown.
void restore_taken_write_failure();
// Forgets both, pending and taken: a new file is being created.
void clear_write_failures();

// The DOS code for an errno value; `missing_parent` tells ENOENT on a path
// whose directory is missing (3) from a missing file (2).
std::int16_t dos_error_from_errno(int err, bool missing_parent = false);

}  // namespace qta
