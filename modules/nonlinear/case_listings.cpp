// Case listings, score rows, and the case name and value readers.
#include "modules/nonlinear/case_listings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "modules/nonlinear/case_store.h"
#include "modules/nonlinear/estimation_records.h"
#include "modules/nonlinear/fit_summary.h"
#include "modules/nonlinear/nonlinear_fields.h"
#include "modules/nonlinear/nonlinear_main.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "modules/nonlinear/results_screen.h"
#include "modules/nonlinear/saved_scores.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "shell/data/positioned_write.h"
#include "shell/data/value_of_case.h"
#include "shell/core/units.h"
#include "shell/output/module_utilities.h"
#include "shell/output/result_sheet.h"
#include "shell/core/number_special.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Shows predicted, residual or observed values case by case on a result sheet, and writes a data
// file that joins chosen input variables with the two scores. Both paths go through the valid
// cases by row and use row_case_number() to find the case's number in the data file, which then
// leads to its name and values. When all values fit the work array, numbers and scores come from
// memory tables; otherwise they are fetched from the case store. Saving depends on the dialog
// having prepared the input tables and the output unit first.
constexpr int kInputUnit = 3;
constexpr std::size_t kScoreBlockBytes = 1 << 16;

CaseRowLayout input_layout(const InputFileTables& input) {
  CaseRowLayout l;
  l.handle = unit_table().handle_of(kInputUnit);
  l.data_start = input.data_start;
  l.cases = input.cases;
  l.variables = input.variables;
  l.width = input.description.value_width;
  // A length of 0 stands for a file without case names; it makes read_name() return at once and
  // leaves the name out of saved rows.
  l.name_length = input.description.has_case_names ? input.description.case_name_length : 0;
  return l;
}

void report_read_error() {
  // The error word must be cleared here, since read_name() also tests it after a complete read and
  // would reject the next good name.
  io_error_word() = 0;
  sound_beep();
  show_message(5);
}

void read_name(const CaseRowLayout& l, std::int32_t case_number, FixedText<20>& name) {
  name = FixedText<20>{};
  // Case number 0, which row_case_number() gives for an unusable value, ends here with an empty
  // name and no message.
  if (case_number < 1 || case_number > l.cases || l.name_length < 1) return;
  std::vector<std::byte> bytes(static_cast<std::size_t>(l.name_length));
  const std::int32_t got = read_file_at(l.handle, static_cast<std::uint32_t>(l.row_start(case_number)), bytes);
  if (got != l.name_length || io_error_word() != 0) {
    report_read_error();
    return;
  }
  // The whole name field is read, but at most 20 characters are kept. Zero bytes become blanks.
  for (std::size_t c = 0; c < std::min<std::size_t>(20, bytes.size()); ++c) {
    const char ch = static_cast<char>(bytes[c]);
    name.bytes[c] = ch == '\0' ? ' ' : ch;
  }
}

// The value in the file's width; a special code keeps its code.
void put_value(std::vector<std::byte>& row, double value, int width) {
  if (width == 8) {
    const std::uint64_t bits = real8_bits(value);
    // Bytes go out lowest first whatever the byte order of the host.
    for (int b = 0; b < 8; ++b) row.push_back(static_cast<std::byte>((bits >> (8 * b)) & 0xFF));
    return;
  }
  std::uint32_t bits = real4_bits(static_cast<float>(value));
  // Narrowing a NaN to float would lose the low bits that hold its code, so the 4-byte pattern is
  // built directly: low bits 0x0002 give 0xFFFF0002.
  if (std::isnan(value)) bits = 0xFFFF0000u | static_cast<std::uint32_t>(real8_bits(value) & 0xFFFFu);
  for (int b = 0; b < 4; ++b) row.push_back(static_cast<std::byte>((bits >> (8 * b)) & 0xFF));
}

std::string number_label(std::int32_t number, std::size_t length) {
  // The result has exactly the requested length: case 12 at length 8 gives "C:12" and four blanks.
  std::string label = "C:" + std::to_string(number);
  label.resize(std::max<std::size_t>(length, 8), ' ');
  return label.substr(0, length);
}

