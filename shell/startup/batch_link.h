// The module's side of the command-language batch: the job record read from
// the playing macro file at start-up, and the error mark left for the batch
// driver (the screen saved in "~qta.scr", the macro file cut to "4").
#pragma once

#include <cstdint>
#include <span>

#include "platform/dos_files.h"

namespace qta {

void read_batch_job_record();
void report_batch_error();
int dump_screen_to_file();
// 0 = all count bytes read (or count 0), 1 = failed or short.
int read_block_at(DosHandle handle, std::span<std::byte> buffer, std::int32_t position, std::int32_t count);
// 0 = all written (count 0 cuts the file at the position), 1 = error or short.
int write_block_at(DosHandle handle, std::span<const std::byte> buffer, std::int32_t position, std::uint16_t count);

}  // namespace qta
