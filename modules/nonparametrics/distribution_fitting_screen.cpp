// The fitting screen and its run.
#include "modules/nonparametrics/distribution_fitting_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "modules/nonparametrics/case_data_access.h"
#include "modules/nonparametrics/fit_table.h"
#include "modules/nonparametrics/fit_table_view.h"
#include "modules/nonparametrics/fitting_data_pass.h"
#include "modules/nonparametrics/nonparametrics_records.h"
#include "shell/core/key_codes.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/data/data_file_format.h"
#include "shell/data/input_file_panel.h"
#include "shell/data/selection_condition.h"
#include "shell/data/value_entry.h"
#include "shell/output/report_destination.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {

// Runs the keyboard screen on which a variable is chosen, its classes, limits and parameters are
// edited, and the fit tables are started. FitScreenState remembers which variable was read and
// what its values allow, while the shared DistributionFitSettings record holds the numbers that
// the items show and edit. The run loop redraws the items, reads one key and turns it into an item
// or an execution. A variable has to be read successfully before limits, parameters, classes or
// the distribution can be changed, and the Enter checks come before any output is opened.
constexpr int kLabelColumn = 6;
constexpr int kValueColumn = 43;
constexpr int kValueWidth = 37;
constexpr int kPromptRow = 19;
constexpr int kMessageRow = 24;
// The progress text shares row 19 with the prompt, which draw_items writes afresh on the next pass
// of the loop.
constexpr int kProgressRow = 19;
// Bounds for typed limits and first parameters; the second parameter uses 0 as its lower bound
// instead.
constexpr float kLimitLow = -999999.0f;
constexpr float kLimitHigh = 9999999.0f;
constexpr float kNoVariability = 1.0E-20f;
constexpr int kDestinationScreen = 1;
constexpr int kReportStyleShort = 2;
constexpr int kHeaderLinesWanted = 20;

// The order is shared by kItemRows and kItemKeys and by the cursor in FitScreenState, so a new
// item needs an entry at the same place in both arrays and a new kItems.
enum Item : int { kVariable, kDistribution, kCategories, kLower, kUpper, kFirst, kSecond, kKs, kPlot, kFrequencies };
constexpr int kItems = 10;
constexpr int kItemRows[kItems] = {4, 5, 7, 8, 9, 11, 12, 14, 15, 16};
// Lower case only, because the run loop folds a typed letter to lower case before comparing.
constexpr char kItemKeys[kItems] = {'v', 'd', 'a', 'l', 'u', 'm', 'r', 'k', 'p', 'f'};

// The screen's memory between runs of the screen.
struct FitScreenState {
  FixedText<40> file;  // the data file the variable was read from
  // Numbered from 1; 0 means no variable is chosen.
  int variable = 0;
  FixedText<8> name;
  // Set only at the end of a successful select_variable, so true implies that variable is above 0
  // and the classes are laid out. While it is false, numbers show as UNDEFINED and Enter does not
  // execute.
  bool read = false;
  // These two flags decide which discrete distributions the values may be fitted with:
  // whole_numbers for the whole group, zero_one for Bernoulli.
  bool whole_numbers = false;
  bool zero_one = false;
  std::int32_t n = 0;
  double unweighted = 0;
  int current = kVariable;
};
FitScreenState& screen_state() {
  static FitScreenState s;
  return s;
}

// The m and r option labels with their report counterparts. Empty r texts mark a distribution with
// a single parameter and must agree with second_parameter returning null.
struct ParameterTexts {
  std::string_view option_m, option_r, report_m, report_r;
};
ParameterTexts parameter_texts(FitDistribution kind) {
  switch (kind) {
    case FitDistribution::normal:
      return {"m - mean:", "r - vaRiance:", "mean: ", "variance: "};
    case FitDistribution::rectangular:
      return {"m - Mean frequency:", "", "mean frequency: ", ""};
    case FitDistribution::exponential:
      return {"m - laMbda:", "", "lambda: ", ""};
    case FitDistribution::gamma:
      return {"m - scale paraMeter (beta):", "r - shape paRameter (alpha):", "scale parameter (beta): ",
              "shape parameter (alpha): "};
    case FitDistribution::lognormal:
      return {"m - Mean:", "r - vaRiance:", "mean: ", "variance: "};
    case FitDistribution::chi_square:
      return {"m - paraMeter (degrees of freedom):", "", "parameter (degrees of freedom): ", ""};
    case FitDistribution::binomial:
      return {"m - nuMber of trials:", "", "number of trials: ", ""};
    case FitDistribution::poisson:
      return {"m - laMbda:", "", "lambda: ", ""};
    case FitDistribution::geometric:
    case FitDistribution::bernoulli:
      return {"m - paraMeter p:", "", "parameter p: ", ""};
  }
  return {};
}

