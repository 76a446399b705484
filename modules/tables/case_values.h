// One case's values of the used variables side by side, for the loops the
// range and counting passes run once a case and variable: over fixed arrays
// of one record the compiler vectorises them. Variable k (1..K) is at index
// k - 1; a value is held as the bit pattern of the file's width.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "modules/tables/table_work_space.h"

namespace qta {

struct CaseValues {
  int width = 4;
  std::size_t count = 0;                              // K
  std::array<std::size_t, kMaxUsedVariables> at{};    // byte offsets in the case record
  bool side_by_side = false;                          // at[k] = at[0] + k width
  std::array<std::uint32_t, kMaxUsedVariables> missing4{};
  std::array<std::uint64_t, kMaxUsedVariables> missing8{};
  std::array<std::byte, 8 * kMaxUsedVariables> gathered{};
};

// The places (positions[k], k = 1..K) and missing-data values of the used
// variables of the work space.
void set_case_values(CaseValues& values, const TableWorkSpace& ws, std::span<const std::size_t> positions, int width);
// The K values of the case one after the other, `width` bytes each: in the
// record itself when they lie there so, else gathered.
std::span<const std::byte> case_value_bytes(CaseValues& values, std::span<const std::byte> record);

// The range pass's minima and maxima over the valid values (neither the
// missing-data value nor a NaN) of the cases.
struct VariableRanges {
  CaseValues values;
  std::array<float, kMaxUsedVariables> minimum{}, maximum{};
};
// From the work space's minima and maxima.
void start_variable_ranges(VariableRanges& ranges, const TableWorkSpace& ws, std::span<const std::size_t> positions,
                           int width);
// Takes a case's valid values in; false when all of them are missing.
bool widen_variable_ranges(VariableRanges& ranges, std::span<const std::byte> record);
void store_variable_ranges(const VariableRanges& ranges, TableWorkSpace& ws);

}  // namespace qta
