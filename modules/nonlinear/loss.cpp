// Loss evaluation over the stored cases. Math faults are taken from the
// floating-point exception flags (no signals, no jumps): they are sticky, so
// a pass clears them once before the cases and tests them once after; a
// scores pass, which writes into the rows, stops at the first faulting case.
//
// Rows are read through a plain view of the values wherever the matrix
// holds them in one piece (the work array, or the part of the case store's
// window from the case on); a row the view does not show goes through the
// store's element access, which moves the window as it always does.
#include "modules/nonlinear/loss.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "modules/nonlinear/interpreter.h"
#include "modules/nonlinear/loss_context.h"
#include "modules/nonlinear/loss_faults.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "shell/stats/normal_tail_area.h"

namespace qta {

namespace {

// A breakpoint setting below this marks the breakpoint as the last parameter.
constexpr double kEstimatedBreakpointLimit = -1e32;
constexpr std::size_t kValueBytes = 8;

double g_sum_of_squares = 0.0;

double parameter_of(std::span<const double> parameters, int k) {
  if (k < 1 || static_cast<std::size_t>(k) > parameters.size()) return 0.0;
  return parameters[static_cast<std::size_t>(k - 1)];
}

// One case's row through the matrix access of the context (any case).
struct ElementRow {
  std::int32_t case_number;
  double value(int column) const { return case_value(case_number, column); }
  void put(int column, double v) const { put_case_value(case_number, column, v); }
  const std::byte* values() const { return nullptr; }
};

// One case's row in a plain view: `length` values of 8 bytes.
struct ViewRow {
  const std::byte* first;
  int length;
  double value(int column) const {
    if (column < 1 || column > length) return missing_case_value();
    double v;
    std::memcpy(&v, first + static_cast<std::size_t>(column - 1) * kValueBytes, kValueBytes);
    return v;
  }
  void put(int, double) const {}  // a view is read only: scores passes use ElementRow
  const std::byte* values() const { return first; }
};

template <typename Row>
double predictor_of(const Row& row, std::span<const double> parameters, int terms, int first_parameter,
                    int first_column) {
  double value = parameter_of(parameters, first_parameter);
  for (int j = 1; j <= terms; ++j) {
    value += parameter_of(parameters, first_parameter + j) * row.value(first_column + j - 1);
  }
  return value;
}

// What one pass reads besides the rows, taken from the context once.
struct PassSettings {
  std::span<const double> parameters;
  int n = 0;
  int row = 0;
  std::int16_t model_type = 0;
  std::int16_t input_contents = 0;
  bool scores = false;
  bool likelihood = false;
  double breakpoint = 0.0;
  int half = 0;
  const StackCode* model_code = nullptr;
  const StackCode* loss_code = nullptr;
};

bool is_model(std::int16_t type) { return type >= kModelExponentialGrowth && type <= kModelUser; }

// The loss of one case under model `Model`; its squared residual is added
// to the sum. The model is a template argument so that a pass over many
// rows chooses it once.
template <std::int16_t Model, typename Row>
double model_case_loss(const Row& row, std::int32_t i, const PassSettings& s, double& sum_of_squares) {
  const std::span<const double> parameters = s.parameters;
  const int n = s.n;
  double p = 0.0;
  double loss = 0.0;
  if constexpr (Model == kModelExponentialGrowth || Model == kModelPiecewiseLinear) {
    const double y = row.value(s.row - 1);
    if constexpr (Model == kModelExponentialGrowth) {
      p = parameter_of(parameters, 1) + std::exp(predictor_of(row, parameters, n - 2, 2, 1));
    } else {
      const int first = y > s.breakpoint ? s.half + 1 : 1;
      p = predictor_of(row, parameters, s.half - 1, first, 1);
    }
    const double r = p - y;
    if (s.scores) {
      row.put(1, p);
      row.put(2, -r);
    }
    loss = r * r;
    sum_of_squares += loss;
  } else if constexpr (Model == kModelLogit || Model == kModelProbit) {
    const double l = predictor_of(row, parameters, n - 1, 1, 1);
    if constexpr (Model == kModelLogit) {
      const double e = std::exp(l);
      p = e / (e + 1.0);
    } else {
      compute_normal_tail_area(l, false, p);
    }
    if (s.scores) row.put(1, p);
    double count = 1.0;
    double y = 0.0;
    if (s.input_contents == kInputCodesAndCounts) {
      count = row.value(s.row - 1);
      y = row.value(s.row - 2);
    } else {
      y = row.value(s.row - 1);
    }
    if (s.likelihood) {
      loss = -count * ((1.0 - y) * std::log(1.0 - p) + y * std::log(p));
    } else {
      loss = count * (y - p) * (y - p);
    }
    if (s.scores) row.put(2, y - p);
    sum_of_squares += (y - p) * (y - p);
  } else {  // kModelUser
    EvaluationContext& c = evaluation_context();
    c.current_row = row.values();
    c.statement_switch = 0;
    run_stack_code(i, *s.model_code, p);
    c.obs = row.value(s.row - c.loss_variables - 1);
    c.pred = p;
    c.statement_switch = 1;
    run_stack_code(i, *s.loss_code, loss);
    c.current_row = nullptr;
    if (s.scores) {
      row.put(1, c.pred);
      row.put(2, c.obs - c.pred);
    }
    sum_of_squares += (c.pred - c.obs) * (c.pred - c.obs);
  }
  return loss;
}

// The same with the model chosen at run time (a model type 1..5).
template <typename Row>
double case_loss(const Row& row, std::int32_t i, const PassSettings& s, double& sum_of_squares) {
  switch (s.model_type) {
    case kModelExponentialGrowth: return model_case_loss<kModelExponentialGrowth>(row, i, s, sum_of_squares);
    case kModelPiecewiseLinear: return model_case_loss<kModelPiecewiseLinear>(row, i, s, sum_of_squares);
    case kModelLogit: return model_case_loss<kModelLogit>(row, i, s, sum_of_squares);
    case kModelProbit: return model_case_loss<kModelProbit>(row, i, s, sum_of_squares);
    default: return model_case_loss<kModelUser>(row, i, s, sum_of_squares);
  }
}

// Adds the losses of `rows` rows in view, from case i on, in case order.
template <std::int16_t Model>
void add_rows_in_view(const std::byte* first, std::int32_t rows, std::int32_t i, const PassSettings& s,
                      double& total, double& squares) {
  const std::size_t row_bytes = static_cast<std::size_t>(s.row) * kValueBytes;
  double t = total;
  double q = squares;
  for (std::int32_t k = 0; k < rows; ++k, ++i, first += row_bytes) {
    t += model_case_loss<Model>(ViewRow{first, s.row}, i, s, q);
  }
  total = t;
  squares = q;
}

// The values of the rows from case `first_case` on that the matrix holds in
// memory in one piece now, at most `cases` rows; empty when it holds none.
std::span<const std::byte> rows_in_view(const EvaluationContext& c, std::int32_t first_case, std::int32_t cases) {
  const std::int64_t index = (static_cast<std::int64_t>(first_case) - 1) * c.values_per_case;
  const std::int64_t count = static_cast<std::int64_t>(cases) * c.values_per_case;
  const CaseMatrix& m = c.case_matrix;
  if (c.matrix_in_memory == 1) {
    if (index < 0 || static_cast<std::uint64_t>(index) >= m.values.size()) return {};
    const std::size_t held =
        std::min<std::size_t>(static_cast<std::size_t>(count), m.values.size() - static_cast<std::size_t>(index));
    return std::as_bytes(m.values.subspan(static_cast<std::size_t>(index), held));
  }
  if (m.store == nullptr || index < 0 || index > INT32_MAX) return {};
  return m.store->elements_in_memory(static_cast<std::int32_t>(index),
                                     static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX)));
}

