// The Fourier results menu: result series chosen by column (X, Y, X/Y) and
// kind, handed to the transformations screen, shown in the scrollsheet or
// saved as a separate data file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "modules/timeseries/fourier_periodogram.h"
#include "platform/fixed_text.h"

namespace qta {

constexpr int kResultKinds = 7;
constexpr int kSquaredMagnitudeKind = 5;
constexpr std::array<std::string_view, kResultKinds> kResultLabels{"REAL", "IMAG", "MAGN", "PHAS",
                                                                   "SMAG", "PRGM", "SPCT"};
constexpr std::array<char, kResultKinds> kResultLetters{'R', 'I', 'M', 'P', 'S', 'G', 'C'};
// The most series of each output mode: plot/transform, display, save.
constexpr std::array<int, 3> kMostResultSeries{2, 6, 20};
constexpr int kMostDisplayRows = 50;

// Codes column x 10 + kind: 1..7 X, 11..17 Y, 21..27 X/Y.
constexpr int result_column(int code) { return code / 10; }
constexpr int result_kind(int code) { return code % 10; }
// Kinds 1 and 2 hold N values, the others K.
constexpr bool is_full_length_kind(int kind) { return kind == 1 || kind == 2; }

// The short names: label, "V" and the source variable in 3 places; for the
// X/Y column the letter, X's variable, "V" and Y's variable.
FixedText<8> result_short_name(int code, int x_variable, int y_variable);

// The values of a result series (SMAG squared) for its length.
std::vector<float> result_series_values(const FourierResults& results, int code, const SpectrumSize& size);
int result_series_length(int code, const SpectrumSize& size);

// Whether the codes mix the full-length kinds with the others.
bool mixes_full_and_half(std::span<const int> codes);

// 1 to leave to the Fourier screen.
int show_fourier_results(int job_code);

}  // namespace qta
