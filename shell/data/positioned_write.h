// A positioned write with the user-break check and the write-error report.
#pragma once

#include <cstdint>

#include "platform/dos_files.h"
#include "platform/memory_arena.h"

namespace qta {

// 0 when count is 0 or less or all bytes were written; 1 when a user break is
// pending (nothing written) or the write was short or failed (after
// report_write_error).
int write_at_position(DosHandle handle, std::int32_t position, LinearAddress buffer, std::int32_t count);
// One beep and message 6.
void report_write_error();

}  // namespace qta
