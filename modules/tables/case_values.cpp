// One case's values of the used variables side by side, and the range pass's
// minima and maxima over them.
#include "modules/tables/case_values.h"

#include <algorithm>
#include <bit>

#include "shell/core/byte_codec.h"

namespace qta {

// Locates the used variables' values inside a case record and keeps running minima and maxima over
// them as 4-byte reals. set_case_values must run first, because case_value_bytes depends on the
// width, count and offsets it stores. The range pass calls start_variable_ranges, then
// widen_variable_ranges once a case, then store_variable_ranges to write the result back. Index k
// here belongs to entry k + 1 of the work space's lists.
void set_case_values(CaseValues& values, const TableWorkSpace& ws, std::span<const std::size_t> positions, int width) {
  values.width = width == 8 ? 8 : 4;
  values.count = static_cast<std::size_t>(std::clamp<int>(ws.used_count, 0, kMaxUsedVariables));
  values.side_by_side = true;
  for (std::size_t k = 0; k < values.count; ++k) {
    values.at[k] = positions[k + 1];
    values.side_by_side = values.side_by_side && values.at[k] == values.at[0] + k * static_cast<std::size_t>(values.width);
    values.missing4[k] = get_u32le(ws.missing_value[k + 1], 0);
    values.missing8[k] = get_u64le(ws.missing_value[k + 1], 0);
  }
}

std::span<const std::byte> case_value_bytes(CaseValues& values, std::span<const std::byte> record) {
  const auto w = static_cast<std::size_t>(values.width);
  const std::size_t bytes = values.count * w;
  // With width 4 and offsets 4, 8 and 12 this is the 12 bytes from offset 4 of the record, without
  // a copy. The span is valid only while the record is unchanged; the gathered bytes below last
  // until the next call.
  if (values.count > 0 && values.side_by_side) return record.subspan(values.at[0], bytes);
  for (std::size_t k = 0; k < values.count; ++k) std::copy_n(record.subspan(values.at[k], w).begin(), w, values.gathered.begin() + static_cast<std::ptrdiff_t>(k * w));
  return std::span<const std::byte>(values.gathered).first(bytes);
}

void start_variable_ranges(VariableRanges& ranges, const TableWorkSpace& ws, std::span<const std::size_t> positions,
                           int width) {
  set_case_values(ranges.values, ws, positions, width);
  for (std::size_t k = 0; k < ranges.values.count; ++k) {
    ranges.minimum[k] = ws.minimum[k + 1];
    ranges.maximum[k] = ws.maximum[k + 1];
  }
}

bool widen_variable_ranges(VariableRanges& ranges, std::span<const std::byte> record) {
  CaseValues& v = ranges.values;
  const std::span<const std::byte> bytes = case_value_bytes(v, record);
  const std::size_t n = v.count;
  // Without branches: std::min and std::max of the valid values; a NaN
  // fails x == x.
  std::uint32_t any = 0;
  if (v.width == 8) {
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint64_t bits = get_u64le(bytes, 8 * k);
      const double d = std::bit_cast<double>(bits);
      const auto x = static_cast<float>(d);
      // The missing-data value is compared as a bit pattern in the file's own width, before
      // narrowing to float could make two different doubles equal.
      const bool present = (bits != v.missing8[k]) & (d == d);
      ranges.minimum[k] = present & (x < ranges.minimum[k]) ? x : ranges.minimum[k];
      ranges.maximum[k] = present & (ranges.maximum[k] < x) ? x : ranges.maximum[k];
      any |= static_cast<std::uint32_t>(present);
    }
  } else {
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint32_t bits = get_u32le(bytes, 4 * k);
      const float x = std::bit_cast<float>(bits);
      const bool present = (bits != v.missing4[k]) & (x == x);
      ranges.minimum[k] = present & (x < ranges.minimum[k]) ? x : ranges.minimum[k];
      ranges.maximum[k] = present & (ranges.maximum[k] < x) ? x : ranges.maximum[k];
      any |= static_cast<std::uint32_t>(present);
    }
  }
  // A case with no used variables at all also gives false.
  return any != 0;
}

void store_variable_ranges(const VariableRanges& ranges, TableWorkSpace& ws) {
  for (std::size_t k = 0; k < ranges.values.count; ++k) {
    ws.minimum[k + 1] = ranges.minimum[k];
    ws.maximum[k + 1] = ranges.maximum[k];
  }
}

}  // namespace qta
