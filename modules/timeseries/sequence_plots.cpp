// Sequence plots: one report line per case between the axes in blocks of
// whole pages, the same range in the scrollsheet, and the series graph.
// Places are 1-based series places; the case of a place comes from the
// loader's place-to-case record.
#include "modules/timeseries/sequence_plots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "modules/timeseries/series_input.h"
#include "modules/timeseries/series_sheet.h"
#include "modules/timeseries/series_store.h"
#include "modules/timeseries/transformation_math.h"
#include "platform/dos_files.h"
#include "platform/dos_keyboard.h"
#include "platform/io_error.h"
#include "platform/video_memory.h"
#include "shell/core/key_codes.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/data_file_format.h"
#include "shell/data/value_entry.h"
#include "shell/graphs/graph_axis_ranges.h"
#include "shell/graphs/graph_preparation.h"
#include "shell/output/plot_lines.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {

// The unit whose handle read_case_name_at looks up to read names straight from the open data file.
constexpr int kInputUnit = 3;
// The limit for one series in the scrollsheet; the dialog halves it to 360 when two are shown, so
// the sheet holds at most 720 values either way.
constexpr int kMostDisplayCases = 720;
constexpr int kMostPrintedWithoutAsking = 120;
constexpr int kMostCaseLabels = 36;

// Eight columns with three decimals; a value too wide for them gives up
// decimals, then takes the exponent form, rounded and never cut.
void put_value(float v, int column) {
  // Room for the longest float: a sign, 39 digits, the point and three decimals make 44
  // characters, so snprintf returns the true length and the width test can be trusted.
  char text[64];
  bool fits = false;
  // Stops at the first form of at most 8 characters: 123456.789 needs 10 with three decimals and 9
  // with two, and goes out as 123456.8 with one.
  for (int decimals = 3; decimals >= 0 && !fits; --decimals)
    fits = std::snprintf(text, sizeof text, "%8.*f", decimals, static_cast<double>(v)) <= 8;
  // Reached only when even the whole number is too wide: 123456789 becomes 1.23e+08, and its
  // negative, one character longer, becomes -1.2e+08.
  for (int digits = 2; digits >= 0 && !fits; --digits)
    fits = std::snprintf(text, sizeof text, "%8.*e", digits, static_cast<double>(v)) <= 8;
  put_text_in_line(column, 8, text);
}

