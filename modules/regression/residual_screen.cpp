// The residual analysis screen and its plots.
#include "modules/regression/residual_screen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "modules/regression/correlation_pass.h"
#include "modules/regression/correlation_review.h"
#include "modules/regression/regression_records.h"
#include "modules/regression/regression_screen_parts.h"
#include "modules/regression/regression_utilities.h"
#include "modules/regression/residual_scores.h"
#include "modules/regression/residual_statistics.h"
#include "modules/regression/result_tables.h"
#include "modules/regression/results_sheets.h"
#include "modules/regression/sweep.h"
#include "modules/regression/equation_summary.h"
#include "modules/regression/estimation_steps.h"
#include "shell/core/key_codes.h"
#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"
#include "shell/data/data_file_writer.h"
#include "shell/data/file_entry.h"
#include "shell/data/valid_values.h"
#include "shell/data/value_entry.h"
#include "shell/graphs/frequency_table.h"
#include "shell/graphs/normal_scores.h"
#include "shell/output/module_utilities.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/menus.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_numbers.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {

// Array sizes for the plot data. kScatterValues counts floats, two per point, so 7796 floats hold
// 3898 points; kBivariatePairs counts points, and its users allocate twice as many floats. The
// histogram and probability sizes count single values.
constexpr int kScatterValues = 7796;
constexpr int kBivariatePairs = 3898;
constexpr int kHistogramValues = 7000;
constexpr int kProbabilityValues = 3896;

// Three menu columns of ten cells from row 12 (columns 4, 28 and 53); the
// item number of a cell is its place in column order, its hot key the
// text's first character. Empty texts are empty places.
constexpr std::array<std::string_view, 30> kCellTexts{
    "1 - descriptive stats ",    "2 - regression weights",    "3 - display residuals ",
    "4 - Durbin-Watson stat",    "5 - save residuals    ",    "",
    "",                          "a - plots of residuals",    "b - plots of outliers ",
    "c - plots of predicted",    "d - pred. & resid.     ",   "e - pred. & resid\xFD     ",
    "f - pred. & obsrvd.    ",   "g - obsrvd. & resid.   ",   "h - obsrvd. & resid\xFD   ",
    "i - resid. & del. res. ",   "",                          "j - plot of observed   ",
    "k - plots of predicted ",   "l - plots of residuals ",   "m - normal plot of resid.",
    "n - half-normal plot     ", "o - detrended normal plot", "",
    "",                          "p - bivariate correlation", "q - resid. & indep var.  ",
    "r - pred. & indep var.   ", "s - partial resid. plot  ", "",
};
// Rows times columns must equal the 30 places of kCellTexts, because the grid below is sized from
// the two constants and filled from the texts.
constexpr int kMenuRows = 10;
constexpr int kMenuColumnCount = 3;

// What run_menu needs to draw the menu and to turn a place into an item: the encoded cells and a
// grid of item numbers. The grid is stored row by row, and an empty place holds 0.
struct ResidualMenu {
  std::vector<std::uint8_t> definition;
  std::array<std::int16_t, kMenuRows * kMenuColumnCount> grid{};
};
// The menu is built at the first call and shared by drawing, key handling and the space key, so
// all three work from the same item numbers.
const ResidualMenu& residual_menu() {
  static const ResidualMenu m = [] {
    ResidualMenu r;
    const int columns[kMenuColumnCount] = {4, 28, 53};
    const int counts[kMenuColumnCount] = {kMenuRows, kMenuRows, kMenuRows};
    r.definition = make_menu_definition(12, 1, columns, counts, kCellTexts);
    // Turns the column order of the texts into the row order of the grid. For "p", k is 25: row 5,
    // column 2, so grid[5 * 3 + 2] = grid[17] receives item 26, the case number run_item uses.
    // Moving a text in kCellTexts therefore changes its item number, and run_item and the index
    // arithmetic on items must follow.
    for (std::size_t k = 0; k < kCellTexts.size(); ++k)
      if (!kCellTexts[k].empty())
        r.grid[(k % kMenuRows) * kMenuColumnCount + k / kMenuRows] = static_cast<std::int16_t>(k + 1);
    return r;
  }();
  return m;
}

// What the screen keeps between items.
struct ResidualScreenMemory {
  int menu_row = 1, menu_column = 1;  // the current item's place in the menu grid
  // 1 to 5, in the order of residual_kind_column.
  int residual_kind = 1;
  // 1 raw, 2 standard.
  int predicted_kind = 1;
  // Holds 1 or 4 to 8; run_item subtracts 4 from the larger values to index a table, so 2 and 3
  // must not occur.
  int outlier_choice = 1;
  // Variable numbers count from 1; 1 is subtracted wherever they index a table.
  std::int16_t x_variable = 1, y_variable = 1, independent = 1;
};
// A function-local static, so the last choices and the highlighted place survive leaving the
// screen and are offered again at the next entry.
ResidualScreenMemory& memory() {
  static ResidualScreenMemory m;
  return m;
}

bool to_report() { return shared_settings().word(kOutputDestination) > 1; }

// Brings the text to exactly n characters: shorter text gets blanks, longer text is cut.
std::string padded(std::string text, std::size_t n) {
  text.resize(n, ' ');
  return text;
}

void message(std::string_view text) {
  sound_beep();
  show_error_wait_key(static_cast<int>(text.size()), text);
}

