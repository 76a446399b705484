// The diagram viewer, header, case-count box and option box.
#include "modules/diagrams/diagram_viewer.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "modules/diagrams/box_plot.h"
#include "modules/diagrams/diagram_canvas.h"
#include "modules/diagrams/diagram_labels.h"
#include "modules/diagrams/diagram_texts.h"
#include "platform/video_memory.h"
#include "shell/core/key_codes.h"
#include "shell/core/shared_settings.h"
#include "shell/data/case_reader.h"
#include "shell/data/report_file_dialog.h"
#include "shell/data/selection_condition.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {
namespace {

// Shows the finished canvas and turns keys into moves between categories and statistics until the
// user leaves, prints or asks for the table. view_category_diagram keeps the selection in
// viewer_state, so it survives from one call to the next; each pass redraws rows 24 and 25 from it
// and then reads a key. The boxes are drawn over the canvas without saving what lies beneath, so
// closing them shows those regions from the canvas again.
void put_attr_text(int row, int column, std::string_view text, std::uint8_t attribute) {
  set_output_position(row, column);
  set_text_attribute(attribute);
  put_text(static_cast<int>(text.size()), text);
}

}  // namespace

ViewerState& viewer_state() {
  static ViewerState state;
  return state;
}

// Collects the lines first, because the box height follows from their number. Lines for weighting,
// selection and missing data appear just when they apply, and extra lines widen the box by their
// length plus 4 for the frame and margins.
void show_case_count_box(int row, int column, const DiagramJob& job, std::span<const std::string> extra,
                         int right_column) {
  int width = 39;
  const auto count = [](long long n) { return integer_text(n, n < 100000 ? 5 : 7); };
  std::vector<std::string> lines;
  lines.push_back(count(shared_settings().case_count) + " cases in data file");
  if (weight_state().on) lines.push_back(" W E I G H T E D: " + std::string(weight_state().name.trimmed()));
  if (selection_active() || weight_state().on) lines.push_back(count(job.selected_cases) + " selected cases");
  if (job.selected_cases > job.valid_cases) {
    lines.push_back(count(job.selected_cases - job.valid_cases) + " MD cases");
    lines.push_back(count(job.valid_cases) + " valid cases");
  }
  for (const std::string& line : extra) {
    lines.push_back(line);
    width = std::max(width, static_cast<int>(line.size()) + 4);
  }
  // Cuts the box at the right limit; the texts are then cut to width - 4 to stay inside the frame.
  width = std::min(width, std::min(right_column, kCanvasColumns) - column + 1);
  // Drawn, not saved: closing shows the canvas under it again.
  draw_box(row, column, width, static_cast<int>(lines.size()) + 2, 1);
  set_box_colour();
  for (std::size_t i = 0; i < lines.size(); ++i)
    put_text_at(row + 1 + static_cast<int>(i), column + 2, std::min(width - 4, static_cast<int>(lines[i].size())), lines[i]);
  set_normal_colour();
}

namespace {

void draw_bottom_line(const DiagramJob& job, const HistogramLayout& layout, const std::string& key_help) {
  ViewerState& v = viewer_state();
  const std::uint8_t frame = colour_attribute(4);
  const std::uint8_t input = colour_attribute(6);
  const std::uint8_t normal = colour_attribute(1);
  // Puts the plain frame character back over the old marker before the new one is drawn; otherwise
  // each move would leave a marker behind.
  if (v.marker_column > 0) put_attr_text(24, v.marker_column, "\xCD", frame);
  const int marker = v.category >= 1 ? category_marker_column(layout, v.category) : 1;
  if (v.category >= 1) put_attr_text(24, marker, "\xD8", frame);
  v.marker_column = v.category >= 1 ? marker : 0;
  const std::string name = statistic_name(v.statistic);
  // The value ends at the marker and needs 8 columns, so the name and key help go to the other
  // side. A marker at 49 fills columns 42 to 49 of the left field; one at 50 starts at 43, inside
  // the right field that begins at 32.
  if (marker <= 49) {
    put_attr_text(25, 1, std::string(49, '\xDF'), input);
    put_attr_text(25, 50, name, input);
    put_attr_text(25, 60, " " + key_help, normal);
  } else {
    put_attr_text(25, 1, key_help + " ", normal);
    put_attr_text(25, 22, name, input);
    put_attr_text(25, 32, std::string(49, '\xDF'), input);
  }
  // Right-aligns the 8-column value on the marker: a marker at 21 gives columns 14 to 21. Near the
  // left edge the start is held at column 1.
  const int start = v.category == 0 ? 1 : std::max(1, marker - 7);
  put_attr_text(25, start, category_value_text(job, v.category, v.statistic), input);
}

void show_option_box(const DiagramJob& job, const HistogramLayout& layout) {
  show_case_count_box(5, layout.left + 10, job);
  draw_box(11, 37, 38, 5, 1);
  set_box_colour();
  put_text_at(12, 39, 26, "d - Display all statistics");
  put_text_at(13, 39, 29, "p - Print/save analytic graph");
  put_text_at(14, 39, 32, "any other key - remove this menu");
  set_normal_colour();
}

void close_option_box(const HistogramLayout& layout) {
  show_canvas_region(11, 37, 5, 38);
  // Must cover the largest box show_option_box can draw: without extra lines that is five lines
  // plus the frame, 7 rows, and 39 columns.
  show_canvas_region(5, layout.left + 10, 7, 39);
}

}  // namespace

