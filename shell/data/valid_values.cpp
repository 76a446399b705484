// The plots' reader of valid values.
#include "shell/data/valid_values.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/data/case_reader.h"
#include "shell/data/case_value.h"
#include "shell/data/data_file_format.h"
#include "shell/core/units.h"
#include "shell/core/number_special.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/core/shared_settings.h"

namespace qta {

namespace {

// The variable's value widened to 8 bytes, and whether it is missing: equal
// to its code, or a special code.
bool fetch(std::span<const std::byte> record, int variable, double code, double& x) {
  const CaseValuePlace place = case_value_place(variable);
  // The place is checked before the record is read, so a variable number of 0 or a value outside
  // the record counts as missing.
  if (variable < 1 || !holds_case_value(record, place)) return false;
  x = case_value_real8(record, place);
  // A NaN never equals anything with ==, not even itself, so the bit comparison and the NaN test
  // are needed beside it.
  return !(x == code || real8_bits(x) == real8_bits(code) || std::isnan(x));
}

// Pads the text to 80 columns to cover the whole row, and holds the program until a key is
// pressed.
void show_limit_notice(int count) {
  const int row = module_screen_rows();
  std::string text = " Only the first " + std::to_string(count) + " cases will be included.  Press any key... ";
  text.resize(80, ' ');
  clear_bottom_line();
  set_inverse_prompt_colour();
  put_text_at(row, 1, 80, text);
  set_normal_colour();
  sound_beep();
  wait_key();
  clear_bottom_line();
}

}  // namespace

// Makes one pass over the file from the first case. A pair is stored only when both values are
// valid, so the two never get out of step. On a stop `count` is unchanged, though `values` may
// already hold some cases.
int read_valid_values(std::int16_t variable1, std::span<float> values, std::int16_t variable2, std::int16_t& count,
                      double missing1, double missing2) {
  SharedSettings& s = shared_settings();
  const int first = std::abs(variable1), second = std::abs(variable2);
  const bool pair = second != 0;
  // The capacity of `values` can lower the limit: with count 100 and room for 150 reals, pairs are
  // limited to 75. A negative count gives 0.
  const int limit = std::max<int>(0, std::min<int>(count, static_cast<int>(values.size()) / (pair ? 2 : 1)));
  const int w = data_description().value_width == 8 ? 8 : 4;
  std::vector<std::byte> record(static_cast<std::size_t>(kCaseNumberBytes + w * std::max<int>(1, s.variable_count)));
  int stored = 0;
  s.progress_row = 15;
  rewind_data_file();
  open_case_progress_bar();
  for (std::int32_t i = 1; i <= s.case_count; ++i) {
    const int result = read_next_case(i, record);
    update_progress_bar(i);
    if (result == kCaseLeftOut) continue;
    if (result == kCaseStop) {
      rewind_data_file();
      finish_progress_bar();
      return 1;
    }
    const WeightState& weight = weight_state();
    // A weight of 2 or more uses the case again until the count reaches it.
    float repeat = 1.0f;
    // Weight 2.5 stores the case three times: `repeat` becomes 2, which is below 2.5, then 3,
    // which allows one last round. Weight 2 stores it twice, and a weight below 2 once.
    bool again = weight.on && weight.weight8 >= 2.0;
    for (;;) {
      double x = 0.0, y = 0.0;
      const bool valid = fetch(record, first, missing1, x) && (!pair || fetch(record, second, missing2, y));
      if (valid) {
        // Tested before storing, so the notice appears only when one more valid value turns up; a
        // file with exactly `limit` values ends without it.
        if (stored + 1 > limit) {
          show_limit_notice(limit);
          count = static_cast<std::int16_t>(limit);
          finish_progress_bar();
          rewind_data_file();
          return 0;
        }
        ++stored;
        if (pair) {
          // `stored` is already increased here: the first pair goes to indexes 0 and 1, the second
          // to 2 and 3.
          values[static_cast<std::size_t>(2 * stored - 2)] = static_cast<float>(x);
          values[static_cast<std::size_t>(2 * stored - 1)] = static_cast<float>(y);
        } else {
          values[static_cast<std::size_t>(stored - 1)] = static_cast<float>(x);
        }
      }
      if (!again) break;
      repeat += 1.0f;
      if (!(weight.weight8 > repeat)) again = false;
    }
  }
  rewind_data_file();
  finish_progress_bar();
  count = static_cast<std::int16_t>(stored);
  return 0;
}

}  // namespace qta
