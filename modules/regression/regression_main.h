// The main routine of the multiple regression program: the shell set up,
// the chain of screens (start-up panel, fixed non-linear set-up, printed run
// header, correlations, Correlation Review) run until the user leaves the
// start-up panel, and the way out with the module's next-action code 7.
#pragma once

#include <cstdint>
#include <span>

namespace qta {

constexpr std::uint16_t kRegressionOptionKeys = 0x37F;

[[noreturn]] void regression_main();

// One pass of the main loop: 1 when the user left the start-up panel, else 0.
int run_regression_pass();

// The module's two sheet graph hooks: the 4th, 5th and 7th arguments go to
// the review's scatterplot and histogram.
void hand_block_to_scatterplot(std::span<std::byte> values, std::int16_t& ld, std::int16_t& second_dimension,
                               std::int16_t& row, std::int16_t& column, std::int16_t& orientation,
                               std::int16_t& graph_type);
void hand_block_to_histogram(std::span<std::byte> values, std::int16_t& ld, std::int16_t& second_dimension,
                             std::int16_t& row, std::int16_t& column, std::int16_t& orientation,
                             std::int16_t& graph_type);

}  // namespace qta
