// Fuzzes the selection-body loader: the first byte picks the width and the
// number of variables; a body it accepts is evaluated on a case.
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_console.h"
#include "shell/data/data_file_format.h"
#include "shell/data/selection_condition.h"
#include "shell/data/selection_file.h"

using namespace qta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::use_answering_console();
  if (size < 1) return 0;
  const int width = data[0] & 0x80 ? 8 : 4;
  const int variables = 1 + (data[0] & 0x3F);
  const auto body = std::as_bytes(std::span(data + 1, size - 1));
  CaseSelectionCondition c;
  if (decode_selection_body(body, variables, width, c) != 0) return 0;
  case_selection_condition() = c;
  data_description().value_width = static_cast<std::int16_t>(width);
  std::vector<std::byte> record(static_cast<std::size_t>(width * (variables + 1)), std::byte{0xFF});
  evaluate_condition(record);
  return 0;
}