// Returns the address inside the shared record, so an edit through it takes effect at once. The
// choice must match the texts above: for gamma the first parameter is beta, the scale, and alpha
// comes second. Exponential and Poisson have separate lambdas, so editing one leaves the other
// alone.
float* first_parameter(DistributionFitSettings& s, FitDistribution kind) {
  switch (kind) {
    case FitDistribution::normal:
      return &s.mean;
    case FitDistribution::rectangular:
      return &s.mean_frequency;
    case FitDistribution::exponential:
      return &s.lambda;
    case FitDistribution::gamma:
      return &s.beta;
    case FitDistribution::lognormal:
      return &s.log_mean;
    case FitDistribution::chi_square:
      return &s.degrees_of_freedom;
    case FitDistribution::binomial:
      return &s.trials;
    case FitDistribution::poisson:
      return &s.poisson_lambda;
    case FitDistribution::geometric:
      return &s.geometric_p;
    case FitDistribution::bernoulli:
      return &s.bernoulli_p;
  }
  return &s.mean;
}

// A null result is how the rest of the screen learns that the r item does not exist for this
// distribution.
float* second_parameter(DistributionFitSettings& s, FitDistribution kind) {
  if (kind == FitDistribution::normal) return &s.variance;
  if (kind == FitDistribution::gamma) return &s.alpha;
  if (kind == FitDistribution::lognormal) return &s.log_variance;
  return nullptr;
}

std::string_view ks_text(int k) {
  return k == 2 ? "YES (categorized)" : k == 3 ? "YES (continuous distribution)" : "NO ";
}

bool has_second(FitDistribution kind) { return second_parameter(distribution_fit_settings(), kind) != nullptr; }

// Leaves the message standing; the run loop wipes the row after the next key, so the user has time
// to read it.
void show_row24(std::string_view text) {
  clear_rows(kMessageRow, 1);
  sound_beep();
  set_inverse_prompt_colour();
  put_text_at(kMessageRow, 1, static_cast<int>(text.size()), text);
  set_normal_colour();
}

// The r item yields an empty label for one-parameter distributions, which draw_items takes as a
// blank row.
std::string item_label(int item, FitDistribution kind) {
  const ParameterTexts p = parameter_texts(kind);
  switch (item) {
    case kVariable: return "v - select Variable:";
    case kDistribution: return "d - Distribution:";
    case kCategories: return "a - no. of cAtegories:";
    case kLower: return "l - Lower limit:";
    case kUpper: return "u - Upper limit:";
    case kFirst: return std::string(p.option_m);
    case kSecond: return std::string(p.option_r);
    case kKs: return "k - Kolmogorov-Smirnov test:";
    case kPlot: return "p - Plot:";
    case kFrequencies: return "f - Frequencies:";
  }
  return {};
}

std::string item_value(int item, FitDistribution kind, std::int16_t code) {
  const FitScreenState& st = screen_state();
  DistributionFitSettings& s = distribution_fit_settings();
  // Until a variable is read the record may still hold numbers from an earlier one, so they are
  // hidden behind UNDEFINED.
  auto number = [&](float x) { return st.read ? format_real_auto_text(x, 8) : std::string("UNDEFINED"); };
  switch (item) {
    case kVariable: return st.variable > 0 ? std::string(st.name.view()) : "NONE";
    case kDistribution: return std::string(distribution_name(code));
    case kCategories: return st.read ? std::to_string(s.categories) : "UNDEFINED";
    case kLower: return number(s.lower);
    case kUpper: return number(s.upper);
    case kFirst: {
      std::string v = number(*first_parameter(s, kind));
      // The suffix depends only on an active case selection, so it also appears after the
      // parameter has been typed over.
      if (st.read && selection_active() != 0) v += " (computed from selected cases)";
      return v;
    }
    case kSecond: return has_second(kind) ? number(*second_parameter(s, kind)) : "";
    case kKs: return std::string(ks_text(s.ks_switch));
    case kPlot: return s.plot_switch == 2 ? "cumulative distribution" : "frequency distribution ";
    case kFrequencies: return s.frequency_switch == 2 ? "relative frequencies (%)" : "raw frequencies ";
  }
  return {};
}