std::int32_t row_case_number(std::int32_t row) {
  const CaseNumberTable& table = case_number_table();
  if (all_values_in_work_array() && row <= table.count) return table.numbers[static_cast<std::size_t>(row - 1)];
  const int length = values_per_case(nonlinear_run_settings());
  double v = 0.0;
  // In the case store the case number is the last value of each row, so the row length serves as
  // the column too.
  fetch_matrix_value(row, length, length, v);
  // The range is tested before the cast because converting a NaN or an oversized double to an
  // integer is undefined. Such values become 0, which no case has.
  return std::isfinite(v) && v >= 0.0 && v < 2147483647.0 ? static_cast<std::int32_t>(v) : 0;
}

}  // namespace

void read_case_name(std::int32_t case_number, FixedText<20>& name) { read_name(data_file_row_layout(), case_number, name); }


std::vector<std::string> case_row_labels(std::int32_t count, bool case_names) {
  std::vector<std::string> labels;
  for (std::int32_t c = 1; c <= count; ++c) {
    const std::int32_t number = row_case_number(c);
    if (case_names) {
      FixedText<20> name;
      read_case_name(number, name);
      // A case whose name is blank or could not be read still gets a recognisable label, made from
      // its number.
      labels.push_back(name.used_length() == 0 ? number_label(number, 20) : std::string(name.view()));
    } else {
      labels.push_back(number_label(number, 8));
    }
  }
  return labels;
}

void show_case_listing(int code) {
  draw_single_divider(14, 1, 2);
  set_input_field_colour();
  std::string notice = " Preparing output, wait ...";
  // Padded to the 33 columns that are written below.
  notice.resize(33, ' ');
  put_text_at(23, 6, 33, notice);
  show_busy_marker();
  const CaseScores& scores = case_scores();
  // The value buffer has kCaseListLimit entries, so the cap keeps the loop inside it; later cases
  // are not listed.
  const std::int32_t count = std::min<std::int32_t>(scores.count, kCaseListLimit);
  const bool names = results_visit().case_names;
  ResultSheet sheet;
  sheet.ld = kCaseListLimit;
  sheet.rows = count;
  sheet.columns = 1;
  sheet.values4.assign(kCaseListLimit, 0.0f);
  for (std::int32_t c = 0; c < count; ++c) {
    const auto i = static_cast<std::size_t>(c);
    // Observed values are not kept apart: a residual is observed minus predicted, so the sum
    // restores them. Predicted 2.5 and residual -0.5 give 2.
    sheet.values4[i] = code == 3 ? scores.residual[i] : code == 4 ? scores.predicted[i]
                                                                  : scores.predicted[i] + scores.residual[i];
  }
  sheet.row_labels = case_row_labels(count, names);
  const std::string heading = code == 4 ? "Predictd" : code == 3 ? "Residual" : "Observd.";
  if (names) {
    sheet.heading_1 = {std::string(8, ' ')};
    sheet.heading_2 = {heading};
    sheet.label_width = data_description().case_name_length + 2;
    sheet.row_label_length = 20;
  } else {
    sheet.heading_1 = {heading};
    sheet.heading_2 = {std::string(8, ' ')};
  }
  sheet.title[0] = code == 4 ? "Predicted Values" : code == 3 ? "Residual Values " : "Observed Values ";
  sheet.title_width = 16;
  sheet.label_heading = "Case    ";
  // Graph mode 0, as the listing is laid out: its single column is not a
  // column of the case store, so the stored-column histogram does not fit it.
  sheet.graph_mode = 0;
  set_option_keys(0xFAFC);
  show_result_sheet(sheet);
}

