// The statistics box; see the header.
#include "modules/tables/statistics_box.h"

#include <algorithm>

#include "modules/tables/crosstab_display.h"
#include "platform/video_memory.h"
#include "shell/core/key_codes.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/data/report_file_dialog.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/screen/input_context.h"

namespace qta {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Text that starts off the screen is dropped, and text that runs past column 80 is cut: at column
// 75 only 81 - 75 = 6 characters remain.
void put_at(int row, int column, std::string_view text) {
  if (row < 1 || row > screen_rows() || column < 1 || column > 80) return;
  text = text.substr(0, std::min<std::size_t>(text.size(), at(81 - column)));
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

std::string line62(std::string text) {
  text.resize(62, ' ');
  return text;
}

}  // namespace

// The first and fourth statistics take two lines each and the others one. With the first two on,
// the height is 3 + 2 + 1 = 6. The result must stay 0, not 3, when none is on, so that a caller
// can tell there is no box.
int statistics_box_height() {
  const CrosstabView& view = crosstab_view();
  static constexpr std::array<int, 5> kLines{2, 1, 1, 2, 1};
  int lines = 0;
  for (int k = 0; k < 5; ++k) lines += view.statistics[at(k)] ? kLines[at(k)] : 0;
  return lines == 0 ? 0 : 3 + lines;
}

// The bottom position makes the box end on the last row: height 6 on 25 rows gives row 20. With a
// table of at most 16 - height visible rows the box goes below it. For a taller table it goes
// beside it at row 9 if the right edge leaves columns 39 to 80 free, and otherwise covers its
// lower right part.
BoxPlace place_statistics_box(int height, bool with_table, int visible_rows, int right_edge, int label_width,
                              int screen) {
  const int bottom = screen - height + 1;
  if (!with_table) return {bottom, 1};
  const int c = 16 - height;
  if (visible_rows <= c) return {bottom, right_edge <= 38 ? 39 : label_width + 2};
  if (right_edge <= 38) return {9, 39};
  return {bottom, 39};
}

// The margins are one list, the row totals followed by the column totals, so the split point is
// the number of rows. The convergence warning waits for a key, so it is raised only after all the
// values are computed.
StatisticsLines statistics_lines_of(const StatisticsBoxSlice& slice) {
  const SliceCounts& n = *slice.counts;
  std::vector<std::int32_t> margins(n.row_totals);
  margins.insert(margins.end(), n.column_totals.begin(), n.column_totals.end());
  TwoWaySlice s;
  s.cells = n.counts;
  s.margins = margins;
  s.rows = n.rows;
  s.columns = n.columns;
  s.total = n.total;
  s.x_name = slice.x_name;
  s.y_name = slice.y_name;
  for (int k = 0; k < 5; ++k) s.switches[at(k)] = crosstab_view().statistics[at(k)];
  TwoWayValues values;
  StatisticsLines lines;
  compute_two_way_statistics(s, values, lines);
  show_beta_warning(values.rs_p_warning);
  return lines;
}

void print_statistics_lines(const StatisticsLines& shown, int height, const StatisticsBoxSlice& slice,
                            bool with_table) {
  ReportPageState& page = report_page_state();
  if (height + page.current_line + (with_table ? 0 : 3) > page.page_length) start_report_page();
  clear_report_line();
  if (!with_table)
    for (const std::string& title : slice.titles) {
      put_text_in_line(1, 62, line62(title));
      end_report_line();
    }
  // The character replacement works on a copy, because the caller still holds the screen form and
  // may print it again.
  StatisticsLines lines = shown;
  replace_marked_characters(lines);
  for (int k = 1; k <= lines.count; ++k) {
    put_text_in_line(1, kStatisticsLineColumns, lines.line(k));
    end_report_line();
  }
  fill_output_line_with_rule(79);
  end_report_line();
}

int two_way_statistics(int top, int left, int height, const StatisticsBoxSlice& slice, bool with_table,
                       bool print_all) {
  const HelpTopicScope help(8);
  open_box(top, left, kStatisticsBoxWidth, height, 1);
  show_computing_box(top + 1, left + 2);
  const StatisticsLines lines = statistics_lines_of(slice);
  put_at(top + 1, left + 2, std::string(kStatisticsLineColumns, ' '));
  // The bound keeps the lines off the bottom frame row, which also carries the prompt.
  for (int k = 1; k <= lines.count && k < height - 1; ++k) put_at(top + k, left + 2, lines.line(k));
  const int bottom = top + height - 1;
  // This is the result for Escape; Enter and print-all mode overwrite it.
  int result = with_table ? 0 : 4;
  if (print_all) {
    print_statistics_lines(lines, height, slice, with_table);
    result = 2;
  } else {
    // The flag never changes; the loop ends only by a break on Escape or Enter.
    for (bool waiting = true; waiting;) {
      set_prompt_colour();
      put_at(bottom, left + 1, std::string(" w - print;") +
                                   (with_table ? " <esc> to table           " : " <cr> next; <esc> to menu "));
      set_normal_colour();
      set_cursor_position(1, screen_rows() + 1);
      std::uint8_t byte = 0;
      read_key(byte);
      // A zero byte announces a two-byte key. Its second byte must be read and dropped here, or a
      // value such as 0x77 would be taken for the letter w on the next round.
      if (byte == 0) {
        read_key(byte);
        continue;
      }
      if (byte == key_code::kEscape) break;
      if (byte == key_code::kEnter && !with_table) {
        result = 3;
        break;
      }
      // Setting bit 0x20 folds the case: W (0x57) becomes w (0x77).
      if ((byte | 0x20) != 'w') continue;
      if (require_printed_output() != 1) continue;
      draw_frame(top, left, kStatisticsBoxWidth, height, 1);
      show_output_status(bottom, left + 2, shared_settings().word(kOutputDestination));
      print_statistics_lines(lines, height, slice, with_table);
      // Redrawing the frame clears the output status from the bottom row before the prompt
      // returns.
      draw_frame(top, left, kStatisticsBoxWidth, height, 1);
    }
  }
  // Every way out of the key loop is a break, so the area saved when the box opened is restored
  // exactly once.
  pop_screen_area();
  return result;
}

}  // namespace qta
