// Fuzzes the header reader with any file, then reads what an accepted
// raw-data file offers: labels through both routes and a few cases.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_console.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_header.h"
#include "shell/data/value_labels.h"
#include "shell/core/shared_settings.h"

using namespace qta;

// Writes the input to a temporary file named after the process, so that parallel runs do not
// overwrite each other, and opens it through the real header reader on unit 3. A matrix file ends
// the run after its header. An accepted raw-data file goes on to its labels and then its cases,
// using the variable count the header gave.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::use_answering_console();
  static const std::string path = "/tmp/qta_fuzz_" + std::to_string(getpid()) + ".qta";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  // State left by the previous input is reset here because a run can return early, before the
  // reset at the end.
  reset_units();
  reset_data_description();
  std::array<std::vector<std::byte>, kSectionBuffers> b;
  SectionBuffers spans;
  for (std::size_t k = 0; k < b.size(); ++k) spans[k] = (b[k] = std::vector<std::byte>(k < 2 ? (k == 0 ? 20 : 80) : 2400));
  std::int32_t cases = 0;
  std::int16_t v = 0;
  int name_length = 0, sections = 0;
  SectionLengths lengths{};
  // The lowest bit of the file's own first byte picks the expected kind; empty input counts as a
  // matrix file.
  const std::int32_t kind = size > 0 && (data[0] & 1) ? kRawDataKind : kMatrixKind;
  if (open_data_file_header(false, 10, 1, 3, kind, cases, v, UnitName(path), name_length, sections, lengths, spans) !=
          0 ||
      kind != kRawDataKind)
    return 0;
  shared_settings().variable_count = v;
  const DosHandle handle = unit_table().handle_of(3);
  FixedText<40> text;
  int length = 0;
  read_variable_label(handle, 1, length, text);
  // Static, so the block is allocated once and reused by later inputs.
  static LinearAddress window = allocate_dos_block(64);  // 1024 bytes
  std::vector<std::int16_t> counts(static_cast<std::size_t>(v));
  std::vector<std::int32_t> offsets(static_cast<std::size_t>(v));
  if (load_value_label_index(handle, v, counts, offsets, window, 1024) == 0) {
    // At most eight variables are looked up, which bounds the work per input.
    for (int j = 1; j <= v && j <= 8; ++j) {
      int variable = j;
      if (locate_value_labels(variable, counts, offsets) != 0) continue;
      float code = 0;
      FixedText<8> label;
      std::int16_t long_offset = 0;
      get_value_label(1, code, label, length, long_offset);
      read_value_long_label(handle, 0, long_offset, length, text);
      lookup_value_label(code, label, j, true);
    }
  }
  // Room for one more 8-byte slot than there are variables: three variables give 32 bytes.
  std::vector<std::byte> record(8 + 8 * static_cast<std::size_t>(v));
  for (int c = 1; c <= 3 && c <= cases; ++c)
    if (read_next_case(c, record) == kCaseStop) break;
  reset_units();
  return 0;
}
