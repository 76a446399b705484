// DOS file handles over host files (INT 21h functions 3Ch-42h, 43h, 56h).
//
// Names are DOS texts, mapped by host_path. Positions are unsigned 32-bit
// offsets from the file start. Every failure sets the DOS error word and
// leaves it otherwise alone. A full disk is a short write with no error, as
// under DOS. The printer ("prn") is a stream: QTA_PRINTER names a file or
// "|command"; unset, it appends to "qta.prn" in the current directory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qta {

using DosHandle = std::int16_t;
constexpr DosHandle kClosedHandle = -1;

// Attribute bits of get_file_attributes.
constexpr std::uint16_t kAttrReadOnly = 0x01;
constexpr std::uint16_t kAttrHidden = 0x02;
constexpr std::uint16_t kAttrDirectory = 0x10;

// Opens for reading and writing; a file that cannot be opened so is opened
// read-only, and a write to it then fails (error 5). -1 on failure.
DosHandle open_file_rw(std::string_view path);
// Creates or truncates (an existing case-blind match is that file). -1 on failure.
// With `no_follow` a name that is a symbolic link is refused (work files and
// fixed names, which must not be redirected by a planted link).
DosHandle create_file(std::string_view path, bool no_follow = false);
void delete_file(std::string_view path);
// Refuses an existing target (error 5), as DOS does.
void rename_file(std::string_view old_path, std::string_view new_path);
// A file written in place of another: created under a temporary name (the
// target's name and ".$$$") beside the file `path` names, or beside the file
// a symbolic link there names, so that the link stays a link. A temporary
// file a killed run left is removed first. The old file stands until
// commit_replacement_file puts the new one in its place; close_file removes
// the temporary. A name that is no file (the printer) is created plainly.
DosHandle create_replacement_file(std::string_view path);
// Closes the handle and puts its file in place of the target: 0, or -1 with
// the temporary removed, the old file as it was and the error word set. For
// a plain handle the same as close_file.
int commit_replacement_file(DosHandle handle);
void close_file(DosHandle handle);
// Bytes transferred, or -1 on failure (error word set). With a read buffer
// the bytes are the same; only the number of host reads differs.
std::int32_t read_file_at(DosHandle handle, std::uint32_t position, std::span<std::byte> buffer);
// A write of 0 bytes truncates the file at the position.
std::int32_t write_file_at(DosHandle handle, std::uint32_t position, std::span<const std::byte> buffer);
// Gives the handle a read buffer of one block of `bytes` bytes (0: none):
// a read shorter than a block is served from the block at the multiple of
// the block size that holds it, read whole when needed. Writes through any
// handle of the file and closing drop the block, and so does this call.
void set_read_buffer(DosHandle handle, std::uint32_t bytes);
// Drops every held block: another program may have changed the files.
void drop_read_buffers();
// Makes the file at least `bytes` long with real disk blocks; 0 or -1.
int reserve_file_bytes(DosHandle handle, std::uint32_t bytes);
// Current size of the open file, or -1.
std::int64_t file_size(DosHandle handle);
// 0 and the attributes when the name exists, else -1 with the error word set.
int get_file_attributes(std::string_view path, std::uint16_t& attributes);
// Whether the handle is the printer stream.
bool is_printer_handle(DosHandle handle);
// Host path behind an open handle (empty for streams); for diagnostics and tests.
std::string_view handle_host_path(DosHandle handle);

// The critical-error hook: called on a device error with the drive (0 = A,
// -1 for a device), the device name and the DOS critical code (0..12);
// returns 1 to retry the call or 3 to fail it.
using CriticalErrorHook = int (*)(int drive, std::string_view device, int code);
void set_critical_error_hook(CriticalErrorHook hook);

// The host's positioned write of files (pwrite): tests put in one that
// fails part way, as a disk that fills up. nullptr puts pwrite back.
using HostWrite = ssize_t (*)(int fd, const void* data, std::size_t bytes, off_t position);
void set_host_write(HostWrite write);

// Closes every handle (used at exit and by tests).
void close_all_files();

}  // namespace qta
