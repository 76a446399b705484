// The correlations screen: the choice of analysis, series and maximum lag,
// and the correlogram table with its bars and two-error marks.
#include "modules/timeseries/correlations_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "modules/timeseries/correlogram_math.h"
#include "modules/timeseries/correlogram_print.h"
#include "modules/timeseries/series_input.h"
#include "modules/timeseries/series_routines.h"
#include "modules/timeseries/series_store.h"
#include "modules/timeseries/timeseries_messages.h"
#include "shell/core/key_codes.h"
#include "shell/core/shared_settings.h"
#include "shell/data/value_entry.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {

// Runs a menu loop over the series described by the shared descriptor and store. run_correlations
// first notes which series are constant, takes a choice, has enter_lag obtain a permitted lag,
// fills a CorrelogramTable and hands it to show_correlogram. That function redraws the screen
// after each key and moves a window of up to 20 rows over the unchanged table, with ask_print
// sending either the window or the whole to the report. Escape goes back one level: from the table
// to the menu, from the menu to the caller.
constexpr int kVisibleRows = 20;
// The longest bar covers 29 columns on either side, 21 to 79, which stays clear of the box edge in
// column 20.
constexpr int kZeroColumn = 50;

struct Choice {
  char key;
  std::string_view title;
  std::string_view formula;
};
// The order matters: index plus one is the choice number passed to the lag and table routines.
// Choices 1 and 2 work on one series, and without Y just these two are offered.
constexpr Choice kChoices[] = {
    {'a', "autocorrelations: ", "R{Z(t),Z(t-lag)}"},
    {'p', "partial autocorrelations: ", "R{Z(t),Z(t-lag)|Z(t-1),..,Z(t-lag+1)}"},
    {'c', "correlations: ", "R{X(t),Y(t-lag)}"},
    {'r', "partial correlations: ", "R{X(t),Y(t-lag)|X(t-1)}"},
};

std::string with_letter(std::string_view formula, char letter) {
  std::string s(formula);
  std::replace(s.begin(), s.end(), 'Z', letter);
  return s;
}

void draw_correlation_bar(int row, int length) {
  // length counts half columns: 7 fills columns 51 to 53 and puts a left half block in 54, while
  // -7 fills 47 to 49 with a right half block in 46.
  set_input_field_colour();
  if (length == 0) {
    put_char_at(row, kZeroColumn, '\xB3');
  } else if (length > 0) {
    for (int c = kZeroColumn + 1; c <= kZeroColumn + length / 2; ++c) put_char_at(row, c, ' ');
    if (length % 2 == 1) put_char_at(row, kZeroColumn + 1 + length / 2, '\xDD');
  } else {
    const int h = -((-length) / 2);
    for (int c = kZeroColumn + h; c <= kZeroColumn - 1; ++c) put_char_at(row, c, ' ');
    if ((-length) % 2 == 1) put_char_at(row, kZeroColumn - 1 + h, '\xDE');
  }
  set_normal_colour();
}

void draw_error_marks(int row, int width) {
  if (width <= 0) return;
  put_char_at(row, kZeroColumn - width, '\xFA');
  put_char_at(row, kZeroColumn + width, '\xFA');
}

void draw_correlogram_frames(int visible) {
  draw_frame(3, 1, 20, visible + 2, 2);
  draw_frame(3, 20, 61, visible + 2, 2);
  const int bottom = 3 + visible + 1;
  // The two boxes share column 20.
  put_char_at(3, 20, '\xCB');
  put_char_at(bottom, 20, '\xCA');
  for (int i = 1; i <= 19; ++i) {
    // A tick every 3 columns is a step of about 0.1 on the bar scale; i = 10 falls on the zero
    // column.
    put_char_at(3, 3 * i + 20, '\xD1');
    put_char_at(bottom, 3 * i + 20, '\xCF');
  }
}

