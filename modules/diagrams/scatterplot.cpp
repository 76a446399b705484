// The scatterplot.
#include "modules/diagrams/scatterplot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "modules/diagrams/break_checks.h"
#include "modules/diagrams/diagram_canvas.h"
#include "modules/diagrams/diagram_data_set.h"
#include "modules/diagrams/diagram_job.h"
#include "modules/diagrams/diagram_texts.h"
#include "modules/diagrams/diagram_viewer.h"
#include "platform/io_error.h"
#include "shell/core/key_codes.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/data/report_file_dialog.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {
namespace {

constexpr double kInsideFactor = 1.00001;
constexpr int kPollEvery = 4096;
constexpr int kProgressRow = 5;
constexpr int kProgressColumn = 54;

// Place and size of the frame, border included, so the plot area is two smaller each way: 23 by 63
// cells for kScreen, 37 by 63 for kPaper. Rows count upward inside but downward on the canvas; on
// kScreen r = 1 is canvas row 24 and r = 23 is row 2.
struct Geometry {
  int top = 1, left = 9, width = 65, height = 25;
  int rows() const { return height - 2; }
  int columns() const { return width - 2; }
  // Canvas cell of inner cell (r counted from the bottom, c from the left).
  int canvas_row(int r) const { return top + height - 1 - r; }
  int canvas_column(int c) const { return left + c; }
};

constexpr Geometry kScreen{1, 9, 65, 25};
constexpr Geometry kPaper{1, 9, 65, 39};

struct ScatterOptions {
  bool symbols = true;
  bool regression = true;
  bool grid = true;
};

// One static object, so the switches keep their state from one visit to the next and apply to the
// screen and the printed picture alike.
ScatterOptions& options() {
  static ScatterOptions o;
  return o;
}

// Summed weights of the cells, by columns of `rows` cells.
struct ScatterGrid {
  int rows = 0, columns = 0;
  double sx = 0, sy = 0;
  std::vector<float> cells;
  FrequencyClasses classes;
  // Both indices count from 1; with 23 rows, r = 2 and c = 3 is element 47. vector::at only
  // catches an index outside the whole vector; an r that is too large would land in the next
  // column.
  float& at(int r, int c) { return cells.at(static_cast<std::size_t>((c - 1) * rows + (r - 1))); }
};

// Character j - 1 belongs to frequency class j. Picture and legend both take their symbols from
// here and so agree, and the screen picture follows the printer's character switch too.
std::string_view symbol_set() {
  switch (report_page_state().printer_char_switch) {
    case 0: return "\xFE\xB0\xB1\xB2\xDB\xDB";
    case 1: return "o0ODXM";
    default: return "\xF8o0O\xED\xDB";
  }
}

// The cells whose characters the points view keeps.
bool line_or_blank(char c) {
  switch (c) {
    case ' ': case '+': case '-': case '.': case '|': case '\xB3': case '\xC4': case '\xC5': return true;
    default: return false;
  }
}

// Fetches case k; every tenth case shows its number beside the computing notice.
void fetch_case_with_progress(std::int32_t k, float& x, float& w) {
  fetch_case_value_and_weight(diagram_set_state().x_slot, k, x, w);
  if (k % 10 != 0) return;
  const std::string number = integer_text(k, 9);
  set_input_field_colour();
  put_text_at(kProgressRow, kProgressColumn, static_cast<int>(number.size()), number);
  set_normal_colour();
}

// 1 when broken off.
int fill_grid(ScatterGrid& g, const Geometry& geo) {
  const DiagramJob& job = diagram_job();
  const DiagramSetState& st = diagram_set_state();
  g.rows = geo.rows();
  g.columns = geo.columns();
  g.sy = (static_cast<double>(job.maximum[1]) - job.minimum[1]) * kInsideFactor / g.rows;
  g.sx = (static_cast<double>(job.maximum[0]) - job.minimum[0]) * kInsideFactor / g.columns;
  g.cells.assign(static_cast<std::size_t>(g.rows * g.columns), 0.0f);
  for (std::int32_t k = 1; k <= job.records; ++k) {
    // Returning here leaves the classes unset and the cells half summed, so a caller must not draw
    // the grid after a 1.
    if (k % kPollEvery == 0 && poll_user_break_batch()) return 1;
    float x = 0, w = 1;
    fetch_case_with_progress(k, x, w);
    // Y is read from the shared record at a slot counted from 1, which is why the fetch for the
    // same k has to come first. With a single variable y is 0 for each case.
    const float y = st.two_vars ? diagram_store().record[static_cast<std::size_t>(st.y_slot - 1)] : 0.0f;
    // The quotient is truncated to a cell number from 0 and raised by 1. The clamp moves values
    // outside the job's minimum and maximum into the edge cells, so that at() gets an r and c
    // within the grid.
    const int r = std::clamp(static_cast<int>((y - job.minimum[1]) / g.sy) + 1, 1, g.rows);
    const int c = std::clamp(static_cast<int>((x - job.minimum[0]) / g.sx) + 1, 1, g.columns);
    g.at(r, c) += w;
  }
  // Empty cells are left out because the class limits are taken from positions in the sorted list,
  // which zeros would shift.
  std::vector<float> f;
  for (int c = 1; c <= g.columns; ++c)
    for (int r = 1; r <= g.rows; ++r)
      if (g.at(r, c) > 0) f.push_back(g.at(r, c));
  g.classes = frequency_classes(std::move(f));
  return 0;
}

// Leaves attr behind as the canvas's current attribute, so a caller that writes text afterwards
// has to set its own again.
void put_cell(int row, int column, char c, std::uint8_t attr) {
  DiagramCanvas& canvas = diagram_canvas();
  canvas.current_attr = attr;
  put_canvas_text(row, column, 1, std::string(1, c));
}

std::string scale_text(double v, int decimals) {
  // Whole numbers below 1e9 in size are written without decimals, 12.0 as "12". Other values lose
  // their leading blanks below, so that callers can place the text by its size().
  if (v == std::floor(v) && std::fabs(v) < 1e9) return std::to_string(static_cast<long long>(v));
  std::string s = real_text(v, 8, decimals);
  s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
  return s;
}

void draw_regression_line(ScatterGrid& g, const Geometry& geo, bool screen) {
  const DiagramJob& job = diagram_job();
  const double b0 = job.intercept, b1 = job.slope;
  const std::uint8_t line = colour_settings().colour(8);
  // Skips rows outside the plot area, where the line leaves the picture, and overwrites only
  // blanks and line characters, so that the symbols of occupied cells stay visible.
  const auto mark = [&](int r, int c) {
    if (r < 1 || r > g.rows) return;
    const int row = geo.canvas_row(r), col = geo.canvas_column(c);
    const char now = canvas_char(row, col);
    if (now == ' ' || now == '\xC4' || now == '\xB3' || now == '\xC5' || now == '-' || now == '|' || now == '+')
      put_cell(row, col, '.', screen ? line : colour_settings().colour(1));
  };
  // Over the whole width the line climbs less than one row, so the stepping further down would
  // find hardly a change of row to mark. It is drawn as a full row of dots at its height in the
  // middle of the box.
  if (std::fabs(geo.width * g.sx * b1) < g.sy) {
    const int r = static_cast<int>(((geo.width / 2.0 * g.sx + job.minimum[0]) * b1 + b0 - job.minimum[1]) / g.sy + 1.0);
    for (int c = 1; c <= g.columns; ++c) mark(r, c);
    return;
  }
  int previous = 0;
  for (int c = 1; c <= g.columns; ++c) {
    const double x = (c - 1) * g.sx + job.minimum[0];
    const int r = static_cast<int>((b1 * x + b0 - job.minimum[1]) / g.sy + 1.0);
    // A dot is set only where the row differs from that of the column before; column 1 has none
    // before it and gets no dot. With sx = sy = 1 and a slope of 0.25 that is every fourth column.
    // A steep line gets at most one dot per column and so skips rows.
    if (c > 1 && r != previous) mark(r, c);
    previous = r;
  }
}

// Draws the middle cross, at row 13 and column 41 for kScreen; whether it is wanted is tested by
// the caller. Only blanks are filled, so it must run after the symbols and the regression line.
void toggle_grid_lines(const Geometry& geo, bool screen) {
  const int mid_row = geo.top + geo.height / 2;
  const int mid_column = geo.left + geo.width / 2;
  const std::uint8_t line = screen ? colour_settings().colour(8) : colour_settings().colour(1);
  const char h = screen ? '\xC4' : report_page_state().printer_char_switch == 2 ? report_line_char(11) : '-';
  const char v = screen ? '\xB3' : report_page_state().printer_char_switch == 2 ? report_line_char(10) : '|';
  const char x = screen ? '\xC5' : report_page_state().printer_char_switch == 2 ? report_line_char(9) : '+';
  for (int c = geo.left + 1; c < geo.left + geo.width - 1; ++c)
    if (canvas_char(mid_row, c) == ' ') put_cell(mid_row, c, h, line);
  for (int r = geo.top + 1; r < geo.top + geo.height - 1; ++r) {
    // The horizontal line is already there, so finding h in the middle row means the crossing,
    // which gets the cross character. If a symbol or dot holds that cell, it stays.
    const char now = canvas_char(r, mid_column);
    if (now == ' ') put_cell(r, mid_column, v, line);
    else if (now == h && r == mid_row) put_cell(r, mid_column, x, line);
  }
}

// The picture from the grid on the face the canvas mode chooses.
void draw_scattergram(ScatterGrid& g, const Geometry& geo) {
  // The caller sets screen_mode first, and g must have been filled with the same geo. Later steps
  // look at the characters already on the canvas, so the order of cells, regression line and grid
  // lines matters.
  DiagramCanvas& canvas = diagram_canvas();
  const bool screen = canvas.screen_mode != 0;
  const DiagramJob& job = diagram_job();
  const std::uint8_t plot = colour_settings().colour(7);
  const std::uint8_t normal = colour_settings().colour(1);
  clear_canvas();
  canvas.current_attr = screen ? plot : normal;
  draw_canvas_box(geo.top, geo.left, geo.width, geo.height, 2);
  const std::string_view symbols = symbol_set();
  for (int c = 1; c <= g.columns; ++c)
    for (int r = 1; r <= g.rows; ++r) {
      // Cells hold sums of weights, so they are rounded to a count first; a sum below 0.5 is drawn
      // as blank.
      const long n = std::lround(g.at(r, c));
      char ch = ' ';
      if (n > 0) {
        // Finds the first class whose upper limit is not below n; the last class takes whatever is
        // left. With limits 1, 3, 5, 9 a cell of 4 cases passes 1 and 3 and gets the third symbol.
        int j = 1;
        while (j < g.classes.n && n > g.classes.t[static_cast<std::size_t>(j - 1)]) ++j;
        ch = symbols[static_cast<std::size_t>(j - 1)];
      }
      put_cell(geo.canvas_row(r), geo.canvas_column(c), ch, screen ? plot : normal);
    }
  const ScatterOptions& o = options();
  if (o.regression) draw_regression_line(g, geo, screen);
  if (o.grid) toggle_grid_lines(geo, screen);
  canvas.current_attr = normal;
  // Five scale marks spread evenly over the height: inner rows 2, 7, 12, 17, 22 of 23 on the
  // screen, and 1, 10, 19, 28, 37 of 37 on paper, where the step is 37 / 4 = 9.
  const int first = screen ? 2 : 1;
  const int step = screen ? 5 : (geo.height - 2) / 4;
  const int bottom = geo.top + geo.height - 1;
  const int right = geo.left + geo.width - 1;
  for (int i = 0; i < 5; ++i) {
    const int k = first + i * step;
    const int row = geo.canvas_row(k);
    // The label is the value at the centre of row k, hence the half cell. It is held to 8
    // characters because the frame starts in column 9.
    const std::string label = scale_text((k - 0.5) * g.sy + job.minimum[1], 3);
    put_canvas_text(row, 1, std::min(8, static_cast<int>(label.size())), label);
    put_cell(row, geo.left, screen ? '\xC7' : report_line_char(2), screen ? plot : normal);
    put_cell(row, right, screen ? '\xB6' : report_line_char(5), screen ? plot : normal);
  }
  const int middle = geo.left + geo.width / 2;
  if (!screen) {
    put_cell(geo.top, middle, report_line_char(7), normal);
    for (int c : {middle, geo.left + 1, right - 1}) put_cell(bottom, c, report_line_char(8), normal);
  }
  // The X scale and name: on the screen over the bottom frame line, on paper on the row below it.
  const int x_row = screen ? bottom : bottom + 1;
  // Set again because put_cell has changed the current attribute while marking the frame.
  canvas.current_attr = normal;
  const std::string lo = scale_text(job.minimum[0] + 0.5 * g.sx, 3);
  const std::string mid = scale_text((static_cast<double>(job.minimum[0]) + job.maximum[0]) / 2.0, 3);
  const std::string hi = scale_text(job.maximum[0] - 0.5 * g.sx, 3);
  const std::string x_name(job.first_name.trimmed());
  // The name right of the box, moved left as far as a long name needs to
  // stay on the face, and on paper within the report line; the largest
  // value then moves left too, one blank before the name.
  const int last_column = screen ? kCanvasColumns : std::clamp<int>(report_page_state().line_width, 1, kCanvasColumns);
  // With right = 73 and last_column = 80, a name of 8 characters moves from column 75 to 73. On
  // paper the largest value then ends in column 71 and not 72.
  const int name_column = std::min(right + 2, last_column + 1 - static_cast<int>(x_name.size()));
  const int hi_end = screen ? right - 1 : std::min(right - 1, name_column - 2);
  put_canvas_text(x_row, geo.left + 1, static_cast<int>(lo.size()), lo);
  put_canvas_text(x_row, middle - static_cast<int>(mid.size()) / 2, static_cast<int>(mid.size()), mid);
  put_canvas_text(x_row, hi_end + 1 - static_cast<int>(hi.size()), static_cast<int>(hi.size()), hi);
  put_canvas_text(x_row, name_column, static_cast<int>(x_name.size()), x_name);
  if (screen) {
    const std::string y_name(job.second_name.trimmed());
    put_canvas_text(geo.top, geo.left + 2, static_cast<int>(y_name.size()), y_name);
    put_canvas_text(geo.top, 30, 12, "SCATTERGRAM;");
    put_canvas_text(geo.top, 50, 16, "<esc>Mfrlp F9hlp");
  }
}

// With the symbols off: every occupied cell of the plot area as one point character.
void show_plot_points(const Geometry& geo, bool screen) {
  // Works from the finished picture and not from the grid, so it runs after draw_scattergram. The
  // screen argument must agree with canvas.screen_mode, as it does in both callers.
  DiagramCanvas& canvas = diagram_canvas();
  const char point = screen ? '\xFE' : 'o';
  for (int r = geo.top + 1; r < geo.top + geo.height - 1; ++r)
    for (int c = geo.left + 1; c < geo.left + geo.width - 1; ++c)
      if (!line_or_blank(canvas_char(r, c))) {
        if (screen) canvas.screen_char(r, c) = point;
        else canvas.print_cell(r, c) = point;
      }
}

// The legend's classes, one text each: the symbol, "=" and the case counts.
std::vector<std::string> class_texts(const ScatterGrid& g) {
  const std::string_view symbols = symbol_set();
  std::vector<std::string> texts;
  for (int j = 1; j <= g.classes.n; ++j) {
    std::string t(1, symbols[static_cast<std::size_t>(j - 1)]);
    if (j == 1) {
      texts.push_back(t + "= one case");
      continue;
    }
    // A class starts one above the limit of the class before. Limits 1, 3, 4 give "one case", "2-3
    // cases" and "4 cases", the last without a range because both ends are equal.
    const std::int32_t from = g.classes.t[static_cast<std::size_t>(j - 2)] + 1;
    const std::int32_t to = g.classes.t[static_cast<std::size_t>(j - 1)];
    t += "=" + std::to_string(from);
    if (to != from) t += "-" + std::to_string(to);
    texts.push_back(t + " cases");
  }
  return texts;
}

std::string equation_text() {
  const DiagramJob& job = diagram_job();
  std::string b1 = real_text(job.slope, 8, 3);
  b1.erase(0, std::min(b1.size(), b1.find_first_not_of(' ')));
  // A negative slope brings its own minus sign; the plus is added so that a sign always stands
  // between the two terms.
  if (job.slope >= 0) b1.insert(0, "+");
  std::string b0 = real_text(job.intercept, 8, 3);
  b0.erase(0, std::min(b0.size(), b0.find_first_not_of(' ')));
  return std::string(job.second_name.trimmed()) + " = " + b0 + " " + b1 + " * " + std::string(job.first_name.trimmed());
}

// The classes side by side, two blanks apart, on as many lines of at most
// `width` characters as they need (a class is never split), then the equation.
std::vector<std::string> legend_lines(const ScatterGrid& g, int width) {
  // Starts with one empty line for the first class to fill. The equation added at the end always
  // has its own line and is not fitted to the width.
  std::vector<std::string> lines(1);
  for (const std::string& t : class_texts(g)) {
    std::string& line = lines.back();
    if (line.empty()) line = t;
    else if (static_cast<int>(line.size() + 2 + t.size()) <= width) line += "  " + t;
    else lines.push_back(t);
  }
  lines.push_back(equation_text());
  return lines;
}

void show_option_state(int row, bool on) {
  put_text_at(row, 55, 3, on ? "on " : "off");
}

void show_option_menu(const ScatterGrid& g) {
  // The box grows with the legend as far as the picture's right frame.
  constexpr int kBoxColumn = 19;
  constexpr int kRightColumn = kScreen.left + kScreen.width - 1;
  // The right frame is column 73, so the box can be 73 - 19 + 1 = 55 columns wide, and 4 of them
  // are kept off the text: the legend wraps at 51.
  const std::vector<std::string> extra = legend_lines(g, kRightColumn - kBoxColumn + 1 - 4);
  show_case_count_box(5, kBoxColumn, diagram_job(), extra, kRightColumn);
  // The next key redraws the whole picture, so nothing is saved under it.
  draw_box(15, 30, 38, 7, 1);
  set_box_colour();
  static constexpr std::string_view kItems[] = {"f - Frequency symbols:", "r - Regression line:", "l - grid Lines:",
                                                "p - Print/save analytic graph", "any other key - remove this menu"};
  for (int i = 0; i < 5; ++i)
    put_text_at(16 + i, 32, static_cast<int>(kItems[i].size()), kItems[i]);
  const ScatterOptions& o = options();
  show_option_state(16, o.symbols);
  show_option_state(17, o.regression);
  show_option_state(18, o.grid);
  set_normal_colour();
}

void show_screen(ScatterGrid& g) {
  DiagramCanvas& canvas = diagram_canvas();
  // Has to be set before drawing, since draw_scattergram picks its characters, colours and scale
  // rows by it.
  canvas.screen_mode = 1;
  draw_scattergram(g, kScreen);
  if (!options().symbols) show_plot_points(kScreen, true);
  show_canvas();
}

// Fills a grid of its own by reading the cases again, because the paper has 37 rows against 23 and
// its cells and classes differ. A break during that pass returns before anything is printed and
// before screen_mode is changed.
void print_scatterplot() {
  DiagramCanvas& canvas = diagram_canvas();
  ScatterGrid paper;
  show_computing_box(20, 20);
  if (fill_grid(paper, kPaper) != 0) return;
  canvas.screen_mode = 0;
  draw_scattergram(paper, kPaper);
  if (!options().symbols) show_plot_points(kPaper, false);
  show_output_status(20, 20, shared_settings().word(kOutputDestination));
  start_report_page();
  clear_report_line();
  const std::string y_name(diagram_job().second_name.trimmed());
  put_text_in_line(1, static_cast<int>(y_name.size()), y_name);
  put_text_in_line(30, 12, "SCATTERGRAM;");
  end_report_line();
  print_canvas(kPrintCanvasRows, kCanvasColumns);
  // The class legend explains the symbols, so with the symbols off only the equation is printed.
  if (options().symbols) {
    for (const std::string& line : legend_lines(paper, report_page_state().line_width)) {
      clear_report_line();
      put_text_in_line(1, static_cast<int>(line.size()), line);
      end_report_line();
    }
  } else {
    const std::string equation = equation_text();
    clear_report_line();
    put_text_in_line(1, static_cast<int>(equation.size()), equation);
    end_report_line();
  }
  // Back to the screen face, which the display loop goes on using.
  canvas.screen_mode = 1;
}

}  // namespace

