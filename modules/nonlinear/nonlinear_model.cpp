// The nonlinear module's model records and the column map of a case row.
#include "modules/nonlinear/nonlinear_model.h"

namespace qta {

namespace {
// Keeps the module's two settings records as single global objects and derives from them which
// data-file variables make up a stored case row. The screens change the records through the
// accessors; build_column_map then writes the map into the run record, and values_per_case reads
// its count, so the map has to be built first.
NonlinearModelSettings g_model_settings;
NonlinearRunSettings g_run_settings;
}  // namespace

NonlinearModelSettings& nonlinear_model_settings() { return g_model_settings; }
NonlinearRunSettings& nonlinear_run_settings() { return g_run_settings; }

void reset_nonlinear_settings() {
  // Assigns over the object, so references already handed out stay valid and see the defaults.
  g_model_settings = NonlinearModelSettings{};
  g_run_settings = NonlinearRunSettings{};
}

int build_column_map(const NonlinearModelSettings& model, NonlinearRunSettings& run,
                     std::span<const FixedText<8>> variable_names,
                     std::span<const double> missing_values) {
  ColumnMap& map = run.column_map;
  // Emptied before the checks, so a refused model leaves a map with no columns.
  map = ColumnMap{};
  const bool with_counts =
      (model.model_type == kModelLogit || model.model_type == kModelProbit) &&
      model.input_contents == kInputCodesAndCounts;
  const int k = model.independent_count;
  const int loss_count = model.model_type == kModelUser ? run.loss_variable_count : 0;
  const int columns = k + 1 + (with_counts ? 1 : 0) + loss_count;
  // Tested before anything is added, because add writes to the next slot without a check of its
  // own.
  if (k < 0 || loss_count < 0 || k > kMaxStatementListEntries || columns > kMaxStoredColumns) {
    return 0;
  }

  auto add = [&](std::int16_t variable) {
    const auto slot = static_cast<std::size_t>(map.count++);
    map.variables[slot] = variable;
    const auto index = static_cast<std::size_t>(variable - 1);
    if (variable >= 1 && index < variable_names.size()) map.names[slot] = variable_names[index];
    if (variable >= 1 && index < missing_values.size()) map.missing_values[slot] = missing_values[index];
  };
  for (int j = 0; j < k; ++j) add(model.independent_variables[static_cast<std::size_t>(j)]);
  add(run.dependent_variable);
  if (with_counts) add(run.count_variable);
  // Taken before the loss variables are added: 2 model and 3 loss variables give 3 here and 6
  // columns in all.
  run.values_before_loss = map.count;
  for (int j = 0; j < loss_count; ++j) add(run.loss_variables[static_cast<std::size_t>(j)]);
  return map.count;
}

int values_per_case(const NonlinearRunSettings& run) { return run.column_map.count + 1; }

}  // namespace qta