// The value is tested both as a double and after narrowing to float, so one that becomes special
// only in single precision shows dashes too. The dashes take 8 columns whatever width is asked
// for.
void put_statistic(int row, int column, double value, int width, int decimals) {
  if (special_value_kind(value) != 0 || special_value_kind(static_cast<float>(value)) != 0)
    put_text_at(row, column, 8, " -----  ");
  else
    show_real_at(row, column, value, width, decimals);
}

// Draws the upper part of the screen from the summary already stored in the regression definition;
// nothing is computed here. `dependent` is a position in the matrix block counted from 1, not a
// variable number of the data file.
void draw_summary(int dependent) {
  const RegressionDefinition& d = regression_definition();
  const RegressionSettings& s = regression_settings();
  const SharedSettings& sh = shared_settings();
  const auto& f = d.summary;
  clear_rows(1, module_screen_rows());
  draw_frame_with_rules(1, 1, 80, 22, 2, 13, 1);
  set_highlight_colour();
  put_text_at(2, 4, 17, "Residual Analysis");
  show_file_header_line(23, FixedText<8>("RAW DATA"), sh.input_file_name, sh.input_file_header.view());
  set_normal_colour();
  put_text_at(4, 3, 11, "Dep. Var. :");
  put_text_at(4, 26, 12, "Multiple R :");
  put_text_at(4, 54, 3, "F =");
  put_text_at(5, 35, 3, "R\xFD:");
  put_text_at(5, 53, 4, "df =");
  put_text_at(6, 26, 12, "adjusted R\xFD:");
  put_text_at(6, 54, 3, "p =");
  // The label depends on how missing data were treated; the number beside it comes from
  // valid_cases in both cases.
  const std::string_view cases = s.md_mode <= kMdMeans ? "No. of cases:" : "Min. pairw. N:";
  put_text_at(6, 3, static_cast<int>(cases.size()), cases);
  put_text_at(7, 11, 28, "Standard error of estimate: ");
  set_highlight_colour();
  const std::string name(regression_matrix_block().names[static_cast<std::size_t>(dependent - 1)].trimmed());
  put_text_at(4, 15, static_cast<int>(std::min<std::size_t>(8, name.size())), name);
  put_statistic(4, 39, f[kSumMultipleR], 10, 8);
  put_statistic(5, 39, f[kSumRSquare], 10, 8);
  put_statistic(6, 39, f[kSumAdjustedRSquare], 10, 8);
  put_statistic(4, 58, f[kSumF], 8, 3);
  // Tested before the casts, since a special value has no meaningful integer form. The first
  // degrees of freedom decide for both numbers and the comma between them.
  if (special_value_kind(f[kSumDf1]) == 0 && special_value_kind(static_cast<float>(f[kSumDf1])) == 0) {
    show_integer_at(5, 58, static_cast<std::int32_t>(f[kSumDf1]), 2);
    set_normal_colour();
    put_text_at(5, 60, 1, ",");
    set_highlight_colour();
    show_integer_at(5, 62, static_cast<std::int32_t>(f[kSumDf2]), 7);
  }
  put_statistic(6, 58, f[kSumP], 8, 6);
  // The column follows the label's length: 13 characters put the number at column 17, 14
  // characters at column 18.
  show_integer_at(6, 4 + static_cast<int>(cases.size()), s.valid_cases, 8);
  put_statistic(7, 39, f[kSumSee], 12, 9);
  // The intercept row appears only when the model has an intercept and at least one variable has
  // entered the equation; otherwise row 8 stays blank.
  if (d.intercept == kWithIntercept && regression_run_state().equation_size > 0) {
    set_normal_colour();
    put_text_at(8, 3, 10, "Intercept:");
    put_text_at(8, 28, 10, "Std.Error:");
    put_text_at(8, 49, 11, "t(     ) = ");
    put_text_at(8, 68, 4, "p < ");
    set_highlight_colour();
    put_statistic(8, 14, f[kSumIntercept], 12, 6);
    put_statistic(8, 39, f[kSumInterceptSe], 8, 4);
    const double df = f[kSumDf2];
    // The degrees of freedom go into the five blanks inside "t(     )", columns 51 to 55. From
    // 99999 upwards the word "infin" takes their place; a special value leaves the blanks.
    if (special_value_kind(df) == 0 && special_value_kind(static_cast<float>(df)) == 0) {
      if (df < 99999) show_integer_at(8, 51, static_cast<std::int32_t>(df), 5);
      else put_text_at(8, 51, 5, "infin");
    }
    put_statistic(8, 60, f[kSumInterceptT], 7, 3);
    put_statistic(8, 72, f[kSumInterceptP], 7, 5);
  }
  set_normal_colour();
}

// The headings and the items, the current one highlighted; for a key, one
// step of the menu first (outcome and item as run_menu gives them).
void draw_menu() {
  // Clears columns 2 to 79 only, so the side lines of the frame at columns 1 and 80 stay.
  for (int row = 11; row <= 21; ++row) clear_span_at(row, 2, 78);
  set_normal_colour();
  const struct {
    int row, column;
    std::string_view text;
  } kHeadings[] = {{11, 7, "STATISTICS"},     {18, 7, "CASEWISE PLOTS"},     {11, 31, "SCATTER PLOTS"},
                   {18, 31, "HISTOGRAMS"},    {11, 56, "PROBABILITY PLOTS"}, {16, 56, "BIVARIATE SCATTER PLOTS"}};
  for (const auto& h : kHeadings) put_text_at(h.row, h.column, static_cast<int>(h.text.size()), h.text);
  ResidualScreenMemory& m = memory();
  const ResidualMenu& menu = residual_menu();
  // run_menu reports through these three, but a drawing call has no key to answer, so their values
  // are dropped.
  std::uint32_t mask = 0;
  int item = 0, outcome = 0;
  run_menu(0, true, false, 0, m.menu_row, m.menu_column, kMenuRows, kMenuColumnCount, false, menu.definition,
           menu.grid, mask, item, outcome);
}

