// The command-language batch link.
#include "shell/startup/batch_link.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/io_error.h"
#include "platform/video_memory.h"
#include "shell/core/units.h"
#include "shell/screen/keyboard_macro_state.h"
#include "shell/screen/screen_colours.h"
#include "shell/startup/module_frame.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Links a module to the command-language batch through the macro file on unit 9. At start-up the
// job record is read at that file's current position, and the position is moved past it. After an
// error the screen is saved, the macro file is cut to a one-byte mark and the module leaves; if
// that fails, playback stops with a message. Both entries do nothing unless a macro is playing and
// bit 0 of the command-language flags is set.
constexpr std::string_view kBatchErrorText =
    " MQR: an error has occurred in QTA module          press any key to continue... ";

bool batch_playing() {
  return keyboard_macro_state().playing != 0 && (shared_settings().word(kCommandLanguageFlags) & 1) != 0;
}

// Playback stops and the batch error line is shown at the top.
void stop_playback_with_message() {
  KeyboardMacroState& m = keyboard_macro_state();
  // With this at 0 batch_playing turns false, so later calls of the two batch entries return at
  // once.
  m.playing = 0;
  m.typing_comment = 0;
  m.after_zero = 0;
  m.fresh_key = 1;
  set_inverse_prompt_colour();
  set_output_position(1, 1);
  put_text(static_cast<int>(kBatchErrorText.size()), kBatchErrorText);
  set_text_attribute(colour_settings().colour(1));
}

}  // namespace

int read_block_at(DosHandle handle, std::span<std::byte> buffer, std::int32_t position, std::int32_t count) {
  if (count == 0) return 0;
  // A negative count must be caught before the cast, which would turn it into a huge size.
  if (count < 0 || static_cast<std::size_t>(count) > buffer.size()) return 1;
  std::int32_t n = read_file_at(handle, static_cast<std::uint32_t>(position), buffer.first(static_cast<std::size_t>(count)));
  if (n != count) {
    io_error_word() = 0;
    return 1;
  }
  return 0;
}

int write_block_at(DosHandle handle, std::span<const std::byte> buffer, std::int32_t position, std::uint16_t count) {
  if (count == 0) {
    // Success and failure can both give 0 bytes here, so the error word is cleared first and
    // decides the result.
    io_error_word() = 0;
    std::int32_t n = write_file_at(handle, static_cast<std::uint32_t>(position), {});
    if (n != 0 || io_error_word() != 0) {
      io_error_word() = 0;
      return 1;
    }
    return 0;
  }
  if (count > buffer.size()) return 1;
  std::int32_t done = 0;
  while (done < count) {
    // A count can reach 65535, which goes out as chunks of 32766, 32766 and 3 bytes.
    const std::int32_t chunk = std::min<std::int32_t>(count - done, 32766);
    io_error_word() = 0;
    std::int32_t n = write_file_at(handle, static_cast<std::uint32_t>(position + done),
                                   buffer.subspan(static_cast<std::size_t>(done), static_cast<std::size_t>(chunk)));
    if (io_error_word() != 0 || n != chunk) {
      io_error_word() = 0;
      return 1;
    }
    done += chunk;
  }
  return 0;
}

void read_batch_job_record() {
  if (!batch_playing()) return;
  UnitTable& t = unit_table();
  const DosHandle handle = t.handle_of(9);
  std::array<std::byte, 2> head{};
  // Without the leading FF there is no job record. The position stays where it was, so the bytes
  // are left for playback.
  if (read_block_at(handle, head, t.position_of(9), 2) != 0 || head[0] != std::byte{0xFF}) return;
  // The length byte is taken as signed, so 80 hex and above turn negative and fail the lower limit
  // below.
  const int n = static_cast<std::int8_t>(head[1]);
  std::array<std::byte, 127> body{};
  // A record must hold its two bytes and a header text of at most 79
  // characters; anything else is treated as a record that cannot be read.
  if (n < 2 || n > 81 || read_block_at(handle, body, t.position_of(9) + 2, n) != 0) {
    stop_playback_with_message();
    return;
  }
  const int style = std::to_integer<int>(body[0]);
  const int length = std::to_integer<int>(body[1]);
  // n counts the style and length bytes too, so the text can have at most n - 2 characters.
  if (length > n - 2) {
    stop_playback_with_message();
    return;
  }
  if (style != 0) shared_settings().word(kReportStyle) = static_cast<std::int16_t>(style);
  if (length != 0) {
    FixedText<79>& header = shared_settings().job_header;
    header.clear();
    for (int i = 0; i < length; ++i) header.bytes[static_cast<std::size_t>(i)] = static_cast<char>(body[2 + i]);
    shared_settings().job_header_file = shared_settings().input_file_name;
  }
  // Skips the marker, the length byte and the body. A record FF 07 02 05 with five characters sets
  // style 2 and moves the position on by 9.
  t.position_of(9) += n + 2;
}

int dump_screen_to_file() {
  const int rows = current_screen_rows();
  // A row takes 160 bytes, so 25 rows make 4000. The size must fit the 16-bit count of
  // write_block_at, which holds up to 409 rows.
  std::vector<std::byte> copy(static_cast<std::size_t>(rows) * 160);
  auto video = video_memory();
  for (std::size_t i = 0; i < copy.size(); ++i) copy[i] = std::byte{video[i]};
  io_error_word() = 0;
  // A fixed name in the current directory: never through a planted link.
  DosHandle h = create_file("~qta.scr", true);
  if (h == kClosedHandle) {
    io_error_word() = 0;
    return 1;
  }
  int result = write_block_at(h, copy, 0, static_cast<std::uint16_t>(copy.size()));
  close_file(h);
  io_error_word() = 0;
  return result;
}

void report_batch_error() {
  if (!batch_playing()) return;
  SharedSettings& s = shared_settings();
  s.word(kCommandLanguageFlags) = static_cast<std::int16_t>(s.word(kCommandLanguageFlags) | 2);
  if (dump_screen_to_file() == 0) {
    KeyboardMacroState& m = keyboard_macro_state();
    m.playing = 0xFF;
    m.fresh_key = 0xFF;
    m.typing_comment = 0;
    m.after_zero = 0;
    UnitTable& t = unit_table();
    t.position_of(9) = 0;
    static constexpr std::byte kMark[] = {std::byte{'4'}};
    // The mark goes over the first byte, then the empty write at position 1 cuts off the rest. The
    // cut is tried only when the mark was written.
    if (write_block_at(t.handle_of(9), kMark, 0, 1) == 0 && write_block_at(t.handle_of(9), {}, 1, 0) == 0)
      leave_module(kNextActionBatchError);
  }
  stop_playback_with_message();
}

}  // namespace qta
