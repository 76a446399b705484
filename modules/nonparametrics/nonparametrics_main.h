// The nonparametrics program as a module description: number 4, its titles
// and option keys, the main loop over the module menu, and the dispatch of
// the chosen analysis to its setup screen and run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "shell/startup/module_run.h"

namespace qta {

constexpr std::uint16_t kNonparOptionKeys = 0x37F;
constexpr int kNonparScreenSaveBytes = 16640;

// What run_module (shell/startup/module_run.h) runs for qta_non.
const ModuleDescription& nonparametrics_module();

// One pass of the main loop: the module menu and the chosen analysis.
// 1 leaves the module, 0 goes on.
int nonpar_main_pass();

// Runs the test of the current analysis code once its setup screen was left
// with execute: 1 back to the setup screen, anything else leaves the module.
int run_nonparametric_test(std::int16_t analysis_code);

// The result sheets' graph hooks (matrix, ld, columns, row, column, mode, work word), in a
// namespace of the module's own: other modules have hooks of these names.
namespace nonparametrics {
void hand_block_to_fit_graph(std::span<std::byte> values, std::int16_t& ld, std::int16_t& columns,
                             std::int16_t& row, std::int16_t& column, std::int16_t& mode, std::int16_t& work);
void hand_block_to_scatterplot(std::span<std::byte> values, std::int16_t& ld, std::int16_t& columns,
                               std::int16_t& row, std::int16_t& column, std::int16_t& mode, std::int16_t& work);
void hand_block_to_histogram(std::span<std::byte> values, std::int16_t& ld, std::int16_t& columns,
                             std::int16_t& row, std::int16_t& column, std::int16_t& mode, std::int16_t& work);
void hand_block_to_means_plot(std::span<std::byte> values, std::int16_t& ld, std::int16_t& columns,
                              std::int16_t& row, std::int16_t& column, std::int16_t& mode, std::int16_t& work);
}  // namespace nonparametrics

// The number of groups the means plot draws: first x second list count for
// the group and pair tests, else 1.
int plotted_group_count(std::int16_t analysis_code);

}  // namespace qta