// Writes just as many columns as the text has, so a caller that replaces a longer text has to add
// blanks to wipe its tail.
void put(int row, int column, std::string_view text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

// One plotted series: its values, places and print scale.
struct PlotSeries {
  // A view into the series store, not a copy: it holds only while the store keeps its values where
  // they are.
  std::span<const float> values;
  int first = 0;
  int last = 0;
  FixedText<8> name;
  // The value of the first column between the axes and the width of one column. They keep these
  // defaults until print_sequence_plot sets them from the data; the scrollsheet display does not
  // use them.
  float low = 0;
  float step = 1;
  char symbol = '*';
  bool inside(int place) const { return place >= first && place <= last; }
  // Place 1 is element 0. There is no range check here, so callers ask inside() first.
  float at(int place) const { return values[static_cast<std::size_t>(place - 1)]; }
};

// Any letter other than 'Y' gives X, so the caller must have dealt with "no second series" (0)
// before.
PlotSeries plot_series(char letter) {
  const SeriesDescriptor& d = series_descriptor();
  SeriesStore& s = series_store();
  if (letter == 'Y') return {s.y(), d.y_first, d.y_last, d.y_name};
  return {s.x(), d.x_first, d.x_last, d.x_name};
}

// Capped at 20, the longest name read_case_name_at returns; 0 without names lets the layout fall
// back to its narrowest label column.
int case_label_width() { return data_file_has_case_names() ? std::min<int>(data_description().case_name_length, 20) : 0; }

// The case number or the case name of a place, width characters.
std::string place_text(int place, int width) {
  // Places of result series have no case (record 0): they print their number.
  const bool from_a_case = place >= 1 && place <= kSeriesCapacity &&
                           series_store().case_of_place[static_cast<std::size_t>(place - 1)] > 0;
  // The name is padded or cut to exactly width characters, so that labels of different length line
  // up.
  if (data_file_has_case_names() && from_a_case) {
    std::string name = find_case_for_place(place).str();
    name.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    return name;
  }
  // The width is a minimum: place 42 in width 5 gives three blanks and 42, while a number with
  // more digits than the width comes out whole.
  char number[16];
  std::snprintf(number, sizeof number, "%*d", width, place);
  return number;
}

// Prints 4 lines plus one scale line per series. print_sequence_plot counts on that number when it
// decides whether a block still fits on the page, so a line added here must be added to head_lines
// too.
void print_block_head(const SequencePlotLayout& l, std::span<const PlotSeries> series) {
  print_plot_rule_line(kPlotTopLine);
  build_plot_rule_line("", kPlotVerticals);
  put_text_in_line((l.left_axis + l.right_axis) / 2 - 11, 23, "SEQUENCE PLOT OF SERIES");
  end_report_line();
  const int area = l.right_axis - l.left_axis - 1;
  for (const PlotSeries& s : series) {
    // The scale ends lie half a step, but at most 1, outside the plotted range: with low 10, step
    // 2 and 47 columns, d is 1 and the ends are 9 and 105.
    const float d = std::min(1.0f, s.step / 2);
    build_plot_scale_line(s.low - d, s.name.view(), s.low + static_cast<float>(area) * s.step + d, s.symbol);
    end_report_line();
  }
  build_plot_rule_line("", kPlotVerticals);
  put_text_in_line(3, 4, "CASE");
  put_text_in_line(l.left_frame + 1, 8, series[0].name.view());
  if (series.size() > 1) put_text_in_line(l.right_axis + 1, 8, series[1].name.view());
  end_report_line();
  print_plot_mid_line(kPlotMiddleRule);
}

void print_plot_row(const SequencePlotLayout& l, std::span<const PlotSeries> series, int place) {
  build_plot_rule_line("", kPlotVerticals);
  // The middle axis goes in before the symbols, so a value that falls in this column is drawn over
  // it.
  put_text_in_line(l.middle_axis, 1, std::string(1, report_line_char(line_char::kVertical)));
  put_text_in_line(3, l.left_frame - 4, place_text(place, l.left_frame - 4));
  int first_column = -1;
  for (std::size_t k = 0; k < series.size(); ++k) {
    const PlotSeries& s = series[k];
    // A place that one series does not cover leaves that series' value column and symbol out; the
    // line is still printed for the other one.
    if (!s.inside(place)) continue;
    const float v = s.at(place);
    put_value(v, k == 0 ? l.left_frame + 1 : l.right_axis + 1);
    // The minimum falls in the first column after the left axis. With the axis at 20, low 10 and
    // step 2, the value 15 is 2.5 steps up, cut to 2, and stands in column 23.
    const int column = l.left_axis + 1 + static_cast<int>(std::trunc((v - s.low) / s.step));
    // Two values in the same column share one dark shade instead of the second symbol hiding the
    // first. If the first series has no value here, first_column is still -1 and nothing
    // coincides.
    const bool both = k == 1 && column == first_column;
    put_text_in_line(column, 1, std::string(1, both ? report_line_char(line_char::kDarkShade) : s.symbol));
    if (k == 0) first_column = column;
  }
  end_report_line();
}

void print_sequence_plot(const PlotChoice& c) {
  std::vector<PlotSeries> series{plot_series(c.first)};
  if (c.second != 0) series.push_back(plot_series(c.second));
  const SequencePlotLayout l = sequence_plot_layout(report_page_state().line_width, case_label_width());
  // The layout goes into the shared plot columns before the first rule line is built, because the
  // rule-line calls pass no columns themselves.
  plot_columns() = PlotColumns{static_cast<std::int16_t>(l.left_frame), static_cast<std::int16_t>(l.left_axis),
                               static_cast<std::int16_t>(l.middle_axis), static_cast<std::int16_t>(l.right_axis),
                               static_cast<std::int16_t>(l.right_frame)};
  const int area = l.right_axis - l.left_axis - 1;
  for (std::size_t k = 0; k < series.size(); ++k) {
    PlotSeries& s = series[k];
    // The scale comes from all places of the series, not just from .. to, so printing another part
    // of it keeps the same scale. Each series has its own scale.
    const SeriesMoments m = series_statistics(s.values, s.first, s.last);
    s.low = m.minimum;
    s.step = plot_step(m.minimum, m.maximum, area);
    s.symbol = report_line_char(k == 0 ? line_char::kSmallBlock : line_char::kHouse);
  }
  // A reference, so the page test in the loop sees the line position as it stands after the blocks
  // printed so far.
  const ReportPageState& page = report_page_state();
  // At least 10 rows: a page shorter than 20 lines would give a block of 0, and the loop over
  // start would then not advance.
  const int block = std::max(10, sequence_plot_block_rows(page.page_length));
  const int head_lines = 4 + static_cast<int>(series.size());
  for (int start = c.from; start <= c.to; start += block) {
    const int rows = std::min(block, c.to - start + 1);
    // Closes the block before this one; the last block is closed after the loop.
    if (start != c.from) print_plot_rule_line(kPlotBottomLine);
    // A block is kept together with its head: with 50 rows and two series it needs 56 lines, and a
    // page with fewer left is ended first.
    if (page.page_length - page.current_line < rows + head_lines) start_report_page();
    print_block_head(l, series);
    for (int place = start; place < start + rows; ++place) print_plot_row(l, series, place);
  }
  print_plot_rule_line(kPlotBottomLine);
}

void display_sequence_plot(const PlotChoice& c) {
  show_computing_box(20, 33);
  std::vector<PlotSeries> series{plot_series(c.first)};
  if (c.second != 0) series.push_back(plot_series(c.second));
  SeriesSheet sheet;
  sheet.title1 = "TIME SERIES";
  sheet.rows = c.to - c.from + 1;
  const int width = data_file_has_case_names() ? 8 : 8;
  for (int place = c.from; place <= c.to; ++place) sheet.row_labels.push_back(FixedText<8>(place_text(place, width)));
  for (const PlotSeries& s : series) {
    sheet.headings.push_back(s.name);
    // Values are laid out series after series, in the order of the headings: places 3 to 5 of two
    // series give elements 0 to 2 for the first and 3 to 5 for the second. Places outside a series
    // are filled with the missing value, so that every column has sheet.rows elements.
    for (int place = c.from; place <= c.to; ++place)
      sheet.values.push_back(s.inside(place) ? s.at(place) : series_missing_value());
  }
  view_series_sheet(sheet);
}

// A place number in a 5-digit field: 0 entered, 1 Escape.
int enter_place(int row, int column, int low, int high, int& value) {
  // The range message goes to the row above, clear of the next label.
  for (;;) {
    // After a refused number the field starts again from the unchanged value; the caller's
    // variable is written only once a number is in range.
    ValueFieldSpec field{.row = row, .column = column, .width = 5, .length = 5, .real = false, .variable = 0,
                         .error_row = row - 1, .error_column = column, .decimals = 0};
    int cursor = 1;
    std::int16_t entered = static_cast<std::int16_t>(value);
    if (enter_value(field, cursor, entered) == 1) return 1;
    clear_span_at(row - 1, column, 12);
    if (check_value_range(row - 1, column, entered, low, high) == 0) {
      value = entered;
      return 0;
    }
    sound_beep();
  }
}

// 'X', 'Y' (only with Y loaded), 0 for none where allowed; -1 on Escape.
int read_series_key(bool y_present, bool none_allowed, char offered) {
  // Keys that do not apply, such as Y without a second series, are passed over in silence and the
  // next one is read.
  for (;;) {
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) return -1;
    if (kind == 1) continue;
    if (key == key_code::kEnter) return offered;
    // Clearing bit 0x20 makes letters upper case, x (0x78) becoming X (0x58). It would turn a
    // space into 0, so the space is tested on the key as read.
    const char c = static_cast<char>(key & 0xDF);
    if (c == 'X') return 'X';
    if (c == 'Y' && y_present) return 'Y';
    if (key == key_code::kSpace && none_allowed) return 0;
  }
}

