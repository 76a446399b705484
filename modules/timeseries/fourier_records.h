// The Fourier part's records: the chosen job and what the module keeps
// between the Fourier screen and the results menu (smoothing, result store,
// sizes and frequency scale of the last job).
#pragma once

#include "modules/timeseries/fourier_periodogram.h"

namespace qta {

// The chosen job (1 one series, 2 two series, 3 inverse) and the code the
// driver gets: 2 X, -2 Y, 1 two series, 3 inverse with X real, -3 with Y
// real, 0 nothing set up.
struct FourierJob {
  int job = 0;
  int code = 0;
};

// What the module keeps while it runs: the job, the smoothing, the result
// store with the sizes of the last job, and the reconstruction's number.
struct FourierState {
  FourierJob job;
  SmoothingSpec smoothing;
  FourierResults results;
  SpectrumSize size;
  FrequencyScale scale;
  int reconstructed_number = 1;
};
FourierState& fourier_state();

}  // namespace qta
