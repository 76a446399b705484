// The job menu, the batch, the checks before a diagram and the
// categorization dialog.
#include "modules/diagrams/job_menu.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "modules/diagrams/break_checks.h"
#include "modules/diagrams/categorization.h"
#include "modules/diagrams/diagram_data_set.h"
#include "modules/diagrams/diagram_job.h"
#include "modules/diagrams/diagram_texts.h"
#include "modules/diagrams/stem_and_leaf.h"
#include "platform/io_error.h"
#include "shell/core/key_codes.h"
#include "shell/core/shared_settings.h"
#include "shell/data/case_reader.h"
#include "shell/data/input_file_panel.h"
#include "shell/data/report_file_dialog.h"
#include "shell/data/selection_condition.h"
#include "shell/data/selection_panel.h"
#include "shell/data/value_entry.h"
#include "shell/data/variable_lists.h"
#include "shell/output/report_destination.h"
#include "shell/output/report_header.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_numbers.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {
namespace {

// Lets the user choose a file, a job and its variables, and readies the job for drawing.
// run_job_menu loops over the file panel and the menu keys, enter_job_variables fills the shared
// job, and prepare_diagram loads the data, runs the categorization dialog where needed and opens
// the report output. Its result 0 means a job is ready for the driver, 1 that the user leaves. In
// a batch, each later call moves on to the next listed variable, and stem-and-leaf jobs are
// carried out here rather than handed on.
constexpr int kPanelRow = 2;
constexpr int kPanelRows = 8;
constexpr std::uint16_t kPanelFlags = 0x83;
// The status above the rule: the rule then meets no divider of the F9 panel.
constexpr int kStatusRow = 10;
constexpr int kRuleRow = 11;
constexpr int kItemRow = 12;
constexpr int kBatchRow = 18;
constexpr int kDialogRow = 12;
constexpr float kLargeValue = 4000000.0f;
constexpr int kReportStyleBrief = 1;

// 1 while the next diagram must not rely on data loaded before: at the start, after the file panel
// reports a change and after a failed load. A successful load clears it.
std::uint8_t g_reload = 1;

void put_at(int row, int column, std::string_view text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

bool file_ready() { return shared_settings().word(kInputFileState) == 3; }

// The order is that of the job numbers: item k belongs to job k + 1, and kLetters in run_job_menu
// follows the same order.
constexpr std::string_view kItems[] = {"h - Histogram", "s - Scatterplot", "d - sequence Data plot", "b - Box plot",
                                       "l - stem & Leaf"};

// Names lie end to end, 8 characters each, so variable 3 starts at offset 16. A number outside the
// file gives a blank name.
FixedText<8> variable_name(int v) {
  const auto names = data_file_variable_names();
  FixedText<8> name;
  if (v >= 1 && static_cast<std::size_t>(v * 8) <= names.size())
    name.assign(std::string_view(names.data() + (v - 1) * 8, 8));
  return name;
}

float missing_value(int v) {
  const auto md = data_file_missing_values();
  const int w = shared_settings().word(kInputFileState) == 3 && md.size() >= static_cast<std::size_t>(v * 8) &&
                        md.size() / 8 >= static_cast<std::size_t>(shared_settings().variable_count)
                    ? 8
                    : 4;
  (void)w;
  // The bytes per variable tell whether the file's missing values are doubles or floats: 80 bytes
  // for 10 variables means 8 each, 40 bytes means 4. The max keeps an empty file from dividing by
  // zero.
  const int width = static_cast<int>(md.size()) / std::max<int>(1, shared_settings().variable_count) >= 8 ? 8 : 4;
  // Stands in when the variable is out of range or the file holds no value for it.
  if (v < 1 || md.size() < static_cast<std::size_t>(v * width)) return -9999.0f;
  if (width == 8) {
    double d = 0;
    // Copied byte by byte, since the raw data need not be aligned for a double.
    std::memcpy(&d, md.data() + (v - 1) * 8, 8);
    return static_cast<float>(d);
  }
  float f = 0;
  std::memcpy(&f, md.data() + (v - 1) * 4, 4);
  return f;
}

// Sets number, name and missing value together, so that the three cannot describe different
// variables. Callers check the range of v first.
void store_variable(int which, int v) {
  DiagramJob& job = diagram_job();
  if (which == 1) {
    job.first_var = static_cast<std::int16_t>(v);
    job.first_name = variable_name(v);
    job.md_value[0] = missing_value(v);
  } else {
    job.second_var = static_cast<std::int16_t>(v);
    job.second_name = variable_name(v);
    job.md_value[1] = missing_value(v);
  }
}

std::string job_variables_text() {
  const DiagramJob& job = diagram_job();
  if (job.var_count == 0) return "";
  if (batch_list().batch_on && batch_list().count > 0) {
    std::string s = " " + std::to_string(batch_list().count) + " variables";
    // For a two-variable batch the independent variable is fixed and the list varies, as in " v3
    // by 12 variables".
    if (job.var_count == 2) s = " v" + std::to_string(job.first_var) + " by" + s;
    return s;
  }
  std::string s = " v" + std::to_string(job.first_var) + ": " + std::string(job.first_name.trimmed());
  if (job.var_count == 2) {
    const std::string join = job.job == kJobSequencePlot ? " and v" : " by  v";
    s += join + std::to_string(job.second_var) + ": " + std::string(job.second_name.trimmed());
  }
  return s;
}

// The status stands right of the F8 selection box (columns 30 to 55), which
// opens over this row; only the long batch notice starts further left.
void draw_status(std::string_view text) {
  // Columns 50 to 80, which is what the longest notice needs: its 31 characters start at 81 - 31 =
  // 50. Shorter texts start at 57.
  clear_span_at(kStatusRow, 50, 31);
  set_input_field_colour();
  put_at(kStatusRow, std::min(57, 81 - static_cast<int>(text.size())), text);
  set_normal_colour();
}

void show_job_menu_screen(bool keep_panel) {
  set_option_keys(kDiagramOptionKeys);
  option_key_flags().help_topic = 1;
  // Keeping the panel clears from row 10 down, so the file panel in rows 2 to 9 stays on the
  // screen.
  if (keep_panel) clear_rows(kPanelRow + kPanelRows, module_screen_rows() - kPanelRow - kPanelRows);
  else clear_rows(1, module_screen_rows());
  const SharedSettings& settings = shared_settings();
  clear_rows(1, 1);
  set_highlight_colour();
  put_text_at(1, 3, settings.module_title_length, settings.module_title.view());
  set_normal_colour();
  draw_horizontal_line(frame_style(1)[kLeftJunction], frame_style(1)[kHorizontal], frame_style(1)[kRightJunction],
                       kRuleRow, 1, 80);
  const DiagramJob& job = diagram_job();
  for (int k = 0; k < 5; ++k) {
    if (job.job == k + 1) set_highlight_colour();
    put_hot_key_text_at(kItemRow + k, 3, 1, static_cast<int>(kItems[k].size()), kItems[k]);
    set_normal_colour();
    // At most 52 characters from column 28, so a long text ends before the right edge.
    if (job.job == k + 1) put_at(kItemRow + k, 28, job_variables_text().substr(0, 52));
  }
  const BatchList& b = batch_list();
  put_hot_key_text_at(kBatchRow, 3, 1, 11, "a - bAtch: ");
  put_at(kBatchRow, 14, b.batch_on ? "ON " : "OFF");
  put_hot_key_text_at(kBatchRow + 1, 3, 1, 20, "p - batch Printing: ");
  put_at(kBatchRow + 1, 23, b.print_on ? "YES" : "NO ");
  put_at(kBatchRow + 3, 3, "<cr> - execute");
  draw_status(" SELECT JOB ");
}

// A variable number on the item line: 0 entered, 1 Esc.
int ask_variable(int row, std::string_view prompt, int which) {
  const DiagramJob& job = diagram_job();
  clear_span_at(row, 28, 52);
  put_at(row, 28, prompt);
  const int column = 28 + static_cast<int>(prompt.size()) + 1;
  std::int32_t v = which == 1 ? job.first_var : job.second_var;
  // Asks again until the number is a variable of the file. The job is changed only after that, so
  // Esc leaves the old variable in place.
  for (;;) {
    if (edit_integer_field(row, column, 4, v, FieldErrorPlace{row, column + 6}) != 0) return 1;
    if (check_value_range(row, column + 6, v, 1, shared_settings().variable_count) == 0) break;
  }
  store_variable(which, v);
  return 0;
}

// Fills the variables for the chosen job: one or two numbers, or a list in a batch. A result of 1
// means Esc or an empty list, and the caller then drops the job. var_count is set last, since the
// menu takes a nonzero value to mean that the job can be executed.
int enter_job_variables() {
  DiagramJob& job = diagram_job();
  BatchList& b = batch_list();
  const int row = kItemRow + job.job - 1;
  const bool two = job.job == kJobScatterplot || job.job == kJobBoxPlot;
  // Asked before the batch branch, because every entry of a two-variable batch is paired with this
  // same variable.
  if (two && ask_variable(row, "independent variable no.:", 1) != 0) return 1;
  if (b.batch_on) {
    const std::string prompt = two ? "Enter dependent  VARIABLES list; (eg: 5 7-9 2 <cr>)"
                                   : "Enter  VARIABLES list; (eg: 5 7-9 2 <cr>)";
    clear_rows(module_screen_rows() - 1, 1);
    put_at(module_screen_rows() - 1, 2, prompt);
    int count = 0;
    // A local list, so that a cancelled entry does not disturb the batch's stored one.
    std::array<std::int16_t, kMaxBatchVariables> list{};
    if (enter_variable_list(data_file_variable_names(), kBatchRow + 2, list, count, kMaxBatchVariables,
                            shared_settings().variable_count) != 0 ||
        count == 0)
      return 1;
    b.vars = list;
    b.count = static_cast<std::int16_t>(count);
    job.var_count = static_cast<std::int16_t>(two ? 2 : 1);
    return 0;
  }
  if (two) {
    if (ask_variable(row, "dependent variable no.:", 2) != 0) return 1;
    job.var_count = 2;
    return 0;
  }
  if (ask_variable(row, "variable no.:", 1) != 0) return 1;
  job.var_count = 1;
  if (job.job == kJobSequencePlot) {
    constexpr std::string_view kHint = " Enter 2nd var.no. or <cr> to display 1st";
    // A hint on the bottom line, not a message that waits for a key.
    clear_rows(module_screen_rows(), 1);
    set_prompt_colour();
    put_at(module_screen_rows(), 1, kHint);
    set_normal_colour();
    clear_span_at(row, 28, 52);
    put_at(row, 28, "variable no.:");
    // Starts at 0, meaning no second variable. Testing v >= 1 before the range check lets a plain
    // Enter pass without a range error; Esc or a number too high also leaves one variable.
    std::int32_t v = 0;
    if (edit_integer_field(row, 42, 4, v, FieldErrorPlace{row, 48}) == 0 && v >= 1 &&
        check_value_range(row, 48, v, 1, shared_settings().variable_count) == 0) {
      store_variable(2, v);
      job.var_count = 2;
    }
    clear_rows(module_screen_rows(), 1);
  }
  return 0;
}

// Puts the current batch entry into the job. It replaces the dependent variable of a scatterplot
// or box plot and the first variable of other jobs, so a batch sequence plot shows one variable at
// a time.
void take_batch_entry() {
  DiagramJob& job = diagram_job();
  BatchList& b = batch_list();
  // index counts from 1, so it must have been set or advanced before this call.
  const int v = b.vars[static_cast<std::size_t>(b.index - 1)];
  if (job.job == kJobScatterplot || job.job == kJobBoxPlot) {
    store_variable(2, v);
    job.var_count = 2;
  } else {
    store_variable(1, v);
    job.var_count = 1;
  }
}

void print_job_header() {
  const SharedSettings& s = shared_settings();
  // Destinations below 2 and the brief report style get no header.
  if (s.word(kOutputDestination) < 2 || s.word(kReportStyle) == kReportStyleBrief) return;
  print_report_header();
  print_selection_condition();
}

// The checks before a diagram and the categorization: 0 ready, 1 back to
// the menu, kDialogEscape when the categorization was left with Esc.
int prepare_diagram() {
  DiagramJob& job = diagram_job();
  if (job.job == kJobSequencePlot && weight_state().on) {
    show_message(26);
    // Turned off in the shared state, not just for this plot, so later jobs are unweighted too
    // unless the weight is set again.
    weight_state().on = false;
  }
  // A 0 in second place marks a job with one variable, whatever number an earlier job left in
  // second_var.
  std::array<std::int16_t, 2> vars{job.first_var, job.var_count == 2 ? job.second_var : std::int16_t{0}};
  const std::array<float, 2> md{job.md_value[0], job.md_value[1]};
  // The loader gets a copy, so g_reload changes only here, once the outcome is known.
  std::uint8_t reload = g_reload;
  // Cleared first, so that an error found after the load cannot stem from an earlier operation.
  io_error_word() = 0;
  if (load_diagram_data_set(20, reload, job.var_count, vars, md, job) != 0) {
    g_reload = 1;
    return 1;
  }
  if (reload && io_error_word() != 0) {
    io_error_word() = 0;
    show_message(27);
    g_reload = 1;
    return 1;
  }
  g_reload = 0;
  for (int v = 0; v < job.var_count; ++v) {
    const auto k = static_cast<std::size_t>(v);
    // Written as a negation so that a range that is not a number is refused as well. A constant
    // variable has no spread to divide, and it ends the batch.
    if (!(job.maximum[k] - job.minimum[k] > 0.0f)) {
      const std::string text = std::string((v == 0 ? job.first_name : job.second_name).trimmed()) + " is constant";
      sound_beep();
      show_message_text(static_cast<int>(text.size()), text);
      stop_batch();
      return 1;
    }
  }
  for (int v = 0; v < job.var_count; ++v) {
    const auto k = static_cast<std::size_t>(v);
    // Just a warning: the diagram goes on, and the break keeps two large variables from giving two
    // messages.
    if (std::max(std::fabs(job.minimum[k]), std::fabs(job.maximum[k])) > kLargeValue) {
      sound_beep();
      show_message(29);
      break;
    }
  }
  if (job.job == kJobHistogram || job.job == kJobBoxPlot) {
    const int dialog = run_categorization_dialog();
    if (dialog != 0) {
      stop_batch();
      // Passed on unchanged, since the menu treats Esc differently from a refusal.
      return dialog;
    }
  }
  BatchList& b = batch_list();
  // Settled before drawing: without a printable output automatic printing is switched off, while
  // the job itself goes on.
  if (b.print_on && require_printed_output() != 1) b.print_on = 0;
  open_report_output();
  // One header serves all the diagrams of a run; resetting the records allows a new one.
  if (!diagram_settings().job_header_printed) {
    diagram_settings().job_header_printed = true;
    print_job_header();
  }
  show_computing_box(5, 33);
  return 0;
}

// Ends the batch and forgets the categorization, with the scale back at CATEGORIZED. The job and
// its variables are left to the caller, because not every caller drops them.
void reset_after_escape() {
  DiagramJob& job = diagram_job();
  stop_batch();
  clear_rows(kPanelRow + kPanelRows + 1, module_screen_rows() - kPanelRow - kPanelRows);
  job.categorization = 0;
  set_histogram_scale(kScaleCategorized);
}

}  // namespace

// Returns 1 so that the dialog can show the message and refuse in one statement.
int show_values_too_large() {
  sound_beep();
  show_message(34);
  return 1;
}

// Settles range, number of categories and method for the first variable, in the shared job. The
// result is 0 when a method stands, 1 when the values are refused and kDialogEscape after Esc. On
// the CATEGORIZED scale a default range is proposed before the dialog opens; the other scales keep
// the range as loaded.
int run_categorization_dialog() {
  DiagramJob& job = diagram_job();
  DiagramSettings& settings = diagram_settings();
  const bool batch = batch_list().batch_on && batch_list().count > 0;
  // The range as loaded: typed bounds must cover it, and the free scales show it.
  const float data_minimum = job.minimum[0];
  const float data_maximum = job.maximum[0];
  float lo = 0, hi = 0;
  std::int32_t default_count = 0;
  compute_default_range(data_minimum, data_maximum, lo, hi, default_count);
  const bool usable = default_count >= 2 && default_count <= kMaxCategories;
  // Unit-width categories narrower than 0.9 would collide once rounded.
  const bool default_serves = usable && (hi - lo) / static_cast<float>(default_count) >= 0.9f;
  // Overwrites the job's minimum and maximum, which is why the loaded ones were saved above.
  const auto take_default_range = [&] {
    job.minimum[0] = lo;
    job.maximum[0] = hi;
    job.categories = static_cast<std::int16_t>(default_count);
    job.categorization = kEqualWidth;
  };
  if (!settings.free_bounds) {
    if (usable) {
      take_default_range();
      if (!default_serves) return show_values_too_large();
    } else {
      // No default with 2 to 35 categories exists, so the scale changes to RELATIVE. A batch picks
      // equal width and beeps instead of asking; otherwise the method stays open and Enter is
      // ignored until one is chosen.
      set_histogram_scale(kScaleRelative);
      job.categories = kMaxCategories;
      if (batch) {
        job.categorization = kEqualWidth;
        sound_beep();
      } else {
        job.categorization = 0;
      }
    }
  }
  // Guards the division on the next line against a job that has no categories yet.
  if (job.categories < 1) job.categories = kMaxCategories;
  // Categories this narrow could hardly be told apart as floats: a range of 0.0000035 in 35
  // categories is about at the limit.
  if ((job.maximum[0] - job.minimum[0]) / job.categories <= 1.0e-7f) return show_values_too_large();
  // Once a method stands, the batch runs on without opening the dialog for each variable.
  if (batch && job.categorization != 0) return 0;
  static constexpr std::string_view kScales[] = {"CATEGORIZED", "RELATIVE   ", "INTEGER    "};
  for (;;) {
    option_key_flags().help_topic = 2;
    clear_rows(kDialogRow, module_screen_rows() - kDialogRow);
    std::string head = job.job == kJobBoxPlot ? "Box Plot   Independent variable: " : "Histogram  Variable: ";
    // The range without leading blanks, so that the box plot's longer line fits the row.
    const auto number = [](float v) {
      std::string t = real_text(v, 10, 3);
      // A text of blanks alone gives npos, and the min turns that into an empty text instead of an
      // exception.
      return t.substr(std::min(t.size(), t.find_first_not_of(' ')));
    };
    head += std::string(job.first_name.trimmed()) + "; Min.value = " + number(job.minimum[0]) +
            "; Max.value = " + number(job.maximum[0]);
    put_at(kDialogRow, 2, head.substr(0, 78));
    put_hot_key_text_at(kDialogRow + 2, 3, 1, 9, "m - Mode:");
    put_at(kDialogRow + 2, 13, kScales[settings.scale - 1]);
    static constexpr std::string_view kMethods[] = {"c - equal Capacity", "w - equal Width", "b - specific Bounds"};
    for (int k = 0; k < 3; ++k) {
      if (job.categorization == k + 1) set_highlight_colour();
      put_hot_key_text_at(kDialogRow + 3 + k, 3, 1, static_cast<int>(kMethods[k].size()), kMethods[k]);
      set_normal_colour();
      if (job.categorization == k + 1 && k < 2) put_at(kDialogRow + 3 + k, 24, "no. of intervals = " + std::to_string(job.categories));
    }
    draw_status(job.categorization != 0 ? " <cr> - execute " : " SELECT JOB     ");
    std::uint8_t byte = 0;
    read_key(byte);
    if (byte == 0) {
      // Takes the second byte of an extended key away, or it would be read as a letter on the next
      // pass.
      read_key(byte);
      continue;
    }
    const char c = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte | 0x20 : byte);
    if (byte == key_code::kEscape) return kDialogEscape;
    if (byte == key_code::kEnter) {
      if (job.categorization != 0) return 0;
      continue;
    }
    if (c == 'm') {
      // Goes 1, 2, 3 and back to 1, but passes over CATEGORIZED when the default categories do not
      // serve these data.
      std::int16_t next = static_cast<std::int16_t>(settings.scale % 3 + 1);
      if (next == kScaleCategorized && !default_serves) next = kScaleRelative;
      set_histogram_scale(next);
      if (next == kScaleCategorized) {
        take_default_range();
      } else {
        // Undoes the default range, so the free scales work on the data's own minimum and maximum.
        job.minimum[0] = data_minimum;
        job.maximum[0] = data_maximum;
      }
    } else if (c == 'c' || c == 'w') {
      const int row = kDialogRow + (c == 'c' ? 3 : 4);
      clear_span_at(row, 24, 50);
      put_at(row, 24, "no. of intervals = ");
      // The proposal lies between 2 and 35, though a typed 1 is accepted too.
      std::int32_t v = std::clamp<std::int32_t>(job.categories, 2, kMaxCategories);
      bool entered = false;
      for (;;) {
        if (edit_integer_field(row, 43, 3, v, FieldErrorPlace{row, 48}) != 0) break;
        if (check_value_range(row, 48, v, 1, kMaxCategories) == 0) {
          entered = true;
          break;
        }
      }
      // After Esc the earlier method and number of categories still hold.
      if (!entered) continue;
      job.categorization = c == 'c' ? kEqualCapacity : kEqualWidth;
      job.categories = static_cast<std::int16_t>(v);
      if ((job.maximum[0] - job.minimum[0]) / job.categories <= 1.0e-7f) return show_values_too_large();
    } else if (c == 'b') {
      const int row = kDialogRow + 7;
      constexpr std::string_view kExample =
          " Example: \".5 1.5 3.5 4.5 10.5\" (4 cat.: from .5 to 1.5, from 1.5 to 3.5 ...)";
      // The 151 characters wrap over three rows of 60: the example goes
      // above the field and an error text below it.
      constexpr int kFieldRows = (151 + 59) / 60;
      for (;;) {
        clear_rows(row - 1, kFieldRows + 2);
        put_at(row - 1, 1, kExample);
        put_at(row, 1, " Enter boundaries: ");
        // Edited in a copy, so Esc leaves the stored boundaries as they were.
        std::array<char, 151> text{};
        std::copy(settings.bounds_text.bytes.begin(), settings.bounds_text.bytes.end(), text.begin());
        int cursor = 1;
        int used = text_end(text, 151) - 1;
        int key = 0;
        edit_line(0, key, row, 20, text, 151, 60, cursor, used);
        if (key == key_code::kEscape) break;
        // Stored before the checks, so a refused line comes back for correction instead of having
        // to be typed again.
        settings.bounds_text.assign(std::string_view(text.data(), text.size()));
        std::array<float, kMaxBounds> b{};
        int count = 0;
        const int error = scan_category_bounds(settings.bounds_text.trimmed(), kMaxBounds, b, count);
        if (error != kBoundsOk) {
          const std::string_view e = bounds_error_text(error);
          set_prompt_colour();
          put_at(row + kFieldRows, 20, e);
          set_normal_colour();
          sound_beep();
          wait_key();
          continue;
        }
        // Compared with the loaded range, not the default one. The job's bounds stay untouched
        // until the line has passed both checks.
        if (!bounds_cover_range(b, count, data_minimum, data_maximum)) {
          constexpr std::string_view kNarrow =
              " Ranges too narrow; make sure that ranges include min and max.  Press any key...";
          set_inverse_prompt_colour();
          put_at(module_screen_rows() - 1, 1, kNarrow);
          set_normal_colour();
          sound_beep();
          wait_key();
          clear_rows(module_screen_rows() - 1, 1);
          continue;
        }
        job.bounds = b;
        // Bounds enclose one category fewer than their number: the five in the example make 4.
        job.categories = static_cast<std::int16_t>(count - 1);
        job.categorization = kSpecificBounds;
        break;
      }
    }
  }
}