// Passes one key to run_menu together with the highlighted place kept in memory(). The item number
// comes back through `item`, the outcome as the result; the caller must look at the outcome before
// it uses the item.
int menu_step(bool extended, std::uint8_t key, int& item) {
  ResidualScreenMemory& m = memory();
  const ResidualMenu& menu = residual_menu();
  std::uint32_t mask = 0;
  int outcome = 0;
  run_menu(0, false, extended, key, m.menu_row, m.menu_column, kMenuRows, kMenuColumnCount, false, menu.definition,
           menu.grid, mask, item, outcome);
  return outcome;
}

// Both texts are 15 characters long, so either one fully covers the other without clearing the
// field first.
void show_state(bool busy) {
  set_input_field_colour();
  put_text_at(22, 64, 15, busy ? " Computing ... " : " <cr>-continue ");
  set_normal_colour();
}

// A choice window: a framed box, its lines, the keys of its choices.
int choose_from(int& choice, int row, int column, int width, int height, std::string_view title,
                std::span<const std::pair<char, std::string_view>> lines, std::span<const int> values) {
  // The area under the window is saved here and put back by the pop at the end. Every way out of
  // the key loop is a break, so the two calls stay paired. The callers' heights are the number of
  // lines plus 4, which leaves room for the title and the frame.
  push_screen_area(row, column, width, height);
  draw_frame_with_rules(row, column, width, height, 2, height - 2, 1);
  set_prompt_colour();
  put_text_at(row + 1, column + 2, static_cast<int>(title.size()), title);
  set_normal_colour();
  // On the frame line, so that a long title stays whole.
  put_text_at(row, column + 21, 7, " <esc> ");
  int r = row + 3;
  for (const auto& [key, text] : lines) {
    put_text_at(r, column + 3, static_cast<int>(text.size()), text);
    // A line with key 0 is a heading or a blank: it is shown without a highlighted letter and
    // cannot be chosen.
    if (key != 0) {
      set_prompt_colour();
      put_text_at(r, column + 3, 1, text.substr(0, 1));
      set_normal_colour();
    }
    ++r;
  }
  // 1 stands unless a choice is made, so Escape returns 1 and leaves `choice` as it was.
  int result = 1;
  for (;;) {
    std::uint8_t key = 0;
    // Kind 2 is Escape and 0 an ordinary key; extended keys are passed over.
    const int kind = read_key_code(key);
    if (kind == 2) break;
    if (kind != 0) continue;
    // Capitals work as well. The key is unsigned, so codes above 127 are valid arguments for
    // tolower.
    const char c = static_cast<char>(std::tolower(key));
    // Counts only the lines that have a key, because `values` has one entry for each of those. In
    // the outlier window 'p' stands on the fourth line but is the second key, so v is 1 and the
    // choice becomes 4.
    std::size_t v = 0;
    bool found = false;
    for (const auto& [k, text] : lines) {
      (void)text;
      if (k == 0) continue;
      if (k == c) {
        found = true;
        break;
      }
      ++v;
    }
    if (!found) continue;
    choice = values[v];
    result = 0;
    break;
  }
  pop_screen_area();
  return result;
}

// Fills only the first title line; the others keep their default.
GraphTitleBlock titles_of(std::string_view first) {
  GraphTitleBlock t;
  t[0] = FixedText<62>(padded(std::string(first), 62));
  return t;
}

// The one-line series names of the shared plot are cleared while it runs.
class SeriesNamesSet {
 public:
  // The names are copied before they are overwritten, which the initialiser list guarantees. An
  // empty `second` blanks the second name too.
  explicit SeriesNamesSet(std::string_view second) : saved_(fitted_line_names()) {
    // The length 8 is given explicitly because the text begins with a zero byte, where a view made
    // from the pointer alone would end.
    fitted_line_names()[0] = FixedText<8>(std::string_view("\0       ", 8));
    fitted_line_names()[1] = second.empty() ? FixedText<8>(std::string_view("\0       ", 8)) : FixedText<8>(second);
  }
  // Restores the names on every way out of the enclosing block, the error return of show_pairs
  // included.
  ~SeriesNamesSet() { fitted_line_names() = saved_; }
  // No copies: each copy would write the saved names back once more when it ended.
  SeriesNamesSet(const SeriesNamesSet&) = delete;
  SeriesNamesSet& operator=(const SeriesNamesSet&) = delete;

 private:
  std::array<FixedText<8>, 2> saved_;
};

// Draws points stored as x, y, x, y and so on. `count` is the number of points, so `pairs` must
// hold at least 2 * count floats. Returns 1 after showing an error message, else 0.
int show_pairs(std::span<const float> pairs, int count, std::string_view title, std::string_view x_title,
               std::string_view y_title, int item, ProbabilityPlotFlags flags, std::string_view second_series = {}) {
  std::vector<GraphPoint> points(static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < points.size(); ++k) points[k] = {pairs[2 * k], pairs[2 * k + 1]};
  GraphTitleBlock titles = titles_of(title);
  std::array<GraphPoint, kBandPoints> upper{}, lower{};
  float intercept = 0, slope = 0;
  // Must be a named object: it has to live until probability_plot returns, and a temporary would
  // restore the names before the plot is drawn.
  const SeriesNamesSet names(second_series);
  if (probability_plot(count, intercept, slope, points, x_title, y_title, titles, static_cast<std::int16_t>(item), upper,
                       lower, flags) != 0) {
    message(" Error in graphics routine.");
    return 1;
  }
  return 0;
}