// The refusal carries its own "press any key": the shell's prompt would say it twice.
void show_display_limit() {
  constexpr std::string_view kText = " Max is 2*360 cases; press any key ...";
  sound_beep();
  open_message_line();
  set_inverse_prompt_colour();
  put_text_at(module_screen_rows(), 1, static_cast<int>(kText.size()), kText);
  // Drops keys typed ahead, which would otherwise dismiss the message before it is seen.
  flush_keyboard();
  wait_keyboard_key();
  restore_message_line();
  set_normal_colour();
}

}  // namespace

// Left to right: case label, value column of the first series, plot area, value column of the
// second. Halving the area before doubling it puts the middle axis exactly in the centre. A line
// of 80 without case names gives frame 9, axes 20, 44 and 68, and right frame 79; the area between
// the outer axes grows to 47 columns at most.
SequencePlotLayout sequence_plot_layout(int line_width, int case_name_length) {
  const int a = std::max(9, case_name_length + 4);
  const int b = a + 11;
  const int h = std::min(line_width - a - 22, 48) / 2;
  const int r = b + 2 * h;
  return {a, b, b + h, r, r + 11};
}

int sequence_plot_block_rows(int page_length) { return (page_length - 10) / 10 * 10; }

bool data_file_has_case_names() {
  return data_description().has_case_names && data_description().case_name_length > 0;
}