// The whole table or the visible rows to the report; any other key goes back.
void ask_print(const std::string& title, const std::string& subtitle, const CorrelogramTable& t, int top,
               int visible, int bottom) {
  set_prompt_colour();
  put_text_at(bottom, 40, 17, " PRINT: s-Screen ");
  if (t.count > kVisibleRows) put_text_at(bottom, 57, 16, "a-All  <cr>-All ");
  set_normal_colour();
  std::uint8_t key = 0;
  if (read_key_code(key) != 0) return;
  // Setting bit 0x20 folds capitals to small letters. It would alter the Enter code, so that key
  // is compared unfolded.
  const char c = static_cast<char>(key | 0x20);
  if (c == 's') print_correlogram(title, subtitle, t, top, visible);
  else if (c == 'a' || key == key_code::kEnter) print_correlogram(title, subtitle, t, 0, t.count);
}

int show_correlogram(const std::string& title, const std::string& subtitle, const CorrelogramTable& t) {
  int top = 0;
  const int visible = std::min(t.count, kVisibleRows);
  const int bottom = 3 + visible + 1;
  const SharedSettings& settings = shared_settings();
  for (;;) {
    clear_rows(1, module_screen_rows());
    put_text_at(1, 23, std::min(37, static_cast<int>(title.size())), title);
    put_text_at(1, 60, settings.short_module_title_length, settings.short_module_title.view());
    put_text_at(2, 3, 16, "lag  corr   s.e.");
    put_text_at(2, 23, static_cast<int>(subtitle.size()), subtitle);
    draw_correlogram_frames(visible);
    static constexpr std::string_view kLabels[] = {"-.8", "-.6", "-.4", "-.2", "0.0", "+.2", "+.4", "+.6", "+.8"};
    // Label i is centred on column 26 + 6i, so 0.0 sits at column 50 and neighbours differ by 0.2,
    // matching bars of about 30 columns per unit.
    for (int i = 0; i < 9; ++i) put_text_at(visible + 5, 25 + 6 * i, 3, kLabels[i]);
    for (int k = 0; k < visible; ++k) {
      const int row = 4 + k;
      const int i = top + k;
      const auto at = static_cast<std::size_t>(i);
      put_char_at(row, 6, '\xB3');
      put_char_at(row, 13, '\xB3');
      put_text_at(row, 2, 3, lag_text(t, i));
      put_text_at(row, 7, 5, coefficient_text(t.coefficients[at]));
      put_text_at(row, 15, 4, error_text(t.errors[at]));
      put_char_at(row, kZeroColumn, '\xB3');
      // The bar goes over the axis and the marks go over the bar, so the marks stay visible when a
      // coefficient exceeds them.
      draw_correlation_bar(row, bar_half_cells(t.coefficients[at]));
      draw_error_marks(row, mark_distance(t.errors[at]));
    }
    if (t.count > kVisibleRows) {
      static constexpr std::string_view kHint = "\x18 H Shft E \x19";
      for (int k = 0; k < static_cast<int>(kHint.size()); ++k) put_char_at(8 + k, 1, kHint[static_cast<std::size_t>(k)]);
    }
    const bool printable = reports_on();
    if (printable) put_text_at(bottom, 40, 18, " p-Print    <esc> ");
    else put_text_at(bottom, 40, 7, " <esc> ");
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) return 1;
    if (kind == 0 && (key | 0x20) == 'p' && printable) {
      ask_print(title, subtitle, t, top, visible, bottom);
      continue;
    }
    // A table that fits has nothing to scroll: last_top would be 0 or less.
    if (t.count <= kVisibleRows) continue;
    // With 30 rows last_top is 10, which shows rows 10 to 29. Keeping top within 0 and last_top
    // keeps the row loop inside the table.
    const int last_top = t.count - kVisibleRows;
    if (kind == 1) {
      if (key == scan_key::kUp) top = std::max(0, top - 1);
      else if (key == scan_key::kDown) top = std::min(last_top, top + 1);
      else if (key == scan_key::kHome) top = 0;
      else if (key == scan_key::kEnd) top = last_top;
    } else if (key == '8') {
      // On a PC keypad Shift with an arrow sends the digit, so 8 and 2 move 13 rows, which leaves
      // 7 rows of the former view in sight.
      top = std::max(0, top - 13);
    } else if (key == '2') {
      top = std::min(last_top, top + 13);
    }
  }
}