// Prepares a residual pass that collects plot data instead of showing a table. `a` and `b` select
// score columns; b = 0 asks for single values, and a negative b for the data file variable of that
// number. The request only refers to `values`, so the caller's array must outlive the pass.
ResidualRequest plot_request(int dependent, int a, int b, std::span<float> values, int capacity) {
  ResidualRequest r;
  r.dependent = dependent;
  r.statistics.residuals = true;
  r.page_size = 1;
  r.plot_a = a;
  r.plot_b = b;
  r.plot_values = values;
  // Used in both directions: the room in floats going in, the number of points or single values
  // found coming out.
  r.plot_count = capacity;
  return r;
}

// Items 11 to 16 select a row of the table by item - 11. `a` is the column for the horizontal axis
// and `b` the one for the vertical axis.
void scatter_item(int item, int dependent) {
  struct Scatter {
    int a, b;
    bool squared;
    std::string_view title, x, y;
  };
  static constexpr std::array<Scatter, 6> kScatters{{
      {2, 3, false, "Predicted vs. Residual Scores", "Predicted Values", "Residuals"},
      {2, 3, true, "Predicted vs. Squared Residuals", "Predicted Values", "Squared Residuals"},
      {2, 1, false, "Predicted vs. Observed Values", "Predicted Values", "Observed Values"},
      {1, 3, false, "Observed Values vs. Residuals", "Observed Values", "Residuals"},
      {1, 3, true, "Observed Values vs. Squared Residuals", "Observed Values", "Squared Residuals"},
      {3, 8, false, "Residuals vs. Deleted Residuals", "Residuals", "Deleted Residuals"},
  }};
  const Scatter& s = kScatters[static_cast<std::size_t>(item - 11)];
  std::vector<float> values(kScatterValues);
  ResidualTable table;
  ResidualRequest r = plot_request(dependent, s.a, s.b, values, kScatterValues);
  // Deleted residuals are not among the plain residual statistics that plot_request switches on,
  // so this item asks for all of them.
  if (item == 16) r.statistics = ResidualSwitches::all();
  if (residual_statistics(r, table) != 0) return;
  // With fewer than three points no plot is attempted; the other plots here that use show_pairs
  // keep the same limit.
  if (r.plot_count < 3) {
    message(" Too few valid cases.");
    return;
  }
  // Squares the second number of each pair in place, leaving x alone: (5, -3) becomes (5, 9).
  if (s.squared)
    for (int k = 0; k < r.plot_count; ++k) values[static_cast<std::size_t>(2 * k + 1)] *= values[static_cast<std::size_t>(2 * k + 1)];
  show_pairs(values, r.plot_count, s.title, s.x, s.y, item, {false, true, true, false});
}

// `all` must be true for columns that need more than the basic residual statistics. run_item sets
// it for the residual kinds and leaves it false for observed and predicted values.
void histogram_of(int dependent, int column, bool all, std::string_view title) {
  std::vector<float> values(kHistogramValues);
  ResidualTable table;
  ResidualRequest r = plot_request(dependent, column, 0, values, kHistogramValues);
  if (all) r.statistics = ResidualSwitches::all();
  if (residual_statistics(r, table) != 0) return;
  DistributionSheetTexts& texts = distribution_sheet_texts();
  // The sheet texts are shared, so they are saved whole and put back after the plot. The early
  // return above comes before any change and needs no restoring.
  const DistributionSheetTexts saved = texts;
  texts.titles = titles_of(title);
  int error = 0;
  if (frequency_table_normal(r.plot_count, values, error, 0) != 0)
    message(error == 9 ? " Less than 3 valid cases." : error == 2 ? " Insufficient memory." : " Error in graphics routine.");
  texts = saved;
}

// Items 21, 22 and 23 are the normal, half-normal and detrended plots. All take the raw residuals,
// rank them, turn each rank into a plotting position and that into a normal quantile.
void probability_item(int item, int dependent) {
  std::vector<float> values(kProbabilityValues);
  ResidualTable table;
  ResidualRequest r = plot_request(dependent, 3, 0, values, kProbabilityValues);
  if (residual_statistics(r, table) != 0) return;
  const int n = r.plot_count;
  if (n < 3) {
    message(" Too few valid cases.");
    return;
  }
  // Cuts the array to the values found, so that the unused zeros at its end are neither sorted nor
  // ranked.
  values.resize(static_cast<std::size_t>(n));
  // The half-normal plot ranks residuals by size without sign, so the signs must go before the
  // sort.
  if (item == 22)
    for (float& v : values) v = std::fabs(v);
  // The sort comes before the ranking, and the loop below then pairs ranks[i] with values[i];
  // equal residuals share an average rank.
  sort_reals(n, values, 'a');
  std::vector<float> ranks(static_cast<std::size_t>(n));
  average_tied_ranks(values, ranks, n);
  const double see = regression_definition().summary[kSumSee];
  std::vector<float> pairs(static_cast<std::size_t>(2 * n));
  for (int i = 0; i < n; ++i) {
    const double rank = ranks[static_cast<std::size_t>(i)];
    const double p = residual_plot_position(rank, n, item == 22);
    int error = 0;
    const double z = normal_quantile(p, error);
    if (error != 0) {
      message(" Error in normal probability routine.");
      return;
    }
    // The residual stays in its own units on the horizontal axis. For the detrended plot it is
    // divided by the standard error of estimate and taken from the expected quantile: e = 3 with
    // see = 2 and z = 1.2 plots at -0.3.
    const float e = values[static_cast<std::size_t>(i)];
    pairs[static_cast<std::size_t>(2 * i)] = e;
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<float>(item == 23 ? z - e / see : z);
  }
  static constexpr std::array<std::string_view, 3> kTitles{"Normal Probability Plot of Residuals",
                                                           "Half-normal Probab. Plot of Residuals",
                                                           "Detrended Normal Probability Plot"};
  show_pairs(pairs, n, kTitles[static_cast<std::size_t>(item - 21)], "Residuals",
             item == 23 ? "Deviation from Expected Value" : "Expected Normal Value", item, {false, false, true, item == 23},
             "Expected");
}

