// The place of a case value, and one value as a 4-byte real.
#include "shell/data/case_value.h"

#include <cstdint>

#include "shell/data/case_reader.h"
#include "shell/data/data_file_format.h"

namespace qta {

CaseValuePlace case_value_place(int variable) {
  return {static_cast<std::size_t>(get_case_value_position(variable_slot(variable)) - 1),
          data_description().value_width == 8};
}

CaseValuePlace case_slot_place(int slot) {
  const bool eight = data_description().value_width == 8;
  if (slot < 1) return {SIZE_MAX, eight};
  return {static_cast<std::size_t>(get_case_value_position(slot) - 1), eight};
}

void get_case_value_real4(std::span<const std::byte> record, int variable, float& value) {
  value = case_value_real4(record, case_value_place(variable));
}

}  // namespace qta