// Returns 0 with a prepared job for the driver, or 1 when the user leaves the module. Since it is
// called again after each diagram, a running batch is continued at the top before any menu key is
// read. It also calls itself where a batch entry is finished or refused here.
int run_job_menu() {
  DiagramJob& job = diagram_job();
  BatchList& b = batch_list();
  if (b.batch_on && b.more) {
    // Entry 1 was taken when the batch started, so each return moves on by one. With three
    // variables the index runs 2, 3 and then 4, which ends the batch.
    ++b.index;
    if (b.index <= b.count) {
      show_job_menu_screen(false);
      draw_status(b.print_on ? " Internal batch processing ... " : " Batch processing ... ");
      take_batch_entry();
      if (prepare_diagram() != 0) {
        // With var_count at 0, Enter cannot execute the refused job. The batch flags as they now
        // stand decide whether the call takes the next entry or opens the menu.
        job.var_count = 0;
        return run_job_menu();
      }
      if (job.job == kJobStemAndLeaf) {
        // This job does not go through the driver, so the next entry is taken at once.
        run_stem_and_leaf();
        return run_job_menu();
      }
      return 0;
    }
    stop_batch();
    job.job = 0;
  }
  if (!b.batch_on) {
    job.job = 0;
    job.var_count = 0;
  }
  show_job_menu_screen(false);
  for (;;) {
    int key = 0;
    const auto redraw = [](bool) { show_job_menu_screen(true); };
    if (run_input_file_panel(kPanelRow, kPanelFlags, false, key, redraw) == 1) {
      if (file_ready()) {
        // A newly chosen file may have fewer variables. The inner max keeps the upper limit at 1
        // or more, because clamp needs its limits in order.
        job.first_var = std::clamp<std::int16_t>(job.first_var, 1, std::max<std::int16_t>(1, shared_settings().variable_count));
        job.second_var = std::clamp<std::int16_t>(job.second_var, 1, std::max<std::int16_t>(1, shared_settings().variable_count));
      }
      job.var_count = 0;
      // Data loaded before belong to the old choice, so the variables must be entered again and
      // the data read anew.
      g_reload = 1;
      show_job_menu_screen(true);
    }
    if (key == key_code::kEscape) {
      // Esc works in two steps: the first drops a chosen job, the next one, with no job, leaves
      // the module.
      if (job.job != 0) {
        reset_after_escape();
        job.job = 0;
        job.var_count = 0;
        show_job_menu_screen(true);
        continue;
      }
      stop_batch();
      // A condition just loaded from its file, or saved since, is not offered again.
      if (shared_settings().word(kSelectionState) == 3 && check_selection_unsaved() != 0) offer_to_save_selection();
      show_wait_notice(module_screen_rows(), 1, 10, " Wait ... ");
      return 1;
    }
    const char letter = static_cast<char>(key >= 'A' && key <= 'Z' ? key | 0x20 : key);
    // The cast drops a code's high byte, so without the test for 256 an extended key could pass
    // for a letter.
    if (key < 256 && letter == 'a') {
      // The batch can be switched only before a job is chosen, since it decides whether one
      // variable or a list is asked for.
      if (job.job == 0) {
        b.batch_on = b.batch_on ? 0 : 1;
        // Automatic printing needs a batch, so it goes off with it.
        if (!b.batch_on) b.print_on = 0;
      }
      show_job_menu_screen(true);
      continue;
    }
    if (key < 256 && letter == 'p') {
      if (b.batch_on) b.print_on = b.print_on ? 0 : 1;
      show_job_menu_screen(true);
      continue;
    }
    static constexpr std::string_view kLetters = "hsdbl";
    const auto at = key < 256 && key > 0 ? kLetters.find(letter) : std::string_view::npos;
    if (at != std::string_view::npos) {
      if (!file_ready()) {
        draw_status(" select FILE ");
        continue;
      }
      // The position in kLetters gives the job number: b is at 3, so the box plot is job 4.
      job.job = static_cast<std::int16_t>(at + 1);
      job.var_count = 0;
      show_job_menu_screen(true);
      if (enter_job_variables() != 0) {
        reset_after_escape();
        job.job = 0;
        job.var_count = 0;
      }
      show_job_menu_screen(true);
      continue;
    }
    // Enter counts only when a job and its variables stand.
    if (key != key_code::kEnter || job.job == 0 || job.var_count == 0) continue;
    if (b.batch_on) {
      put_at(module_screen_rows() - 1, 2, b.print_on ? " Internal batch process started " : " Batch process started ");
      // Both must be set before take_batch_entry reads the first entry; more makes the following
      // calls continue the batch.
      b.index = 1;
      b.more = 1;
      take_batch_entry();
    }
    if (const int prepared = prepare_diagram(); prepared != 0) {
      // Done for a refusal as well as for Esc, so the batch ends and the next try starts without a
      // categorization.
      reset_after_escape();
      // Esc drops the job with its variables; a refusal keeps it for another try.
      if (prepared == kDialogEscape) {
        job.job = 0;
        job.var_count = 0;
      }
      show_job_menu_screen(true);
      continue;
    }
    if (job.job == kJobStemAndLeaf) {
      run_stem_and_leaf();
      // Further entries are taken by a fresh call, which advances the index.
      if (b.batch_on && b.more) return run_job_menu();
      // As after every other diagram, the menu starts again without a job.
      job.job = 0;
      job.var_count = 0;
      show_job_menu_screen(false);
      continue;
    }
    return 0;
  }
}

}  // namespace qta