// Reads the name by its position in the file through the handle on unit 3, without going through
// the case reader.
FixedText<20> read_case_name_at(std::int32_t case_number) {
  FixedText<20> name;
  const DataDescription& d = data_description();
  const SharedSettings& s = shared_settings();
  const DosHandle handle = unit_table().handle_of(kInputUnit);
  if (!data_file_has_case_names() || case_number < 1 || case_number > s.case_count || handle == kClosedHandle)
    return name;
  // A record is the case name followed by the values, and names are found by record number: with
  // 10-character names and 5 values of 4 bytes a record is 30 bytes, so case 3 starts 60 bytes
  // after data_start.
  const std::int64_t record = d.case_name_length + static_cast<std::int64_t>(s.variable_count) * d.value_width;
  const std::int64_t position = d.data_start + (case_number - 1) * record;
  std::array<std::byte, 20> bytes{};
  const int n = std::min<int>(d.case_name_length, 20);
  if (read_file_at(handle, static_cast<std::uint32_t>(position), std::span(bytes).first(static_cast<std::size_t>(n))) != n) {
    // The error word is cleared because a label that cannot be read just stays blank and must not
    // look like a failure to code that tests the word later.
    io_error_word() = 0;
    return name;
  }
  std::string text(static_cast<std::size_t>(n), ' ');
  for (int i = 0; i < n; ++i) {
    const char ch = static_cast<char>(bytes[static_cast<std::size_t>(i)]);
    // Zero bytes become blanks, so a name filled up with them prints like one filled up with
    // spaces.
    text[static_cast<std::size_t>(i)] = ch == '\0' ? ' ' : ch;
  }
  return FixedText<20>(text);
}

FixedText<20> find_case_for_place(int place) {
  if (place < 1 || place > kHalfSeriesCapacity * 2) return {};
  return read_case_name_at(series_store().case_of_place[static_cast<std::size_t>(place - 1)]);
}

