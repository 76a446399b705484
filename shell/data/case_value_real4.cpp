// One case value as a 4-byte real.
#include "shell/data/case_value_real4.h"

#include <cstdint>

#include "shell/core/byte_codec.h"
#include "shell/core/number_special.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_format.h"

namespace qta {

void get_case_value_real4(std::span<const std::byte> record, int variable, float& value) {
  const bool eight = data_description().value_width == 8;
  const int width = eight ? 8 : 4;
  const auto at = static_cast<std::size_t>(get_case_value_position(variable_slot(variable)) - 1);
  if (at + static_cast<std::size_t>(width) > record.size()) {
    value = special_value4(-1);
    return;
  }
  if (!eight) {
    value = real4_from_bits(get_u32le(record, at));
    return;
  }
  const std::uint64_t bits = get_u64le(record, at);
  if ((bits >> 32) == 0xFFFFFFFFu) {
    // Narrowed by bits: a plain conversion would turn every code into -1.
    value = real4_from_bits(0xFFFF0000u | static_cast<std::uint32_t>(bits & 0xFFFFu));
    return;
  }
  value = static_cast<float>(get_f64le(record, at));
}

}  // namespace qta
