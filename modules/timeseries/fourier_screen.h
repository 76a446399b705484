// The Fourier screen of the analysis menu: the job menu, the Daniell mode,
// the set-up of the three jobs, the job driver and the step screens of the
// direct analysis and the cross spectrum. Its records are in fourier_records.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "modules/timeseries/fourier_periodogram.h"
#include "modules/timeseries/fourier_records.h"
#include "platform/fixed_text.h"

namespace qta {

// 1 back to the analysis menu; 2 back to the series input.
int run_fourier_analysis();

// 0 done, 1 failed or escaped.
int run_fourier_job(SmoothingSpec& smoothing, int job_code, int shift);

// 0 go on, 1 show the impulse response and ask again, 2 Escape.
int enter_smoothing_parameters(SmoothingSpec& smoothing, int row);

// The direct analysis of places first .. last of a series into a column of
// the result store, with its step screen: 0 go on, 1 escaped or failed.
int analyse_series_spectrum(std::span<const float> series, int first, int last, const FixedText<8>& name,
                            FourierColumn& column, SmoothingSpec& smoothing, SpectrumSize& size,
                            FrequencyScale& scale);
// The cross spectrum of the X and Y columns into the X/Y column.
int analyse_cross_spectrum(FourierResults& results, SmoothingSpec& smoothing, const SpectrumSize& size,
                           FrequencyScale& scale);

// The job's inverse check: the padded stretch first .. first + N - 1 must lie
// within the 2160 places of a series.
bool inverse_range_fits(int first, int last);

}  // namespace qta