// Sorts ascending in place. The gap halves down to 1 and then becomes 0, which ends the loop; with
// fewer than two values it starts at 0 and nothing happens. Testing j >= gap first keeps the
// unsigned j - gap from wrapping round.
void shell_sort_reals(std::span<float> values) {
  const std::size_t n = values.size();
  for (std::size_t gap = n / 2; gap >= 1; gap /= 2)
    for (std::size_t i = gap; i < n; ++i)
      for (std::size_t j = i; j >= gap && values[j - gap] > values[j]; j -= gap) std::swap(values[j - gap], values[j]);
}

// Returns up to four rising upper limits for the cell counts. Class 1 is the single case; the
// others split the cells above 1 into thirds by their position in the sorted list. The list is
// taken by value because it is sorted here.
FrequencyClasses frequency_classes(std::vector<float> f) {
  FrequencyClasses out;
  if (f.empty()) return out;
  // Halving gaps are slow on large lists; the result is the same ascending order.
  if (f.size() <= 4096) shell_sort_reals(f);
  else std::sort(f.begin(), f.end());
  const std::size_t k = f.size();
  const auto F = [&f](std::size_t i) { return f[i - 1]; };  // 1-based
  const std::int32_t M = static_cast<std::int32_t>(std::lround(F(k)));
  // Stays at k when no cell is above 1; r is then 0 and the limits after the first all start from
  // the largest value.
  std::size_t i0 = k;
  for (std::size_t i = 1; i <= k; ++i)
    if (F(i) > 1.0f) {
      i0 = i;
      break;
    }
  const std::size_t r = k - i0;
  out.t[0] = 1;
  // The counts 1, 1, 2, 3, 5, 9 give i0 = 3 and r = 3, so the limits are 1, 3, 5, 9. For j = 3 the
  // index is always k, the largest count.
  for (std::size_t j = 1; j <= 3; ++j) out.t[j] = static_cast<std::int32_t>(std::lround(F(i0 + j * r / 3)));
  out.n = 4;
  for (int m = 2; m <= 4; ++m) {
    auto& t = out.t[static_cast<std::size_t>(m - 1)];
    const auto before = out.t[static_cast<std::size_t>(m - 2)];
    // Equal limits would make an empty class, so a limit is pushed one above its predecessor, and
    // the classes end once that passes the largest count. For 1, 1, 2, 2 the limits start as 1, 2,
    // 2, 2; the third becomes 3, which is above 2, so two classes remain.
    if (t <= before) t = before + 1;
    if (t > M) {
      out.n = m - 1;
      for (int z = m; z <= 5; ++z) out.t[static_cast<std::size_t>(z - 1)] = 0;
      break;
    }
  }
  return out;
}