// Asks for the series, then the places, and for printing also writes a CASES line to the report.
// from and to are set only once the range is accepted, and each way out takes the window down
// again.
int choose_plot_series_and_range(bool print, PlotChoice& c) {
  const SeriesDescriptor& d = series_descriptor();
  const bool y = d.y_present != 0;
  constexpr int kRow = 9;
  open_window(kRow, 15, 50, 7, 1);
  put(kRow + 1, 17, std::string(print ? "print" : "display") + " sequence plot of series");
  put(kRow + 3, 17, "VAR.");
  set_prompt_colour();
  put(kRow + 3, 22, y ? "(X/Y)" : "(X)");
  set_normal_colour();
  const int first = read_series_key(y, false, 'X');
  if (first < 0) return pop_screen_area(), 1;
  c.first = static_cast<char>(first);
  // The four blanks wipe the rest of the prompt "(X/Y)" that stood here.
  put(kRow + 3, 22, std::string(1, c.first) + "    ");
  c.second = 0;
  if (y) {
    put(kRow + 3, 25, "and");
    set_prompt_colour();
    put(kRow + 3, 29, "(X/Y/space)");
    set_normal_colour();
    // Enter takes the series not chosen first, but the same letter may be given twice; a space
    // means one series only.
    const int second = read_series_key(true, true, c.first == 'X' ? 'Y' : 'X');
    if (second < 0) return pop_screen_area(), 1;
    c.second = static_cast<char>(second);
    put(kRow + 3, 29, std::string(1, c.second == 0 ? ' ' : c.second) + "          ");
  }
  const PlotSeries a = plot_series(c.first);
  int low = a.first, high = a.last;
  if (c.second != 0) {
    const PlotSeries b = plot_series(c.second);
    // The range offered covers both series: places 1 to 100 and 5 to 110 give 1 to 110, and the
    // gaps show as empty or missing.
    low = std::min(low, b.first);
    high = std::max(high, b.last);
  }
  const int most = c.second != 0 ? kMostDisplayCases / 2 : kMostDisplayCases;
  for (;;) {
    put(kRow + 5, 17, "CASES:  from");
    put(kRow + 5, 38, "to");
    int from = low;
    if (enter_place(kRow + 5, 30, low, high, from) != 0) return pop_screen_area(), 1;
    // For the display the offer stops at the limit: one series of 1000 places starting at 1 offers
    // 720. A larger number can still be typed, hence the test that follows.
    int to = print ? high : std::min(high, from + most - 1);
    if (enter_place(kRow + 5, 41, from, high, to) != 0) return pop_screen_area(), 1;
    if (!print && to - from + 1 > most) {
      show_display_limit();
      continue;
    }
    if (print && to - from + 1 > kMostPrintedWithoutAsking) {
      clear_bottom_line();
      set_prompt_colour();
      put(module_screen_rows(), 1, "Are you sure? ");
      set_normal_colour();
      set_output_position(module_screen_rows(), 15);
      const int answer = read_yes_no_escape();
      clear_bottom_line();
      // Answer 2 gives up the whole dialog and 1 goes back to the range; anything else accepts the
      // long print.
      if (answer == 2) return pop_screen_area(), 1;
      if (answer == 1) continue;
    }
    c.from = from;
    c.to = to;
    break;
  }
  pop_screen_area();
  if (print) {
    clear_report_line();
    char text[64];
    std::snprintf(text, sizeof text, "CASES:  from %d to %d", c.from, c.to);
    put_text_in_line(1, static_cast<int>(std::string_view(text).size()), text);
    end_report_line();
  }
  return 0;
}

void print_sequence_plot_from_screen(bool print) {
  // Tested before the dialog opens, so nobody fills it in for a report that would go nowhere.
  if (print && !reports_on()) {
    sound_beep();
    show_message_text(40, " Set the output to a printer or a file  ");
    return;
  }
  PlotChoice c;
  if (choose_plot_series_and_range(print, c) != 0) return;
  if (print) print_sequence_plot(c);
  else display_sequence_plot(c);
}