// Clears the whole screen including the items, so a call must be followed by draw_items, which the
// run loop does at the top of each pass.
void draw_screen(std::int16_t code) {
  clear_rows(1, module_screen_rows());
  draw_frame(1, 1, 80, 20, 2);
  put_text_at(2, 3, 30, "QTA/3:  Fitting Distributions ");
  const std::string_view heading = is_discrete_code(code) ? "DISCRETE VARIABLES" : "CONTINUOUS VARIABLES";
  set_highlight_colour();
  put_text_at(2, 55, static_cast<int>(heading.size()), heading);
  set_normal_colour();
}

void draw_items(std::int16_t code) {
  const FitDistribution kind = fit_kind(code);
  const FitScreenState& st = screen_state();
  for (int i = 0; i < kItems; ++i) {
    const int row = kItemRows[i];
    // Columns 2 to 79 are wiped so that a shorter new text leaves no remains, and the frame in
    // columns 1 and 80 survives.
    clear_span_at(row, 2, 78);
    const std::string label = item_label(i, kind);
    if (label.empty()) continue;
    if (i == st.current) set_highlight_colour();
    put_hot_key_text_at(row, kLabelColumn, 1, static_cast<int>(label.size()), label);
    set_normal_colour();
    const std::string value = item_value(i, kind, code);
    set_input_field_colour();
    // The cut at 37 characters ends the text at column 79, just inside the frame.
    put_text_at(row, kValueColumn, std::min<int>(kValueWidth, static_cast<int>(value.size())), value);
    set_normal_colour();
  }
  clear_span_at(kPromptRow, 2, 78);
  set_prompt_colour();
  put_text_at(kPromptRow, 6, 21, st.read ? "   <cr> - execute    " : "   select VARIABLE   ");
  set_normal_colour();
}

// Edits a 4-byte real within the bounds: 0 stored, 1 cancelled (unchanged).
int edit_real_in_range(int row, int column, float& value, float minimum, float maximum) {
  // Works on a copy, so the caller's value changes only when a number within the bounds is
  // accepted. A refused number stays in the copy and is offered again for correction.
  float entered = value;
  int result = 1;
  for (;;) {
    // The decimals are chosen anew on each pass, because a refused entry may be of another size
    // than the stored value.
    ValueFieldSpec field{.row = row, .column = column, .width = 12, .length = 12, .real = true, .variable = 0,
                         .error_row = kMessageRow, .error_column = 2, .decimals = choose_entry_decimals(entered),
                         .whole_error_row = true};
    int cursor = 1;
    std::int32_t code = 0;
    if (edit_value_field(field, cursor, entered, code) == 1) break;
    if (entered > maximum) {
      show_row24("  too large, max " + format_real_auto_text(maximum, 8));
      continue;
    }
    if (entered < minimum) {
      show_row24("  too small, min " + format_real_auto_text(minimum, 8));
      continue;
    }
    value = entered;
    result = 0;
    break;
  }
  clear_rows(kMessageRow, 2);
  return result;
}

// The codes lie packed by variable, 8 bytes each for 8-byte files and 4 otherwise: variable 3 of a
// 4-byte file starts at byte 8. The number must be at least 1; one past the end of the table
// yields the special value for -1.
double missing_code_of(int variable) {
  const std::span<const std::byte> codes = data_file_missing_values();
  const int w = data_description().value_width == 8 ? 8 : 4;
  const auto at = static_cast<std::size_t>((variable - 1) * w);
  if (at + static_cast<std::size_t>(w) > codes.size()) return special_value8(-1);
  return w == 8 ? real8_from_bytes(std::span<const std::byte, 8>(codes.data() + at, 8))
                : widen_real4(real4_from_bytes(std::span<const std::byte, 4>(codes.data() + at, 4)));
}

FixedText<8> variable_name(int variable) {
  const std::span<const char> names = data_file_variable_names();
  // Names are packed 8 characters each, so variable 3 starts at character 16; a number past the
  // end gives an empty name.
  const auto at = static_cast<std::size_t>((variable - 1) * 8);
  if (at + 8 > names.size()) return FixedText<8>();
  return FixedText<8>(std::string_view(names.data() + at, 8));
}

