// The scrollsheets of the Correlation Review: a packed symmetric matrix
// (8-byte reals or int32 counts) unpacked into a square table of 4-byte
// reals with the variable names as labels, in slices of 25 columns when it
// has more than 50 variables; and the table of means and standard
// deviations.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/fixed_text.h"
#include "shell/output/scrollsheet.h"

namespace qta {

constexpr int kWholeSheetLimit = 50;
constexpr int kSliceColumns = 25;

// Unpacks columns first..first+count-1 of the n x n matrix into a column-major
// table of n rows (both triangles); marked elements become the not-computed
// code. The 8-byte values pass through a 4-byte real.
std::vector<float> unpack_real_columns(std::span<const double> packed, std::span<const std::uint8_t> marks, int n,
                                       int first, int count);
std::vector<float> unpack_count_columns(std::span<const std::int32_t> packed, int n, int first, int count);

struct PackedMatrixView {
  std::string_view title;
  int n = 0;
  std::span<const double> values;          // or
  std::span<const std::int32_t> counts;    // a count matrix, shown without decimals
  std::span<const std::uint8_t> marks;     // not computed
  std::span<const FixedText<8>> names;
  std::int16_t graph_mode = 0;
  SheetGraphHook graph_hook;
};

// Shows the matrix, one scrollsheet call per slice. 1 when the last sheet
// was left with Escape, else 0.
int show_packed_matrix(const PackedMatrixView& view);

// The table "Means and Standard Deviations": mean, St.dev., N by variable;
// sd_n_minus_1 shows sqrt(sd^2 N / (N - 1)) with the global N.
int show_means_table(int n, std::int32_t global_n, bool sd_n_minus_1, std::int16_t graph_mode,
                     const SheetGraphHook& hook);

}  // namespace qta