int label_cases_with_names(int first, int last) {
  if (!data_file_has_case_names()) return 0;
  const int c = last - first + 1;
  const int f = std::min(c, kMostCaseLabels);
  if (f < 1) return 0;
  // The labels are spread evenly: up to 36 cases each get one, while 100 cases give a step of 2.78
  // and places 1, 3, 6, 9 and so on up to 98. The return for f below 1 above keeps this division
  // from a zero.
  const float every = std::max(1.0f, static_cast<float>(c) / static_cast<float>(f));
  for (int i = 0; i < f; ++i) {
    const int place = first + static_cast<int>(static_cast<float>(i) * every);
    if (place > last) break;
    const std::string name = find_case_for_place(place).str().substr(0, 8);
    add_module_category_label(static_cast<float>(place), FixedText<8>(name));
  }
  return 0;
}

// Both series run over the union of their places, so point k of each has the same place. The graph
// state is reset and all slots initialised before the slots in use are filled.
int graph_series_plot() {
  const SeriesDescriptor& d = series_descriptor();
  SeriesStore& s = series_store();
  int first = d.x_first, last = d.x_last;
  if (d.y_present) {
    first = std::min(first, static_cast<int>(d.y_first));
    last = std::max(last, static_cast<int>(d.y_last));
  }
  const int c = last - first + 1;
  const int m = std::max(10, c);
  // Start values beyond the data, low above high; they stay that way only if no value can be
  // drawn, which the test before the axis ranges relies on.
  float low = 3.0e35f, high = -3.0e35f;
  // Besides building the points this widens low and high through the captured references, so it
  // has to run for both series before the value axis is worked out.
  auto points_of = [&](std::span<const float> values, int vf, int vl) {
    std::vector<GraphPoint> points;
    points.reserve(static_cast<std::size_t>(m + 2));
    for (int place = first; place <= last; ++place) {
      const bool inside = place >= vf && place <= vl;
      const float v = inside ? values[static_cast<std::size_t>(place - 1)] : series_missing_value();
      if (inside && is_graph_value(v)) {
        low = std::min(low, v);
        high = std::max(high, v);
      }
      points.push_back({static_cast<float>(place), v});
    }
    return points;
  };
  const std::vector<GraphPoint> xs = points_of(s.x(), d.x_first, d.x_last);
  const std::vector<GraphPoint> ys = d.y_present ? points_of(s.y(), d.y_first, d.y_last) : std::vector<GraphPoint>{};
  GraphTitleBlock titles;
  titles[0] = FixedText<62>("SEQUENCE PLOT OF SERIES");
  reset_module_graph_state(titles, "", "");
  GraphRecordSet& g = graph_records();
  for (int k = 1; k <= kSeriesSlots; ++k) init_graph_series(k);
  auto name_slot = [&](int k, const FixedText<8>& name) {
    GraphSeries& slot = g.slot(k);
    slot.name1.fill(' ');
    std::copy_n(name.bytes.begin(), 8, slot.name1.begin());
    // The name is 8 characters with a zero byte behind them; a zero byte at the start of name2
    // leaves the second name empty.
    slot.name1[8] = '\0';
    slot.name2.fill(' ');
    slot.name2[0] = '\0';
    slot.kind = graph_type::kLine;
  };
  link_padded_chunk(1, xs);
  name_slot(1, d.x_name);
  if (d.y_present) {
    link_padded_chunk(2, ys);
    name_slot(2, d.y_name);
  }
  g.state.series_count = static_cast<std::uint8_t>(d.y_present ? 2 : 1);
  // One place of room at both ends, and a step of a twentieth of the cases but at least 1: places
  // 1 to 100 give an axis from 0 to 101 with step 5.
  float case_low = static_cast<float>(first - 1), case_high = static_cast<float>(last + 1);
  float case_step = static_cast<float>(std::max(1, c / 20));
  // A tenth of the span is left free below the lowest value: values from 0 to 50 start the axis at
  // -5.
  float value_low = low - 0.1f * (high - low), value_high = high, unused = 0;
  // With no value to draw, the start values must not reach the axis ranges as limits.
  if (high < low) value_low = value_high = 0;
  set_graph_axis_ranges(case_low, case_high, case_step, value_low, value_high, unused);
  if (label_cases_with_names(first, last) != 0) return 1;
  show_preparing_graph();
  show_graph();
  return 0;
}

}  // namespace qta