// Sums the case losses; false after a math fault.
bool sum_case_losses(double& loss, const StackCode& model_code, const StackCode& loss_code,
                     double& sum_of_squares) {
  EvaluationContext& c = evaluation_context();
  PassSettings s;
  s.parameters = c.parameters;
  s.n = c.parameter_count;
  s.row = c.values_per_case;
  s.model_type = c.model_type;
  s.input_contents = c.input_contents;
  s.scores = c.scores_switch == 0;
  s.likelihood = c.loss_type == kLossMaximumLikelihood;
  s.breakpoint = c.breakpoint;
  s.half = s.n / 2;
  if (s.model_type == kModelPiecewiseLinear && c.breakpoint < kEstimatedBreakpointLimit) {
    s.breakpoint = parameter_of(s.parameters, s.n);
    s.half = (s.n - 1) / 2;
  }
  s.model_code = &model_code;
  s.loss_code = &loss_code;

  clear_math_faults();
  loss = 0.0;
  sum_of_squares = 0.0;
  const std::int32_t cases = c.case_count;
  if (cases >= 1 && !is_model(s.model_type)) return false;  // no model to evaluate

  if (s.scores) {
    // Scores go into the rows case by case, up to the first fault.
    for (std::int32_t i = 1; i <= cases; ++i) {
      loss += case_loss(ElementRow{i}, i, s, sum_of_squares);
      if (math_fault_raised(loss, sum_of_squares)) {
        clear_math_faults();
        return false;
      }
    }
    return true;
  }

  // The sums stay in registers; the order of the additions is the same.
  double total = 0.0;
  double squares = 0.0;

  const std::size_t row_bytes = static_cast<std::size_t>(std::max(s.row, 0)) * kValueBytes;
  for (std::int32_t i = 1; i <= cases;) {
    const std::span<const std::byte> view =
        row_bytes == 0 ? std::span<const std::byte>{} : rows_in_view(c, i, cases - i + 1);
    const auto rows = static_cast<std::int32_t>(row_bytes == 0 ? 0 : view.size() / row_bytes);
    if (rows == 0) {
      // Not in memory in one piece: through the element access, which
      // moves the store's window to it.
      total += case_loss(ElementRow{i}, i, s, squares);
      ++i;
      continue;
    }
    switch (s.model_type) {
      case kModelExponentialGrowth:
        add_rows_in_view<kModelExponentialGrowth>(view.data(), rows, i, s, total, squares);
        break;
      case kModelPiecewiseLinear:
        add_rows_in_view<kModelPiecewiseLinear>(view.data(), rows, i, s, total, squares);
        break;
      case kModelLogit: add_rows_in_view<kModelLogit>(view.data(), rows, i, s, total, squares); break;
      case kModelProbit: add_rows_in_view<kModelProbit>(view.data(), rows, i, s, total, squares); break;
      default: add_rows_in_view<kModelUser>(view.data(), rows, i, s, total, squares); break;
    }
    i += rows;
  }
  loss = total;
  sum_of_squares = squares;
  if (math_fault_raised(loss, sum_of_squares)) {
    clear_math_faults();
    return false;
  }
  return true;
}

}  // namespace

double& loss_sum_of_squares() { return g_sum_of_squares; }

double linear_predictor(int terms, int first_parameter, int first_column, std::int32_t case_number) {
  return predictor_of(ElementRow{case_number}, evaluation_context().parameters, terms, first_parameter, first_column);
}

int compute_loss_over_cases(double& loss, const StackCode& model_code, const StackCode& loss_code,
                            std::span<const double> parameters, double& sum_of_squares) {
  EvaluationContext& c = evaluation_context();
  c.parameters = parameters;
  if (!sum_case_losses(loss, model_code, loss_code, sum_of_squares)) loss = kFaultyLoss;
  c.parameters = {};  // the vector is the caller's, valid for this call only
  return -1;
}

bool evaluate_loss(std::span<const double> parameters, std::uint8_t /*flag*/, double& loss) {
  const NonlinearRunSettings& run = nonlinear_run_settings();
  return compute_loss_over_cases(loss, run.model_code, run.loss_code, parameters, loss_sum_of_squares()) != -1;
}

}  // namespace qta