// A variable number of the data file: 0 entered, 1 Escape.
int ask_variable(int row, std::string_view prompt, std::int16_t& value, std::span<const char> names) {
  // The upper limit for the typed number; the lower limit is 1.
  const int variables = shared_settings().variable_count;
  // F10 in the field offers these names.
  struct NamesLent {
    // These initialisers save the context when `lent` is created, so `lent` has to be declared
    // before the two assignments below. Its destructor puts the context back on both returns,
    // which also removes the pointer to `word` before `word` ceases to exist.
    std::span<const char> saved = input_context().variable_names;
    std::int16_t* saved_word = input_context().variable_control_word;
    std::int16_t word = 0;
    ~NamesLent() {
      input_context().variable_names = saved;
      input_context().variable_control_word = saved_word;
    }
  } lent;
  input_context().variable_names = names;
  input_context().variable_control_word = &lent.word;
  // Inside the frame, which stays whole; a range notice stays beside the
  // field while the number is typed again.
  clear_span_at(row, 2, 78);
  set_normal_colour();
  put_text_at(row, 2, static_cast<int>(prompt.size()), prompt);
  ValueFieldSpec field;
  field.row = row;
  // The prompt starts at column 2, so this leaves one blank column between it and the field.
  field.column = static_cast<int>(prompt.size()) + 3;
  field.width = 4;
  field.length = 4;
  field.error_row = row;
  field.error_column = field.column + 6;
  // Only a number within range or Escape ends the loop. After a rejected number the field opens
  // again on the same variable.
  for (;;) {
    int cursor = 1;
    if (enter_value(field, cursor, value) != 0) return 1;
    if (check_value_range(row, field.column + 6, value, 1, variables) == 0) {
      // Removes a notice that an earlier wrong entry may have left beside the field.
      clear_span_at(row, field.column + 6, 12);
      return 0;
    }
  }
}

// Replaces the menu by an empty area with a dividing line at row 18; rows 19 to 21 below it take
// the heading and the prompts. The menu returns when the main loop redraws after the item.
void bivariate_frame() {
  for (int row = 11; row <= 21; ++row) clear_span_at(row, 2, 78);
  draw_horizontal_line('\xC3', '\xC4', '\xB4', 18, 1, 80);
}

// The file's names and missing-data values.
bool file_tables(InputFileTables& input) {
  // Success is true here, although the reader it calls reports success as 0.
  if (read_input_file_tables(input) != 0) return false;
  // Reading the tables uses the data file, so it is rewound before a later pass reads the cases.
  rewind_data_file();
  return true;
}

// `v` counts from 1 and must not exceed the number of names.
std::string name_of(const InputFileTables& input, int v) {
  return padded(std::string(input.names[static_cast<std::size_t>(v - 1)].view()), 8);
}

// The file's names, 8 characters each; `shown` false puts eight dots in
// place of a name.
std::vector<char> name_list(const InputFileTables& input, const std::function<bool(int)>& shown = {}) {
  // The names follow one another without separators, so variable v starts at 8 * (v - 1); the
  // third starts at 16. That is why a hidden name becomes eight dots instead of being left out:
  // the later names keep their places.
  std::vector<char> names;
  for (int v = 1; v <= static_cast<int>(input.names.size()); ++v) {
    const std::string name = !shown || shown(v) ? name_of(input, v) : std::string(8, '\xFA');
    names.insert(names.end(), name.begin(), name.end());
  }
  return names;
}

// Plots two variables straight from the data file, without a residual pass. Escape at either
// prompt ends the item, but a number already entered stays in the memory.
void bivariate_correlation(ResidualScreenMemory& m) {
  bivariate_frame();
  InputFileTables input;
  if (!file_tables(input)) return;
  const std::vector<char> names = name_list(input);
  if (ask_variable(20, " Select first (x) variable for plot: ", m.x_variable, names) != 0) return;
  if (ask_variable(21, "Select second (y) variable for plot: ", m.y_variable, names) != 0) return;
  std::vector<float> pairs(2 * kBivariatePairs);
  // Here the capacity is given in pairs, not in floats as for plot_request. read_valid_values
  // replaces it by the number of pairs found.
  std::int16_t count = kBivariatePairs;
  const auto x = static_cast<std::size_t>(m.x_variable - 1), y = static_cast<std::size_t>(m.y_variable - 1);
  if (read_valid_values(m.x_variable, pairs, m.y_variable, count, input.missing_values[x], input.missing_values[y]) != 0)
    return;
  if (count < 3) {
    message(" Too few valid cases.");
    return;
  }
  const std::string xn = name_of(input, m.x_variable), yn = name_of(input, m.y_variable);
  show_pairs(pairs, count, xn + " vs. " + yn, xn, yn, 26, {true, true, true, false});
}

