// The open data file's variable names and missing-data values.
#include "modules/nonlinear/input_file_variables.h"

#include <algorithm>
#include <array>

#include "shell/data/data_file_format.h"
#include "shell/data/input_file_panel.h"
#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"

namespace qta {

namespace {

// Decodes the open file's raw name and missing-value sections into two static arrays on each call
// and returns views cut to the variable count. A later call rewrites the same arrays, so changes
// made through an earlier view do not last.
std::array<FixedText<8>, kMaxVariables> g_names;
std::array<double, kMaxVariables> g_missing{};

std::size_t open_variables() {
  // Without an open file the count is 0 and both views are empty, whatever the shared count says.
  if (shared_settings().word(kInputFileState) != 3) return 0;
  return static_cast<std::size_t>(std::clamp<int>(shared_settings().variable_count, 0, kMaxVariables));
}

}  // namespace

std::span<FixedText<8>> input_variable_names() {
  const std::size_t v = open_variables();
  const std::span<const char> names = data_file_variable_names();
  for (std::size_t j = 0; j < v; ++j) {
    g_names[j].clear();
    // A name the section is too short to hold stays cleared.
    if (8 * j + 8 <= names.size()) std::copy_n(names.begin() + static_cast<std::ptrdiff_t>(8 * j), 8, g_names[j].bytes.begin());
  }
  return std::span<FixedText<8>>(g_names).first(v);
}

std::span<const double> input_missing_values() {
  const std::size_t v = open_variables();
  const std::span<const std::byte> bytes = data_file_missing_values();
  const std::size_t w = data_description().value_width == 8 ? 8 : 4;
  for (std::size_t j = 0; j < v; ++j) {
    g_missing[j] = -9999.0;
    // With 4-byte values variable 3 needs 12 bytes; if the section is shorter, its value stays
    // -9999.
    if (w * j + w > bytes.size()) continue;
    g_missing[j] = w == 8 ? real8_from_bytes(std::span<const std::byte, 8>(bytes.data() + 8 * j, 8))
                          : widen_real4(real4_from_bytes(std::span<const std::byte, 4>(bytes.data() + 4 * j, 4)));
  }
  return std::span<const double>(g_missing).first(v);
}

}  // namespace qta
