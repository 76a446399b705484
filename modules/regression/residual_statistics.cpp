// The residual pass and its tables.
#include "modules/regression/residual_statistics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "modules/regression/correlation_pass.h"
#include "modules/regression/regression_records.h"
#include "modules/regression/regression_utilities.h"
#include "modules/regression/results_sheets.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "shell/core/byte_codec.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_format.h"
#include "shell/data/positioned_write.h"
#include "shell/output/module_utilities.h"
#include "shell/output/result_sheet.h"
#include "shell/output/scrollsheet.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_runs.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {

// Makes one pass over the data file and turns accepted cases into table pages, casewise plots, a
// list of extreme cases, Durbin-Watson sums, plot values or score records. residual_statistics
// sets up a Pass, which carries the request, the caller's table and the counters between the
// helpers, and its loop hands full pages to end_page. That shows them through show_table or merges
// them into the extreme list, which is shown once after the loop. Score records gather in a buffer
// that flush_scores writes and finish_scores completes. Summary rows must be in the table before a
// plot is built, because its scale can come from them.
constexpr int kScoresUnit = 4;
// A threshold, not a fixed block size: the buffer is flushed after the record that brings it to
// 32000 bytes or more, so a write can be longer by part of a record.
constexpr std::size_t kWriteBlock = 32000;
// add_summary_rows starts its minimum here and its maximum at the negative, so column values are
// expected to lie between the two.
constexpr float kLargeStart = 3.3e30f;

// Entry c belongs to table column c + 1. The order must agree with the ResidualRow that
// case_residual_row fills and with the numbers in casewise_column.
constexpr std::array<const char*, kResidualColumns> kUpper{"Observed", "Predictd", "        ", "Standard", "Standard",
                                                           "Std.Err.", "Mahalns.", "Deleted ", " Cook's "};
constexpr std::array<const char*, kResidualColumns> kLower{" Value  ", " Value  ", "Residual", "Pred. v.", "Residual",
                                                           "Pred.Val", "Distance", "Residual", "Distance"};

bool to_report() { return shared_settings().word(kOutputDestination) > 1; }
bool batch_printing() { return regression_definition().word(kPrintingModeWord) == 2 && to_report(); }

// The table column that a casewise type plots.
int casewise_column(int type) {
  switch (type) {
    case kCasewiseRaw: return 3;
    case kCasewiseStandard: return 5;
    case kCasewiseMahalanobis: return 7;
    case kCasewiseDeleted: return 8;
    case kCasewiseCook: return 9;
    case kCasewisePredicted: return 2;
    case kCasewiseStandardPredicted: return 4;
    // Column 0 means no casewise plot; the callers test for a column above 0 before they use it.
    default: return 0;
  }
}

const char* casewise_title(int type) {
  switch (type) {
    case kCasewiseRaw: return "Raw Residuals";
    case kCasewiseStandard: return "Standard Residuals";
    case kCasewiseMahalanobis: return "Mahalanobis distances";
    case kCasewiseDeleted: return "Deleted residuals";
    case kCasewiseCook: return "Cook's distances";
    case kCasewisePredicted: return "Raw Predicted Values";
    default: return "Standard Predicted Values";
  }
}

// Compares the bytes, so just the exact marker pattern counts, however that pattern would behave
// in a floating-point comparison.
bool not_computed(float v) { return std::memcmp(&v, &kNotComputedMarker, sizeof v) == 0; }

// Also cuts: a text longer than n loses its end, which keeps sheet labels at one width.
std::string padded(std::string text, std::size_t n) {
  text.resize(n, ' ');
  return text;
}

std::string number_text(float v) {
  char text[24];
  std::snprintf(text, sizeof text, "%.4g", static_cast<double>(v));
  return text;
}

// Appends one number in the value width of the data file, 8 or 4 bytes. A statistic that was not
// computed goes out as -9999 instead of the internal marker.
void put_score(std::vector<std::byte>& out, float value, int width) {
  const double v = not_computed(value) ? -9999.0 : static_cast<double>(value);
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(width));
  if (width == 8) put_f64le(out, at, v);
  else put_f32le(out, at, static_cast<float>(v));
}

