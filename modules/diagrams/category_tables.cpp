// The table of all statistics in the framed scrollsheet, the category
// descriptions, and the values printed under a printed picture.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "modules/diagrams/box_plot.h"
#include "modules/diagrams/diagram_canvas.h"
#include "modules/diagrams/diagram_labels.h"
#include "modules/diagrams/diagram_texts.h"
#include "modules/diagrams/diagram_viewer.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/output/framed_scrollsheet.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/input_context.h"

namespace qta {
namespace {

// Presents finished category statistics in two ways. The table path copies job.stat into a matrix,
// joins labels, headings and title into fixed-width text, and hands it all to
// view_framed_scrollsheet. The printing path uses the shared print canvas as a scratch page:
// values are placed under their category markers, sent to the report, and followed by the boundary
// pairs when the categories are numbered. It replaces whatever picture the print face held, so
// that picture must have been printed before.
constexpr int kLabelLength = 19;
constexpr int kPrintRowsPerValue = 5;

std::string fit(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

}  // namespace

void show_category_table(const DiagramJob& job, int kind) {
  const int n = job.categories;
  const bool box = kind >= 2 && kind <= 4;
  const bool numbered = !box && diagram_settings().scale == kScaleInteger && job.categorization == kSpecificBounds;
  const int columns = box ? 7 : 4;
  std::vector<std::byte> matrix(static_cast<std::size_t>(n * columns) * 4);
  for (int c = 1; c <= columns; ++c)
    for (int k = 1; k <= n; ++k) {
      float v = job.stat(k, c);
      // The box columns from the third on describe the values of a category, which an empty one
      // does not have; N and % are kept as they are.
      if (box && c >= 3 && !(job.count(k) > 0.0f)) v = special_value4(-1);
      // Columns follow one another, each with n values: with n = 5, category 3 of column 2 is
      // element 7, at byte 28.
      std::memcpy(matrix.data() + (static_cast<std::size_t>((c - 1) * n + (k - 1))) * 4, &v, 4);
    }
  std::string labels;
  for (int k = 1; k <= n; ++k)
    labels += diagram_settings().labels_used
                  ? fit(std::string(diagram_settings().labels[static_cast<std::size_t>(k - 1)].view()), kLabelLength)
                  : put_boundary_pair(job, k, numbered);
  std::string heads;
  std::string title;
  if (box) {
    static constexpr std::string_view kTop[3][5] = {
        {"  Mean  ", "  Mean  ", "        ", "  Mean  ", "  Mean  "},
        {" lower  ", "  lower ", "        ", "  upper ", " upper  "},
        {"        ", "        ", "        ", "        ", "        "}};
    static constexpr std::string_view kBottom[3][5] = {
        {"-Std.Dev", "-Std.Err", "  Mean  ", "+Std.Err", "+Std.Dev"},
        {"adj.val.", " midmean", " midmean", " midmean", "adj.val."},
        {" \"-95%\" ", " Q1(X)  ", " Me(X)  ", " Q2(X)  ", " \"+95%\" "}};
    const int mode = std::clamp<int>(job.box_mode, 1, 3) - 1;
    // Two heading lines are laid end to end in cells of 8 characters, so the second must begin
    // after exactly one cell per column: at offset 56 for the 7 box columns, at 32 for the 4
    // histogram columns.
    heads = "    N   " "    %   ";
    for (const auto& h : kTop[mode]) heads += h;
    heads += "of CASEs" "of CASEs";
    for (const auto& h : kBottom[mode]) heads += h;
    // The title is three lines of 62 characters; fit cuts or pads each one, since a line of
    // another length would shift those behind it.
    title = fit(std::string(box_mode_label(job.box_mode)) + " " + build_diagram_header(2, true), 62) +
            fit(build_diagram_header(3, false), 62) + fit("", 62);
  } else {
    heads = "    N   " "    %   " " Cumm.N " " Cumm.% " "of CASEs" "of CASEs" "of CASEs" "of CASEs";
    title = fit("Histogram: " + std::string(job.first_name.trimmed()), 62) + fit(build_diagram_header(3, false), 62) +
            fit(numbered ? "(Categorized variable values)" : "", 62);
  }
  static std::vector<std::int8_t> formats;
  if (box) formats = {-8, 2, 0, 0, 0, 0, 0};
  else formats = {-8, 2, -8, 2};
  std::vector<char> texts(static_cast<std::size_t>(n * columns * 8), ' ');
  FramedSheetParams p;
  p.matrix = matrix;
  p.cell_texts = texts;
  p.column_formats = formats;
  p.column_headings = heads;
  p.row_labels = labels;
  p.title = title;
  p.ld = static_cast<std::int16_t>(n);
  p.matrix_columns = static_cast<std::int16_t>(columns);
  p.rows = static_cast<std::int16_t>(n);
  p.columns = static_cast<std::int16_t>(columns);
  p.visible_rows = 15;
  p.visible_columns = 5;
  p.label_width = 21;
  p.column_width = 10;
  p.title_width = static_cast<std::int16_t>(find_last_used_column(title));
  p.note_line_mode = 0;
  const std::int16_t destination = shared_settings().word(kOutputDestination);
  p.output_destination = &destination;
  p.label_length = kLabelLength;
  p.heading_length = 8;
  p.flags = framed_flag::kColumnFormats | framed_flag::kNoGraphKey;
  if (auto_print_batch()) p.flags = static_cast<std::int16_t>(p.flags | framed_flag::kPrintAllAtOnce);
  option_key_flags().help_topic = 4;
  view_framed_scrollsheet(p);
}

void print_category_values(const DiagramJob& job, const HistogramLayout& layout) {
  DiagramCanvas& canvas = diagram_canvas();
  // The mode is still print at return, and clear_canvas blanks the print face alone. A caller that
  // goes on drawing for the screen has to set screen_mode again.
  canvas.screen_mode = 0;
  clear_canvas();
  int name_row = 1;
  int lowest = 0;
  for (int j = 1; j <= 3; ++j) {
    put_canvas_text(name_row, 1, 10, statistic_name(j));
    lowest = std::max(lowest, name_row);
    for (int k = 1; k <= job.categories; ++k) {
      std::string text = category_value_text(job, k, j);
      // A label's eighth character gives way to the first reservation mark.
      const bool label = j == 1 && diagram_settings().labels_used;
      if (label) text.resize(7);
      // Value, then two reservation marks, then one blank.
      text += "__ ";
      const int end_column = category_marker_column(layout, k);
      const int first = end_column - (label ? 6 : 7);
      // A value moves down until a row has room for it, five rows at most; if none has, it is not
      // printed.
      for (int r = name_row + 1; r <= name_row + kPrintRowsPerValue && r <= kPrintCanvasRows; ++r) {
        bool free = true;
        for (std::size_t i = 0; i < text.size(); ++i) {
          const int c = first + static_cast<int>(i);
          // The trailing blank is tested here but not written below, which keeps one more cell
          // open towards a text already standing to the right. For an 8-character value and end
          // column 20 the value takes 13 to 20, the marks 21 and 22, and 23 is only tested.
          if (c >= 1 && c <= kCanvasColumns && canvas.print_cell(r, c) != ' ') free = false;
        }
        if (!free) continue;
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
          const int c = first + static_cast<int>(i);
          if (c >= 1 && c <= kCanvasColumns) canvas.print_cell(r, c) = text[i];
        }
        lowest = std::max(lowest, r);
        break;
      }
    }
    name_row = lowest + 1;
  }
  // The marks kept neighbours apart during placement and must be gone before the rows are printed.
  for (int r = 1; r <= lowest; ++r)
    for (int c = 1; c <= kCanvasColumns; ++c)
      if (canvas.print_cell(r, c) == '_') canvas.print_cell(r, c) = ' ';
  print_canvas(lowest, kCanvasColumns);
  if (diagram_settings().scale != kScaleInteger || job.categorization != kSpecificBounds) return;
  ReportPageState& page = report_page_state();
  // Each pair gets a slot of 25 columns: a line width of 80 gives g = 3, with pairs starting at
  // columns 1, 26 and 51.
  const int g = std::max(1, page.line_width / 25);
  if (page.current_line + job.categories / g > 60) start_report_page();
  else skip_report_lines(1);
  clear_report_line();
  put_text_in_line(1, 15, "CATEGORIZATION:");
  end_report_line();
  skip_report_lines(1);
  for (int k = 1; k <= job.categories; k += g) {
    clear_report_line();
    for (int i = 0; i < g && k + i <= job.categories; ++i)
      put_text_in_line(25 * i + 1, kLabelLength, put_boundary_pair(job, k + i, true));
    end_report_line();
  }
}

}  // namespace qta
