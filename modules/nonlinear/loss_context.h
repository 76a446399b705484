// The evaluation context: what one loss evaluation reads besides the
// parameter vector, and the access to the stored case rows.
//
// Case rows are 8-byte reals; the value of column c (1-based) of case i
// (1-based) is element (i - 1) x values per case + c - 1 (0-based). With the
// matrix in memory the rows lie in one span; otherwise every value goes
// through the case store's element access. A value the matrix cannot deliver
// reads as the store's missing pattern (all bits set); a write it cannot hold
// is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qta {

// Element access of a case store that keeps its rows in a window over a swap
// file. The store implements it; the loss evaluation only calls it.
class CaseStoreElements {
 public:
  virtual double read_element(std::int32_t index) = 0;
  virtual void write_element(std::int32_t index, double value) = 0;
  // The elements from `index` on that lie in memory in one piece now, at
  // most `count` of them, as 8-byte values; empty when `index` is not in
  // memory. Nothing moves: elements that are not shown are read one by one.
  virtual std::span<const std::byte> elements_in_memory(std::int32_t /*index*/, std::int32_t /*count*/) {
    return {};
  }

 protected:
  ~CaseStoreElements() = default;
};

// Where the case rows are: `values` when the matrix is in memory, else `store`.
struct CaseMatrix {
  std::span<double> values;
  CaseStoreElements* store = nullptr;
};

struct EvaluationContext {
  std::int16_t matrix_in_memory = 0;  // 1: rows in `case_matrix.values`
  std::int16_t model_type = 0;
  std::int32_t case_count = 0;
  std::int16_t input_contents = 0;
  std::int16_t scores_switch = 1;  // 0: write predicted values and residuals into the rows
  std::span<const double> parameters;  // parameter k is parameters[k - 1]
  std::int16_t values_per_case = 0;    // full row length, the case number included
  std::int16_t loss_variables = 0;
  CaseMatrix case_matrix;
  std::int16_t loss_type = 0;
  std::int16_t parameter_count = 0;
  double breakpoint = 0.0;  // below -1e32: the breakpoint is the last parameter
  std::int16_t statement_switch = 0;  // 0 model statement, 1 loss statement
  double pred = 0.0;
  double obs = 0.0;
  // The current case's row while a loss pass reads rows in memory (null:
  // variables come through case_value).
  const std::byte* current_row = nullptr;
};

EvaluationContext& evaluation_context();

// Fills the context before a series of evaluations. The estimation method is
// accepted and not used.
void set_evaluation_context(std::int32_t case_count, std::int16_t values_per_case,
                            std::int16_t loss_variables, CaseMatrix case_matrix,
                            std::int16_t parameter_count, std::int16_t model_type,
                            std::int16_t method, std::int16_t loss_type,
                            std::int16_t input_contents, std::int16_t scores_switch,
                            double breakpoint, std::int16_t matrix_in_memory);

// The store's missing pattern: all 8 bytes set.
double missing_case_value();

// Value of column c of case i, and the write of it (scores mode).
double case_value(std::int32_t case_number, int column);
void put_case_value(std::int32_t case_number, int column, double value);

}  // namespace qta
