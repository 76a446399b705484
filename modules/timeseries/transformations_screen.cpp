// The transformations screen: a chart of X and Y over rows 4 .. 22, one or
// two cases per column, the column-40 case line, the statistics lines and
// the transformations menu at the right. Each key redraws the whole chart.
#include "modules/timeseries/transformations_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "modules/timeseries/sequence_plots.h"
#include "modules/timeseries/series_input.h"
#include "modules/timeseries/series_store.h"
#include "modules/timeseries/transformation_math.h"
#include "modules/timeseries/transformations.h"
#include "platform/video_memory.h"
#include "shell/core/key_codes.h"
#include "shell/core/shared_settings.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/module_screen_parts.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"

namespace qta {

namespace {

// Rows 4 to 22. This number scales the plot step, while chart_row and the row test in draw_series
// hold the same limits as literals, so they have to change together.
constexpr int kChartRows = 19;
constexpr int kStatisticsRow = 24;
// Cases start in column 2, so this column shows the case 38 places after the first one shown, or
// 76 when compressed.
constexpr int kCaseColumn = 40;
constexpr char kSquare = '\xFE';
constexpr char kLeftHalf = '\xDD';
constexpr char kRightHalf = '\xDE';
constexpr char kFullBlock = '\xDB';

struct MenuEntry {
  char key;
  std::string_view text;
};
// The position is the transformation's code: entry k runs case k + 1 of transform, so the order
// must match that switch. Residuals stand last so that a count of 15 hides them when there is no
// Y. The letters g and v are taken by the screen itself.
constexpr std::array<MenuEntry, 16> kMenu{{
    {'a', "a - Add"},           {'p', "p - Power"},          {'q', "q - sQuare root"},    {'l', "l - Ln"},
    {'x', "x - eXponent"},      {'m', "m - Mean subtract."}, {'s', "s - Standardize"},    {'t', "t - Trend subract."},
    {'e', "e - mEan smooth"},   {'h', "h - median smootH"},  {'d', "d - Daniell smooth"}, {'f', "f - 4253H Filter"},
    {'w', "w - taper"},         {'c', "c - differenCe"},     {'i', "i - Integrate"},      {'r', "r - Residuals"},
}};

// What the user has chosen to look at. Width 56 leaves room for the menu and 79 hides it; the two
// start places are separate so that Y can be shifted against X.
struct View {
  int width = 56;
  bool compressed = false;
  int x_start = 1;  // first place shown
  int y_start = 1;
  bool on_y = false;
};

// Fills the descriptor fields that draw_screen and report_statistics read, so it has to run again
// after each applied transformation and before either of them.
void compute_series_statistics(int rows) {
  SeriesDescriptor& d = series_descriptor();
  SeriesStore& s = series_store();
  const SeriesMoments x = series_statistics(s.x(), d.x_first, d.x_last);
  d.x_plot_low = x.minimum;
  d.x_plot_step = plot_step(x.minimum, x.maximum, rows);
  d.x_mean = x.mean;
  d.x_sd = x.sd;
  if (d.y_present) {
    const SeriesMoments y = series_statistics(s.y(), d.y_first, d.y_last);
    d.y_plot_low = y.minimum;
    d.y_plot_step = plot_step(y.minimum, y.maximum, rows);
    d.y_mean = y.mean;
    d.y_sd = y.sd;
  }
}

void put_value_text(int row, int column, float v, bool right) {
  char text[16];
  std::snprintf(text, sizeof text, "%.4g", static_cast<double>(v));
  const int n = static_cast<int>(std::string_view(text).size());
  // Right-aligned text ends at the given column: four characters at column 55 start at 52.
  put_text_at(row, right ? column - n + 1 : column, n, text);
}

void draw_series(const View& v, std::span<const float> series, int first, int last, int start, float low, float step,
                 bool is_x) {
  const int per = v.compressed ? 2 : 1;
  for (int c = 2; c <= v.width - 1; ++c) {
    for (int k = 0; k < per; ++k) {
      // Compressed, a column holds two consecutive places: from start 1, column 5 shows places 7
      // and 8.
      const int place = start + (c - 2) * per + k;
      // The view may reach past the valid range; those places hold no valid values and stay blank.
      if (place < first || place > last) continue;
      const int row = chart_row(series[static_cast<std::size_t>(place - 1)], low, step);
      if (row < 4 || row > 22) continue;
      char symbol = is_x ? kSquare : 'o';
      if (v.compressed) {
        // The screen itself remembers what the column already holds: if the left half is set in
        // this cell, the right half turns it into a full block instead of replacing it.
        const std::uint8_t here = cell_char(row, c);
        const char half = k == 0 ? kLeftHalf : kRightHalf;
        symbol = (k == 1 && (here == static_cast<std::uint8_t>(kLeftHalf) || here == static_cast<std::uint8_t>(kFullBlock)))
                     ? kFullBlock
                     : half;
      }
      put_char_at(row, c, symbol);
    }
  }
}

std::string value_text(float v, int precision, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*.*g", width, precision, static_cast<double>(v));
  return text;
}

}  // namespace

// The values' fields are 11 wide where the line leaves room and shrink with
// a long range; only when even their bare digits would pass the report's
// 79 columns do they lose a significant digit, rounded, never cut.
std::string series_statistics_text(char letter, std::string_view name, int first, int last, float mean, float sd) {
  constexpr int kLineWidth = 79;
  char head[96];
  std::snprintf(head, sizeof head, "%c: %-8.8s;  N. of cases = %4d (%d-%d) ", letter, std::string(name).c_str(),
                last - first + 1, first, last);
  const std::string prefix = std::string(head) + "mean =";
  const std::string middle = "; std.dev.=";
  // What the fixed text leaves for the two values together: 21 characters for the range 1-100, but
  // 17 for 1000-2000.
  const int room = kLineWidth - static_cast<int>(prefix.size() + middle.size());
  for (int precision = 4;; --precision) {
    const int mean_length = static_cast<int>(value_text(mean, precision, 0).size());
    const int sd_length = static_cast<int>(value_text(sd, precision, 0).size());
    // With 17 characters free, -1.234e-05 and 1.234e-05 need 19, so one digit goes: -1.23e-05 and
    // 1.23e-05 fit exactly. At one digit the loop stops whatever the length.
    if (mean_length + sd_length > room && precision > 1) continue;
    const int field = std::min(11, room / 2);
    int mean_width = std::max(field, mean_length), sd_width = std::max(field, sd_length);
    // One value is longer than its half of the room: the mean then takes just its own length and
    // the SD gets the rest.
    if (mean_width + sd_width > room) {
      mean_width = mean_length;
      sd_width = std::max(sd_length, room - mean_length);
    }
    return prefix + value_text(mean, precision, mean_width) + middle + value_text(sd, precision, sd_width);
  }
}

namespace {

void show_statistics_line(int row, char letter, const FixedText<8>& name, int first, int last, float mean, float sd) {
  const std::string text = series_statistics_text(letter, name.trimmed(), first, last, mean, sd);
  clear_rows(row, 1);
  put_text_at(row, 1, std::min(80, static_cast<int>(text.size())), text);
}

// The statistics after a transformation go into the report below its formula line.
void report_statistics() {
  if (!reports_on()) return;
  const SeriesDescriptor& d = series_descriptor();
  for (const bool y : {false, true}) {
    if (y && !d.y_present) break;
    const std::string text = y ? series_statistics_text('Y', d.y_name.trimmed(), d.y_first, d.y_last, d.y_mean, d.y_sd)
                               : series_statistics_text('X', d.x_name.trimmed(), d.x_first, d.x_last, d.x_mean, d.x_sd);
    clear_report_line();
    put_text_in_line(1, static_cast<int>(text.size()), text);
    end_report_line();
  }
}

// Draws from the descriptor and the view alone and computes no statistics. It clears the rows
// first, so prompts and messages left by a transformation disappear here.
void draw_screen(const View& v) {
  const SeriesDescriptor& d = series_descriptor();
  SeriesStore& s = series_store();
  clear_rows(1, module_screen_rows());
  const SharedSettings& settings = shared_settings();
  const int title = settings.short_module_title_length;
  put_text_at(1, 80 - title, title, settings.short_module_title.view());
  for (int c = 2; c <= v.width - 1; ++c)
    if (c != kCaseColumn) put_char_at(13, c, '\xC4');
  put_char_at(3, kCaseColumn, '\xD1');
  put_char_at(23, kCaseColumn, '\xCF');
  for (int r = 4; r <= 22; ++r) put_char_at(r, kCaseColumn, (r % 2 == 1 && r >= 5 && r <= 21) ? '\xC5' : '\xB3');
  const int per = v.compressed ? 2 : 1;
  char number[16];
  std::snprintf(number, sizeof number, "%4d", v.x_start + (kCaseColumn - 2) * per);
  put_text_at(3, 38, 4, number);
  // The scale labels lie half a step beyond the lowest and highest value, at most 1. For values 0
  // to 19 the step is about 1, so they read about 19.5 and -0.5.
  const float xd = std::min(1.0f, d.x_plot_step / 2);
  put_value_text(3, 2, d.x_plot_low + kChartRows * d.x_plot_step + xd, false);
  put_value_text(23, 2, d.x_plot_low - xd, false);
  if (d.y_present) {
    std::snprintf(number, sizeof number, "%4d", v.y_start + (kCaseColumn - 2) * per);
    put_text_at(23, 38, 4, number);
    const float yd = std::min(1.0f, d.y_plot_step / 2);
    put_value_text(3, v.width - 1, d.y_plot_low + kChartRows * d.y_plot_step + yd, true);
    put_value_text(23, v.width - 1, d.y_plot_low - yd, true);
    set_normal_colour();
    // Y goes first, so where both series meet in a cell the X symbol stays visible.
    draw_series(v, s.y(), d.y_first, d.y_last, v.y_start, d.y_plot_low, d.y_plot_step, false);
    set_prompt_colour();
  }
  draw_series(v, s.x(), d.x_first, d.x_last, v.x_start, d.x_plot_low, d.x_plot_step, true);
  set_normal_colour();
  if (v.width < 79) {
    set_highlight_colour();
    put_text_at(3, 60, 15, "TRANSFORMATIONS");
    set_normal_colour();
    // Residuals need the other series, so without Y the last entry is left out, here and in the
    // key loop.
    const int items = d.y_present ? 16 : 15;
    for (int k = 0; k < items; ++k) {
      const std::string_view t = kMenu[static_cast<std::size_t>(k)].text;
      put_hot_key_text_at(4 + k, 60, 1, 18, t);
    }
    const char* target = v.on_y ? "Y/x: " : "X/y: ";
    const std::string line = std::string("v - ") + target + (v.on_y ? d.y_name : d.x_name).str();
    put_hot_key_text_at(21, 60, 1, static_cast<int>(line.size()), line);
  }
  const std::string keys = std::string("F5-print F7-display g-Graph ") + (v.compressed ? "F8-spread" : "F8-compress") +
                           (v.width < 79 ? " F10-chart" : " F10-menu") + "  <esc>";
  put_text_at(1, 2, static_cast<int>(keys.size()), keys);
  show_statistics_line(kStatisticsRow, 'X', d.x_name, d.x_first, d.x_last, d.x_mean, d.x_sd);
  if (d.y_present) show_statistics_line(kStatisticsRow + 1, 'Y', d.y_name, d.y_first, d.y_last, d.y_mean, d.y_sd);
}

int last_page_start(const View& v, int last) {
  const int per = v.compressed ? 2 : 1;
  // The start that puts the last case in the rightmost column: with 100 cases and width 56 it is
  // 100 - 54 + 1 = 47. A series shorter than the chart gives 1.
  return std::max(1, last - (v.width - 2) * per + 1);
}

}  // namespace

// The minimum gives 22.999 and lands in row 22. The maximum lies 19 / 1.0001 = 18.998 steps
// higher, giving 4.001 and row 4; without the small factor in plot_step it would fall into row 3,
// off the chart. step must not be 0.
int chart_row(float value, float low, float step) {
  return static_cast<int>(std::trunc(22.999f - (value - low) / step));
}

int run_transformations_screen() {
  option_key_flags().help_topic = 2;
  SeriesDescriptor& d = series_descriptor();
  // Static, so width, compression and the chosen series survive leaving the screen; only the start
  // places are reset on entry.
  static View v;
  v.x_start = v.y_start = 1;
  // Y may be gone since the last visit, and the menu would then work on a series that does not
  // exist.
  if (!d.y_present) v.on_y = false;
  compute_series_statistics(kChartRows);
  std::string refusal;
  for (;;) {
    draw_screen(v);
    // The redraw wiped a refusal from the prompt row: it stands until the next key.
    if (!refusal.empty()) {
      clear_rows(24, 1);
      set_inverse_prompt_colour();
      put_text_at(24, 1, static_cast<int>(refusal.size()), refusal);
      set_normal_colour();
      refusal.clear();
    }
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) return 1;
    // The later end of the two series, so that scrolling can reach the last case of both.
    const int last = std::max(d.x_last, d.y_present ? d.y_last : d.x_last);
    const int page = d.y_present ? 10 : 4;
    // Both starts move by the same amount but are limited separately, so an offset between X and Y
    // holds until one of them reaches an end.
    auto shift = [&](int by) {
      v.x_start = std::clamp(v.x_start + by, 1, last_page_start(v, last));
      v.y_start = std::clamp(v.y_start + by, 1, last_page_start(v, last));
    };
    if (kind == 1) {
      switch (key) {
        case scan_key::kHome: v.x_start = v.y_start = 1; break;
        case scan_key::kEnd: v.x_start = v.y_start = last_page_start(v, last); break;
        case scan_key::kLeft: shift(-2); break;
        case scan_key::kRight: shift(2); break;
        case scan_key::kF1: shift(-page); break;
        case scan_key::kF1 + 1: shift(page); break;
        case scan_key::kCtrlLeft:
          // Only Y moves here, which lets the user compare the series at a lag: with X from 1 and
          // Y from 4, each column shows X(t) against Y(t+3).
          v.y_start = std::max(1, v.y_start - 1);
          wait_half_second();
          break;
        case scan_key::kCtrlRight:
          v.y_start = std::min(last_page_start(v, last), v.y_start + 1);
          wait_half_second();
          break;
        case scan_key::kF8: v.compressed = !v.compressed; break;
        // Switches between 56 and 79, since the two add up to 135.
        case scan_key::kF10: v.width = 135 - v.width; break;
        case scan_key::kF1 + 4: print_sequence_plot_from_screen(true); break;
        case scan_key::kF1 + 6: print_sequence_plot_from_screen(false); break;
        default: break;
      }
      continue;
    }
    // Setting this bit turns capital letters into small ones, so the menu keys work in either
    // case.
    const char c = static_cast<char>(key | 0x20);
    if (c == 'g') {
      graph_series_plot();
      continue;
    }
    if (c == 'v') {
      if (v.width >= 79) {
        put_text_at(24, 1, 40, " F10 - menu: then v chooses the series   ");
        continue;
      }
      if (d.y_present) v.on_y = !v.on_y;
      continue;
    }
    // Without the menu on screen its letters do nothing, so a stray key cannot change the data.
    if (v.width >= 79) continue;
    const int items = d.y_present ? 16 : 15;
    for (int k = 0; k < items; ++k) {
      if (kMenu[static_cast<std::size_t>(k)].key != c) continue;
      // The sign selects the series: t, the eighth entry, gives 8 for X and -8 for Y.
      const int code = v.on_y ? -(k + 1) : k + 1;
      const int refused = apply_transformation(code);
      // Collected before the next redraw clears the prompt row; the top of the loop then shows it
      // again.
      refusal = take_transformation_refusal();
      if (refused == 0) {
        // Must come before the report lines, which print the mean, SD and range from the
        // descriptor.
        compute_series_statistics(kChartRows);
        report_statistics();
        refusal.clear();
      }
      break;
    }
  }
}

}  // namespace qta