int view_category_diagram(const DiagramJob& job, const HistogramLayout& layout, int statistics, int kind) {
  ViewerState& v = viewer_state();
  const int n = std::max<int>(1, job.categories);
  v.category = std::min(v.category, n);
  // Category 0 stands for the first lower bound, which only statistic 1 can show.
  if (v.statistic != 1 && v.category == 0) v.category = 1;
  if (v.statistic > statistics) v.statistic = 1;
  if (shared_settings().word(kOutputDestination) == 1) diagram_settings().key_help_print_blank = true;
  std::string key_help = "F1-Fx F9 p m d <esc>";
  // Writes the last function key over the x in the help text, so statistics must be a single
  // digit. Index 9 below is the p of the same text; its key still works when blanked.
  key_help[4] = static_cast<char>('0' + statistics);
  if (diagram_settings().key_help_print_blank) key_help[9] = ' ';
  // True when the next pass should open the option box: on entry, and again after m.
  bool armed = true;
  bool redraw = true;
  for (;;) {
    option_key_flags().help_topic = 3;
    if (redraw) {
      show_canvas();
      if (kind >= 2 && kind <= 4) {
        const std::string title = build_diagram_header(2, false);
        put_attr_text(1, std::max(1, 41 - static_cast<int>(title.size()) / 2), title, colour_attribute(6));
      }
      for (int c = 1; c <= kCanvasColumns; ++c)
        if (cell_char(25, c) == ' ') put_attr_text(25, c, "\xDF", colour_attribute(1));
      v.marker_column = 0;
      redraw = false;
    }
    draw_bottom_line(job, layout, key_help);
    // Automatic printing returns before any key is read, but after the diagram has been shown.
    if (auto_print_batch()) return kViewerPrint;
    std::uint8_t byte = 0;
    int scan = 0;
    bool option = armed;
    armed = false;
    if (option) {
      show_option_box(job, layout);
      read_key(byte);
      if (byte == 0) {
        // A zero byte announces an extended key. Its second byte goes into the high half, the form
        // in which the key codes are compared below.
        read_key(byte);
        scan = byte << 8;
        byte = 0;
      }
      // Any key but Esc closes the box and is then acted on below, so p or an arrow works directly
      // from the box.
      if (byte == key_code::kEscape) return kViewerLeave;
      close_option_box(layout);
    } else {
      read_key(byte);
      if (byte == 0) {
        read_key(byte);
        scan = byte << 8;
        byte = 0;
      }
    }
    const char letter = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte | 0x20 : byte);
    if (scan == key_code::kRight) {
      // Wraps from n to 1 and leaves 0 for 1: with n = 5, 5 % 5 + 1 and 0 % 5 + 1 both give 1.
      v.category = v.category % n + 1;
    } else if (scan == key_code::kLeft) {
      // With statistic 1, Left stops at 0 before wrapping to n; with the others it goes from 1
      // straight to n.
      v.category -= 1;
      if (v.category == 0 && v.statistic != 1) v.category = n;
      if (v.category < 0) v.category = n;
    } else if (scan >= key_code::kF1 && scan < key_code::kF1 + (statistics << 8)) {
      // Function keys lie one step apart in the high byte, so F3 gives 2 + 1 = 3.
      v.statistic = ((scan - key_code::kF1) >> 8) + 1;
      if (v.category == 0 && v.statistic != 1) v.category = 1;
    } else if (byte == key_code::kEscape) {
      return kViewerLeave;
    } else if (letter == 'p') {
      if (require_printed_output() == 1) return kViewerPrint;
      // Without an output to print to, the viewer goes on and draws the canvas afresh.
      redraw = true;
    } else if (letter == 'd') {
      return kViewerTable;
    } else if (letter == 'm') {
      armed = true;
    }
  }
}

}  // namespace qta
