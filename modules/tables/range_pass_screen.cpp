// The range pass over the data file with its messages and the review sheet.
#include "modules/tables/range_pass_screen.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "modules/tables/case_values.h"
#include "modules/tables/counting_pass.h"
#include "modules/tables/table_layout.h"
#include "modules/tables/table_work_space.h"
#include "modules/tables/tables_messages.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/case_reader.h"
#include "platform/video_memory.h"
#include "shell/data/data_file_format.h"
#include "shell/output/framed_scrollsheet.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/input_context.h"

namespace qta {
namespace {

// Finds the minimum and maximum of every variable used in the tables and then has the table layout
// settled from them. compute_variable_ranges() reads the cases once, stores the ranges in the
// shared TableWorkSpace and calls settle_table_layout(), whose callback reports removed variables
// or tables and offers a review sheet. The raw maxima must be copied before that call, since
// settling may change both the maxima and the order of the variables. The wait notice covers a
// screen row that belongs to another panel, so that row is saved first and put back later.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

void put_at(int row, int column, std::string_view text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

// A number in a field of 5 at the screen position.
void show_number_at(int row, int column, std::int32_t value) {
  // Short numbers are padded on the left, so 400 fills the field as two blanks and three digits;
  // longer ones are not cut.
  std::string number = std::to_string(value);
  if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
  put_at(row, column, number);
}

// The cells of one screen row, to put back what the wait notice covered
// (the input panel's last line shares its row).
struct SavedRow {
  int row = 0;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> cells;
};

SavedRow save_row(int row) {
  SavedRow saved{row, {}};
  // Character and attribute are both kept, because the row may hold several colours.
  for (int c = 1; c <= 80; ++c) saved.cells.emplace_back(cell_char(row, c), cell_attribute(row, c));
  return saved;
}

void restore_row(const SavedRow& saved) {
  for (int c = 1; c <= static_cast<int>(saved.cells.size()); ++c) {
    set_text_attribute(saved.cells[at(c - 1)].second);
    put_char_at(saved.row, c, static_cast<char>(saved.cells[at(c - 1)].first));
  }
  // The loop leaves the last cell's colour set, so the normal one is chosen again for later
  // output.
  set_normal_colour();
}

void show_review_sheet(TableWorkSpace& ws, const std::vector<float>& raw_maximum) {
  const int k_count = ws.used_count;
  std::fill(ws.review.begin(), ws.review.end(), 0.0f);
  for (int k = 1; k <= k_count; ++k) {
    // Once the ranges are normalised, ws.maximum no longer holds the value read from the data. The
    // raw one is looked up by data-file variable, which still fits after variables have moved to
    // another k.
    const float maximum = ws.ranges_normalised ? raw_maximum[at(ws.used_variables[at(k)])] : ws.maximum[at(k)];
    ws.review[at(k - 1)] = ws.minimum[at(k)];
    ws.review[at(kReviewLeadingDimension + k - 1)] = maximum;
    // The sheet is stored by columns, one leading dimension apart. The range counts both ends:
    // minimum 1 and maximum 5 give 5.
    ws.review[at(2 * kReviewLeadingDimension + k - 1)] = maximum - ws.minimum[at(k)] + 1.0f;
  }
  std::string labels;
  for (int k = 1; k <= k_count; ++k) labels += std::string(ws.used_names[at(k)].view());
  static constexpr std::string_view kHeadings = "min.val.max.val.range   ";
  static const std::string headings = std::string(24, ' ') + std::string(kHeadings);
  // The title is three lines of 62 characters without separators. The 19 and 30 are the lengths of
  // the two texts, so they must change along with them.
  std::string title = std::string("VARIABLES in TABLES").append(62 - 19, ' ');
  title += std::string("(will be truncated to integer)").append(62 - 30, ' ');
  title += std::string(62, ' ');
  static constexpr std::int8_t kFormats[] = {0, 0, -5};
  std::vector<char> texts(at(3 * kReviewLeadingDimension * 8), ' ');
  FramedSheetParams sheet;
  sheet.matrix = std::as_writable_bytes(std::span<float>(ws.review));
  sheet.cell_texts = texts;
  sheet.column_formats = kFormats;
  sheet.column_headings = headings;
  sheet.row_labels = labels;
  sheet.title = title;
  sheet.ld = kReviewLeadingDimension;
  sheet.matrix_columns = 3;
  sheet.rows = static_cast<std::int16_t>(k_count);
  sheet.columns = 3;
  sheet.visible_rows = 15;
  sheet.visible_columns = 3;
  sheet.label_width = 10;
  sheet.column_width = 10;
  sheet.title_width = 30;
  sheet.flags = framed_flag::kColumnFormats;
  view_framed_scrollsheet(sheet);
}

}  // namespace

void show_removal_messages(int reasons, bool banner) {
  set_prompt_colour();
  if (reasons & removal::kVariableReasons) {
    clear_rows(24, 1);
    std::string text = " Some variables ";
    if (reasons & removal::kWideRange) text += "with ranges wider than 1250, ";
    if (reasons & removal::kAllMissing) text += "with MD for all cases, ";
    if (reasons & removal::kTooLarge) text += "with too large values, ";
    text += "deleted ";
    put_at(24, 1, text.substr(0, 80));
    set_normal_colour();
    // Variable reasons are reported alone; table reasons passed in the same call are not shown.
    return;
  }
  const int limit = banner ? kBannerCellLimit : kCountCellLimit;
  // The messages stack upwards from row 24, and row moves only when one is written, so no gap is
  // left for a reason that does not apply.
  int row = 24;
  if (reasons & removal::kTwoWayCells) {
    clear_rows(row, 1);
    put_at(row--, 1, " Some 2-dimensional tables have more than 2500 cells; deleted ");
  }
  if (reasons & removal::kTableCells) {
    clear_rows(row, 1);
    put_at(row, 1, " Some tables have more than       cells; deleted   ");
    // The number goes into the blanks left in the text, at column 29. The step up happens after
    // row is used, so both land on the same line.
    show_number_at(row--, 29, limit);
  }
  if (reasons & removal::kTotalCells) {
    clear_rows(row, 1);
    put_at(row, 1, " Sum of cells for all tables >      ");
    show_number_at(row, 32, limit);
    if (!banner) put_at(row, 37, ", last tables deleted ");
  }
  set_normal_colour();
}

int compute_variable_ranges() {
  TableWorkSpace& ws = table_work_space();
  ws.ranges_normalised = false;
  // Maps a data-file variable to its place k among the used ones; 0 means that it is not used.
  for (auto& index : ws.variable_index) index = 0;
  for (int k = 1; k <= ws.used_count; ++k) {
    ws.variable_index[at(ws.used_variables[at(k)])] = static_cast<std::int16_t>(k);
    // Starting values beyond the expected data, so that the first valid value replaces both. A
    // variable without one keeps its minimum above its maximum.
    ws.minimum[at(k)] = 1.0E30f;
    ws.maximum[at(k)] = -1.0E30f;
  }
  ws.weighted_total = 0.0;
  const int w = data_description().value_width == 8 ? 8 : 4;
  std::vector<std::byte> record(at(kCaseNumberBytes + w * std::max<int>(1, shared_settings().variable_count)));
  // Entry 0 is unused, so that k can index this like the other lists of used variables. The
  // positions are turned from 1-based to 0-based.
  std::vector<std::size_t> positions(at(ws.used_count + 1));
  for (int k = 1; k <= ws.used_count; ++k)
    positions[at(k)] = static_cast<std::size_t>(get_case_value_position(variable_slot(ws.used_variables[at(k)])) - 1);
  auto ranges = std::make_unique<VariableRanges>();
  start_variable_ranges(*ranges, ws, positions, w);
  rewind_data_file();
  open_case_progress_bar();
  const std::int32_t cases = shared_settings().case_count;
  const WeightState& weight = weight_state();
  for (std::int32_t i = 1; i <= cases; ++i) {
    const int result = read_next_case(i, record);
    if (result == kCaseLeftOut) continue;
    if (result == kCaseStop) {
      // The ranges found so far are stored even when reading stops early, and the result 0 tells
      // the caller that the layout was not settled.
      store_variable_ranges(*ranges, ws);
      finish_progress_bar();
      return 0;
    }
    // Only a case that widen_variable_ranges() accepts adds its weight, so the total shows below
    // whether there was any usable case.
    if (widen_variable_ranges(*ranges, record)) ws.weighted_total += weight.on ? weight.weight8 : 1.0;
  }
  store_variable_ranges(*ranges, ws);
  finish_progress_bar();
  clear_to_bottom(22);
  // Must come before the span is cleared, or blanks would be saved.
  const SavedRow panel_row = save_row(11);
  clear_span_at(11, 5, 70);
  // The total is cut to a whole number, so a sum of weights below 1, such as 0.4, counts as no
  // data.
  if (static_cast<std::int64_t>(ws.weighted_total) == 0) {
    sound_beeps(1);
    show_message(24);
    ws.table_count = 0;
    return 2;
  }
  ws.weighted_total = 0.0;
  rewind_data_file();
  show_computing_box(11, 5);
  // The review shows the raw maxima, by data-file variable: the kept
  // variables move up the list.
  std::vector<float> raw_maximum(at(kMaxUsedVariables + 1), 0.0f);
  for (int k = 1; k <= ws.used_count; ++k) raw_maximum[at(ws.used_variables[at(k)])] = ws.maximum[at(k)];
  const bool banner = ws.banner != 0;
  bool screen_reset = false;
  const int result = settle_table_layout(ws, [&](int reasons) {
    show_removal_messages(reasons, banner);
    // Removes the wait notice before the question is asked. The flag then stops the row from being
    // written again after reset_screen() has redrawn the screen.
    restore_row(panel_row);
    screen_reset = true;
    sound_beeps(1);
    const HelpTopicScope help(4);
    if (ask_yes_no(static_cast<int>(kReviewRangesQuestion.size()), kReviewRangesQuestion) == 1)
      show_review_sheet(ws, raw_maximum);
    reset_screen();
  });
  if (!screen_reset) restore_row(panel_row);
  return result;
}

}  // namespace qta