// The pass's state.
struct Pass {
  // Holds references, so the request and the table must outlive the pass.
  Pass(ResidualRequest& r, ResidualTable& t) : request(r), table(t) {}
  ResidualRequest& request;
  ResidualTable& table;
  ResidualEquation equation;
  bool batch = false;
  bool plot_mode = false;
  bool extremes = false;
  bool pages_shown = false;   // pages go to the sheet (until No at " MORE?")
  bool stop = false;          // No at " MORE?" with nothing else to do
  // 1 to 9, or 0 without a plot. In extreme mode it is also the column whose absolute value ranks
  // the cases.
  int column = 0;             // the casewise column
  int label_length = 8;
  // Counts uses, not cases: a case used three times adds 3.
  std::int32_t accepted = 0;
  std::int32_t outliers = 0;
  SerialSums serial;
  std::vector<ExtremeCase> extreme_list;
  // The scores file.
  DosHandle out = kClosedHandle;
  // Where the next block goes. It moves only after a complete write, so the buffer holds just the
  // bytes that belong from here on.
  std::int64_t out_position = 0;
  std::int64_t out_start = 0;
  std::int32_t records = 0;
  std::vector<std::byte> out_buffer;
  // Once set it stays set: flush_scores then refuses further writes, and finish_scores skips the
  // case count and the commit.
  bool write_failed = false;
};

// True also when nothing is waiting. A short write counts as a failure just like a reported error;
// the shared error word is then cleared, with the failure kept in the Pass.
bool flush_scores(Pass& p) {
  if (p.out_buffer.empty() || p.write_failed) return !p.write_failed;
  const std::int32_t n = write_file_at(p.out, static_cast<std::uint32_t>(p.out_position), p.out_buffer);
  if (n != static_cast<std::int32_t>(p.out_buffer.size()) || io_error_word() != 0) {
    io_error_word() = 0;
    p.write_failed = true;
    return false;
  }
  p.out_position += static_cast<std::int64_t>(p.out_buffer.size());
  p.out_buffer.clear();
  return true;
}

void set_headings(ResultSheet& sheet) {
  for (int c = 0; c < kResidualColumns; ++c) {
    sheet.heading_1.emplace_back(kUpper[static_cast<std::size_t>(c)], 8);
    sheet.heading_2.emplace_back(kLower[static_cast<std::size_t>(c)], 8);
  }
}

// The plot line beside each row and the two heading lines above them.
void build_casewise_plot(Pass& p, int n, std::vector<std::string>& labels) {
  const bool outliers = p.request.outlier_mode == 1;
  // Rows n + 2 and n + 3 are the minimum and maximum that add_summary_rows has just stored. They
  // remain the scale for types other than raw and standard residuals.
  float minimum = p.table.at(n + 2, p.column), maximum = p.table.at(n + 3, p.column);
  if (p.request.casewise == kCasewiseRaw) {
    const double see = regression_definition().summary[kSumSee];
    // Raw residuals get a fixed scale of three standard errors of estimate on both sides, so that
    // pages of one equation can be compared.
    maximum = static_cast<float>(3.0 * see);
    minimum = -maximum;
  } else if (p.request.casewise == kCasewiseStandard) {
    maximum = outliers ? 5.0f : 3.0f;
    minimum = -maximum;
  }
  for (int r = 1; r <= n; ++r) labels[static_cast<std::size_t>(r - 1)] += casewise_line(p.table.at(r, p.column), minimum, maximum, outliers);
  // Must match the position count in casewise_line; the 3 added are its leading blank and the two
  // places behind the last position.
  const int positions = outliers ? 51 : 31;
  const int width = positions + 3;
  auto& headings = shared_settings().label_heading_texts;
  const std::string title = casewise_title(p.request.casewise);
  std::string line_1(static_cast<std::size_t>(p.label_length) + static_cast<std::size_t>(width), ' ');
  // Centres the title over the plot part. With 8-wide labels and 31 positions, "Standard
  // Residuals" (18 characters) starts at 8 + (34 - 18) / 2 = 16.
  const std::size_t centre = static_cast<std::size_t>(p.label_length) +
                             (static_cast<std::size_t>(width) > title.size() ? (width - title.size()) / 2 : 0);
  line_1.replace(centre, title.size(), title);
  // One blank more than the label, because position 1 of a casewise line also follows a blank; the
  // low end of the scale then stands above that position.
  std::string line_2 = padded(p.label_length == 20 ? "Case name" : "Case", static_cast<std::size_t>(p.label_length) + 1);
  const std::string low = number_text(minimum), high = number_text(maximum);
  std::string scale(static_cast<std::size_t>(width - 1), ' ');
  scale.replace(0, std::min(low.size(), scale.size()), low.substr(0, scale.size()));
  // The high end is right-aligned and written second, so it wins where the two numbers would
  // overlap.
  if (high.size() < scale.size()) scale.replace(scale.size() - high.size(), high.size(), high);
  line_2 += scale;
  headings[0] = FixedText<64>(line_1);
  headings[1] = FixedText<64>();
  headings[2] = FixedText<64>(line_2);
}