// Asks for a variable number, reads its values and lays out the classes for the current
// distribution. The pass comes before the checks because only its result tells whether the values
// are whole, zero-one or constant. A cancelled entry leaves the former variable as it was, whereas
// a failure after acceptance leaves none chosen.
void select_variable(std::int16_t code) {
  FitScreenState& st = screen_state();
  DistributionFitSettings& s = distribution_fit_settings();
  const int variables = shared_settings().variable_count;
  const int row = kItemRows[kVariable];
  std::int16_t entered = static_cast<std::int16_t>(std::max(st.variable, 1));
  // Cleared once: a refused number's "too large" stays beside the field.
  clear_span_at(row, kValueColumn, kValueWidth);
  for (;;) {
    ValueFieldSpec field{.row = row, .column = kValueColumn, .width = 5, .length = 5, .real = false, .variable = 0,
                         .error_row = row, .error_column = kValueColumn + 7, .decimals = 0};
    int cursor = 1;
    if (enter_value(field, cursor, entered) == 1) return;
    if (check_value_range(row, kValueColumn + 7, entered, 1, variables) == 0) break;
    sound_beep();
  }
  // Withdrawn before the new pass, so that each early return below leaves the screen in its unread
  // state.
  st.read = false;
  st.variable = entered;
  // The file name is kept with the number so that a later run can tell when the same number would
  // refer to another file.
  st.file = shared_settings().input_file_name;
  st.name = variable_name(entered);
  put_text_at(row, kValueColumn, 8, st.name.view());
  FitPassResult r;
  shared_settings().progress_row = kProgressRow;
  if (read_fit_values(entered, missing_code_of(entered), r) != 0) {
    st.variable = 0;
    return;
  }
  st.n = r.n;
  st.unweighted = r.unweighted_cases;
  st.whole_numbers = r.whole_numbers;
  st.zero_one = r.zero_one;
  s.categories = static_cast<std::int16_t>(default_category_count(r.n));
  const FitDistribution kind = fit_kind(code);
  if (is_discrete_code(code) && !r.whole_numbers) {
    show_fit_message("The variable contains non-integer values or negative integers");
    st.variable = 0;
    return;
  }
  // Stricter than the test above: the values 0, 1, 2 may pass as whole numbers but not for
  // Bernoulli.
  if (kind == FitDistribution::bernoulli && !r.zero_one) {
    show_fit_message("The variable should contain only zeros and ones ");
    st.variable = 0;
    return;
  }
  // A constant variable has no range to divide into classes.
  if (r.maximum - r.minimum < kNoVariability) {
    show_fit_message("No variability in data ");
    st.variable = 0;
    return;
  }
  // The data range comes from the record, not from r, so the pass has to have filled it. This also
  // replaces the provisional category count set above.
  lay_out_fit_classes(s, code, r.n, true);
  st.read = true;
}

void edit_categories(std::int16_t code) {
  FitScreenState& st = screen_state();
  DistributionFitSettings& s = distribution_fit_settings();
  if (fit_kind(code) == FitDistribution::bernoulli) {
    show_row24("only two categories for Bernoulli distribution");
    return;
  }
  if (!st.read) {
    show_fit_message("First select variable ");
    return;
  }
  const int row = kItemRows[kCategories];
  std::int16_t count = s.categories;
  for (;;) {
    clear_span_at(row, kValueColumn, kValueWidth);
    ValueFieldSpec field{.row = row, .column = kValueColumn, .width = 3, .length = 3, .real = false, .variable = 0,
                         .error_row = kMessageRow, .error_column = 2, .decimals = 0, .whole_error_row = true};
    int cursor = 1;
    if (enter_value(field, cursor, count) == 1) {
      // Cancelling is not without effect: the classes are laid out again from the data range,
      // replacing edited limits, and without the floors or whole-number classes of the
      // distribution.
      lay_out_fit_classes(s, code, st.n, false);
      return;
    }
    // The screen accepts 3 to 50. A count outside that is replaced in the field by the default for
    // this number of cases.
    if (count >= 3 && count <= kMaxFitClasses) break;
    show_row24("min>2, max<=50");
    count = static_cast<std::int16_t>(default_category_count(st.n));
  }
  clear_rows(kMessageRow, 1);
  // The limits stay and the rest follows from the count: limits 0 and 10 with 20 classes give
  // width 0.5, and 200 cases give a mean frequency of 10. Since that is the rectangular parameter,
  // a typed value for it is overwritten.
  s.categories = count;
  s.mean_frequency = static_cast<float>(st.n) / static_cast<float>(count);
  s.width = (s.upper - s.lower) / static_cast<float>(count);
}

