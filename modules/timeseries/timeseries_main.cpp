// The time-series module: its description, main loop and analysis menu.
#include "modules/timeseries/timeseries_main.h"

#include <array>
#include <string_view>

#include "modules/timeseries/arima_model_screen.h"
#include "modules/timeseries/correlations_screen.h"
#include "modules/timeseries/fourier_screen.h"
#include "modules/timeseries/save_series.h"
#include "modules/timeseries/series_input.h"
#include "modules/timeseries/series_store.h"
#include "modules/timeseries/timeseries_messages.h"
#include "modules/timeseries/transformations_screen.h"
#include "shell/core/key_codes.h"
#include "shell/core/shared_settings.h"
#include "shell/core/work_files.h"
#include "shell/data/case_reader.h"
#include "shell/output/report_line.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/module_screen_parts.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {

// Describes the time-series module to the shell and runs it. One run prepares the report and the
// weight state, has a series entered, then alternates between the analysis menu and the chosen
// analysis until one of them asks to leave. The menu hands back a number that selects the
// analysis, after checking the series length for the analyses that limit it. The highlighted item
// is kept between menus.
constexpr int kMenuFrameRow = 3;
constexpr int kMenuFirstRow = 7;
constexpr int kMenuColumn = 10;

// The key must be lower case, because the menu folds typed letters before comparing, and must also
// be the first character of the text, which is recoloured as the hot key. The result is the number
// that run_analysis() and analysis_refusal() go by; 1 is left out because it means leaving the
// menu.
struct MenuItem {
  char key;
  std::string_view text;
  int result;
};
constexpr std::array<MenuItem, 4> kItems{{
    {'t', "t - Transformations, modeling, plots", 2},
    {'c', "c - Correlations and autocorrelations", 3},
    {'f', "f - Fourier decomposition", 4},
    {'a', "a - S-ARIMA (P,Q,Ps,Qs,s)", 5},
}};

// The static keeps the choice across redraws and returns to the menu; the reference lets the key
// loop assign to it.
int& highlighted_item() {
  static int item = 0;
  return item;
}

void draw_menu_screen() {
  option_key_flags().help_topic = 1;
  reset_screen();
  draw_divided_frame(kMenuFrameRow, 1, 80, 16, 2, 3, 1);
  set_highlight_colour();
  put_text_at(4, 10, 18, "Analysis Selection");
  set_normal_colour();
  show_help_escape_hint(17, 4);
  put_hot_key_text_at(17, 33, 1, 15, "s - Save series");
  // The full hint is 40 characters: at column 65 only its arrows fit inside the frame.
  set_input_field_colour();
  put_text_at(17, 65, 9, " \x1B E H \x1A ");
  set_normal_colour();
}

void draw_menu_items() {
  for (std::size_t k = 0; k < kItems.size(); ++k) {
    // Items stand on every second row: 7, 9, 11 and 13.
    const int row = kMenuFirstRow + 2 * static_cast<int>(k);
    const bool current = static_cast<int>(k) == highlighted_item();
    if (current) set_input_field_colour();
    else set_normal_colour();
    put_text_at(row, kMenuColumn, static_cast<int>(kItems[k].text.size()), kItems[k].text);
    // The current item keeps one colour over its whole width; its first letter is not recoloured.
    if (!current) {
      set_prompt_colour();
      put_text_at(row, kMenuColumn, 1, kItems[k].text.substr(0, 1));
    }
  }
  set_normal_colour();
}

// The transformations screen for every value other than 1 .. 5.
int run_analysis(int choice) {
  switch (choice) {
    case 3: return run_correlations();
    case 4: return run_fourier_analysis();
    case 5: return run_arima();
    default: return run_transformations_screen();
  }
}