bool enter_lag(int choice, const SeriesRange& x, const SeriesRange& y, int& lag) {
  lag = offered_max_lag(choice, x, y);
  clear_rows(20, 1);
  put_text_at(20, 5, 13, "maximum lag: ");
  for (;;) {
    ValueFieldSpec field{.row = 20, .column = 18, .width = 4, .length = 4, .real = false, .variable = 0,
                         .error_row = 20, .error_column = 23, .decimals = 0};
    int cursor = 1;
    // A refused entry is not kept: lag still holds the offer, so the field starts from it again.
    std::int16_t entered = static_cast<std::int16_t>(lag);
    if (enter_value(field, cursor, entered) == 1) return false;
    if (lag_allowed(choice, entered, x, y)) {
      lag = entered;
      return true;
    }
    // Below the first lag allowed, or too far for three pairs: the shell's
    // range message, with the bound set just past the refused value.
    const bool small = entered < (choice <= 2 ? 1 : 0);
    // Choice 1 with 0 entered gives the range 1 to 32767; choice 3 with 40 refused gives -32767 to
    // 39.
    check_value_range(20, 23, entered, small ? entered + 1 : -32767, small ? 32767 : entered - 1);
  }
}

}  // namespace

int run_correlations() {
  SeriesDescriptor& d = series_descriptor();
  SeriesStore& s = series_store();
  const SeriesRange x{s.x(), d.x_first, d.x_last};
  const SeriesRange y{s.y(), d.y_first, d.y_last};
  // mean and sd are scratch here. Only the zero flags are kept, because a constant series would
  // make the correlations divide by 0.
  double mean = 0, sd = 0;
  bool x_zero = false, y_zero = false;
  series_moments(x.values, x.first, x.last, mean, sd, x_zero);
  if (d.y_present) series_moments(y.values, y.first, y.last, mean, sd, y_zero);
  const int choices = d.y_present ? 4 : 2;
  for (;;) {
    clear_rows(1, module_screen_rows());
    draw_frame(3, 3, 76, 4 + 2 * choices, 1);
    put_text_at(4, 5, 12, "Correlations");
    for (int k = 0; k < choices; ++k) {
      const Choice& c = kChoices[k];
      const std::string line = std::string(1, c.key) + " - " + std::string(c.title) + with_letter(c.formula, 'X');
      put_hot_key_text_at(6 + 2 * k, 5, 1, static_cast<int>(line.size()), line);
    }
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) return 1;
    if (kind == 1) continue;
    int choice = 0;
    for (int k = 0; k < choices; ++k)
      if (kChoices[k].key == static_cast<char>(key | 0x20)) choice = k + 1;
    if (choice == 0) continue;
    char letter = 'X';
    if (choice <= 2 && d.y_present) {
      put_text_at(18, 12, 40, ("X: " + d.x_name.str() + "   Y: " + d.y_name.str() + "   (X/Y)?").c_str());
      std::uint8_t which = 0;
      if (read_key_code(which) == 2) continue;
      if ((which | 0x20) == 'y') letter = 'Y';
    }
    // The one-series choices need just the chosen series to vary, the two-series ones need both.
    const bool zero = choice <= 2 ? (letter == 'X' ? x_zero : y_zero) : (x_zero || y_zero);
    if (zero) {
      report_zero_variance();
      continue;
    }
    // For choices 3 and 4 letter is still X, so z is the X series and enter_lag judges the lag
    // from X and Y together.
    const SeriesRange& z = letter == 'X' ? x : y;
    int lag = 0;
    if (!enter_lag(choice, z, y, lag)) continue;
    show_computing_box(20, 40);
    CorrelogramTable table;
    if (choice <= 2) {
      table = autocorrelation_table(z, lag, choice == 2);
    } else if (!cross_correlation_table(x, y, lag, choice == 4, table)) {
      // This branch is reached when the partial form lacks three products for the lag 1
      // autocorrelation of X.
      sound_beep();
      show_message(kFewerThanThreeMessage);
      continue;
    }
    const Choice& c = kChoices[choice - 1];
    show_correlogram(std::string(c.title), with_letter(c.formula, letter), table);
  }
}

}  // namespace qta