// Prints the variable, case count, distribution and parameters ahead of the tables, but only when
// output goes elsewhere than the screen and the report style is at least 2.
void print_fit_header(std::int16_t code) {
  const FitScreenState& st = screen_state();
  DistributionFitSettings& s = distribution_fit_settings();
  const SharedSettings& shared = shared_settings();
  if (shared.word(kOutputDestination) == kDestinationScreen || shared.word(kReportStyle) < kReportStyleShort) return;
  // The test header lists the fitted variable as the analysis's one variable.
  nonpar_settings().list_variable_count = 1;
  analysis_variable_list().variables[0] = static_cast<std::int16_t>(st.variable);
  analysis_variable_list().names[0] = st.name;
  analysis_missing_codes().codes[0] = missing_code_of(st.variable);
  print_test_header();
  auto empty_line = [] {
    clear_report_line();
    end_report_line();
  };
  ReportPageState& page = report_page_state();
  if (page.page_length - page.current_line < kHeaderLinesWanted) start_report_page();
  clear_report_line();
  put_text_in_line(1, 16, "No. valid cases:");
  const std::string n = std::to_string(st.n);
  // Right-aligns the count in five places, 250 becoming two blanks and 250. The size test prevents
  // the unsigned subtraction from wrapping for a longer number.
  std::string field(5 > n.size() ? 5 - n.size() : 0, ' ');
  field += n;
  put_text_in_line(18, static_cast<int>(field.size()), field);
  end_report_line();
  empty_line();
  clear_report_line();
  put_text_in_line(1, 14, "Distribution: ");
  put_text_in_line(15, 12, distribution_name(code));
  end_report_line();
  const FitDistribution kind = fit_kind(code);
  const ParameterTexts p = parameter_texts(kind);
  auto parameter_line = [](std::string_view label, float value) {
    clear_report_line();
    put_text_in_line(1, static_cast<int>(label.size()), label);
    // The value follows its label directly: a label of 6 characters puts it at position 7.
    std::int16_t position = static_cast<std::int16_t>(label.size() + 1);
    format_real_auto(value, 8, position, field_flag::kIntoReportLine);
    end_report_line();
  };
  parameter_line(p.report_m, *first_parameter(s, kind));
  if (float* second = second_parameter(s, kind)) parameter_line(p.report_r, *second);
  empty_line();
  empty_line();
}

// Returns 0 when the data can be used. The caller's hook decides if there is one; otherwise the
// input file state must be 3. The progress row is set first, so it already holds while the hook
// runs.
int open_data(const DistributionFittingInput& input) {
  SharedSettings& s = shared_settings();
  s.progress_row = kProgressRow;
  if (input.open_data_file) return input.open_data_file() == 0 ? 0 : 1;
  return s.word(kInputFileState) == 3 ? 0 : 1;
}

}  // namespace

