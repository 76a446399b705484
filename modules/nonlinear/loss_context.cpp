// The evaluation context record and the case-row access of the loss.
#include "modules/nonlinear/loss_context.h"

#include <bit>

namespace qta {

namespace {
// Holds one shared record that set_evaluation_context fills before a series of evaluations and the
// loss pass then reads through evaluation_context. Reading or writing a row value first turns case
// and column into an element index, then goes to the span or the store as matrix_in_memory says. A
// second setup replaces the first for every reader.
EvaluationContext g_context;

// 0-based element index, or -1 when the row or column lies outside the matrix.
std::int64_t element_index(std::int32_t case_number, int column) {
  // The case number has no upper check here, so callers test the index against what they can hold.
  // With 5 values per case, case 3 column 2 gives 2 x 5 + 2 - 1 = 11; the product is taken in 64
  // bits so it cannot overflow.
  const EvaluationContext& c = g_context;
  if (case_number < 1 || column < 1 || column > c.values_per_case) return -1;
  return (static_cast<std::int64_t>(case_number) - 1) * c.values_per_case + column - 1;
}
}  // namespace

EvaluationContext& evaluation_context() { return g_context; }

void set_evaluation_context(std::int32_t case_count, std::int16_t values_per_case,
                            std::int16_t loss_variables, CaseMatrix case_matrix,
                            std::int16_t parameter_count, std::int16_t model_type,
                            std::int16_t /*method*/, std::int16_t loss_type,
                            std::int16_t input_contents, std::int16_t scores_switch,
                            double breakpoint, std::int16_t matrix_in_memory) {
  EvaluationContext& c = g_context;
  c.case_count = case_count;
  c.values_per_case = values_per_case;
  c.loss_variables = loss_variables;
  // Copies only the span and the store pointer, so the caller's rows must outlive the evaluations.
  c.case_matrix = case_matrix;
  c.parameter_count = parameter_count;
  c.model_type = model_type;
  c.loss_type = loss_type;
  c.input_contents = input_contents;
  c.scores_switch = scores_switch;
  c.breakpoint = breakpoint;
  c.matrix_in_memory = matrix_in_memory;
  c.statement_switch = 0;
  c.pred = 0.0;
  c.obs = 0.0;
  c.current_row = nullptr;
}

// As an IEEE double this pattern is a NaN, so comparing with == never finds it.
double missing_case_value() { return std::bit_cast<double>(~std::uint64_t{0}); }

double case_value(std::int32_t case_number, int column) {
  const std::int64_t index = element_index(case_number, column);
  if (index < 0) return missing_case_value();
  const CaseMatrix& m = g_context.case_matrix;
  if (g_context.matrix_in_memory == 1) {
    return static_cast<std::uint64_t>(index) < m.values.size() ? m.values[static_cast<std::size_t>(index)]
                                                                : missing_case_value();
  }
  // The store takes 32-bit indexes; a larger one would be cut to a wrong element by the cast.
  if (m.store == nullptr || index > INT32_MAX) return missing_case_value();
  return m.store->read_element(static_cast<std::int32_t>(index));
}

void put_case_value(std::int32_t case_number, int column, double value) {
  const std::int64_t index = element_index(case_number, column);
  if (index < 0) return;
  CaseMatrix& m = g_context.case_matrix;
  if (g_context.matrix_in_memory == 1) {
    if (static_cast<std::uint64_t>(index) < m.values.size()) m.values[static_cast<std::size_t>(index)] = value;
    return;
  }
  if (m.store != nullptr && index <= INT32_MAX) m.store->write_element(static_cast<std::int32_t>(index), value);
}

}  // namespace qta
