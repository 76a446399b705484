// The test setup screen: lists, codes, options, step prompt and execute.
//
// Screen rows: the title at row 2, the list labels at rows 6 and 7 (a single
// list at row 5), the option entries from row 9 at column 6 with their values
// at column 30, the step prompt in the frame's footer, the input-file panel
// below the frame.
#include "modules/nonparametrics/test_setup_screen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nonparametrics/case_data_access.h"
#include "modules/nonparametrics/group_codes.h"
#include "modules/nonparametrics/nonparametrics_messages.h"
#include "modules/nonparametrics/nonparametrics_records.h"
#include "shell/core/key_codes.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_format.h"
#include "shell/data/input_file_panel.h"
#include "shell/data/two_variable_lists_screen.h"
#include "shell/data/value_entry.h"
#include "shell/data/value_labels.h"
#include "shell/data/variable_lists.h"
#include "shell/output/report_destination.h"
#include "shell/output/report_line.h"
#include "shell/screen/input_context.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "platform/video_memory.h"

namespace qta {
namespace {

constexpr int kLabelColumn = 6;
constexpr int kListColumn = 28;
// Option entry k, counted from 0, stands on row 9 + k, and draw_values and the entry routines put
// the matching values and fields on kOptionRow + 1 and below, so moving this row moves them all.
constexpr int kOptionRow = 9;
constexpr int kValueColumn = 30;
constexpr int kListRow1 = 17;
constexpr int kListRow2 = 20;

// The single list of Friedman, Cochran Q, the descriptive statistics and the
// square correlation matrix; its count is ListVariableCount.
std::array<std::int16_t, kMaxListEntries> g_single_list{};
// The choice outlives the screen and comes back on the next visit. It reaches NonparSettings only
// in execute, and test_setup_screen resets it to interactive when the output is not printed.
std::int16_t g_processing_mode = kInteractiveProcessing;

using namespace analysis_code;

std::int16_t code() { return nonpar_settings().analysis_code; }
// Decides which store holds the variables: g_single_list with list_variable_count, or the two
// lists of TestSetup. For correlations the answer depends on the layout, so changing the layout
// also switches the store.
bool single_list() { return single_list_test(code(), test_options().correlation_layout); }
// Destinations 2 and 3 count as printed. Only then does Kruskal-Wallis offer its printing entry,
// and only then can batch processing stay chosen.
bool printed_output() {
  const int d = shared_settings().word(kOutputDestination);
  return d == 2 || d == 3;
}

// The other rows hang on this height. For Friedman, 14 puts the panel at row 15 and the step
// prompt at row 12, and draw_values clears rows 4 to 10. A test with more option or code rows
// needs a taller window, or its last rows fall outside the cleared area.
int window_height() {
  switch (code()) {
    case kFriedman: return 14;
    case kWilcoxon:
    case kSignTest:
    case kCochranQ:
    case kObservedExpected: return 15;
    case kDescriptive: return 16;
    case kRunsTest:
    case kMannWhitney:
    case kKolmogorovSmirnov: return 17;
    default: return 18;
  }
}
int panel_row() { return window_height() + 1; }
int prompt_row() { return window_height() - 2; }

// The width is the text's own length, so a shorter text does not wipe the end of a longer one
// already on the screen. Callers clear the span first where the old text may be longer.
void put_at(int row, int column, std::string_view text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

// Nothing here waits for a key: the caller loops straight back to its entry field with the message
// standing beside it.
void refuse_in_place(int row, int column, std::string_view text) {
  sound_beep();
  set_prompt_colour();
  put_at(row, column, text);
  set_normal_colour();
}

void show_box_message(std::string_view text) {
  sound_beep();
  show_message_text(static_cast<int>(text.size()), text);
}

// The option entries of the current test.
std::vector<std::string_view> option_entries() {
  switch (code()) {
    case kCorrelations: return {"v - select Variables:", "r - coRRelation:", "c - Compute:"};
    case kRunsTest:
    case kMannWhitney:
    case kKolmogorovSmirnov: return {"v - select Variables:", "c - codes:"};
    case kKruskalWallis:
      // Without printed output the third entry is absent, so the key x is ignored as well, because
      // only letters of listed entries are accepted.
      if (printed_output()) return {"v - select Variables:", "c - codes:", "x - printing:"};
      return {"v - select Variables:", "c - codes:"};
    case kCochranQ: return {"v - select Variables:", "c - Codes:"};
    case kDescriptive: return {"v - select Variables:", "p - Percentiles:"};
    default: return {"v - select Variables:"};
  }
}

std::string_view list_label(int line) {
  if (group_test(code())) return line == 1 ? "    independent var.:" : "     dependent vars.:";
  if (code() == kObservedExpected) return line == 1 ? "      with observed:" : "      with expected:";
  return line == 1 ? "    vars. in list 1:" : "    vars. in list 2:";
}

// The names lie end to end, 8 characters each, and variables count from 1: variable 3 takes
// characters 16 to 23. A number below 1 or past the end of the table gives a default name instead
// of a read outside it.
FixedText<8> file_variable_name(int v) {
  const std::span<const char> names = data_file_variable_names();
  if (v < 1 || static_cast<std::size_t>(v) * 8 > names.size()) return FixedText<8>{};
  return FixedText<8>(std::string_view(names.data() + static_cast<std::size_t>(v - 1) * 8, 8));
}

// The codes are stored in the width of the file's data values, 8 or 4 bytes, again counted from
// variable 1. A variable outside the table gets the special code -1, which an ordinary value such
// as 3.0 does not match, so such values still count as valid.
double file_missing_code(int v) {
  const std::span<const std::byte> md = data_file_missing_values();
  if (data_description().value_width == 8) {
    if (v < 1 || static_cast<std::size_t>(v) * 8 > md.size()) return special_value8(-1);
    return real8_from_bytes(std::span<const std::byte, 8>(md.data() + static_cast<std::size_t>(v - 1) * 8, 8));
  }
  if (v < 1 || static_cast<std::size_t>(v) * 4 > md.size()) return special_value8(-1);
  // Widened the same way as 4-byte data, so that a value such as -99.5 read from the file compares
  // equal to its code in eight bytes.
  return widen_real4(real4_from_bytes(std::span<const std::byte, 4>(md.data() + static_cast<std::size_t>(v - 1) * 4, 4)));
}

void draw_group_codes() {
  const TestSetup& s = test_setup();
  // Zero stands for no independent variable yet; show_code_label then returns without looking up a
  // label.
  const int grouping = s.first_list_count > 0 ? s.first_list[0] : 0;
  for (int k = 0; k < 2; ++k) {
    const int row = kOptionRow + 1 + k;
    clear_span_at(row, kValueColumn, 50);
    put_at(row, kValueColumn, k == 0 ? "Code for group 1: " : "Code for group 2: ");
    // Until both codes are accepted only the two captions appear, because the array may still hold
    // half-entered or older numbers.
    if (s.group_code_count < 2) continue;
    set_highlight_colour();
    const std::string text = std::to_string(s.group_codes[static_cast<std::size_t>(k)]);
    put_at(row, kValueColumn + 18, text);
    // show_code_label writes at the current output position, not at a given row and column, so the
    // position has to be set just behind the number. The caption is 18 characters long, which puts
    // the number at column 48 and the label after its last digit.
    set_output_position(row, kValueColumn + 18 + static_cast<int>(text.size()));
    FixedText<8> label;
    show_code_label(s.group_codes[static_cast<std::size_t>(k)], label, grouping);
    set_normal_colour();
  }
}

void draw_values() {
  const TestSetup& s = test_setup();
  const TestOptions& o = test_options();
  const NonparSettings& n = nonpar_settings();
  // Clears the lists, options and values of the last drawing but stops above the step prompt,
  // which is cleared separately further down.
  for (int row = 4; row <= window_height() - 4; ++row) clear_span_at(row, 2, 78);
  if (single_list()) {
    set_highlight_colour();
    put_at(5, kLabelColumn, shown_variable_list(g_single_list.data(), n.list_variable_count, 4, 8, 7));
    set_normal_colour();
  } else {
    put_at(6, kLabelColumn, list_label(1));
    put_at(7, kLabelColumn, list_label(2));
    set_highlight_colour();
    put_at(6, kListColumn, shown_variable_list(s.first_list.data(), s.first_list_count, 5, 10, 9));
    put_at(7, kListColumn, shown_variable_list(s.second_list.data(), s.second_list_count, 5, 10, 9));
    set_normal_colour();
  }
  const std::vector<std::string_view> entries = option_entries();
  for (std::size_t k = 0; k < entries.size(); ++k)
    put_hot_key_text_at(kOptionRow + static_cast<int>(k), kLabelColumn, 1, static_cast<int>(entries[k].size()), entries[k]);
  set_highlight_colour();
  switch (code()) {
    case kCorrelations: {
      constexpr std::array<std::string_view, 3> kinds{"Spearman R  ", "Kendall Tau ", "Gamma       "};
      constexpr std::array<std::string_view, 3> layouts{"Detailed report with significance tests",
                                                        "Matrix of two lists", "Square matrix"};
      // Kind and layout run from 1 to 3 and the tables from 0, hence the subtraction. A value
      // outside that range would make at() throw; the r and c keys keep it by cycling with % 3 +
      // 1.
      put_at(kOptionRow + 1, kValueColumn, kinds.at(static_cast<std::size_t>(o.correlation_kind - 1)));
      put_at(kOptionRow + 2, kValueColumn, layouts.at(static_cast<std::size_t>(o.correlation_layout - 1)));
      break;
    }
    case kRunsTest:
    case kMannWhitney:
    case kKolmogorovSmirnov:
      set_normal_colour();
      draw_group_codes();
      break;
    case kKruskalWallis: {
      std::string codes;
      for (int k = 0; k < s.group_code_count; ++k) codes += std::to_string(s.group_codes[static_cast<std::size_t>(k)]) + " ";
      put_at(kOptionRow + 1, kValueColumn, s.group_code_count == 0 ? std::string("NONE") : codes);
      if (printed_output())
        put_at(kOptionRow + 2, kValueColumn,
               g_processing_mode == kBatchProcessing ? "batch processing of variable list and printing all"
                                                     : "interactive processing and selecting output");
      break;
    }
    // Cochran Q uses a single list, shown on row 5, which leaves rows 6 and 7 free for the two
    // codes. The descriptive statistics use the same rows for their percentiles.
    case kCochranQ: {
      set_highlight_colour();
      put_at(6, 24, std::to_string(o.cochran_code_zero));
      put_at(7, 24, std::to_string(o.cochran_code_one));
      set_normal_colour();
      put_at(6, 31, "(recoded to 0)");
      put_at(7, 31, "(recoded to 1)");
      break;
    }
    case kDescriptive: {
      set_normal_colour();
      put_at(6, kLabelColumn, "lower percentile:");
      put_at(7, kLabelColumn, "upper percentile:");
      set_highlight_colour();
      for (int k = 0; k < 2; ++k) {
        // The number is formatted through the shared report line: starting at position 1, it fills
        // the first 12 characters, which are then copied to the screen. The line is cleared before
        // each number and after the last, so that no digits are left over for later report output.
        clear_report_line();
        std::int16_t position = 1;
        format_real_auto(k == 0 ? o.lower_percentile : o.upper_percentile, 12, position, field_flag::kIntoReportLine);
        put_at(6 + k, 24, std::string_view(text_work_buffer().line.data(), 12));
      }
      clear_report_line();
      break;
    }
    default: break;
  }
  set_normal_colour();
  clear_span_at(prompt_row(), 3, 22);
  set_input_field_colour();
  // The range test relies on the tests that need group codes having consecutive analysis codes,
  // from the runs test to Kruskal-Wallis. setup_step makes the same assumption.
  const bool codes = code() >= kRunsTest && code() <= kKruskalWallis;
  put_at(prompt_row(), 3, setup_step() == 3 ? "   <cr> - execute    " : codes ? "select VARS.and CODES" : "  select VARIABLES   ");
  set_normal_colour();
}

// With keep_panel only the setup window's own rows are cleared, for redrawing while the input-file
// panel stays in place. Without it the whole screen goes, which is needed on entry and after entry
// windows that were drawn over the panel.
void draw_setup_screen(bool keep_panel) {
  if (keep_panel) clear_rows(1, window_height());
  else clear_rows(1, module_screen_rows());
  draw_module_screen(1, window_height(), 2);
  clear_span_at(2, 3, 50);
  set_highlight_colour();
  const std::string title =
      "QTA/3: " + (code() == kObservedExpected ? std::string("Observed vs. Expected Frequency")
                                               : std::string(test_setup().test_title.view()));
  put_at(2, 3, title);
  set_normal_colour();
  // Comes before the values are drawn so that the names, missing-data codes and, for two lists,
  // the combined count match the current lists and data file at each redraw.
  rebuild_analysis_variable_list();
  draw_values();
}

// Used when the input file changes, since variable numbers chosen in one file mean nothing in
// another. The contents of g_single_list stay but are out of use once the count is 0. Percentiles,
// Cochran codes and the correlation options are kept.
void clear_lists() {
  TestSetup& s = test_setup();
  s.first_list_count = s.second_list_count = 0;
  s.group_code_count = 0;
  nonpar_settings().list_variable_count = 0;
}

// Variables: a single list, an observed and an expected variable, or two lists.
void enter_variables() {
  TestSetup& s = test_setup();
  NonparSettings& n = nonpar_settings();
  const int in_file = shared_settings().variable_count;
  if (single_list()) {
    // The descriptive statistics may use the full list; the other single-list tests take at most
    // 50 variables and no more than the file has. With 30 variables in the file the capacity is
    // 30.
    const int capacity = code() == kDescriptive ? kMaxListEntries : std::min(50, in_file);
    std::array<std::int16_t, kMaxListEntries> list{};
    int count = 0;
    clear_bottom_line();
    set_prompt_colour();
    constexpr std::string_view kPrompt = "Enter variable list (eg: 5 7-9 2 <cr>)";
    put_at(module_screen_rows(), 1, kPrompt);
    set_normal_colour();
    const int result = enter_variable_list(data_file_variable_names(), kListRow1, std::span(list).first(static_cast<std::size_t>(std::max(capacity, 1))),
                                           count, capacity, in_file);
    clear_bottom_line();
    // The entry works on a local list, so leaving it early keeps the list chosen before.
    if (result != 0) return;
    // These two tests compare variables with each other, so a list of one is refused and the count
    // set to 0, which also discards the earlier selection and keeps setup_step at 1.
    if ((code() == kFriedman || code() == kCochranQ) && count == 1) {
      show_box_message(nonpar_text(code() == kFriedman ? NonparText::kFriedmanTwoVariables : NonparText::kCochranTwoVariables));
      n.list_variable_count = 0;
      return;
    }
    g_single_list = list;
    n.list_variable_count = static_cast<std::int16_t>(count);
    s.group_code_count = 0;
    return;
  }
  if (code() == kObservedExpected) {
    std::array<std::int16_t, 2> chosen{0, 0};
    for (int k = 0; k < 2; ++k) {
      const int row = 6 + k;
      for (;;) {
        ValueFieldSpec f;
        f.row = row;
        f.column = kListColumn;
        f.width = 5;
        f.length = 5;
        f.error_row = row;
        f.error_column = kListColumn + 8;
        int cursor = 1;
        // The field opens with the variable chosen earlier, or with variable 1 when there is none.
        std::int16_t v = k == 0 ? (s.first_list_count ? s.first_list[0] : 1) : (s.second_list_count ? s.second_list[0] : 1);
        if (enter_value(f, cursor, v) != 0) {
          if (k == 0) return;  // both stay unset
          s.group_code_count = 0;
          return;
        }
        if (check_value_range(row, kListColumn + 8, v, 1, in_file) != 0) continue;
        chosen[static_cast<std::size_t>(k)] = v;
        break;
      }
      // Each variable is stored as soon as it passes the range check, so Escape in the second
      // field keeps the newly chosen observed variable.
      if (k == 0) {
        s.first_list[0] = chosen[0];
        s.first_list_count = 1;
      } else {
        s.second_list[0] = chosen[1];
        s.second_list_count = 1;
      }
    }
    s.group_code_count = 0;
    return;
  }
  const bool groups = group_test(code());
  std::vector<FixedText<8>> names;
  std::vector<std::int16_t> candidates;
  for (int v = 1; v <= in_file; ++v) {
    names.push_back(file_variable_name(v));
    candidates.push_back(static_cast<std::int16_t>(v));
  }
  std::array<std::int16_t, kMaxListEntries> first{}, second{};
  int count_1 = 0, count_2 = 0;
  // A group test has exactly one independent variable to split the cases by, so its first list
  // holds one entry; the other tests may fill both lists.
  const int max_1 = groups ? 1 : kMaxPairListEntries;
  const std::string_view title_1 = groups ? "INDEPENDENT VARIABLE: " : "FIRST VARIABLE LIST: ";
  const std::string_view title_2 = groups ? "DEPENDENT VARIABLES: " : "SECOND VARIABLE LIST: ";
  // Group codes belong to the old independent variable, so they go before new lists are asked for,
  // even if that entry is then abandoned.
  s.group_code_count = 0;
  clear_rows(kListRow1 - 1, module_screen_rows() - kListRow1 + 1);
  if (enter_two_variable_lists(names, in_file, candidates, in_file, max_1, kMaxPairListEntries, first, second, kListRow1,
                               kListRow2, 76, 152, count_1, count_2, title_1, title_2) != 0)
    return;
  // Copied only after the entry has succeeded; until then the old lists remain.
  s.first_list = first;
  s.second_list = second;
  s.first_list_count = static_cast<std::int16_t>(count_1);
  s.second_list_count = static_cast<std::int16_t>(count_2);
}

// One group code through the value field: 0 entered, 1 Escape.
int ask_group_code(int k, std::int16_t& out) {
  TestSetup& s = test_setup();
  const int row = kOptionRow + 1 + k;
  const int column = kValueColumn + 18;
  for (;;) {
    clear_span_at(row, column, 10);
    ValueFieldSpec f;
    f.row = row;
    f.column = column;
    f.width = 8;
    f.length = 8;
    f.real = true;
    f.variable = s.first_list_count > 0 ? s.first_list[0] : 0;
    f.error_row = row;
    f.error_column = column + 10;
    f.decimals = 0;
    int cursor = 1;
    float value = s.group_codes[static_cast<std::size_t>(k)];
    std::int32_t code_out = 0;
    if (edit_value_field(f, cursor, value, code_out) != 0) return 1;
    // Written as a negated comparison so that a value that is not a number is refused too. Both
    // -100 and 100 are accepted.
    if (!(std::fabs(value) <= 100.0f)) {
      refuse_in_place(row, column + 10, nonpar_text(NonparText::kGroupCodeRange));
      // The refused field restarts from a fresh proposal: 0 for the first code, and one more than
      // the first code for the second, so that 4 is followed by 5.
      if (k == 0) s.group_codes[0] = 0;
      else s.group_codes[1] = static_cast<std::int16_t>(s.group_codes[0] + 1);
      continue;
    }
    // Fractions are cut off towards zero: 2.9 gives 2 and -2.9 gives -2. The range check above
    // guarantees that the result fits 16 bits.
    out = static_cast<std::int16_t>(std::trunc(value));
    return 0;
  }
}

// The typed text stays for the next entry while the program runs.
std::string& group_code_text() {
  static std::string text;
  return text;
}

// Expects an independent variable in the first list; enter_group_codes checks this before calling.
void enter_several_group_codes() {
  TestSetup& s = test_setup();
  GroupCodeSelection sel;
  const int grouping = s.first_list[0];
  sel.variables = {grouping};
  sel.names = {std::string(file_variable_name(grouping).view())};
  sel.texts = {group_code_text()};
  sel.most_codes = kMaxGroupCodes;
  sel.highest_code = 999;
  sel.most_review = kMostReviewCodes;
  const int result = select_group_codes(sel);
  // Saved before the result is examined, so the typed text comes back next time even when this
  // entry was cancelled or gave no codes.
  if (!sel.texts.empty()) group_code_text() = sel.texts[0];
  // With a count of 0, setup_step stays at 1 and the test cannot be executed.
  if (result != 0 || sel.codes.empty()) {
    s.group_code_count = 0;
    return;
  }
  const std::vector<std::int16_t>& codes = sel.codes[0];
  s.group_code_count = static_cast<std::int16_t>(std::min<std::size_t>(codes.size(), kMaxGroupCodes));
  std::copy_n(codes.begin(), s.group_code_count, s.group_codes.begin());
}

void enter_group_codes() {
  TestSetup& s = test_setup();
  if (s.first_list_count == 0 || s.second_list_count == 0) {
    show_box_message(nonpar_text(NonparText::kFirstSelectVariables));
    return;
  }
  if (code() == kKruskalWallis) {
    enter_several_group_codes();
    return;
  }
  draw_group_codes();
  for (;;) {
    std::int16_t first = 0, second = 0;
    if (ask_group_code(0, first) != 0) {
      s.group_code_count = 0;
      return;
    }
    // Stored before the second code is asked for, because ask_group_code derives its proposal for
    // the second code from it.
    s.group_codes[0] = first;
    if (ask_group_code(1, second) != 0) {
      s.group_codes[1] = 0;
      return;
    }
    // The comparison comes after the fractions are cut, so 2.2 and 2.7 are the same code 2. The
    // loop then asks for both codes again.
    if (second == first) {
      refuse_in_place(kOptionRow + 3, kValueColumn, nonpar_text(NonparText::kSameCodeTwice));
      continue;
    }
    s.group_codes[1] = second;
    s.group_code_count = 2;
    return;
  }
}

// The first code stays in a local variable until the second is accepted, so the options never hold
// two equal codes from here. Escape in either field restores the pair 0 and 1 rather than the
// previous pair.
void enter_cochran_codes() {
  TestOptions& o = test_options();
  ValueFieldSpec f;
  f.column = 24;
  f.width = 5;
  f.length = 5;
  f.error_column = 50;
  int cursor = 1;
  f.row = f.error_row = 6;
  std::int16_t zero = o.cochran_code_zero;
  if (enter_value(f, cursor, zero) != 0) {
    o.cochran_code_zero = 0;
    o.cochran_code_one = 1;
    return;
  }
  f.row = f.error_row = 7;
  for (;;) {
    cursor = 1;
    std::int16_t one = o.cochran_code_one;
    if (enter_value(f, cursor, one) != 0) {
      o.cochran_code_zero = 0;
      o.cochran_code_one = 1;
      return;
    }
    // Only the second code is asked for again; the first one stands.
    if (one == zero) {
      refuse_in_place(7, 50, nonpar_text(NonparText::kDifferentCodes));
      continue;
    }
    o.cochran_code_zero = zero;
    o.cochran_code_one = one;
    return;
  }
}

void enter_percentiles() {
  TestOptions& o = test_options();
  for (int k = 0; k < 2; ++k) {
    float& p = k == 0 ? o.lower_percentile : o.upper_percentile;
    for (;;) {
      ValueFieldSpec f;
      f.row = f.error_row = 6 + k;
      f.column = 24;
      f.width = 12;
      f.length = 12;
      f.real = true;
      f.decimals = 6;
      f.error_column = 40;
      int cursor = 1;
      float value = p;
      std::int32_t unused = 0;
      // Escape in either field resets both percentiles to 25 and 75, including a lower one
      // accepted a moment before.
      if (edit_value_field(f, cursor, value, unused) != 0) {
        o.lower_percentile = 25.0f;
        o.upper_percentile = 75.0f;
        return;
      }
      // Both limits are excluded, so 0 and 100 are refused, and the negated form also refuses a
      // value that is not a number. The field then restarts from its default of 25 or 75.
      if (!(value > 0.0f && value < 100.0f)) {
        refuse_in_place(6 + k, 40, nonpar_text(NonparText::kPercentileRange));
        p = k == 0 ? 25.0f : 75.0f;
        continue;
      }
      p = value;
      break;
    }
  }
}

void cycle_layout() {
  TestOptions& o = test_options();
  TestSetup& s = test_setup();
  // Steps 1, 2, 3 and back to 1. Layouts 1 and 2 both work with two lists, so going from 1 to 2
  // keeps the selection.
  o.correlation_layout = static_cast<std::int16_t>(o.correlation_layout % 3 + 1);
  if (o.correlation_layout == kLayoutDetailed) s.first_list_count = s.second_list_count = 0;
  // With two lists, list_variable_count holds their combined size. Left as it was, the square
  // matrix would take that number as the length of g_single_list and look complete without any
  // variables entered for it.
  if (o.correlation_layout == kLayoutSquare) nonpar_settings().list_variable_count = 0;
}

// Expects the analysis variable list to be rebuilt just before, since it reads its variables and
// count. The output is opened before the header is printed into it, and the processing mode is
// handed over last.
void execute() {
  AnalysisVariableList& list = analysis_variable_list();
  const int n = nonpar_settings().list_variable_count;
  for (int k = 0; k < n; ++k)
    list.names[static_cast<std::size_t>(k)] = file_variable_name(list.variables[static_cast<std::size_t>(k)]);
  open_report_output();
  show_output_status(prompt_row(), 30, shared_settings().word(kOutputDestination));
  print_test_header();
  clear_data_ready_flag();
  nonpar_settings().processing_mode = g_processing_mode;
}

}  // namespace

int setup_step() {
  const TestSetup& s = test_setup();
  // A single list is complete with one variable here; Friedman and Cochran Q have already refused
  // a list of one in enter_variables.
  if (single_list()) return nonpar_settings().list_variable_count > 0 ? 3 : 1;
  if (s.first_list_count <= 0 || s.second_list_count <= 0) return 1;
  // These tests also need group codes: with both lists filled but no codes the answer is still 1,
  // and entering the codes turns it to 3.
  if (code() >= kRunsTest && code() <= kKruskalWallis && s.group_code_count <= 0) return 1;
  return 3;
}

char option_letter(int item) {
  const std::vector<std::string_view> entries = option_entries();
  if (item < 1 || static_cast<std::size_t>(item) > entries.size()) return 0;
  return entries[static_cast<std::size_t>(item - 1)][0];
}

// Writes at the current output position, which the caller must set first. Without a variable or a
// label nothing is written and the label is left blank.
void show_code_label(std::int16_t code_value, FixedText<8>& label, int variable) {
  label = FixedText<8>{};
  if (variable < 1) return;
  float c = code_value;
  if (lookup_value_label(c, label, variable, false) != 0) {
    label = FixedText<8>{};
    return;
  }
  put_text(1, "-");
  put_text(8, label.view());
}

// With limits 5, 10 and 9, four variables appear as names, seven as numbers, and twelve as dots
// followed by entries 4 to 12. The tail must not exceed numbers + 1, or the last loop would start
// before the list.
std::string shown_variable_list(const std::int16_t* list, int count, int names, int numbers, int tail) {
  if (count <= 0) return "NONE";
  std::string text;
  if (count <= names) {
    for (int k = 0; k < count; ++k) text += std::string(file_variable_name(list[k]).view()) + " ";
  } else if (count <= numbers) {
    for (int k = 0; k < count; ++k) text += std::to_string(list[k]) + " ";
  } else {
    text = ".....";
    for (int k = count - tail; k < count; ++k) text += " " + std::to_string(list[k]);
  }
  return text;
}

void rebuild_analysis_variable_list() {
  const TestSetup& s = test_setup();
  NonparSettings& n = nonpar_settings();
  AnalysisVariableList& list = analysis_variable_list();
  AnalysisMissingCodes& missing = analysis_missing_codes();
  // For a single list the count is already set and only the variables are copied; for two lists
  // the count is worked out here.
  if (single_list()) {
    for (int k = 0; k < n.list_variable_count; ++k) list.variables[static_cast<std::size_t>(k)] = g_single_list[static_cast<std::size_t>(k)];
  } else {
    int k = 0;
    // The first list comes first and the second follows directly: one independent and three
    // dependent variables take places 0 and 1 to 3.
    for (int i = 0; i < s.first_list_count; ++i) list.variables[static_cast<std::size_t>(k++)] = s.first_list[static_cast<std::size_t>(i)];
    for (int i = 0; i < s.second_list_count; ++i) list.variables[static_cast<std::size_t>(k++)] = s.second_list[static_cast<std::size_t>(i)];
    n.list_variable_count = static_cast<std::int16_t>(k);
  }
  for (int k = 0; k < n.list_variable_count; ++k) {
    const int v = list.variables[static_cast<std::size_t>(k)];
    list.names[static_cast<std::size_t>(k)] = file_variable_name(v);
    missing.codes[static_cast<std::size_t>(k)] = file_missing_code(v);
  }
}

int test_setup_screen() {
  TestSetup& s = test_setup();
  NonparSettings& n = nonpar_settings();
  const std::int16_t c = code();
  s.test_title = FixedText<30>(test_title_of(c));
  // The lists survive from the previous test. Only correlations, Wilcoxon and the sign test may
  // keep a first list of several variables; for the others both lists are dropped, as one without
  // its partner is no use.
  if (c != kCorrelations && c != kWilcoxon && c != kSignTest && s.first_list_count > 1)
    s.first_list_count = s.second_list_count = 0;
  if (c == kObservedExpected && (s.first_list_count > 1 || s.second_list_count > 1))
    s.first_list_count = s.second_list_count = 0;
  // Makes single-list tests start without variables on each visit. For two lists the count is
  // worked out again by the first drawing.
  n.list_variable_count = 0;
  if (!printed_output()) g_processing_mode = kInteractiveProcessing;
  option_key_flags().help_topic = help_topic_of(c);
  draw_setup_screen(false);
  for (;;) {
    int key = 0;
    // The panel calls this while it is still running. When it reports a change, the lists are
    // emptied before the redraw, so no variable numbers of the former file are shown.
    const auto redraw = [](bool changed) {
      if (changed) clear_lists();
      draw_setup_screen(true);
    };
    if (run_input_file_panel(panel_row(), kPanelDataFile | kPanelWeight | kPanelSelect, false, key, redraw) == 1) {
      clear_lists();
      draw_setup_screen(true);
    }
    n.file_variable_count = shared_settings().variable_count;
    if (key == key_code::kEscape) return 1;
    if (key == key_code::kEnter) {
      // Execution needs both a complete selection and an input file in state 3; otherwise Enter
      // only beeps and the screen stays.
      if (setup_step() == 3 && shared_settings().word(kInputFileState) == 3) {
        rebuild_analysis_variable_list();
        execute();
        return 0;
      }
      sound_beep();
      continue;
    }
    // Keeps extended keys out of tolower, which is defined only for values of an unsigned char and
    // EOF.
    if (key <= 0 || key >= 256) continue;
    const char letter = static_cast<char>(std::tolower(key));
    const std::vector<std::string_view> entries = option_entries();
    // Letters that are not offered for the current test are dropped silently, before the check for
    // an input file can show its message.
    if (std::none_of(entries.begin(), entries.end(), [&](std::string_view e) { return e[0] == letter; })) continue;
    if (shared_settings().word(kInputFileState) != 3) {
      show_box_message(nonpar_text(NonparText::kFirstDefineInput));
      continue;
    }
    switch (letter) {
      case 'v':
        enter_variables();
        // Runs even when the variable entry was abandoned, so tests with group codes need them
        // entered again after each press of v.
        s.group_code_count = 0;
        break;
      case 'c':
        // The key c means three things: the next correlation layout, the two Cochran codes, or the
        // group codes of the group tests.
        if (c == kCorrelations) cycle_layout();
        else if (c == kCochranQ) enter_cochran_codes();
        else enter_group_codes();
        break;
      case 'r': test_options().correlation_kind = static_cast<std::int16_t>(test_options().correlation_kind % 3 + 1); break;
      case 'p': enter_percentiles(); break;
      case 'x':
        g_processing_mode = g_processing_mode == kBatchProcessing ? kInteractiveProcessing : kBatchProcessing;
        break;
      default: break;
    }
    // The entry windows cover the panel too.
    draw_setup_screen(false);
  }
}

}  // namespace qta
