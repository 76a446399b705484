// The result sheets' graph hooks: each takes what its graph needs of the
// module's records of the analysis that made the table.
#include <algorithm>
#include <span>

#include "modules/nonparametrics/fitted_distribution_graph.h"
#include "modules/nonparametrics/nonparametrics_main.h"
#include "modules/nonparametrics/nonparametrics_records.h"
#include "modules/nonparametrics/result_graphs.h"

namespace qta {

namespace {

// What the result graphs need of the records of the test that made the table.
MeansPlotSetup result_graph_setup() {
  // The setup gathers the list counts, group codes, variables and names from three separate
  // records into one value, so the graph routines work from their arguments.
  const NonparSettings& n = nonpar_settings();
  const TestSetup& t = test_setup();
  const AnalysisVariableList& list = analysis_variable_list();
  MeansPlotSetup g;
  g.analysis_code = n.analysis_code;
  g.first_list_count = t.first_list_count;
  g.second_list_count = t.second_list_count;
  // This becomes the stride P with which means_plot_categories finds the mean, deviation and count
  // planes, so it must match the P the statistics were stored with.
  g.rows_per_plane = static_cast<std::int16_t>(plotted_group_count(n.analysis_code));
  g.group_code_count = t.group_code_count;
  g.group_codes = t.group_codes;
  // A count outside 0..2 * kMaxListEntries is cut to that range before any iterator is formed.
  // Variables and names get the same length, so a position valid in one is valid in the other.
  const auto count = static_cast<std::size_t>(std::clamp<int>(n.list_variable_count, 0, 2 * kMaxListEntries));
  g.variables.assign(list.variables.begin(), list.variables.begin() + static_cast<std::ptrdiff_t>(count));
  g.names.assign(list.names.begin(), list.names.begin() + static_cast<std::ptrdiff_t>(count));
  return g;
}

// Cut with the same limits as the lists above, so the code of position p stands at index p - 1.
// The result is a view, not a copy.
std::span<const double> list_missing_codes() {
  const auto count = static_cast<std::size_t>(std::clamp<int>(nonpar_settings().list_variable_count, 0,
                                                              2 * kMaxListEntries));
  return std::span<const double>(analysis_missing_codes().codes).first(count);
}

}  // namespace

namespace nonparametrics {

// None of the sheet's arguments is used, so the cursor cell has no influence here.
void hand_block_to_fit_graph(std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t&, std::int16_t&,
                             std::int16_t&, std::int16_t&) {
  fitted_distribution_graph();
}

// Row and column mean different things per correlation layout, so the layout goes along with them.
void hand_block_to_scatterplot(std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t& row,
                               std::int16_t& column, std::int16_t&, std::int16_t&) {
  result_scatterplot(row, column, test_options().correlation_layout, result_graph_setup(), list_missing_codes());
}

// The sheet row serves directly as a position in the variable list.
void hand_block_to_histogram(std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t& row, std::int16_t&,
                             std::int16_t&, std::int16_t&) {
  result_histogram(row, result_graph_setup(), list_missing_codes());
}

void hand_block_to_means_plot(std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t& row, std::int16_t&,
                              std::int16_t&, std::int16_t&) {
  means_sd_plot(row, result_work_array(), result_graph_setup());
}

}  // namespace nonparametrics

}  // namespace qta
