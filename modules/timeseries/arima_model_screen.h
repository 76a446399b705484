// The S-ARIMA model screen, the estimation screen and the estimation run.
#pragma once

namespace qta {

// 1: back to the analysis menu.
int run_arima();

}  // namespace qta
