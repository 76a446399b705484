// The correlation computation of the regression program: the pass over the
// input data file through the case reader (selection, weights, missing
// data, the fixed non-linear components), or the statistics of a matrix
// input file, dispatched on the missing-data mode.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "modules/regression/correlation_builders.h"
#include "modules/regression/matrix_file.h"

namespace qta {

// Cases of the input data file (unit 3) as values of the matrix variable
// set. A selected variable's value is missing when it equals its missing
// code (or holds a special code); a fixed non-linear component is computed
// from its source into a place of its own and is missing when the source is
// or when it is not computed.
class DataFileCaseSource : public CorrelationCaseSource {
 public:
  DataFileCaseSource();
  void rewind() override;
  int next_case(std::span<double> values, std::span<std::uint8_t> states, std::int32_t& uses) override;
  void end_pass() override;
  void start_pair(int i, int j) override;
  // The record of the case last handed out, as read, and its number.
  std::span<const std::byte> record() const { return record_; }
  std::int32_t case_number() const { return next_ - 1; }

 private:
  std::vector<std::byte> record_;
  std::vector<int> positions_;   // byte offset of each selected variable in the record
  bool side_by_side_ = false;    // 4-byte values, in selection order one after the other
  std::int32_t next_ = 1;
  bool bar_open_ = false;
};

// The matrix input file of the start-up panel.
MatrixFileContents& matrix_input_file();

// Reads the selected variables' statistics from the matrix input file:
// 0 done (status 4 reported), 1 the file could not be read.
int read_correlation_matrix(int& status);

// The status texts of the pass, 1..4.
std::string_view correlation_status_text(int status);

// 1 back to the start-up panel (cancelled, or the matrix unreadable), 0 on
// to the review.
int compute_correlations(std::int16_t& unused);

}  // namespace qta
