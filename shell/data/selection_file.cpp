// Writing and loading the selection-condition body.
#include "shell/data/selection_file.h"

#include <algorithm>
#include <vector>

#include "shell/core/byte_codec.h"
#include "shell/data/data_file_format.h"
#include "shell/core/units.h"
#include "shell/screen/messages.h"
#include "shell/core/shared_settings.h"

namespace qta {

namespace cc = condition_code;

namespace {

// Only a width of 8 gives 8-byte constants; whatever else the description holds counts as 4, so
// the result can be divided by.
int width_of(int value_width) { return value_width == 8 ? 8 : 4; }

}  // namespace

// Both counters name the next free position, so the amounts are differences: with one 4-byte
// constant and three code words the body takes 10 + 4 + 6 + 152 = 172 bytes. Only the 10 head
// bytes are looked at, which lets read_selection_body size its second read. A valid size is never
// 0, as head and text are always there, so 0 can stand for bad counters.
std::size_t selection_body_size(std::span<const std::byte> head, int value_width) {
  if (head.size() < kSelectionBodyHead) return 0;
  const std::int16_t next_constant = get_i16le(head, 4);
  const std::int16_t next_code = get_i16le(head, 6);
  const int w = width_of(value_width);
  const int constants = next_constant - kFirstConstantWord;
  const int words = next_code - 1;
  if (next_constant < kFirstConstantWord || next_constant > kLastConstantWord) return 0;
  // The byte count depends on the width and is checked apart from the word range, because
  // decode_selection_body copies that many bytes into the constant table.
  if (constants * w > kConstantTableBytes) return 0;
  if (next_code < 1 || next_code > kMaxCodeWords + 1) return 0;
  return static_cast<std::size_t>(kSelectionBodyHead + constants * w + 2 * words + kConditionTextBytes);
}

// Runs the code without values, tracking only how many results would be on the stack. For two
// comparisons joined by AND the depth goes 1, 2, 1. Operands are the non-negative words and
// operators the negative ones, so the sign tells which form starts at a word.
bool selection_code_is_sound(std::span<const std::int16_t> code, int variables, std::int16_t next_constant) {
  auto operand = [&](std::int16_t word) {
    return (word >= 0 && word <= variables) || (word >= kFirstConstantWord && word < next_constant);
  };
  if (code.empty()) return true;  // a cleared condition
  int depth = 0;
  for (std::size_t i = 0; i < code.size();) {
    const std::int16_t word = code[i];
    if (word >= 0) {
      // The length test comes first so that the two words after the first operand are read only
      // when they exist. The relational codes form one unbroken range, with kGreaterEqual lowest
      // and kEqual highest.
      if (i + 2 >= code.size() || !operand(word) || !operand(code[i + 1]) || code[i + 2] > cc::kEqual ||
          code[i + 2] < cc::kGreaterEqual)
        return false;
      ++depth;
      i += 3;
      continue;
    }
    if (word == cc::kNot) {
      if (depth < 1) return false;
    } else if (word == cc::kAnd || word == cc::kOr) {
      if (depth < 2) return false;
      --depth;
    } else {
      return false;
    }
    ++i;
  }
  return depth == 1;
}

// Works on a local record and assigns it only at the end, so a refused body leaves the caller's
// condition untouched. The size check must precede the copies, since it bounds both counters.
// Bytes beyond the computed size are ignored.
int decode_selection_body(std::span<const std::byte> body, int variables, int value_width,
                          CaseSelectionCondition& condition) {
  const std::size_t size = selection_body_size(body, value_width);
  if (size == 0 || body.size() < size) return 1;
  const int w = width_of(value_width);
  CaseSelectionCondition c;
  c.changed = std::to_integer<std::uint8_t>(body[0]);
  c.reserved1 = std::to_integer<std::uint8_t>(body[1]);
  c.mode = std::to_integer<std::uint8_t>(body[2]);
  c.reserved2 = std::to_integer<std::uint8_t>(body[3]);
  c.next_constant = get_i16le(body, 4);
  c.next_code = get_i16le(body, 6);
  c.reserved3 = get_i16le(body, 8);
  const auto constant_bytes = static_cast<std::size_t>((c.next_constant - kFirstConstantWord) * w);
  std::size_t at = kSelectionBodyHead;
  std::copy_n(body.begin() + static_cast<std::ptrdiff_t>(at), constant_bytes, c.constants.begin());
  at += constant_bytes;
  const auto words = static_cast<std::size_t>(c.next_code - 1);
  for (std::size_t k = 0; k < words; ++k) c.code[k] = get_i16le(body, at + 2 * k);
  at += 2 * words;
  for (std::size_t k = 0; k < kConditionTextBytes; ++k) c.text[k] = static_cast<char>(body[at + k]);
  if (!selection_code_is_sound(std::span(c.code).first(words), variables, c.next_constant)) return 1;
  condition = c;
  return 0;
}

int write_selection_body(int unit) {
  CaseSelectionCondition& c = case_selection_condition();
  const int w = width_of(data_description().value_width);
  // The counters are clamped to the tables, and the clamped values go into the head, so that the
  // counters written always agree with the bytes that follow them.
  const int constants = std::clamp(c.next_constant - kFirstConstantWord, 0, kConstantTableBytes / w);
  const int words = std::clamp(c.next_code - 1, 0, kMaxCodeWords);
  std::vector<std::byte> body(static_cast<std::size_t>(kSelectionBodyHead + constants * w + 2 * words +
                                                       kConditionTextBytes));
  body[0] = std::byte{c.changed};
  body[1] = std::byte{c.reserved1};
  body[2] = std::byte{c.mode};
  body[3] = std::byte{c.reserved2};
  put_i16le(body, 4, static_cast<std::int16_t>(kFirstConstantWord + constants));
  put_i16le(body, 6, static_cast<std::int16_t>(1 + words));
  put_i16le(body, 8, c.reserved3);
  std::size_t at = kSelectionBodyHead;
  std::copy_n(c.constants.begin(), static_cast<std::size_t>(constants * w), body.begin() + static_cast<std::ptrdiff_t>(at));
  at += static_cast<std::size_t>(constants * w);
  for (int k = 0; k < words; ++k) put_i16le(body, at + 2 * static_cast<std::size_t>(k), c.code[static_cast<std::size_t>(k)]);
  at += 2 * static_cast<std::size_t>(words);
  for (std::size_t k = 0; k < kConditionTextBytes; ++k) body[at + k] = static_cast<std::byte>(c.text[k]);
  unit_table().byte_count = static_cast<std::int32_t>(body.size());
  if (write_output_block(unit, body) != 0) return 1;
  // Cleared only after the write succeeded; after an error the condition still counts as changed.
  c.changed = 0;
  return 0;
}

// Reads in two steps because the length is known only from the head: first 10 bytes, then size -
// 10, with byte_count set before each. The constant width comes from the open data file.
int read_selection_body(int unit) {
  const int w = width_of(data_description().value_width);
  std::vector<std::byte> body(kSelectionBodyHead);
  UnitTable& t = unit_table();
  const std::int32_t start = t.position_of(unit);
  t.byte_count = kSelectionBodyHead;
  if (read_unit_block(unit, body) != 0) return 1;
  const std::size_t size = selection_body_size(body, w);
  CaseSelectionCondition loaded;
  bool sound = size != 0;
  if (sound) {
    // Growing the vector keeps the head already read, so the decoder gets one whole body.
    body.resize(size);
    t.byte_count = static_cast<std::int32_t>(size - kSelectionBodyHead);
    if (read_unit_block(unit, std::span(body).subspan(kSelectionBodyHead)) != 0) {
      t.position_of(unit) = start;
      return 1;
    }
    sound = decode_selection_body(body, shared_settings().variable_count, w, loaded) == 0;
  }
  if (!sound) {
    sound_beep();
    show_message(3);
    return 1;
  }
  // The stored flag may be set, as it is written before being cleared, but a condition just loaded
  // equals its file.
  loaded.changed = 0;
  case_selection_condition() = loaded;
  return 0;
}

}  // namespace qta