// Shows rows 1..n with their summary rows. True when the pass goes on.
void show_table(Pass& p, int n, bool sorted) {
  ResidualTable& t = p.table;
  // Comes before the plot is built, which reads its minimum and maximum from these rows.
  add_summary_rows(t, n);
  // The rule row and four statistics. A full page of 200 cases gives 205, exactly the rows of the
  // table.
  const int shown = n + 5;
  std::vector<std::string> labels(static_cast<std::size_t>(shown));
  for (int r = 1; r <= n; ++r) labels[static_cast<std::size_t>(r - 1)] = padded(t.labels[static_cast<std::size_t>(r - 1)], static_cast<std::size_t>(p.label_length));
  labels[static_cast<std::size_t>(n)] = std::string(static_cast<std::size_t>(p.label_length), '\xC4');
  const char* names[] = {"Minimum", "Maximum", "Mean   ", "Median "};
  for (int k = 0; k < 4; ++k) labels[static_cast<std::size_t>(n + 1 + k)] = padded(names[k], static_cast<std::size_t>(p.label_length));
  auto& headings = shared_settings().label_heading_texts;
  for (auto& h : headings) h = FixedText<64>();
  int label_length = p.label_length;
  if (p.column > 0) {
    build_casewise_plot(p, n, labels);
    label_length += (p.request.outlier_mode == 1 ? 51 : 31) + 3;
    // The rule and statistic rows have no plot, so they are widened to the length of the plotted
    // rows.
    for (int r = n; r < shown; ++r) labels[static_cast<std::size_t>(r)] = padded(labels[static_cast<std::size_t>(r)], static_cast<std::size_t>(label_length));
  } else {
    headings[0] = FixedText<64>(p.label_length == 20 ? "Case name" : "Case No.");
  }
  ResultSheet sheet;
  for (const std::string& l : labels) sheet.row_labels.push_back(padded(l, static_cast<std::size_t>(label_length)));
  set_headings(sheet);
  sheet.title[0] = "Predicted and Residual Values";
  if (sorted) {
    sheet.title[1] = std::string("Sorted ") + casewise_title(p.request.casewise);
  } else {
    sheet.title[1] = "Case No. " + std::to_string(t.first_case) + " to case " + std::to_string(t.last_case);
  }
  sheet.values4.resize(t.cells.size());
  std::array<std::int8_t, kResidualColumns> formats{};
  copy_table_with_codes(t.cells, sheet.values4, kResidualTableRows, kResidualColumns, static_cast<std::int16_t>(shown),
                        kResidualColumns, formats);
  sheet.column_formats.assign(formats.begin(), formats.end());
  sheet.ld = kResidualTableRows;
  sheet.rows = shown;
  sheet.columns = kResidualColumns;
  sheet.row_label_length = label_length;
  sheet.label_width = p.label_length + 2;
  sheet.title_width = 50;
  sheet.options = static_cast<std::int16_t>(sheet_flag::kColumnFormats | sheet_flag::kNoGraphKey | sheet_flag::kRuleCells |
                                            (p.batch || results_print_state().auto_print == 1 ? sheet_flag::kPrintAllAtOnce : 0));
  sheet.label_heading_first = std::string(headings[0].view());
  sheet.label_heading = std::string(headings[2].view());
  // The bar of the pass stays as it is under the sheet.
  const ProgressBarState kept = progress_bar_state();
  progress_bar_state().active = false;
  show_result_sheet(sheet);
  progress_bar_state() = kept;
  // The next sheet of the module brings its own heading.
  for (auto& h : headings) h = FixedText<64>();
}

