// One case's values of the used variables side by side, and the range pass's
// minima and maxima over them.
#include "modules/tables/case_values.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qta {

void set_case_values(CaseValues& values, const TableWorkSpace& ws, std::span<const std::size_t> positions, int width) {
  values.width = width == 8 ? 8 : 4;
  values.count = static_cast<std::size_t>(std::clamp<int>(ws.used_count, 0, kMaxUsedVariables));
  values.side_by_side = true;
  for (std::size_t k = 0; k < values.count; ++k) {
    values.at[k] = positions[k + 1];
    values.side_by_side = values.side_by_side && values.at[k] == values.at[0] + k * static_cast<std::size_t>(values.width);
    std::memcpy(&values.missing4[k], ws.missing_value[k + 1].data(), 4);
    std::memcpy(&values.missing8[k], ws.missing_value[k + 1].data(), 8);
  }
}

const std::byte* case_value_bytes(CaseValues& values, std::span<const std::byte> record) {
  if (values.count == 0) return values.gathered.data();
  if (values.side_by_side) return record.data() + values.at[0];
  const auto w = static_cast<std::size_t>(values.width);
  for (std::size_t k = 0; k < values.count; ++k) std::memcpy(values.gathered.data() + k * w, record.data() + values.at[k], w);
  return values.gathered.data();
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
  const std::byte* const bytes = case_value_bytes(v, record);
  const std::size_t n = v.count;
  // Without branches: std::min and std::max of the valid values; a NaN
  // fails x == x.
  std::uint32_t any = 0;
  if (v.width == 8) {
    for (std::size_t k = 0; k < n; ++k) {
      std::uint64_t bits = 0;
      std::memcpy(&bits, bytes + 8 * k, 8);
      const double d = std::bit_cast<double>(bits);
      const auto x = static_cast<float>(d);
      const bool present = (bits != v.missing8[k]) & (d == d);
      ranges.minimum[k] = present & (x < ranges.minimum[k]) ? x : ranges.minimum[k];
      ranges.maximum[k] = present & (ranges.maximum[k] < x) ? x : ranges.maximum[k];
      any |= static_cast<std::uint32_t>(present);
    }
  } else {
    for (std::size_t k = 0; k < n; ++k) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, bytes + 4 * k, 4);
      const float x = std::bit_cast<float>(bits);
      const bool present = (bits != v.missing4[k]) & (x == x);
      ranges.minimum[k] = present & (x < ranges.minimum[k]) ? x : ranges.minimum[k];
      ranges.maximum[k] = present & (ranges.maximum[k] < x) ? x : ranges.maximum[k];
      any |= static_cast<std::uint32_t>(present);
    }
  }
  return any != 0;
}

void store_variable_ranges(const VariableRanges& ranges, TableWorkSpace& ws) {
  for (std::size_t k = 0; k < ranges.values.count; ++k) {
    ws.minimum[k + 1] = ranges.minimum[k];
    ws.maximum[k + 1] = ranges.maximum[k];
  }
}

}  // namespace qta
