// The module utility routines.
#include "shell/output/module_utilities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/video_memory.h"
#include "shell/core/byte_codec.h"
#include "shell/data/data_file_format.h"
#include "shell/core/number_fields.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Helpers that mostly stand alone but lean on shared state. The number writers load the one output
// field, call the real writers and read the new position back, so each call replaces the settings
// left there before. The screen routines change the current colour and set the normal one again at
// the end, and the message line is opened and restored around a wait. Value chunks are reached
// through linear addresses and copied piece by piece, while the data-file description has a single
// spare copy that is saved and put back.
constexpr int kChunkHeadBytes = 8;
constexpr int kPaddedPoints = 10;
constexpr int kPointBytes = 8;

std::int16_t read_int16(LinearAddress at) {
  std::array<std::byte, 2> b{};
  copy_from_linear(b, at, 2);
  return get_i16le(b, 0);
}

void write_int16(LinearAddress at, std::int16_t v) {
  std::array<std::byte, 2> b{};
  put_i16le(b, 0, v);
  copy_to_linear(b, at, 2);
}

// Exponent bits all ones with a non-zero fraction; an infinity has a zero fraction and gives
// false.
bool is_nan_bits(double x) {
  const std::uint64_t bits = real8_bits(x);
  return ((bits >> 52) & 0x7FF) == 0x7FF && (bits & 0xFFFFFFFFFFFFFull) != 0;
}

// The spare copy of the data-file description's saved part.
DataDescription& spare_description() {
  // One copy for the whole run: a second save replaces the first, and putting back before any save
  // copies the default values.
  static DataDescription d;
  return d;
}

// The part of the description that describes the file's layout.
void copy_layout(const DataDescription& from, DataDescription& to) {
  // Only the fields listed here are saved and put back. A new layout field must be added here too,
  // or it keeps the second file's value after the restore.
  to.has_variable_labels = from.has_variable_labels;
  to.has_value_labels = from.has_value_labels;
  to.has_long_labels = from.has_long_labels;
  to.has_case_names = from.has_case_names;
  to.eight_byte_values = from.eight_byte_values;
  to.section6_offset = from.section6_offset;
  to.header_end = from.header_end;
  to.value_label_start = from.value_label_start;
  to.long_label_start = from.long_label_start;
  to.data_start = from.data_start;
  to.variable_label_bytes = from.variable_label_bytes;
  to.value_label_bytes = from.value_label_bytes;
  to.long_label_bytes = from.long_label_bytes;
  to.case_name_length = from.case_name_length;
  to.value_width = from.value_width;
}

}  // namespace

// A negative n clears nothing, and an n beyond the buffer stops at its end.
void clear_bytes(std::span<std::byte> buffer, int n) {
  std::fill_n(buffer.begin(), std::clamp<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), 0, buffer.size()),
              std::byte{0});
}

void set_all_true(std::span<std::byte> array, int n) {
  // Only the even offsets are written: n = 3 sets bytes 0, 2 and 4 and leaves 1, 3 and 5 as they
  // were.
  for (int k = 0; k < n && 2 * static_cast<std::size_t>(k) < array.size(); ++k)
    array[2 * static_cast<std::size_t>(k)] = std::byte{1};
}

void trimmed_length_nul(int& length, int n, std::string_view text) {
  // The count is cut to the text's size first, so the loop never reads past it. "AB", a blank and
  // a NUL with n = 4 give 2; a negative n comes back unchanged.
  int k = std::min<int>(n, static_cast<int>(text.size()));
  while (k > 0 && (text[static_cast<std::size_t>(k - 1)] == ' ' || text[static_cast<std::size_t>(k - 1)] == '\0')) --k;
  length = k;
}

void compact_text_blanks(std::span<char> text, int n) {
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), text.size());
  auto end = std::remove(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count), ' ');
  // std::remove leaves unspecified characters behind the new end, so the tail must be blanked: "A
  // B C" becomes "ABC" and two blanks.
  std::fill(end, text.begin() + static_cast<std::ptrdiff_t>(count), ' ');
}

// The buffer must have room for 88 bytes, an 8-byte head and ten 8-byte points. It is left
// untouched when the chunk is long enough already.
void pad_value_chunk(LinearAddress chunk, LinearAddress& result, LinearAddress buffer) {
  const std::int16_t points = read_int16(chunk + 4);
  if (points >= kPaddedPoints) {
    result = chunk;
    return;
  }
  result = buffer;
  // The caller's chunk keeps its own header: only the buffer is a 10-point chunk.
  copy_linear_to_linear(chunk, buffer, 4);
  // The count says 10 even though fewer points are real, so a reader of the buffer can always take
  // ten and must recognise the unset ones by their bits.
  write_int16(buffer + 4, kPaddedPoints);
  write_int16(buffer + 6, kPaddedPoints);
  const std::array<std::byte, kPointBytes> unset{std::byte{0xFF}, std::byte{0xFF}, std::byte{0xFF}, std::byte{0xFF},
                                                 std::byte{0xFF}, std::byte{0xFF}, std::byte{0xFF}, std::byte{0xFF}};
  // With 3 points, offsets 8 to 31 are copied from the chunk and offsets 32 to 87 are filled with
  // ones.
  for (int i = 0; i < kPaddedPoints; ++i) {
    const LinearAddress to = buffer + kChunkHeadBytes + static_cast<LinearAddress>(i * kPointBytes);
    if (i < points) copy_linear_to_linear(chunk + kChunkHeadBytes + static_cast<LinearAddress>(i * kPointBytes), to,
                                          kPointBytes);
    else copy_to_linear(unset, to, kPointBytes);
  }
}