// Plots residuals (item 27) or predicted values (item 28) against one variable of the file. The
// chosen score is on the horizontal axis and the variable on the vertical one.
void against_independent(ResidualScreenMemory& m, int item, int dependent) {
  int column = 0, length = 0;
  std::string_view kind;
  if (item == 27) {
    if (choose_residual_kind(m.residual_kind, 16, 50, "Select residual for plot") != 0) return;
    residual_kind_column(m.residual_kind, column, kind, length);
  } else {
    if (choose_predicted_kind(m.predicted_kind, 16, 50, "Select predicted values") != 0) return;
    // Score columns of the residual pass: 2 raw predicted, 4 standard predicted.
    column = m.predicted_kind == 1 ? 2 : 4;
    kind = m.predicted_kind == 1 ? "Raw Predicted Values" : "Standard Pred. Values";
  }
  bivariate_frame();
  InputFileTables input;
  if (!file_tables(input)) return;
  const std::string heading = "Plot of independent variable against: " + std::string(kind);
  put_text_at(19, 2, static_cast<int>(heading.size()), heading);
  if (ask_variable(20, " Select independent variable for plot: ", m.independent, name_list(input)) != 0) return;
  std::vector<float> pairs(2 * kBivariatePairs);
  ResidualTable table;
  // The minus sign marks the second source as a data file variable: -3 means variable 3, while 3
  // would mean the residual column.
  ResidualRequest r = plot_request(dependent, column, -m.independent, pairs, 2 * kBivariatePairs);
  // Asks for everything, since the chosen column may be a distance or a deleted residual.
  r.statistics = ResidualSwitches::all();
  r.independent_missing = input.missing_values[static_cast<std::size_t>(m.independent - 1)];
  if (residual_statistics(r, table) != 0) return;
  if (r.plot_count < 3) {
    message(" Too few valid cases.");
    return;
  }
  const std::string yn = name_of(input, m.independent);
  show_pairs(pairs, r.plot_count, std::string(kind) + " vs. " + yn, kind, yn, item, {true, true, true, false});
}

// Plots residual + B * x against x for one variable in the equation, B being its raw weight.
void partial_residual_plot(ResidualScreenMemory& m, int dependent) {
  if (regression_definition().expanded_count != -1) {
    message(" This plot not available for nonlinear regression.");
    return;
  }
  bivariate_frame();
  const SweepMatrix w = work_sweep_matrix();
  const RegressionMatrixBlock& b = regression_matrix_block();
  // Finds the sweep matrix row of a data file variable. Three numberings meet here: the row i, the
  // position that w.position(i) gives in the matrix block, and the variable number stored at that
  // position. Result 0 means that the variable is not in the equation.
  auto row_of = [&](int variable) {
    for (int i = 1; i <= w.n; ++i)
      if (w.in_equation(i) && b.variables[static_cast<std::size_t>(w.position(i) - 1)] == variable) return i;
    return 0;
  };
  InputFileTables input;
  if (!file_tables(input)) return;
  // Variables outside the equation show as dots in the list of names, by the same test that the
  // loop below applies to the typed number.
  const std::vector<char> names = name_list(input, [&](int v) { return row_of(v) != 0; });
  int row = 0;
  // Asks again until the number belongs to a variable in the equation; Escape leaves the plot.
  for (;;) {
    if (ask_variable(20, " Select independent variable for plot: ", m.independent, names) != 0) return;
    row = row_of(m.independent);
    if (row != 0) break;
    message(" Only variables currently in the equation can be plotted.");
  }
  // Needs a row found above; 0 is no row. The weight is looked up by sweep row, the name and the
  // missing code by matrix position.
  const double weight = raw_weight(row, dependent);
  const auto position = static_cast<std::size_t>(w.position(row) - 1);
  std::vector<float> pairs(2 * kBivariatePairs);
  ResidualTable table;
  ResidualRequest r = plot_request(dependent, 3, -m.independent, pairs, 2 * kBivariatePairs);
  r.statistics = ResidualSwitches::all();
  r.independent_missing = b.missing_codes[position];
  if (residual_statistics(r, table) != 0) return;
  if (r.plot_count < 3) {
    message(" Too few valid cases.");
    return;
  }
  // The pass delivers (residual, x), and the plot needs (x, residual + B * x). Both numbers are
  // read before either is written, as they share the same two places. With B = 0.25, (-0.5, 4)
  // becomes (4, 0.5).
  for (int k = 0; k < r.plot_count; ++k) {
    const float e = pairs[static_cast<std::size_t>(2 * k)], x = pairs[static_cast<std::size_t>(2 * k + 1)];
    pairs[static_cast<std::size_t>(2 * k)] = x;
    pairs[static_cast<std::size_t>(2 * k + 1)] = static_cast<float>(e + weight * x);
  }
  const std::string name(b.names[position].trimmed());
  show_pairs(pairs, r.plot_count, "Partial residual plot for " + name, name, "Residual + B * " + name, 29,
             {true, true, true, false});
}

