// Save Series: the series in memory written as variables of a data file,
// either a separate file of the series alone or a new copy of the current
// data file with the series added, each value at the case it was read from.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/fixed_text.h"

namespace qta {

// The unit of the file being written.
constexpr int kSavedSeriesUnit = 4;
// The most variables of a data file (message 28 for CURRENT).
constexpr int kMostCurrentVariables = 300;

// What is saved: series 1 = X, 2 = Y in the order chosen, each with its
// output name; places first .. last of the case choice.
struct SeriesSaveChoice {
  std::vector<int> series;
  std::vector<FixedText<8>> names;
  bool separate = false;
  bool all_cases = true;
  std::int32_t first_case = 1;
  std::int32_t last_case = 1;
};

// 0 left with Escape; 1 a write error or a break (back to series input).
int save_series(int origin);

// Right-aligns the used part of the name, turns inner blanks into "_", and
// refuses an empty name or one that another chosen series (not own_index,
// 0-based) already has.
bool validate_series_name(FixedText<8>& name, std::span<const FixedText<8>> names, int count, int own_index);

// 1 with one beep and message 33 when the name is the open input data file
// (the same file, whatever the spelling), else 0.
int check_not_input_file(const FixedText<40>& name);

// Writes the file for the choice under a temporary name beside the target
// and puts it in place when complete: 0 written, 1 a write error or a break
// (nothing left behind, an old file unchanged). The input data file is open
// on unit 3; the data-file description describes it and still does after.
int write_saved_series(const SeriesSaveChoice& choice, const FixedText<40>& file_name, const FixedText<79>& header);

// One series of a separate file: element 0 of values is place 1; places
// outside first .. last get the missing value.
struct SeparateSeries {
  std::span<const float> values;
  int first = 1;
  int last = 0;
};

// A separate data file (" SEPARATE DATA ") of places 1 .. cases, one variable
// per series, written as write_saved_series writes it: 0 written, 1 failed.
int write_separate_series_file(std::span<const SeparateSeries> series, std::span<const FixedText<8>> names,
                               std::int32_t cases, const FixedText<40>& file_name, const FixedText<79>& header);

// The name of a new data file after the prompt, refused while it is the
// input file (message 33), with its header text and the overwrite question
// for an existing file: 0 chosen, 1 Escape.
int ask_series_file_name(std::string_view prompt, FixedText<40>& name, FixedText<79>& header);

}  // namespace qta
