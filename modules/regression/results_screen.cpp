// The regression results screen.
#include "modules/regression/results_screen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "modules/regression/correlation_review.h"
#include "modules/regression/equation_summary.h"
#include "modules/regression/estimation_steps.h"
#include "modules/regression/regression_records.h"
#include "modules/regression/result_tables.h"
#include "modules/regression/results_print.h"
#include "modules/regression/results_sheets.h"
#include "modules/regression/sweep.h"
#include "shell/core/key_codes.h"
#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"
#include "shell/output/module_utilities.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_numbers.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/stats/f_distribution.h"

namespace qta {

namespace {

// Shows one estimated equation on a full text screen and runs the menu of result tables beneath
// it. regression_results computes the summary once into a ResultsScreen, which the other functions
// share, then draws the screen, saves the summary fields, prints the block if the report asks for
// it, and either runs a fixed batch of tables or reads keys. A key changes the alpha level or the
// highlight, or makes act open a table, and the screen is then drawn again from the same summary.
// Every way out passes through keep_equation, whose record decides whether a later standard run
// offers the s table.
constexpr float kDefaultAlpha = 0.05f;

struct MenuPlace {
  int row, column;
  char letter;
  std::string_view text;
};
// The order here is the order in which the arrow keys move. The first character of a text is drawn
// as its key, so it must match the letter. The last row has letter 0 and is passed over by
// drawing, moving and key matching.
constexpr std::array<MenuPlace, 10> kMenu{{
    {18, 4, 'd', "d - Descriptive stats   "},
    {19, 4, 'w', "w - regression Weights  "},
    {20, 4, 'a', "a - Analysis of variance"},
    {21, 4, 'e', "e - current swEEp matrix"},
    {18, 31, 'o', "o - cOvar. of weights "},
    {19, 31, 'p', "p - Partial corr.     "},
    {20, 31, 's', "s - Stepwise (summary)"},
    {18, 56, 'r', "r - pRedict dep. var."},
    {19, 56, 'u', "u - redUndancy       "},
    {0, 0, 0, ""},
}};

// State of one visit to the screen. It is local to regression_results, so a changed alpha lasts
// until the screen is left and the next equation starts again at 0.05.
struct ResultsScreen {
  int step = 0;
  int dependent = 0;
  int stop_reason = 0;
  float alpha = kDefaultAlpha;
  bool first_display = true;
  // Set once before the first drawing. It stays right during the visit because the screen changes
  // kept_count only in keep_equation, on the way out.
  bool stepwise_offered = false;
  // The start letter must be one that is offered for any equation; offered accepts 'd' without a
  // test.
  char current = 'd';
  EquationSummary sum;
};

// Decimals that let the value fill the width.
int decimals_by_size(double v, int width) {
  const double a = std::fabs(v);
  int digits = a < 1.0 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
  // The 2 leaves room for the decimal point and a sign. With width 8, 123.4 has 3 digits before
  // the point and gets 3 decimals; 0.5 counts as 1 digit and gets 5. A value too large for the
  // width gets 0 decimals.
  const int d = width - digits - 2;
  return std::clamp(d, 0, 6);
}

void put_real(int row, int column, double v, int width, int decimals) { show_real_at(row, column, v, width, decimals); }

std::string trimmed_name(int position) {
  // Positions are 1-based places in the regression matrix, while the name array starts at 0.
  return std::string(regression_matrix_block().names[static_cast<std::size_t>(position - 1)].trimmed());
}

bool offered(const ResultsScreen& r, char letter) {
  if (letter == 0) return false;
  // The weight covariance tables are offered up to 50 variables in the equation. Drawing, arrow
  // keys and letter keys all ask this function, so a limit set here holds for the three of them.
  if (letter == 'o') return regression_run_state().equation_size <= 50;
  if (letter == 's') return r.stepwise_offered;
  return true;
}

void draw_menu(const ResultsScreen& r) {
  for (const MenuPlace& p : kMenu) {
    if (p.letter == 0) continue;
    // The place is blanked before the test, so an entry that is not offered leaves no old text
    // behind.
    clear_span_at(p.row, p.column, static_cast<int>(p.text.size()));
    if (!offered(r, p.letter)) continue;
    const bool current = p.letter == r.current;
    if (current) set_input_field_colour();
    else set_normal_colour();
    put_text_at(p.row, p.column, static_cast<int>(p.text.size()), p.text);
    if (!current) {
      set_prompt_colour();
      put_text_at(p.row, p.column, 1, p.text.substr(0, 1));
    }
  }
  set_normal_colour();
}

// Lists the standardized weights of the equation in the order given by next_equation_variable,
// coloured by comparing each p level with alpha. A new alpha therefore shows its effect at the
// next drawing without a new estimation.
void draw_weights(const ResultsScreen& r) {
  const RegressionDefinition& d = regression_definition();
  const RegressionSettings& s = regression_settings();
  SweepMatrix w = work_sweep_matrix();
  const int k = regression_run_state().equation_size;
  const std::int32_t n = s.valid_cases;
  // Residual degrees of freedom: 100 cases and 3 variables give 96 with an intercept and 97
  // without.
  const std::int32_t df = d.intercept == kWithIntercept ? n - k - 1 : n - k;
  if (k < 1) {
    const std::string_view text = s.method == kMethodBackward
                                      ? "All variables have been removed from the regression equation"
                                      : "Step 0:  No variables in the regression equation";
    put_text_at(11, 8, static_cast<int>(text.size()), text);
    return;
  }
  int position = 0, count = 0;
  for (;;) {
    // The variable position carries the place in the sequence from one call to the next, so it is
    // set to 0 once, before the loop. The result i is a matrix row, and 0 ends the list.
    const int i = next_equation_variable(w, position, r.step, 1, s.method, d.step_entries);
    if (i == 0) break;
    const double beta = w.at(w.y(), i);
    // Negative F values are raised to 0 before the p level is taken, since an F ratio cannot be
    // below 0.
    const float f = static_cast<float>(std::max(0.0, f_to_remove(w, i, k, n)));
    // One variable is tested at a time, hence 1 numerator degree of freedom. The denominator is
    // capped before it becomes a float.
    const float p = f_test_p_level(f, 1.0f, static_cast<float>(std::min<std::int32_t>(df, kWeightDfCap)));
    if (p < r.alpha) set_prompt_colour();
    else set_highlight_colour();
    if (k <= 28) {
      // Four weights go on a row, so the 25th falls on row 10 + 24 / 4 = 16, where the legend
      // about significant weights stands. The legend is cleared just before that weight is
      // written.
      if (count == 24) clear_span_at(16, 3, 77);
      const int row = 10 + count / 4, column = 4 + 19 * (count % 4);
      std::string name = regression_matrix_block().names[static_cast<std::size_t>(w.position(i) - 1)].str();
      name.resize(8, ' ');
      char text[32];
      std::snprintf(text, sizeof text, "%s \xE1=%6.*f", name.c_str(), decimals_by_size(beta, 6), beta);
      put_text_at(row, column, static_cast<int>(std::strlen(text)), text);
    } else {
      // Above 28 variables only the variable numbers fit, 19 to a row and 4 columns apart. The
      // 20th (count 19) starts row 11 at column 4, and the last on a row ends at column 78.
      const int row = 10 + count / 19, column = 4 + 4 * (count % 19);
      char text[8];
      std::snprintf(text, sizeof text, "%3d", regression_matrix_block().variables[static_cast<std::size_t>(w.position(i) - 1)]);
      put_text_at(row, column, 3, text);
    }
    ++count;
  }
  set_normal_colour();
}

// Draws everything from the stored summary, so it can be called after any table or dialog has
// overwritten the screen. It also blanks the shared sheet headings, label headings and dependent
// name.
void draw_screen(ResultsScreen& r) {
  const RegressionDefinition& d = regression_definition();
  const RegressionSettings& s = regression_settings();
  SharedSettings& sh = shared_settings();
  result_sheet_texts().heading_1.fill(' ');
  result_sheet_texts().heading_2.fill(' ');
  // predict_dependent copies only the characters of the name into this field, so the blanks set
  // here are what pads a short name.
  std::fill(std::begin(results_print_state().dependent_name), std::end(results_print_state().dependent_name), ' ');
  for (auto& t : sh.label_heading_texts) t = FixedText<64>();
  reset_screen();
  clear_span_at(2, 1, 79);
  draw_frame_with_rules(1, 1, 80, 22, 2, 5, 1);
  draw_horizontal_line('\xC3', '\xC4', '\xB4', 9, 1, 80);
  set_normal_colour();
  put_text_at(4, 3, 11, "Dep. Var. :");
  put_text_at(4, 26, 12, "Multiple R :");
  put_text_at(4, 54, 3, "F =");
  put_text_at(5, 35, 3, "R\xFD:");
  put_text_at(5, 53, 4, "df =");
  put_text_at(6, 26, 12, "adjusted R\xFD:");
  put_text_at(6, 54, 3, "p =");
  put_text_at(16, 3, 32, "(significant \xE1's are higlighted)");
  // The labels are 14 and 15 characters long, so the 8-wide count ends at column 24 or 25, just
  // before the adjusted R-square label at column 26.
  const std::string_view cases = s.md_mode < kMdPairwise ? "No. of cases: " : "Min. pairw. N: ";
  put_text_at(6, 3, static_cast<int>(cases.size()), cases);
  set_highlight_colour();
  show_integer_at(6, 3 + static_cast<int>(cases.size()), s.valid_cases, 8);
  // Title and step text.
  std::string title = d.word(kRidgeWord) == 2 ? "Ridge Regression Results " : "Multiple Regression Results ";
  if (s.method != kMethodStandard) {
    char n[16];
    std::snprintf(n, sizeof n, "%2d", r.step - 1);
    // The 12 is a placeholder for two characters at indexes 6 and 7, the same in both texts. With
    // r.step 4, n holds a blank and 3, giving "(Step  3)". Rewording either text must keep those
    // indexes.
    std::string step_text = r.stop_reason > 0 && d.word(kDisplayModeWord) == 2 ? "(step 12, final solution)" : "(Step 12)";
    step_text[6] = n[0];
    step_text[7] = n[1];
    title += step_text;
    if (r.stop_reason > 0 && d.word(kDisplayModeWord) == 2) {
      static constexpr std::array<std::string_view, 5> kStops{
          "reached maximum number of steps", "no other F to enter exceeds specified limit",
          "no other F to remove is less than specified limit", "minimum tolerance less than specifid limit",
          "no unexplained variance after next step"};
      set_normal_colour();
      // Stop reasons count from 1. Clamping to 1 to 5 keeps the index within the five texts for
      // any larger code.
      const std::string_view t = kStops[static_cast<std::size_t>(std::clamp(r.stop_reason, 1, 5) - 1)];
      put_text_at(23, 1, static_cast<int>(t.size()), t);
      set_highlight_colour();
    }
  }
  put_text_at(2, 4, static_cast<int>(title.size()), title);
  set_input_field_colour();
  put_text_at(17, 56, 16, " F7-alpha: .123 ");
  put_real(17, 66, r.alpha, 5, 3);
  set_highlight_colour();
  const EquationSummary& e = r.sum;
  const std::string name = trimmed_name(r.dependent);
  put_text_at(4, 15, static_cast<int>(std::min<std::size_t>(8, name.size())), name);
  put_real(4, 39, e.multiple_r, 10, 8);
  put_real(5, 39, e.r_square, 10, 8);
  // Without a valid summary only the multiple R and R-square above are shown, and the F, p,
  // standard error and intercept places stay empty.
  if (e.valid) {
    put_real(4, 58, e.f, 8, decimals_by_size(e.f, 8));
    show_integer_at(5, 58, e.df1, 2);
    set_normal_colour();
    put_text_at(5, 60, 1, ",");
    set_highlight_colour();
    show_integer_at(5, 62, e.df2, 7);
    put_real(6, 39, e.adjusted_r_square, 10, 8);
    put_real(6, 58, e.p, 8, 6);
    set_normal_colour();
    put_text_at(7, 11, 28, "Standard error of estimate: ");
    set_highlight_colour();
    std::int16_t position = 39;
    clear_span_at(7, 39, 12);
    // A standard error of estimate that is both a special value and negative is shown as dashes
    // instead of a number.
    if (special_value_kind(static_cast<float>(e.see)) != 0 && e.see < 0.0) put_text_at(7, 39, 12, "   -----    ");
    else put_real(7, 39, e.see, 12, 9);
    (void)position;
    if (e.intercept_row) {
      set_normal_colour();
      put_text_at(8, 3, 10, "Intercept:");
      put_text_at(8, 28, 10, "Std.Error:");
      put_text_at(8, 49, 2, "t(");
      put_text_at(8, 56, 4, ") = ");
      put_text_at(8, 68, 4, "p < ");
      set_highlight_colour();
      put_real(8, 14, e.b0, 12, 9);
      // A negative standard error marks an intercept whose error was not obtained. Its t and p
      // depend on that error, so all three places get dashes while the intercept itself is still
      // shown.
      if (e.se_b0 < 0.0) {
        for (int c : {39, 60, 72}) put_text_at(8, c, 8, " -----  ");
      } else {
        put_real(8, 39, e.se_b0, 8, decimals_by_size(e.se_b0, 8));
        put_real(8, 60, e.t_b0, 6, decimals_by_size(e.t_b0, 6));
        // The place between "t(" at column 49 and ")" at column 56 is 5 characters wide, so 99999
        // and above are written as "infin".
        if (e.df_b0 < 99999) show_integer_at(8, 51, e.df_b0, 5);
        else put_text_at(8, 51, 5, "infin");
        put_real(8, 72, e.p_b0, 7, 5);
      }
    }
  }
  set_normal_colour();
  draw_weights(r);
  draw_menu(r);
}

// Copies the summary into the 13 saved fields. Fields that do not apply are left untouched, so
// reset_printed_summary has to run first or they would keep the values of an earlier equation.
void save_summary(const ResultsScreen& r) {
  RegressionDefinition& d = regression_definition();
  const EquationSummary& e = r.sum;
  auto& f = d.summary;
  f[kSumCases] = regression_settings().valid_cases;
  f[kSumMultipleR] = e.multiple_r;
  f[kSumRSquare] = e.r_square;
  if (!e.valid) return;
  f[kSumF] = e.f;
  f[kSumDf1] = e.df1;
  f[kSumDf2] = e.df2;
  f[kSumAdjustedRSquare] = e.adjusted_r_square;
  f[kSumP] = e.p;
  f[kSumSee] = e.see;
  if (e.intercept_row) {
    f[kSumIntercept] = e.b0;
    f[kSumInterceptSe] = e.se_b0;
    // As on the screen, a negative standard error means there is no t or p to save.
    if (e.se_b0 >= 0.0) {
      f[kSumInterceptT] = e.t_b0;
      f[kSumInterceptP] = e.p_b0;
    }
  }
}

// Records a standard equation with one dependent variable so that the next one can be compared
// with it. It overwrites the earlier record, which the s table still needs, so it must run after
// the tables have been shown.
void keep_equation(const ResultsScreen& r) {
  RegressionDefinition& d = regression_definition();
  RegressionRunState& run = regression_run_state();
  const int k = run.equation_size;
  if (regression_settings().method == kMethodStandard && k > 0 && d.dependent_count == 1) {
    results_print_state().auto_print = -1;
    // The step counter runs one ahead, so the R-square of this equation is at step - 1; the
    // maximum keeps a counter of 0 from giving a negative index.
    d.kept_r_square = d.r_square[static_cast<std::size_t>(std::max(0, r.step - 1))];
    run.kept_count = static_cast<std::int16_t>(k);
    const SweepMatrix w = work_sweep_matrix();
    int c = 0;
    // Entries count from 1 and the rest stay 0. The whole range is copied over step_entries, so a
    // shorter equation leaves nothing of a longer one behind.
    std::array<std::int16_t, kMaxMatrixVariables + 1> kept{};
    for (int i = 1; i <= w.n && c < kMaxMatrixVariables; ++i)
      if (w.in_equation(i)) kept[static_cast<std::size_t>(++c)] = static_cast<std::int16_t>(w.position(i));
    // The dependent variable closes the list by its variable number, while the entries before it
    // are matrix positions. With positions 2, 5 and 7 in the equation, entries 1 to 3 hold those
    // and entry 4 the dependent.
    kept[static_cast<std::size_t>(std::min(c + 1, kMaxMatrixVariables))] =
        regression_matrix_block().variables[static_cast<std::size_t>(r.dependent - 1)];
    std::copy(kept.begin() + 1, kept.end(), d.step_entries.begin() + 1);
  } else {
    d.kept_r_square = -9.99e-36;
    // A count of -1 says that no equation is kept; regression_results then leaves the s table out
    // for the standard method.
    run.kept_count = -1;
  }
}

void no_variables_message() {
  // In a batch nobody is there to press the key, so the message is skipped and printing goes on.
  if (results_print_state().auto_print == 1) return;
  sound_beep();
  clear_rows(23, 1);
  put_text_at(23, 1, 50, "There are no variables in the regression equation");
  wait_key();
  clear_rows(23, 1);
}

// Runs one menu entry. Entries that need weights show a message when the equation is empty; the
// others also work at step 0. Nothing is redrawn here, so the interactive loop draws the screen
// again afterwards.
void act(ResultsScreen& r, char letter, const SheetGraphHook& h1, const SheetGraphHook& h2) {
  const int k = regression_run_state().equation_size;
  const int method = regression_settings().method;
  switch (letter) {
    case 'd': correlation_review(false, h1, h2); break;
    case 'w': k > 0 ? show_result_tables(kTableWeights, r.step, r.dependent, h1) : no_variables_message(); break;
    case 'o': k > 0 ? show_result_tables(kTableWeightCorrelations, r.step, r.dependent, h1) : no_variables_message(); break;
    case 'a': k > 0 ? show_result_tables(kTableAnova, r.step, r.dependent, h1) : no_variables_message(); break;
    case 'p': show_result_tables(kTableNotIn, r.step, r.dependent, h1); break;
    case 'e': show_result_tables(kTableSweepLabels, r.step, r.dependent, h1); break;
    case 's':
      if (method != kMethodStandard) {
        // The counter is 1 before any step has been taken, so there is a stepwise table only from
        // 2 upwards.
        if (r.step > 1) show_result_tables(kTableStepwise, r.step, r.dependent, h1);
        else if (results_print_state().auto_print != 1) {
          sound_beep();
          put_text_at(23, 1, 59, "No variable has been entered or removed                    ");
          wait_key();
        }
      } else {
        show_result_tables(kTableSingleStep, r.step, r.dependent, h1);
      }
      break;
    case 'r': k > 0 ? predict_dependent(r.step, r.dependent) : no_variables_message(); break;
    case 'u': show_result_tables(kTableInRedundancy, r.step, r.dependent, h1); break;
    default: break;
  }
}

void enter_alpha(ResultsScreen& r) {
  push_screen_area(16, 55, 18, 3);
  open_box(16, 55, 18, 3, 1);
  put_text_at(17, 57, 8, "alpha = ");
  for (;;) {
    double v = r.alpha;
    const FieldErrorPlace error{23, 30};
    // Any result other than 0 leaves the loop with the old alpha. A value outside the open
    // interval from 0 to 1 beeps and is asked for again, starting from the old alpha.
    if (edit_real_field(17, 66, 5, 3, 4, v, error) != 0) break;
    if (v > 0.0 && v < 1.0) {
      r.alpha = static_cast<float>(v);
      break;
    }
    sound_beep();
    put_text_at(23, 1, 23, "min \xE0 > 0, max \xE0 < 1.0 ");
  }
  pop_screen_area();
  clear_rows(23, 1);
}

void move_highlight(ResultsScreen& r, int direction) {
  int k = 0;
  for (std::size_t i = 0; i < kMenu.size(); ++i)
    if (kMenu[i].letter == r.current) k = static_cast<int>(i);
  const int n = static_cast<int>(kMenu.size());
  for (int tries = 0; tries < n; ++tries) {
    // Adding n keeps the index from going negative: from 0 upwards it becomes (0 - 1 + 10) % 10 =
    // 9, the blank row, which is not offered, so the next try lands on 8, the u entry. At most n
    // tries are made, so the loop ends.
    k = (k + direction + n) % n;
    if (offered(r, kMenu[static_cast<std::size_t>(k)].letter)) {
      r.current = kMenu[static_cast<std::size_t>(k)].letter;
      return;
    }
  }
}

}  // namespace

int regression_results(int step, int dependent_position, int stop_reason, const SheetGraphHook& hook_1,
                       const SheetGraphHook& hook_2) {
  const RegressionDefinition& d = regression_definition();
  const SharedSettings& sh = shared_settings();
  ResultsScreen r;
  r.step = step;
  r.dependent = dependent_position;
  r.stop_reason = stop_reason;
  const bool to_report = sh.word(kOutputDestination) > 1;
  const bool batch_sequence = d.word(kPrintingModeWord) == 2 && to_report;
  // Set before any table is shown, since the sheets read it to decide whether to print themselves
  // and end or to wait for keys.
  results_print_state().auto_print = batch_sequence ? 1 : -1;
  regression_definition().intercept_value = 0.0;
  r.stepwise_offered = regression_settings().method != kMethodStandard || regression_run_state().kept_count != -1;
  reset_printed_summary();
  r.sum = compute_equation_summary(step, dependent_position);
  // predict_dependent reads the intercept from here, so it must be set before the menu can run;
  // without an intercept row it is 0.
  regression_definition().intercept_value = r.sum.intercept_row ? r.sum.b0 : 0.0;
  draw_screen(r);
  save_summary(r);
  if (to_report && sh.word(kReportStyle) > 1) {
    set_input_field_colour();
    put_text_at(22, 63, 15, "WAIT:  Printing");
    set_normal_colour();
    print_regression_results(step, dependent_position, stop_reason);
    // Drawing again removes the waiting notice and restores whatever the printing changed on the
    // screen.
    draw_screen(r);
  }
  r.first_display = false;
  if (batch_sequence) {
    // The batch prints the weights, the partial correlations and, where offered, the stepwise
    // table, then returns 0 as Enter does, without reading a key.
    for (char c : {'w', 'p', 's'}) {
      if (c == 's' && !r.stepwise_offered) continue;
      act(r, c, hook_1, hook_2);
    }
    results_print_state().auto_print = -1;
    keep_equation(r);
    return 0;
  }
  for (;;) {
    option_key_flags().help_topic = 5;
    draw_arrow_keys_hint(18, 1, 1);
    set_input_field_colour();
    put_text_at(22, 37, 40, " <cr>-residual analysis   <esc>-previous ");
    set_normal_colour();
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    // Kind 2 is Escape, kind 0 an ordinary character and kind 1 a function or arrow key. Both
    // exits keep the equation first.
    if (kind == 2 || (kind == 0 && key == key_code::kEnter)) {
      keep_equation(r);
      return kind == 2 ? 2 : 0;
    }
    if (kind == 1) {
      if (key == scan_key::kF7) enter_alpha(r);
      else if (key == scan_key::kDown || key == scan_key::kRight) move_highlight(r, 1);
      else if (key == scan_key::kUp || key == scan_key::kLeft) move_highlight(r, -1);
      draw_screen(r);
      continue;
    }
    // Space runs the highlighted entry, and capitals count as small letters.
    char letter = key == key_code::kSpace ? r.current : static_cast<char>(std::tolower(key));
    bool known = false;
    // A letter that is not in the menu, or is not offered at present, is ignored without
    // redrawing.
    for (const MenuPlace& p : kMenu) known = known || (p.letter != 0 && p.letter == letter && offered(r, letter));
    if (!known) continue;
    r.current = letter;
    draw_menu(r);
    act(r, letter, hook_1, hook_2);
    draw_screen(r);
  }
}

}  // namespace qta