// Runs the residual pass for a table or casewise plot with all statistics switched on. The result
// is not looked at, because the screen goes back to its menu either way.
void table_item(int dependent, int casewise, int outlier_mode, int page_size) {
  ResidualTable table;
  ResidualRequest r;
  r.dependent = dependent;
  r.statistics = ResidualSwitches::all();
  r.casewise = casewise;
  r.outlier_mode = outlier_mode;
  r.page_size = page_size;
  residual_statistics(r, table);
}

// Item numbers are the places in kCellTexts counted from 1, which is why the empty places 6, 7,
// 17, 24, 25 and 30 have no case. A window left with Escape ends the item before anything is
// computed.
void run_item(int item, int dependent, const SheetGraphHook& h1, const SheetGraphHook& h2) {
  ResidualScreenMemory& m = memory();
  switch (item) {
    case 1: correlation_review(false, h1, h2); break;
    case 2: {
      auto& headings = shared_settings().label_heading_texts;
      // The heading texts are shared, so they are blanked before the weights table, to keep
      // earlier labels out of it, and again afterwards.
      for (auto& h : headings) h = FixedText<64>();
      show_result_tables(kTableWeights, regression_run_state().results_step, dependent, h1);
      for (auto& h : headings) h = FixedText<64>();
      break;
    }
    case 3: table_item(dependent, kCasewiseNone, 0, kResidualPageRows); break;
    case 4: {
      ResidualTable table;
      ResidualRequest r;
      r.dependent = dependent;
      r.durbin_watson = true;
      residual_statistics(r, table);
      break;
    }
    case 5: {
      std::vector<std::int16_t> chosen;
      // save_scores must succeed first: it creates and opens the file to which the pass then
      // writes its records.
      if (save_scores(chosen) != 0) break;
      ResidualTable table;
      ResidualRequest r;
      r.dependent = dependent;
      r.statistics = ResidualSwitches::all();
      r.save = true;
      r.page_size = 20;
      // `chosen` has to live until the pass ends, so it is declared outside the request. When
      // saving, outlier_mode carries the number of kept variables.
      r.saved_variables = chosen;
      r.outlier_mode = static_cast<int>(chosen.size());
      residual_statistics(r, table);
      break;
    }
    case 8:
      if (choose_residual_kind(m.residual_kind, 16, 2, "Select residual for plot") == 0)
        table_item(dependent, m.residual_kind, 0, kResidualPageRows);
      break;
    case 9:
      if (choose_outlier_statistic(m.outlier_choice, 12, 2) == 0) {
        // Choice 1 lists by the size of the standard residual; the other choices list the most
        // extreme cases.
        if (m.outlier_choice == 1) table_item(dependent, kCasewiseStandard, 1, kResidualPageRows);
        else {
          // Indexed by choice - 4 and giving the casewise code: choice 4 ('p') gives 7 and choice
          // 8 ('c') gives 5. The codes 2 to 5 are the same residual kinds that item 8 passes on
          // directly.
          static constexpr std::array<int, 5> kTypes{7, 2, 3, 4, 5};
          table_item(dependent, kTypes[static_cast<std::size_t>(m.outlier_choice - 4)], m.outlier_choice, kExtremeCases);
        }
      }
      break;
    case 10:
      if (choose_predicted_kind(m.predicted_kind, 16, 2, "Select predicted values") == 0)
        table_item(dependent, m.predicted_kind == 1 ? kCasewisePredicted : kCasewiseStandardPredicted, 0, kResidualPageRows);
      break;
    case 11: case 12: case 13: case 14: case 15: case 16: scatter_item(item, dependent); break;
    case 18: histogram_of(dependent, 1, false, "Distribution of Observed Values"); break;
    case 19:
      if (choose_predicted_kind(m.predicted_kind, 16, 27, "Select predicted values") == 0)
        histogram_of(dependent, m.predicted_kind == 1 ? 2 : 4, false,
                     m.predicted_kind == 1 ? "Distribution of Raw Predicted Values"
                                           : "Distribution of Standard Predicted Values");
      break;
    case 20:
      if (choose_residual_kind(m.residual_kind, 16, 27, "Select residual for plot") == 0) {
        int column = 0, length = 0;
        std::string_view name;
        residual_kind_column(m.residual_kind, column, name, length);
        // The true asks for all statistics, because four of the five residual kinds are not raw
        // residuals.
        histogram_of(dependent, column, true, "Distribution of " + std::string(name));
      }
      break;
    case 21: case 22: case 23: probability_item(item, dependent); break;
    case 26: bivariate_correlation(m); break;
    case 27: case 28: against_independent(m, item, dependent); break;
    case 29: partial_residual_plot(m, dependent); break;
    default: break;
  }
}

}  // namespace

double residual_plot_position(double rank, int n, bool half_normal) {
  return half_normal ? (3.0 * n + 3.0 * rank - 1.0) / (6.0 * n + 1.0) : (3.0 * rank - 1.0) / (3.0 * n + 1.0);
}

// Maps a residual kind to its score column and its name for titles. A kind outside 1 to 5 is moved
// to the nearest end. The name points to constant text and stays valid after the call.
void residual_kind_column(int kind, int& column, std::string_view& name, int& length) {
  static constexpr std::array<int, 5> kColumns{3, 5, 7, 8, 9};
  static constexpr std::array<std::string_view, 5> kNames{"Raw residuals", "Standard residuals",
                                                          "Mahalanobis distances", "Deleted residuals",
                                                          "Cook's distances"};
  const auto k = static_cast<std::size_t>(std::clamp(kind, 1, 5) - 1);
  column = kColumns[k];
  name = kNames[k];
  length = static_cast<int>(name.size());
}