void save_scores_and_rows() {
  draw_single_divider(14, 1, 2);
  set_input_field_colour();
  constexpr std::string_view kComputing = " Computing predicted/residual scores ";
  put_text_at(23, 6, static_cast<int>(kComputing.size()), kComputing);
  show_busy_marker();
  std::int16_t m = 0;
  // Leaving the dialog with a nonzero result ends the save before any row is written. On success m
  // holds the number of chosen variables.
  if (save_scores_dialog(m) != 0) return;
  clear_to_bottom(20);

  const ScoresDialogState& dialog = scores_dialog_state();
  const CaseRowLayout input = input_layout(dialog.input);
  const int w = input.width == 8 ? 8 : 4;
  const DosHandle out = unit_table().handle_of(kScoresUnit);
  // Rows start at the unit's data start, which leaves whatever precedes it in the file untouched.
  std::int64_t position = unit_table().data_start_of(kScoresUnit);
  const NonlinearModelSettings& model = nonlinear_model_settings();
  const int length = values_per_case(nonlinear_run_settings());
  const CaseScores& scores = case_scores();
  // All valid cases are saved, which can be more than the score arrays hold; the loop fetches the
  // others from the case store.
  const std::int32_t count = model.valid_cases;

  progress_bar_state().bar_row = 15;
  open_progress_bar(count);
  bool failed = false;
  // Rows go out in blocks: one host write per case would double the run.
  std::vector<std::byte> block;
  block.reserve(kScoreBlockBytes);
  auto flush = [&] {
    if (block.empty() || failed) return;
    // A short write counts as a failure too. The flag then stops the case loop and turns later
    // flushes into no-ops.
    if (write_file_at(out, static_cast<std::uint32_t>(position), block) != static_cast<std::int32_t>(block.size())) {
      io_error_word() = 0;
      report_write_error();
      failed = true;
    }
    position += static_cast<std::int64_t>(block.size());
    block.clear();
  };
  std::vector<std::byte> row;
  for (std::int32_t c = 1; c <= count && !failed; ++c) {
    update_progress_bar(c);
    const std::int32_t number = row_case_number(c);
    row.clear();
    if (input.name_length > 0) {
      FixedText<20> name;
      read_name(input, number, name);
      std::string text(name.view());
      // Each row must have the same size, so the name is filled to the input file's full name
      // length, even beyond the 20 characters that are read.
      text.resize(static_cast<std::size_t>(input.name_length), ' ');
      for (char ch : text) row.push_back(static_cast<std::byte>(ch));
    }
    for (int j = 0; j < m; ++j) {
      // Chosen variables are numbered from 1, hence the shift when the missing value is looked up.
      const std::int16_t variable = dialog.chosen[static_cast<std::size_t>(j)];
      const double missing = dialog.input.missing_values[static_cast<std::size_t>(variable - 1)];
      double value = missing;
      read_row_value(input, number, variable, value, missing);
      put_value(row, value, w);
    }
    double predicted = 0.0;
    double residual = 0.0;
    if (all_values_in_work_array() && c <= scores.count) {
      predicted = widen_real4(scores.predicted[static_cast<std::size_t>(c - 1)]);
      residual = widen_real4(scores.residual[static_cast<std::size_t>(c - 1)]);
    } else {
      fetch_matrix_value(c, 1, length, predicted);
      fetch_matrix_value(c, 2, length, residual);
    }
    // The scores follow the name and the chosen variables. With an 8-character name, 3 variables
    // and width 4 a row takes 8 + (3 + 2) * 4 = 28 bytes.
    put_value(row, predicted, w);
    put_value(row, residual, w);
    block.insert(block.end(), row.begin(), row.end());
    // The size is tested after a whole row is added, so a block never splits a row but can exceed
    // the limit by part of one.
    if (block.size() >= kScoreBlockBytes) flush();
  }
  // Writes the last, partly filled block. It has to come before the commit, which depends on
  // whether this write succeeded.
  flush();
  finish_progress_bar();
  // The file replaces an old one only when whole; otherwise it goes.
  if (!failed && commit_unit(kScoresUnit) != 0) {
    report_write_error();
    failed = true;
  }
  close_unit(kScoresUnit);
  save_data_file_state(1);
  rewind_data_file();
  if (failed) {
    sound_beep();
    return;
  }
  std::string text = "Predicted/residual scores saved in file: " + std::string(dialog.file_name.view()) + " ";
  // Filled to 80 columns so that the message covers the whole screen row.
  text.resize(80, ' ');
  set_normal_colour();
  put_text_at(24, 1, 80, text);
  wait_for_key_at(25, 1);
}

}  // namespace qta
