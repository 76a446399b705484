// File units 1..9 and the far data blocks.
//
// A unit holds one open DOS file, its own 32-bit position for the next block
// transfer and the start of its data area. Units in use: 2 the nonlinear
// case-store swap file, 3 the input data file, 4 the graph-data work file,
// 6 the disk report file, 7 the printer, 8 conf_qta, 9 macro and batch files.
// A unit number outside 1..9 makes every routine do nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/dos_files.h"
#include "platform/fixed_text.h"
#include "platform/memory_arena.h"

namespace qta {

constexpr int kUnitCount = 9;
constexpr std::int32_t kBlockChunk = 32000;       // bytes per DOS call of a block transfer
constexpr std::int32_t kLabelBlockChunk = 32767;  // bytes per call of read_block_in_pieces
// Read buffer of a unit's file: reads shorter than this are served from one
// aligned block of it, so that reading case by case costs one host read per
// block, not one per case.
constexpr std::uint32_t kUnitReadBufferBytes = 256 * 1024;

struct UnitTable {
  std::int32_t working_position = 0;
  std::int32_t byte_count = 0;  // bytes of the next block transfer, set by the caller
  std::array<DosHandle, kUnitCount> handle{-1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::array<std::int32_t, kUnitCount> position{};
  std::array<std::int32_t, kUnitCount> data_start{};
  std::array<bool, kUnitCount> replace_on_create{};  // see replace_on_next_create

  // 1-based unit access.
  DosHandle& handle_of(int unit) { return handle.at(static_cast<std::size_t>(unit - 1)); }
  std::int32_t& position_of(int unit) { return position.at(static_cast<std::size_t>(unit - 1)); }
  std::int32_t& data_start_of(int unit) { return data_start.at(static_cast<std::size_t>(unit - 1)); }
};

using UnitName = FixedText<40>;
struct UnitNameTable {
  std::array<UnitName, kUnitCount> name;
  UnitName& of(int unit) { return name.at(static_cast<std::size_t>(unit - 1)); }
};

struct DataBlockTable {
  std::array<LinearAddress, 10> block{};  // 0 = free slot
};

UnitTable& unit_table();
UnitNameTable& unit_name_table();
DataBlockTable& data_block_table();
// Linear address of the screen-save stack's own block (0 = none).
LinearAddress& screen_save_block_address();

int is_invalid_unit(int unit);
// Closes the unit, opens the named file read-write (read-only when that is
// all the file allows); handle -1 and the DOS code in the error word on failure.
void open_unit(int unit, const UnitName& name);
// With `no_follow` a name that is a symbolic link is refused (fixed names).
void create_unit(int unit, const UnitName& name, bool no_follow = false);
void close_unit(int unit);
// The unit's next create_unit writes a file in place of an old one
// (create_replacement_file): commit_unit puts it in place once it is whole;
// closing the unit otherwise removes it and the old file stands.
void replace_on_next_create(int unit);
// Closes the unit, a replacing file put in place: 0, or 1 when that failed
// (nothing shown; the old file stands and the failure is recorded).
int commit_unit(int unit);

// Block transfers of unit_table().byte_count bytes at the unit position, in
// chunks of at most 32000 bytes: 0 done, 1 break (reader) or error.
int read_unit_block(int unit, std::span<std::byte> buffer);
int write_unit_block(int unit, std::span<const std::byte> buffer);
// The report and data-file writer: break handling and output redirection.
int write_output_block(int unit, std::span<const std::byte> buffer);

// Positioned reads outside the unit positions: 0 done (also for count < 1), 1 break or error.
int read_at_position(DosHandle handle, std::int32_t position, LinearAddress buffer, std::int16_t count);
int read_block_in_pieces(DosHandle handle, LinearAddress buffer, std::int32_t position, std::int32_t count);
// The next case read from the data-file unit is case 1.
void rewind_data_file();
// Creates the unit's work file "~qta.<unit>" and reserves size bytes: 0 ready, 1 failed.
int create_work_file(int unit, std::int32_t size);
// 1 + the length of the directory part of a 40-character name (1 when none).
int directory_part_length(const UnitName& name);
// The 40 characters followed by a NUL.
std::array<char, 41> make_asciiz_name(const UnitName& name);
// 1 when the file's attributes can be read.
int file_exists(std::string_view path);

// Far data blocks: 0 taken (address out), 1 no free slot (silent) or no memory (message 8).
int allocate_data_block(std::int32_t bytes, LinearAddress& address);
void free_data_block(bool last_only);
void free_all_data_blocks();
void free_screen_save_block();

// Resets units, names and blocks (tests).
void reset_units();

}  // namespace qta