// Loops until the quitting key or until the data cannot be opened, and returns 1 in both cases.
// Since code refers into the input, the distribution last shown is handed back to the caller.
int run_distribution_fitting(DistributionFittingInput& input) {
  FitScreenState& st = screen_state();
  DistributionFitSettings& s = distribution_fit_settings();
  std::int16_t& code = input.analysis_code;
  if (code < 11 || code > 20) code = 11;
  // Fixed for the whole run: the d key steps only through the group, continuous or discrete, in
  // which the screen was entered.
  const bool discrete_group = is_discrete_code(code);
  if (open_data(input) != 0) return 1;
  // A variable read from another file, or whose values this group cannot fit, is not kept.
  const bool unfit = (is_discrete_code(code) && !st.whole_numbers) ||
                     (fit_kind(code) == FitDistribution::bernoulli && !st.zero_one);
  if (st.file != shared_settings().input_file_name || st.variable > shared_settings().variable_count || unfit) {
    st.variable = 0;
    st.read = false;
  }
  // The remembered cursor may stand on the r item from a run with a two-parameter distribution.
  if (st.current == kSecond && !has_second(fit_kind(code))) st.current = kFirst;
  draw_screen(code);
  for (;;) {
    // Refreshed before each key, so the caller finds the counts of the current variable whichever
    // way the run ends.
    input.valid_case_count = st.read ? st.n : 0;
    input.unweighted_case_count = st.read ? st.unweighted : 0.0;
    const FitDistribution kind = fit_kind(code);
    draw_items(code);
    std::uint8_t key = 0;
    const int kind_of_key = read_key_code(key);
    // Cleared only after a key arrives, which keeps the last message visible until then.
    clear_rows(kMessageRow, 1);
    if (kind_of_key == 2) return 1;
    int item = -1;
    if (kind_of_key == 1) {
      int step = 0;
      if (key == scan_key::kUp) step = -1;
      if (key == scan_key::kDown) step = 1;
      if (step != 0) {
        // Adding kItems keeps the remainder non-negative: up from item 0 gives 9. The loop steps
        // over the r item when the distribution lacks it.
        do {
          st.current = (st.current + step + kItems) % kItems;
        } while (st.current == kSecond && !has_second(kind));
      }
      continue;
    }
    if (key == ' ') {
      item = st.current;
    } else if (key == '\r') {
      // With nothing read, Enter acts like the space bar and opens the item under the cursor.
      if (!st.read) {
        item = st.current;
      } else {
        const std::string_view failed = fit_enter_check(s, code);
        if (!failed.empty()) {
          show_fit_message(failed);
          continue;
        }
        open_report_output();
        show_output_status(5, 6, shared_settings().word(kOutputDestination));
        print_fit_header(code);
        distribution_fit_tables(code, st.name.view(), input.graph_hook);
        // The data are opened again after the tables and before the screen is redrawn; a failure
        // here ends the run.
        if (open_data(input) != 0) return 1;
        draw_screen(code);
        continue;
      }
    } else {
      // Setting bit 0x20 folds capitals to lower case: V, 0x56, becomes v, 0x76.
      const char c = static_cast<char>(key | 0x20);
      for (int i = 0; i < kItems; ++i)
        if (kItemKeys[i] == c) item = i;
    }
    if (item < 0) continue;
    if (item != kSecond || has_second(kind)) st.current = item;
    switch (item) {
      case kVariable:
        select_variable(code);
        draw_screen(code);
        break;
      case kDistribution:
        if (!st.read) {
          show_fit_message("First select variable ");
          break;
        }
        // Limits and classes carry over to the new distribution, except that Bernoulli forces two
        // classes of width 1. Limits that do not suit it, such as a negative lower one for
        // lognormal, are reported at Enter.
        code = next_fit_code(code, st.zero_one);
        if (is_discrete_code(code) != discrete_group) code = discrete_group ? 17 : 11;
        if (fit_kind(code) == FitDistribution::bernoulli) {
          s.categories = 2;
          s.width = 1.0f;
        }
        if (st.current == kSecond && !has_second(fit_kind(code))) st.current = kFirst;
        break;
      case kCategories:
        edit_categories(code);
        break;
      case kLower:
      case kUpper:
        if (!st.read) {
          show_fit_message("First select variable ");
          break;
        }
        // The class count stays and the width follows. The two limits are not compared here, so
        // they can be changed in either order; fit_enter_check compares them at Enter.
        if (edit_real_in_range(kItemRows[item], kValueColumn, item == kLower ? s.lower : s.upper, kLimitLow,
                               kLimitHigh) == 0)
          s.width = (s.upper - s.lower) / static_cast<float>(std::max<int>(1, s.categories));
        break;
      case kFirst:
        if (!st.read) {
          show_fit_message("First select variable ");
          break;
        }
        {
          // Points into the record, so the accepted number is already stored; the number of
          // binomial trials is then rounded, 9.6 becoming 10.
          float* p = first_parameter(s, kind);
          if (edit_real_in_range(kItemRows[kFirst], kValueColumn, *p, kLimitLow, kLimitHigh) == 0 &&
              kind == FitDistribution::binomial)
            *p = std::round(*p);
        }
        break;
      case kSecond:
        if (!has_second(kind)) break;
        if (!st.read) {
          show_fit_message("First select variable ");
          break;
        }
        edit_real_in_range(kItemRows[kSecond], kValueColumn, *second_parameter(s, kind), 0.0f, kLimitHigh);
        break;
      case kKs:
        // Cycles 1, 2, 3 and back to 1, since 3 % 3 + 1 is 1.
        s.ks_switch = static_cast<std::int16_t>(s.ks_switch % 3 + 1);
        break;
      case kPlot:
        s.plot_switch = static_cast<std::int16_t>(s.plot_switch == 1 ? 2 : 1);
        break;
      case kFrequencies:
        s.frequency_switch = static_cast<std::int16_t>(s.frequency_switch == 1 ? 2 : 1);
        break;
      default:
        break;
    }
  }
}

}  // namespace qta