// Returns 1 when the pass over the cases was broken off or the sort-failed mark is set, and 2
// after Esc or a batch print. Each turn of the loop redraws the picture, which also removes the
// option menu after the next key.
int show_scatterplot() {
  ScatterGrid grid;
  const int broken = fill_grid(grid, kScreen);
  if (broken != 0) return broken;
  if (io_error_word() == kSortFailedMark) return 1;
  bool menu = true;
  for (;;) {
    option_key_flags().help_topic = 6;
    show_screen(grid);
    // In a batch run the picture is printed once and the function returns without waiting for a
    // key.
    if (auto_print_batch()) {
      print_scatterplot();
      return 2;
    }
    if (menu) show_option_menu(grid);
    menu = false;
    std::uint8_t byte = 0;
    read_key(byte);
    // A zero byte announces a special key whose code follows. That second byte is read and
    // dropped, as it could otherwise pass for one of the letters below.
    if (byte == 0) {
      read_key(byte);
      continue;
    }
    // Setting bit 0x20 turns a capital into its small letter, 'F' (0x46) into 'f' (0x66). The
    // range test keeps other bytes as they are.
    const char c = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte | 0x20 : byte);
    ScatterOptions& o = options();
    if (byte == key_code::kEscape) return 2;
    if (c == 'f') o.symbols = !o.symbols;
    else if (c == 'r') o.regression = !o.regression;
    else if (c == 'l') o.grid = !o.grid;
    else if (c == 'm') menu = true;
    else if (c == 'p' && require_printed_output() == 1) print_scatterplot();
  }
}

}  // namespace qta