int run_timeseries_once() {
  select_report_line_chars();
  if (report_work_space_shortage(work_space_short() ? 1 : 0) == 1) return 1;
  // The time-series analyses never weight cases.
  WeightState& w = weight_state();
  // A weight variable is forgotten only if weighting was already off. Otherwise it survives the
  // switch-off below, and the module's finish step turns weighting on again.
  if (!w.on) w.variable = 0;
  w.on = false;
  set_option_keys(kTimeSeriesOptionKeys);
  if (enter_series() != 0) return 1;
  for (;;) {
    const int choice = run_analysis_menu();
    if (choice == 1) return 0;
    // A 2 from an analysis ends the run just as leaving the menu does; another result shows the
    // menu again for the same series.
    if (run_analysis(choice) == 2) return 0;
  }
}

}  // namespace

std::string_view analysis_refusal(int result, int x_last, bool y_present, int y_last) {
  // The limit itself is accepted: 1024 passes and 1025 is refused. S-ARIMA looks at X alone, while
  // the Fourier test below also looks at Y when it is present.
  if (result == 5 && x_last > kLongestFourierOrArimaSeries) return " max. is 1024 cases in series for ARIMA";
  if (result == 4 && (x_last > kLongestFourierOrArimaSeries || (y_present && y_last > kLongestFourierOrArimaSeries)))
    return " max. is 1024 cases in Fourier series";
  return {};
}

int run_analysis_menu() {
  draw_menu_screen();
  for (;;) {
    // Items are repainted on every turn, so a moved highlight also restores the line it left. The
    // frame around them is drawn only on entry and after saving.
    draw_menu_items();
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    int chosen = -1;
    if (kind == 2) {
      flush_keyboard();
      return 1;
    }
    if (kind == 1) {
      const int n = static_cast<int>(kItems.size());
      // Adding n - 1 before the remainder avoids a negative index: from item 0 the result is (0 +
      // 3) % 4 = 3, the last item.
      if (key == scan_key::kUp) highlighted_item() = (highlighted_item() + n - 1) % n;
      else if (key == scan_key::kDown) highlighted_item() = (highlighted_item() + 1) % n;
      else if (key == scan_key::kHome) highlighted_item() = 0;
      else if (key == scan_key::kEnd) highlighted_item() = n - 1;
      continue;
    }
    // Setting this bit turns a capital into its small letter, so T (0x54) matches t (0x74).
    const char c = static_cast<char>(key | 0x20);
    if (key == key_code::kEnter || key == key_code::kSpace) chosen = highlighted_item();
    for (std::size_t k = 0; k < kItems.size(); ++k)
      if (kItems[k].key == c) chosen = static_cast<int>(k);
    if (c == 's') {
      if (save_series(1) == 1) return 1;
      // The whole screen is rebuilt here because the item loop repaints only the item lines.
      draw_menu_screen();
      continue;
    }
    if (chosen < 0) continue;
    // Set before the length check, so a refused item stays highlighted when the menu continues.
    highlighted_item() = chosen;
    const int result = kItems[static_cast<std::size_t>(chosen)].result;
    const SeriesDescriptor& d = series_descriptor();
    const std::string_view refusal = analysis_refusal(result, d.x_last, d.y_present != 0, d.y_last);
    if (!refusal.empty()) {
      sound_beep();
      show_message_and_wait(40, refusal, true);  // the wait adds " Press any key... "
      continue;
    }
    return result;
  }
}

const ModuleDescription& timeseries_module() {
  static const ModuleDescription module{
      .number = kModuleTimeSeries,
      .title = "QTA/5:  TIME SERIES AND FORECASTING",
      .short_title = "[qta/5:  time series]",
      .name_words = {"qta/5:  ", "time ser", "forecast", "QTA/5:  ", "TIME SER", "FORECAST"},
      .messages = kTimeSeriesMessages,
      .hooks = {.finish_module_exit = delete_work_files},
      .option_keys = kTimeSeriesOptionKeys,
      .help_topic = 1,
      .screen_save_paragraphs = kTimeSeriesScreenSaveParagraphs,
      .after_startup =
          [](int startup_result) {
            // A startup result of 1 leaves the shared setting untouched.
            if (startup_result != 1) shared_settings().sd_divisor_switch = 1;
          },
      .run_once = run_timeseries_once,
      // Weighting goes back on: conf_qta carries the user's weight variable, or 0.
      .finish = [] { weight_state().on = true; },
  };
  return module;
}

}  // namespace qta