// A full page, or the last one.
void end_page(Pass& p, bool last) {
  ResidualTable& t = p.table;
  // The count is taken and reset first, so that the next case starts a new page whichever way this
  // call returns.
  const int n = t.rows;
  t.rows = 0;
  if (n == 0) return;
  if (p.extremes) {
    std::vector<ExtremeCase> page(static_cast<std::size_t>(n));
    for (int r = 1; r <= n; ++r) {
      ExtremeCase& e = page[static_cast<std::size_t>(r - 1)];
      // Copies the whole row, not just the ranking column, because the page is overwritten before
      // the list is shown.
      for (int c = 1; c <= kResidualColumns; ++c) e.row[static_cast<std::size_t>(c - 1)] = t.at(r, c);
      e.label = t.labels[static_cast<std::size_t>(r - 1)];
    }
    std::int16_t busy_row = 14, busy_column = 36;
    toggle_busy_dots(busy_row, busy_column);
    merge_extreme_cases(p.extreme_list, page, p.column);
    return;
  }
  if (!p.pages_shown) return;
  show_table(p, n, false);
  // Nothing is asked after the last page or in batch printing.
  if (last || p.batch) return;
  const int bottom = rows_from_bottom(0);
  clear_span_at(bottom, 1, 80);
  set_input_field_colour();
  put_text_at(bottom, 1, 6, " MORE?");
  const int answer = read_yes_no_escape();
  set_normal_colour();
  clear_span_at(bottom, 1, 80);
  if (answer == 0) return;
  p.pages_shown = false;
  // After a No the pass goes on without pages if Durbin-Watson or the scores still need the
  // remaining cases; otherwise the loop is told to stop.
  if (!p.request.durbin_watson && !p.request.save) p.stop = true;
}

void show_durbin_watson(Pass& p) {
  if (p.accepted == 0) {
    sound_beep();
    show_message_and_wait(39, "There are no cases without missing data", false);
    return;
  }
  double d = 0, r = 0;
  ResidualTable& t = p.table;
  // The table still holds the last page, so it is cleared before the two estimates go into row 1.
  t.cells.fill(0.0f);
  if (durbin_watson(p.serial, d, r)) {
    t.at(1, 1) = static_cast<float>(d);
    t.at(1, 2) = static_cast<float>(r);
  } else {
    // Both cells show the marker when durbin_watson returns false; neither is given alone.
    t.at(1, 1) = t.at(1, 2) = kNotComputedMarker;
  }
  ResultSheet sheet;
  // Two columns of the table.
  sheet.values4.resize(static_cast<std::size_t>(kResidualTableRows) * 2);
  std::array<std::int8_t, 2> formats{};
  copy_table_with_codes(t.cells, sheet.values4, kResidualTableRows, 2, 1, 2, formats);
  sheet.column_formats.assign(formats.begin(), formats.end());
  sheet.heading_1 = {"Durbin- ", "Serial  "};
  sheet.heading_2 = {"Watson d", "Corr.   "};
  sheet.row_labels = {"Estimate"};
  sheet.title[0] = "Durbin-Watson d and ";
  sheet.title[1] = "serial correlation of residuals";
  sheet.ld = kResidualTableRows;
  sheet.rows = 1;
  sheet.columns = 2;
  sheet.title_width = 50;
  sheet.label_heading_line = 0;
  sheet.options = static_cast<std::int16_t>(sheet_flag::kColumnFormats | sheet_flag::kNoGraphKey |
                                            (p.batch || results_print_state().auto_print == 1 ? sheet_flag::kPrintAllAtOnce : 0));
  for (auto& h : shared_settings().label_heading_texts) h = FixedText<64>();
  show_result_sheet(sheet);
}

