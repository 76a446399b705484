// The time-series program: its description, main loop and analysis menu.
#pragma once

#include <cstdint>

#include "shell/startup/module_run.h"

namespace qta {

constexpr std::uint32_t kTimeSeriesScreenSaveParagraphs = 1300;
constexpr int kLongestFourierOrArimaSeries = 1024;
// Help and the utility panel's entries 1 to 6, 8 and 9.
constexpr std::uint16_t kTimeSeriesOptionKeys = 0x37F;

const ModuleDescription& timeseries_module();

// 1 back to series input; 2 transformations, 3 correlations, 4 Fourier, 5 S-ARIMA.
int run_analysis_menu();
// The menu's refusal text for an item (empty when it is accepted).
std::string_view analysis_refusal(int result, int x_last, bool y_present, int y_last);

}  // namespace qta