// Returns 0 with the kind in `choice`, or 1 on Escape with `choice` unchanged. The values 1 to 5
// must keep the order of the tables in residual_kind_column.
int choose_residual_kind(int& choice, int row, int column, std::string_view title) {
  static constexpr std::array<std::pair<char, std::string_view>, 5> kLines{{{'r', "r - Raw residuals"},
                                                                            {'s', "s - Standard residuals"},
                                                                            {'m', "m - Mahalanobis distances"},
                                                                            {'d', "d - Deleted residuals"},
                                                                            {'c', "c - Cook's distances"}}};
  static constexpr std::array<int, 5> kValues{1, 2, 3, 4, 5};
  return choose_from(choice, row, column, 30, 9, title, kLines, kValues);
}

// Same results as choose_residual_kind. Callers turn 1 into the raw and 2 into the standard
// predicted values.
int choose_predicted_kind(int& choice, int row, int column, std::string_view title) {
  static constexpr std::array<std::pair<char, std::string_view>, 2> kLines{{{'r', "r - Raw predicted"},
                                                                            {'s', "s - Standard predicted"}}};
  static constexpr std::array<int, 2> kValues{1, 2};
  return choose_from(choice, row, column, 30, 6, title, kLines, kValues);
}

int choose_outlier_statistic(int& choice, int row, int column) {
  static constexpr std::array<std::pair<char, std::string_view>, 8> kLines{{
      {'s', "s - Std. res. (\xF1 2-5 \xE5) "},
      {0, ""},
      {0, "100 most extreme cases:"},
      {'p', "p - standard Predicted"},
      {'r', "r - standard Residual"},
      {'m', "m - Mahalnobis distances"},
      {'d', "d - Deleted residuals"},
      {'c', "c - Cook's distances"},
  }};
  // One value for each line with a key, equal to that line's place in the list; 2 and 3 are
  // missing because the blank line and the heading stand there.
  static constexpr std::array<int, 6> kValues{1, 4, 5, 6, 7, 8};
  return choose_from(choice, row, column, 29, 12, "Select outlier statistic:", kLines, kValues);
}

// Runs the screen until the user leaves it: 1 after Escape, 0 after a confirmed exit, after a
// batch run, or when there are no cases to work on. The two hooks are only passed on to the items
// that show sheets.
int residual_analysis(int dependent_position, const SheetGraphHook& scatterplot_hook,
                      const SheetGraphHook& histogram_hook) {
  const SharedSettings& sh = shared_settings();
  // Residuals need the cases themselves: a matrix file has none, whatever
  // data file is open beside it.
  if (regression_settings().input_kind == kInputMatrix) {
    sound_beep();
    constexpr std::string_view kText = " Cannot perform residual analysis with matrix input.";
    show_message_and_wait(static_cast<int>(kText.size()), kText, true);
    return 0;
  }
  // Without a data file in a sufficient state the call ends silently, before anything is drawn.
  if (sh.word(kInputFileState) < 3) return 0;
  // With printing mode 2 and output to a report, the summary and the residual table are produced
  // at once and no menu appears.
  const bool batch = regression_definition().word(kPrintingModeWord) == 2 && to_report();
  if (batch) {
    draw_summary(dependent_position);
    run_item(3, dependent_position, scatterplot_hook, histogram_hook);
    return 0;
  }
  // Set at the start and after an item has run, since items draw over the screen. Moving the
  // highlight needs no full redraw.
  bool redraw = true;
  for (;;) {
    option_key_flags().help_topic = 6;
    if (redraw) {
      reset_screen();
      draw_summary(dependent_position);
      draw_menu();
    }
    redraw = false;
    show_state(false);
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) return 1;
    int item = 0;
    if (kind == 1) {
      // Extended keys only move the highlight: no item has an F-key.
      menu_step(true, key, item);
      continue;
    }
    // Enter leaves the screen and does not choose the highlighted item; the space key does that.
    // The question uses the bottom row, and an answer other than 0 clears it and returns to the
    // menu.
    if (key == key_code::kEnter) {
      const std::string_view q = "Exit residual analysis? ";
      const int bottom = rows_from_bottom(0);
      clear_span_at(bottom, 1, 80);
      set_input_field_colour();
      put_text_at(bottom, 1, static_cast<int>(q.size()), q);
      const int answer = read_yes_no_escape();
      set_normal_colour();
      clear_span_at(bottom, 1, 80);
      if (answer == 0) return 0;
      draw_menu();
      continue;
    } else if (key == key_code::kSpace) {
      // The stored row and column count from 1 and the grid from 0: row 2, column 1 gives index 3,
      // which holds item 2.
      item = residual_menu().grid[static_cast<std::size_t>((memory().menu_row - 1) * kMenuColumnCount +
                                                           memory().menu_column - 1)];
    } else if (menu_step(false, key, item) != kMenuKeyUsed) {
      // The key did not pick an item, so the next one is read.
      continue;
    }
    // An empty place in the grid holds 0, so there is nothing to run.
    if (item == 0) continue;
    // Shown before the item starts because a pass over the cases can take time; the redraw
    // afterwards brings back the other text.
    show_state(true);
    run_item(item, dependent_position, scatterplot_hook, histogram_hook);
    redraw = true;
  }
}

}  // namespace qta