// The end of the scores file: the last block, the case count of the
// records written, the file put in place of an old one (or, after a failed
// write, removed, the old one standing).
bool finish_scores(Pass& p) {
  bool fine = flush_scores(p);
  if (fine) {
    std::array<std::byte, 4> count{};
    // The count is a little-endian 4-byte number at byte 8, written after the last block so that
    // it counts just records that reached the file. Repeated uses of a case count separately.
    put_i32le(count, 0, p.records);
    if (write_file_at(p.out, 8, count) != 4 || io_error_word() != 0) {
      io_error_word() = 0;
      fine = false;
    }
  }
  if (fine) fine = commit_unit(kScoresUnit) == 0;
  // The unit is closed whether or not the commit took place or succeeded.
  close_unit(kScoresUnit);
  return fine;
}

}  // namespace

std::string& residual_scores_file_name() {
  static std::string name;
  return name;
}

// Needs room for n + 5 rows, so n may be at most 200. The statistics cover the rows of this table,
// not the whole data file, and leave out cells that were not computed.
void add_summary_rows(ResidualTable& t, int n) {
  for (int c = 1; c <= kResidualColumns; ++c) {
    t.at(n + 1, c) = kRuleRowMarker;
    float minimum = kLargeStart, maximum = -kLargeStart;
    double mean = 0.0;
    std::vector<float> values;
    for (int r = 1; r <= n; ++r) {
      const float x = t.at(r, c);
      if (not_computed(x)) continue;
      values.push_back(x);
      // Running mean, which needs no large sum: 2, 4 and 9 give 2, then 2 + 2 / 2 = 3, then 3 + 6
      // / 3 = 5.
      mean += (x - mean) / static_cast<double>(values.size());
      minimum = std::min(minimum, x);
      maximum = std::max(maximum, x);
    }
    if (values.empty()) {
      // A column without a computed value gets the marker in all four statistics, never the start
      // values of the scan.
      for (int k = 2; k <= 5; ++k) t.at(n + k, c) = kNotComputedMarker;
      continue;
    }
    std::sort(values.begin(), values.end());
    const std::size_t m = values.size();
    // With an even count the two middle values are averaged in double: 1, 2, 4, 9 give (2 + 4) / 2
    // = 3.
    const float median = m % 2 == 1 ? values[m / 2] : static_cast<float>((static_cast<double>(values[m / 2 - 1]) + values[m / 2]) / 2.0);
    t.at(n + 2, c) = minimum;
    t.at(n + 3, c) = maximum;
    t.at(n + 4, c) = static_cast<float>(mean);
    t.at(n + 5, c) = median;
  }
}

// Index 0 stays blank, 1 to positions carry the plot, and the next index is for values beyond the
// scale. Guide dots stand at 1, 6, 11 and so on, until the value's mark replaces one.
std::string casewise_line(float value, float minimum, float maximum, bool outliers) {
  const int positions = outliers ? 51 : 31;
  std::string line(static_cast<std::size_t>(positions + 3), ' ');
  for (int i = 1; i <= positions; i += 5) line[static_cast<std::size_t>(i)] = '\xFA';
  const double range = static_cast<double>(maximum) - minimum;
  // The range is stretched a little so that the maximum itself falls inside. For -3 to 3 on 31
  // positions the step is (6 + 6 / 15) / 31 = 0.2065; 3 lands on position 30, and 3.4 or more goes
  // past the end.
  const double step = (range + range / (positions / 2)) / positions;
  if (value < minimum) {
    line[1] = '\xDC';
    return line;
  }
  for (int i = 1; i <= positions; ++i) {
    // In outlier mode the scale jumps 20 steps at position 16, over the middle where no standard
    // residual can be an outlier. For -5 to 5 the step is 0.2039: position 15 ends at -1.94 and
    // position 16 at 2.34, so -2 lands on 15 and 2 on 16.
    const double threshold = minimum + (i + (outliers && i >= 16 ? 20 : 0)) * step;
    if (value < threshold) {
      line[static_cast<std::size_t>(i)] = '\xFE';
      return line;
    }
  }
  line[static_cast<std::size_t>(positions + 1)] = '\xDC';
  return line;
}

