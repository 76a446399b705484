// qta_tim: time series and forecasting.
#include "modules/timeseries/timeseries_main.h"
#include "shell/startup/module_run.h"

int main() { qta::run_module(qta::timeseries_module()); }
