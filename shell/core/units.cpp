// File units, block transfers, work files and far data blocks.
#include "shell/core/units.h"

#include <algorithm>
#include <cstring>

#include "platform/io_error.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/core/module_hooks.h"

namespace qta {

// The tables live in function-local statics, made at the first call and handed out by reference,
// so all callers work on the same state. A caller opens or creates a unit, sets byte_count and
// then transfers a block; the transfer starts at the unit's position and moves it on only on
// success. Failures come back as return codes or a closed handle, and most routines clear the
// shared error word before they return.
UnitTable& unit_table() {
  static UnitTable t;
  return t;
}
UnitNameTable& unit_name_table() {
  static UnitNameTable t;
  return t;
}
DataBlockTable& data_block_table() {
  static DataBlockTable t;
  return t;
}
LinearAddress& screen_save_block_address() {
  static LinearAddress a = 0;
  return a;
}

// The accessors index with unit - 1 through at(), which throws outside the array, so the public
// routines ask this first.
int is_invalid_unit(int unit) { return unit < 1 || unit > kUnitCount ? 1 : 0; }

// All 40 characters are copied, padding included; the 41st element guarantees an end even for a
// name that fills the field.
std::array<char, 41> make_asciiz_name(const UnitName& name) {
  std::array<char, 41> z{};
  std::copy(name.bytes.begin(), name.bytes.end(), z.begin());
  z[40] = '\0';
  return z;
}

namespace {

std::string_view asciiz_view(const std::array<char, 41>& z) { return {z.data(), std::strlen(z.data())}; }

void open_or_create(int unit, const UnitName& name, bool create, bool no_follow = false) {
  if (is_invalid_unit(unit)) return;
  // Closing first keeps the old handle from being lost when the new one is stored. It also clears
  // the error word, so what is found there later comes from this open.
  close_unit(unit);
  UnitTable& t = unit_table();
  auto z = make_asciiz_name(name);
  std::int16_t saved = io_error_word();
  bool& replacing = t.replace_on_create.at(static_cast<std::size_t>(unit - 1));
  DosHandle h = !create     ? open_file_rw(asciiz_view(z))
                : replacing ? create_replacement_file(asciiz_view(z))
                            : create_file(asciiz_view(z), no_follow);
  // The replace request holds for one create, whether or not that succeeds; a plain open leaves it
  // pending.
  if (create) replacing = false;
  // A failure that left no code gets one here, so a caller that looks only at the error word still
  // sees it.
  if (h == kClosedHandle && io_error_word() == saved && saved == 0) io_error_word() = kDosFileNotFound;
  if (h != kClosedHandle) set_read_buffer(h, kUnitReadBufferBytes);
  // A failed open stores the closed handle too, and the name below is recorded either way, so only
  // the handle tells whether the unit is open.
  t.handle_of(unit) = h;
  t.position_of(unit) = 0;
  // The table names what is open on the unit, so that only our own work
  // file is ever deleted to make room for a new one.
  unit_name_table().of(unit) = name;
}

// Whether the last component of a name is the unit's own work-file name.
bool is_own_work_file(int unit, const UnitName& name) {
  std::string_view n = name.trimmed();
  auto cut = n.find_last_of("\\/:");
  std::string_view base = cut == std::string_view::npos ? n : n.substr(cut + 1);
  // A single digit is enough because units run from 1 to 9. For unit 4, data\~qta.4 matches by its
  // last component, while ~qta.5 does not.
  char own[7] = {'~', 'q', 't', 'a', '.', static_cast<char>('0' + unit), '\0'};
  return base == std::string_view(own, 6);
}

}  // namespace

void open_unit(int unit, const UnitName& name) { open_or_create(unit, name, false); }
void create_unit(int unit, const UnitName& name, bool no_follow) { open_or_create(unit, name, true, no_follow); }

void replace_on_next_create(int unit) {
  if (!is_invalid_unit(unit)) unit_table().replace_on_create.at(static_cast<std::size_t>(unit - 1)) = true;
}

int commit_unit(int unit) {
  if (is_invalid_unit(unit)) return 1;
  DosHandle& h = unit_table().handle_of(unit);
  if (h == kClosedHandle) return 1;
  const int failed = commit_replacement_file(h) != 0 ? 1 : 0;
  // The handle is given up even when the commit failed, so a later close_unit does not close it a
  // second time.
  h = kClosedHandle;
  io_error_word() = 0;
  return failed;
}

void close_unit(int unit) {
  if (is_invalid_unit(unit)) return;
  DosHandle& h = unit_table().handle_of(unit);
  if (h != kClosedHandle) {
    close_file(h);
    h = kClosedHandle;
  }
  // The error word is cleared even if nothing was open, so a caller that needs the code of an
  // earlier failure must read it before closing.
  io_error_word() = 0;
}

namespace {

// One block transfer in chunks of at most 32000 bytes. `move` moves one chunk
// at a file position and returns the count moved; a reader polls for a break
// before each chunk. On a short or failed chunk the message is shown
// (message 0: none) and the unit position stays.
template <typename Move>
int transfer_unit_block(int unit, std::size_t buffer_size, bool poll_break, int message, Move move) {
  if (is_invalid_unit(unit)) return 1;
  UnitTable& t = unit_table();
  // A negative count is treated as 0: the loop is skipped, the position stays and the result is 0.
  const std::int32_t total = std::max<std::int32_t>(t.byte_count, 0);
  // A count larger than the buffer is refused before any byte moves; otherwise the subspans taken
  // by the callers would run past its end.
  if (static_cast<std::size_t>(total) > buffer_size) return 1;
  t.working_position = t.position_of(unit);
  for (std::int32_t done = 0; done < total;) {
    // For 100000 bytes the chunks are 32000, 32000, 32000 and 4000.
    const std::int32_t chunk = std::min(total - done, kBlockChunk);
    // A break between chunks leaves the earlier ones in the buffer, but the unit position still
    // points to the start of the block.
    if (poll_break && shell_hooks().poll_user_break()) return 1;
    const std::int32_t n = move(t.handle_of(unit), static_cast<std::uint32_t>(t.working_position),
                                static_cast<std::size_t>(done), static_cast<std::size_t>(chunk));
    // A short count is an error even with a clear error word, for example at the end of the file.
    if (n != chunk || io_error_word() != 0) {
      io_error_word() = 0;
      if (message != 0) {
        shell_hooks().sound_beep();
        shell_hooks().show_message(message);
      }
      return 1;
    }
    done += chunk;
    t.working_position += chunk;
  }
  // The position moves only once the whole block is through, so a failed block can be sent again
  // from its start; write_output_block relies on this.
  t.position_of(unit) += total;
  return 0;
}

}  // namespace

int read_unit_block(int unit, std::span<std::byte> buffer) {
  return transfer_unit_block(unit, buffer.size(), true, 5, [&](DosHandle h, std::uint32_t at, std::size_t from, std::size_t n) {
    return read_file_at(h, at, buffer.subspan(from, n));
  });
}

// Writing does not poll for a break between chunks. The check belongs to write_output_block, which
// itself uses this function to write its closing text after a break.
int write_unit_block(int unit, std::span<const std::byte> buffer) {
  // The printer's failures are handled by the output writer, without message 6.
  return transfer_unit_block(unit, buffer.size(), false, unit == 7 ? 0 : 6,
                             [&](DosHandle h, std::uint32_t at, std::size_t from, std::size_t n) {
                               return write_file_at(h, at, buffer.subspan(from, n));
                             });
}

int write_output_block(int unit, std::span<const std::byte> buffer) {
  if (is_invalid_unit(unit)) return 1;
  UnitTable& t = unit_table();
  if (shell_hooks().poll_user_break()) {
    if (unit == 6 || unit == 7) {
      static constexpr char kCrLf[] = {'\r', '\n'};
      static constexpr char kTerminated[] = "Terminated by user";
      // write_unit_block takes its length from byte_count, so the field is borrowed for the two
      // short writes and then given back to the caller.
      const std::int32_t saved_count = t.byte_count;
      t.byte_count = 2;
      bool failed = write_unit_block(unit, std::as_bytes(std::span(kCrLf))) != 0;
      // Set even when the line break could not be written, since the user has ended the output in
      // either case.
      output_terminated() = true;
      if (!failed) {
        // The text has 18 characters; the array has one more for its NUL, which must not reach the
        // file.
        t.byte_count = 18;
        failed = write_unit_block(unit, std::as_bytes(std::span(kTerminated, 18))) != 0;
      }
      t.byte_count = saved_count;
      if (failed) shell_hooks().close_output_file(unit);
    }
    return 1;
  }
  for (;;) {
    // Each round sends the whole block again. There is no limit on the rounds: the loop ends with
    // a successful write or when recovery is refused.
    if (write_unit_block(unit, buffer) == 0) return 0;
    if (unit != 6 && unit != 7) return 1;
    // A result of 0 means try again, possibly elsewhere: destination 3 gives unit 7, and after a
    // redirection destination 2 gives unit 6.
    if (shell_hooks().recover_output_failure(unit) != 0) {
      shell_hooks().close_output_file(unit);
      return 1;
    }
    // The output may have been redirected from the printer to a disk file:
    // the block goes to the unit of the destination now open.
    unit = shared_settings().word(kOutputDestination) + 4;
  }
}

int read_at_position(DosHandle handle, std::int32_t position, LinearAddress buffer, std::int16_t count) {
  // An empty request returns before the poll, so it cannot be turned into a break.
  if (count < 1) return 0;
  if (shell_hooks().poll_user_break()) return 1;
  std::int32_t n = read_file_at(handle, static_cast<std::uint32_t>(position),
                                linear_span(buffer, static_cast<std::size_t>(count)));
  if (n != count || io_error_word() != 0) {
    io_error_word() = 0;
    shell_hooks().sound_beep();
    shell_hooks().show_message(5);
    return 1;
  }
  return 0;
}

int read_block_in_pieces(DosHandle handle, LinearAddress buffer, std::int32_t position, std::int32_t count) {
  std::int32_t done = 0;
  while (done < count) {
    // A piece of at most 32767 bytes fits the 16-bit count of read_at_position; 40000 bytes go as
    // 32767 and 7233.
    const std::int32_t piece = std::min(count - done, kLabelBlockChunk);
    // A failing piece has already shown its message, so only the code is passed on; the pieces
    // before it stay in the buffer.
    if (read_at_position(handle, position + done, buffer + static_cast<LinearAddress>(done),
                         static_cast<std::int16_t>(piece)) != 0)
      return 1;
    done += piece;
  }
  return 0;
}

void rewind_data_file() {
  int unit = shared_settings().data_file_unit;
  if (is_invalid_unit(unit)) return;
  // The position returns to the recorded start of the data area, which need not be the start of
  // the file.
  unit_table().position_of(unit) = unit_table().data_start_of(unit);
  // A new pass reads the file as it is now, even when another program
  // changed it since the last one.
  if (unit_table().handle_of(unit) != kClosedHandle) set_read_buffer(unit_table().handle_of(unit), kUnitReadBufferBytes);
}

int directory_part_length(const UnitName& name) {
  const auto& b = name.bytes;
  auto separator = [](char c) { return c == '\\' || c == '/' || c == ':'; };
  const int used = static_cast<int>(name.used_length());
  // The scan runs from the right so that the last separator decides: a\b\c gives 5, not 3. The
  // result is one more than the directory length, so 1 means there is none.
  for (int i = 40; i >= 1; --i) {
    char c = b[static_cast<std::size_t>(i - 1)];
    if (separator(c)) return 1 + i;
    // Two dots end the directory part as a separator does, so the name ".." gives 3.
    if (c == '.' && i > 1 && b[static_cast<std::size_t>(i - 2)] == '.') return 1 + i;
    // A lone trailing "." component is a directory too.
    if (c == '.' && i == used && (i == 1 || separator(b[static_cast<std::size_t>(i - 2)]))) return 1 + i;
  }
  return 1;
}

int create_work_file(int unit, std::int32_t size) {
  if (is_invalid_unit(unit)) return 1;
  UnitTable& t = unit_table();
  if (t.handle_of(unit) != kClosedHandle) {
    // The name is read while it still describes the open file; it decides below whether that file
    // may be deleted.
    const UnitName current = unit_name_table().of(unit);
    close_file(t.handle_of(unit));
    // Only our own work file of this unit is deleted: a data file the user
    // saved on the unit must survive.
    if (is_own_work_file(unit, current)) delete_file(asciiz_view(make_asciiz_name(current)));
    io_error_word() = 0;
    t.handle_of(unit) = kClosedHandle;
  }
  const SharedSettings& s = shared_settings();
  UnitName dir;
  int location = s.word(kWorkFileLocation);
  if (location == 1) dir = s.input_file_name.view();
  else if (location == 2) dir = s.work_directory.view();
  const int dir_length = location == 1 || location == 2 ? directory_part_length(dir) - 1 : 0;
  std::string name(dir.bytes.data(), static_cast<std::size_t>(dir_length));
  name += "~qta.";
  name += static_cast<char>('0' + unit);
  // The name proper takes 6 characters, so the directory part may have at most 34 to fit the 40 of
  // a UnitName.
  if (name.size() > 40) {
    shell_hooks().sound_beep();
    shell_hooks().show_message(13);
    return 1;
  }
  UnitName work(name);
  // The work-file name is fixed and predictable, so a symbolic link with that name is refused
  // rather than followed.
  open_or_create(unit, work, true, true);
  if (t.handle_of(unit) == kClosedHandle) {
    io_error_word() = 0;
    shell_hooks().sound_beep();
    shell_hooks().show_message(13);
    return 1;
  }
  if (reserve_file_bytes(t.handle_of(unit), static_cast<std::uint32_t>(size) + 1) != 0) {
    io_error_word() = 0;
    shell_hooks().sound_beep();
    shell_hooks().show_message(23);
    return 1;
  }
  t.position_of(unit) = 0;
  return 0;
}

int file_exists(std::string_view path) {
  std::uint16_t attributes = 0;
  int ok = get_file_attributes(path, attributes) == 0;
  // A missing file is an ordinary answer here, so its code must not stay behind for the next check
  // of the error word.
  if (!ok) io_error_word() = 0;
  return ok ? 1 : 0;
}

int allocate_data_block(std::int32_t bytes, LinearAddress& address) {
  auto& slots = data_block_table().block;
  auto free_slot = std::find(slots.begin(), slots.end(), 0u);
  // The slot is looked for before any memory is taken, so no block is allocated that the table
  // could not record.
  if (free_slot == slots.end()) return 1;
  // Rounds up to paragraphs of 16 bytes: 100 gives 99 / 16 + 1 = 7, and a count of 0 or less still
  // gives 1.
  const std::uint32_t paragraphs = static_cast<std::uint32_t>((std::max(bytes, 1) - 1) / 16 + 1);
  if (get_largest_free_block() < paragraphs) return shell_hooks().report_work_space_shortage(1);
  LinearAddress a = allocate_dos_block(paragraphs);
  if (a == 0) {
    io_error_word() = 0;
    return shell_hooks().report_work_space_shortage(1);
  }
  *free_slot = a;
  // The caller's address is set only on success; after a failure it keeps its old value.
  address = a;
  return 0;
}

void free_data_block(bool last_only) {
  auto& slots = data_block_table().block;
  // The scan goes from the highest slot down. Allocation fills the lowest free slot, so as long as
  // the slots change only through these functions, the first one found is the latest block.
  for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
    if (*it == 0) continue;
    free_dos_block(*it);
    *it = 0;
    if (last_only) break;
  }
  io_error_word() = 0;
}

void free_all_data_blocks() { free_data_block(false); }

void free_screen_save_block() {
  LinearAddress& a = screen_save_block_address();
  if (a > 0) {
    free_dos_block(a);
    // Zero marks the block as gone, so a second call frees nothing.
    a = 0;
  }
  io_error_word() = 0;
}

void reset_units() {
  // The units are closed while the table still holds their handles; replacing the table first
  // would leave the files open with nothing pointing to them.
  for (int u = 1; u <= kUnitCount; ++u) close_unit(u);
  unit_table() = UnitTable{};
  unit_name_table() = UnitNameTable{};
  free_all_data_blocks();
  io_error_word() = 0;
}

}  // namespace qta