// The column runs from 1 to 9; 0 would index before the row. The list must already be in order,
// largest first, as earlier calls leave it.
void merge_extreme_cases(std::vector<ExtremeCase>& list, std::span<const ExtremeCase> page, int column) {
  const auto c = static_cast<std::size_t>(column - 1);
  auto magnitude = [c](const ExtremeCase& e) {
    const float v = e.row[c];
    // Below any absolute value, so a case without the statistic ranks last and enters only while
    // there is room or among its like.
    return not_computed(v) ? -1.0f : std::fabs(v);
  };
  // Largest first; of equal ones the earlier goes in first, so that the
  // later lands above it.
  std::vector<std::size_t> order(page.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return magnitude(page[a]) > magnitude(page[b]); });
  for (const std::size_t k : order) {
    const float m = magnitude(page[k]);
    // The page is taken in falling order, so once a full list rejects one case the rest cannot
    // enter either. An equal case is still let in and pushes out the last one.
    if (list.size() >= kExtremeCases && m < magnitude(list.back())) break;
    auto place = std::find_if(list.begin(), list.end(), [&](const ExtremeCase& e) { return magnitude(e) <= m; });
    list.insert(place, page[k]);
    if (list.size() > kExtremeCases) list.pop_back();
  }
}

int residual_statistics(ResidualRequest& request, ResidualTable& table) {
  Pass p(request, table);
  if (!take_residual_equation(request.dependent, p.equation)) {
    sound_beep();
    return 1;
  }
  const RegressionSettings& settings = regression_settings();
  const RegressionMatrixBlock& block = regression_matrix_block();
  const DataDescription& description = data_description();
  const int w = description.value_width == 8 ? 8 : 4;
  const int name_length = description.has_case_names ? description.case_name_length : 0;
  p.batch = batch_printing();
  p.plot_mode = request.plot_a > 0;
  // Saving turns the extreme list off even if the mode asks for it.
  p.extremes = request.outlier_mode >= 2 && !request.save;
  p.column = casewise_column(request.casewise);
  p.label_length = name_length >= 1 && name_length <= 20 ? 20 : 8;
  const bool any_statistic = request.statistics.residuals || request.statistics.prediction_error ||
                             request.statistics.mahalanobis || request.statistics.deleted || request.statistics.cook;
  // Rows are collected for display only when a statistic or a plot was asked for; a request for
  // Durbin-Watson alone fills no pages.
  p.pages_shown = !p.plot_mode && !p.extremes && (any_statistic || p.column > 0);
  // The limit of 200 leaves room for the five summary rows below the cases.
  const int page_size = p.plot_mode ? 1 : std::clamp(request.page_size, 1, kResidualPageRows);
  table.cells.fill(0.0f);
  table.rows = 0;
  if (request.save) {
    // The scores unit must have been opened by the caller. Records start at its data start, behind
    // whatever comes before that.
    p.out = unit_table().handle_of(kScoresUnit);
    p.out_start = p.out_position = unit_table().data_start_of(kScoresUnit);
  }
  const int values_per_case = request.plot_b != 0 ? 2 : 1;
  // plot_count comes in as a number of floats: 1000 with two values per case allows 500 cases.
  const int capacity = std::max(0, request.plot_count) / values_per_case;
  std::int32_t collected = 0;

  const int order = matrix_order();
  std::vector<double> values(static_cast<std::size_t>(std::max(order, 1)));
  std::vector<std::uint8_t> states(values.size());
  std::vector<double> x(p.equation.positions.size());
  progress_bar_state().bar_row = 15;
  DataFileCaseSource source;
  source.rewind();
  output_field().position = 1;
  const std::int32_t file_cases = shared_settings().case_count;
  const auto dependent = static_cast<std::size_t>(request.dependent - 1);
  bool cancelled = false, ended = false;
  std::string label;
  std::vector<std::byte> record;
  while (!ended && !p.stop) {
    std::int32_t uses = 1;
    const int result = source.next_case(values, states, uses);
    if (result == kSourceCancelled) {
      cancelled = true;
      break;
    }
    if (result == kSourceEnd) break;
    const std::int32_t case_number = source.case_number();
    // Missing values: the case is left out (casewise) or the mean stands in.
    bool missing = false;
    // Notes the missing value and returns the mean in its place. The note matters only in casewise
    // mode, where the case is dropped below; the other modes go on with the mean.
    auto take = [&](std::size_t k) {
      if (states[k] != kValueMissing) return values[k];
      missing = true;
      return block.means[k];
    };
    const double observed = take(dependent);
    for (std::size_t j = 0; j < x.size(); ++j) x[j] = take(static_cast<std::size_t>(p.equation.positions[j] - 1));
    if (missing && settings.md_mode == kMdCasewise) continue;
    // Labels only for rows that reach a page.
    const bool rows_kept = (p.pages_shown || p.extremes) && !p.plot_mode;
    label.clear();
    if (!rows_kept) {
    } else if (name_length > 0) {
      const TextWorkBuffer& line = text_work_buffer();
      for (int k = 1; k <= std::min(name_length, 20); ++k) label += line.at(k);
    } else {
      char number[16];
      std::snprintf(number, sizeof number, "%8d", case_number);
      label = number;
    }
    // Computed once per case; repeated uses share this row and the score record.
    ResidualRow row{};
    case_residual_row(p.equation, observed, x, request.statistics, row);
    double independent = 0.0;
    if (p.plot_mode && request.plot_b < 0) {
      const int variable = -request.plot_b;
      std::array<std::byte, 8> bytes{};
      get_case_value(std::span(bytes).first(static_cast<std::size_t>(w)), source.record(), variable_slot(variable));
      independent = w == 8 ? get_f64le(bytes, 0) : widen_real4(get_f32le(bytes, 0));
      // The bit comparison also catches a missing code that is not equal to itself as a number,
      // such as a NaN. A case skipped here does not count as accepted.
      if (std::bit_cast<std::uint64_t>(independent) == std::bit_cast<std::uint64_t>(request.independent_missing) ||
          independent == request.independent_missing || special_value_kind(independent) != 0)
        continue;
    }
    record.clear();
    if (request.save) {
      // A record is the full case name, the saved variables, then columns 2 to 9. With an
      // 8-character name, 3 variables and 4-byte values that makes 8 + 12 + 32 = 52 bytes.
      for (int k = 1; k <= name_length; ++k) record.push_back(static_cast<std::byte>(text_work_buffer().at(k)));
      std::array<std::byte, 8> bytes{};
      for (const std::int16_t v : request.saved_variables) {
        // The value as read: a missing value stays its code.
        get_case_value(std::span(bytes).first(static_cast<std::size_t>(w)), source.record(), variable_slot(v));
        record.insert(record.end(), bytes.begin(), bytes.begin() + w);
      }
      for (int c = 2; c <= kResidualColumns; ++c) put_score(record, row[static_cast<std::size_t>(c - 1)], w);
    }
    for (std::int32_t use = 1; use <= uses && !ended && !p.stop; ++use) {
      ++p.accepted;
      // The residual is formed again in double from x, not taken from the single-precision row.
      if (request.durbin_watson) accumulate_serial_sums(p.serial, static_cast<double>(observed) - predict_case(p.equation, x));
      if (request.save) {
        p.out_buffer.insert(p.out_buffer.end(), record.begin(), record.end());
        ++p.records;
        // A failed write ends the pass as cancelled, so the call returns 1 after the error is
        // reported.
        if (p.out_buffer.size() >= kWriteBlock && !flush_scores(p)) {
          cancelled = true;
          ended = true;
          break;
        }
      }
      if (p.plot_mode) {
        // Tested before storing, so the notice appears only when a further case really turns up,
        // not when the last one just fills the space.
        if (collected >= capacity) {
          clear_span_at(rows_from_bottom(0), 1, 80);
          const std::string notice = " Only the first " + std::to_string(capacity) + " cases will be plotted.";
          sound_beep();
          show_error_wait_key(static_cast<int>(notice.size()), notice);
          ended = true;
          break;
        }
        const auto at = static_cast<std::size_t>(collected * values_per_case);
        request.plot_values[at] = row[static_cast<std::size_t>(request.plot_a - 1)];
        if (values_per_case == 2)
          request.plot_values[at + 1] =
              request.plot_b > 0 ? row[static_cast<std::size_t>(request.plot_b - 1)] : static_cast<float>(independent);
        ++collected;
        continue;
      }
      // Column 5, the standard residual, decides whichever column is plotted. The negated test
      // also drops a NaN, and a value that was not computed is no outlier.
      if (request.outlier_mode == 1 && !(std::fabs(row[4]) >= 2.0f && !not_computed(row[4]))) continue;
      if (request.outlier_mode == 1) ++p.outliers;
      if (!p.pages_shown && !p.extremes) continue;
      if (table.rows == 0) table.first_case = case_number;
      table.last_case = case_number;
      ++table.rows;
      for (int c = 1; c <= kResidualColumns; ++c) table.at(table.rows, c) = row[static_cast<std::size_t>(c - 1)];
      table.labels[static_cast<std::size_t>(table.rows - 1)] = label;
      // The page counts as the last when this is the final use of the final case in the file,
      // which suppresses the question.
      if (table.rows >= page_size) end_page(p, case_number >= file_cases && use == uses);
    }
  }
  source.end_pass();
  rewind_data_file();
  if (cancelled) {
    // A pass broken off by the user still commits the records written so far, with their count;
    // after a failed write nothing is committed.
    if (request.save) finish_scores(p);
    if (p.write_failed) report_write_error();
    return 1;
  }
  if (p.stop) return 0;
  // Cases left on a part-filled page are shown or merged here, before the extreme list is used.
  if (table.rows > 0) end_page(p, true);
  if (p.plot_mode) {
    // The meaning changes on return: cases collected, no longer floats available.
    request.plot_count = collected;
    return 0;
  }
  if (p.extremes && !p.extreme_list.empty()) {
    const int n = static_cast<int>(p.extreme_list.size());
    for (int r = 1; r <= n; ++r) {
      const ExtremeCase& e = p.extreme_list[static_cast<std::size_t>(r - 1)];
      for (int c = 1; c <= kResidualColumns; ++c) table.at(r, c) = e.row[static_cast<std::size_t>(c - 1)];
      table.labels[static_cast<std::size_t>(r - 1)] = e.label;
    }
    // Clears the place of the busy dots that end_page toggled while merging.
    fill_char_run_at(14, 36, 4, ' ');
    show_table(p, n, true);
  }
  const bool table_mode = any_statistic || p.column > 0;
  if (table_mode && !request.save && p.accepted == 0) {
    sound_beep();
    show_message_and_wait(35, " Data file contains no valid cases.", false);
  } else if (request.outlier_mode == 1 && p.outliers == 0 && p.accepted > 0) {
    // The text is split after \xF1 because a hexadecimal escape would otherwise take in the digit
    // 2.
    const std::string text = "data file contains NO OUTLIERS (all residuals within \xF1" "2 standard deviations)";
    const int width = static_cast<int>(text.size()) + 4;
    sound_beep();
    open_box(11, (80 - width) / 2 + 1, width, 3, 1);
    put_text_at(12, (80 - width) / 2 + 3, static_cast<int>(text.size()), text);
    wait_key();
    pop_screen_area();
  }
  if (request.durbin_watson) show_durbin_watson(p);
  if (request.save) {
    if (!finish_scores(p)) {
      report_write_error();
      return 1;
    }
    std::string text = "Predicted/residual scores saved in file: " + residual_scores_file_name() + " ";
    text.resize(80, ' ');
    set_normal_colour();
    put_text_at(rows_from_bottom(1), 1, 80, text);
    wait_for_key_at(rows_from_bottom(0), 1);
  }
  return 0;
}

}  // namespace qta