void show_unweighted_count(double n) {
  static constexpr std::string_view kBefore = "      (before weighting: ";
  set_normal_colour();
  put_text(static_cast<int>(kBefore.size()), kBefore);
  set_highlight_colour();
  const double t = std::trunc(n);
  // Converting a NaN or an out-of-range double to an integer is undefined, so NaN becomes 0 and
  // large values stop at the 32-bit limits before the cast.
  const std::int32_t cases = !(t == t) ? 0
                             : t >= 2147483647.0 ? 2147483647
                             : t <= -2147483648.0 ? -2147483647 - 1
                                                  : static_cast<std::int32_t>(t);
  // The position is a throwaway: without the report-line flag the number is formatted in the
  // scratch text and only shown.
  std::int16_t count = 0, position = 1;
  format_integer_field(cases, 6, count, position, field_flag::kShowOnScreen | field_flag::kLeftAligned);
  set_normal_colour();
  put_text(1, ")");
}

void put_real_auto_decimals(float x, int width, std::int16_t& position, std::uint8_t flags) {
  float a = x;
  // A minus sign takes a place like a digit, so a negative x is measured as ten times its size, at
  // least 10: -3.5 counts as 35, giving two places and 6 decimals.
  if (special_value_kind(x) == 0 && x < 0.0f) a = std::max(10.0f, -10.0f * x);
  int k = 1;
  // 123.4 has k = 3 and gets 5 decimals. Below 0.1 k falls to 0 or less, so 0.05 gets 8 decimals
  // and 0.002 gets 9. Zero, infinite and special values skip the logarithm and keep k = 1, 7
  // decimals.
  if (special_value_kind(x) == 0 && std::isfinite(a) && a != 0.0f)
    k = std::min(8, static_cast<int>(std::trunc(std::log10(a))) + 1);
  OutputField& f = output_field();
  f.width = static_cast<std::int16_t>(width);
  f.decimals = static_cast<std::int16_t>(8 - k);
  f.position = position;
  f.flags = flags;
  put_real4(x);
  position = f.position;
}

void put_real_in_field(float x, int width, int decimals, std::int16_t& count, std::int16_t& position,
                       std::uint8_t flags) {
  OutputField& f = output_field();
  f.width = static_cast<std::int16_t>(width);
  f.decimals = static_cast<std::int16_t>(decimals);
  f.position = position;
  f.flags = flags;
  put_real4(x);
  count = f.count;
  position = f.position;
}

void put_real8_or_marker(std::int16_t& position, double x) {
  OutputField& f = output_field();
  f.flags = field_flag::kIntoReportLine;
  f.position = position;
  // The caller's position then only selects the screen; it is not changed on return.
  if (position < 1) {
    f.position = 1;
    f.flags = field_flag::kShowOnScreen;
  }
  f.width = 12;
  f.decimals = 9;
  // The marker is a 4-byte pattern, so x is narrowed before the comparison; NaNs are found on the
  // 8-byte bits.
  const bool marker = is_nan_bits(x) || real4_bits(static_cast<float>(x)) == kNotComputedBits;
  put_real8(marker ? special_value8(-1) : x);
  if (position >= 1) position = f.position;
}

// The arguments change places here: column first for the caller, row first for the save stack.
void push_screen_rect(int column, int row, int width, int height) { push_screen_area(row, column, width, height); }

void pop_screen_rect() { pop_screen_area(); }

void draw_frame_with_rules(int row, int column, int width, int height, int top_offset, int bottom_offset,
                           int style) {
  bool title = true;
  // Style 12 draws style 2 without the title; style 10 is still taken as it stands, with the
  // title.
  if (style > 10) {
    style -= 10;
    title = false;
  }
  if (title && width >= 79) {
    const SharedSettings& s = shared_settings();
    // The title ends two columns short of the right edge: column 1, width 80 and length 8 put it
    // in columns 71 to 78.
    const int length = s.short_module_title_length;
    put_text_at(row + 1, column + width - length - 2, length, s.short_module_title.view());
  }
  set_frame_colour();
  draw_frame(row, column, width, height, style);
  const FrameStyle& f = frame_style(style);
  set_frame_colour();
  draw_horizontal_line(f[kLeftJunction], f[kHorizontal], f[kRightJunction], row + top_offset, column, width);
  draw_horizontal_line(f[kLeftJunction], f[kHorizontal], f[kRightJunction], row + height - bottom_offset, column,
                       width);
  set_normal_colour();
}

void save_data_file_state(std::uint8_t flag) {
  if (flag == 0) copy_layout(data_description(), spare_description());
  else copy_layout(spare_description(), data_description());
}

void init_screen_save_area(LinearAddress address) {
  set_screen_save_area(address - static_cast<LinearAddress>(kScreenSaveAreaBytes), kScreenSaveAreaBytes);
}

void show_error_wait_key(int n, std::string_view message, std::string_view prompt) {
  const int row = module_screen_rows();
  open_message_line();
  set_inverse_prompt_colour();
  n = std::clamp(n, 0, 78);
  put_text_at(row, 1, n, message);
  // Keys typed before the message appeared are dropped, or the wait below would end at once.
  flush_keyboard();
  std::string rest(prompt);
  // Message and prompt together fill exactly 78 columns: with n = 20 the prompt is cut or padded
  // to 58 characters.
  rest.resize(static_cast<std::size_t>(78 - n), ' ');
  put_text_at(row, n + 1, static_cast<int>(rest.size()), rest);
  set_normal_colour();
  wait_key();
  restore_message_line();
}

void show_busy_marker() {
  set_text_attribute(set_blink_bit(colour_attribute(6)));
  put_text(4, "... ");
  set_normal_colour();
}

}  // namespace qta
