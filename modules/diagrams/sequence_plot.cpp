// The sequence data plot.
#include "modules/diagrams/sequence_plot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "modules/diagrams/break_checks.h"
#include "modules/diagrams/diagram_data_set.h"
#include "modules/diagrams/diagram_job.h"
#include "modules/diagrams/diagram_texts.h"
#include "modules/diagrams/job_menu.h"
#include "platform/dos_keyboard.h"
#include "platform/video_memory.h"
#include "shell/core/key_codes.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/data/report_file_dialog.h"
#include "shell/data/selection_condition.h"
#include "shell/output/plot_lines.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_numbers.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/windows.h"

namespace qta {
namespace {

// Draws one or two variables as curves over the case index and prints them sideways, one report
// line per case. show_sequence_plot fills a PlotState from the diagram job, then loops: draw, read
// a key, change the state. Scrolling, lag and compression change just x_start, y_start and
// per_column, from which draw_sequence_columns rebuilds the plot on every pass; draw_frame runs
// when the surroundings need repainting. Printing works from the same PlotState, so the lag set on
// the screen carries over to paper. print_layout has to run before the first block, as it also
// sets the shared plot_columns().
constexpr int kFirstColumn = 2;
constexpr int kLastColumn = 78;
constexpr int kColumns = kLastColumn - kFirstColumn + 1;
constexpr int kTopRow = 3;
constexpr int kBottomRow = 23;
constexpr int kMiddleRow = 13;
constexpr int kMiddleColumn = 40;
// Spans below this print without a question: cases 1 to 121 differ by 120 and go ahead, 1 to 122
// differ by 121 and ask for OK.
constexpr int kConfirmSpan = 121;
// Stretches the step so that the maximum stays just under 19 steps: 19 / 1.0001 is about 18.998,
// which sequence_row puts on row 4. Unstretched it would give 22.999 - 19 = 3.999, row 3, where
// the scale value and case number stand.
constexpr float kStepFactor = 1.0001f;

// minimum and step turn a value into a screen row or, rescaled, a print column; slot selects the
// variable when a case is fetched.
struct Series {
  float minimum = 0;
  float step = 1;
  int slot = 1;
  std::string name;
};

// x_start and y_start are the 1-based cases of the first plot column, and their difference is the
// lag. y_start may fall below 1 or, when a lagged plot is scrolled, pass n, so each Y case needs a
// range check before it is fetched.
struct PlotState {
  std::int32_t n = 0;
  bool two = false;
  Series x, y;
  std::int32_t x_start = 1;
  std::int32_t y_start = 1;
  int per_column = 1;  // 2 in the compressed form
};

// k is not checked here; the callers keep it within 1 .. n.
float value_of(const Series& s, std::int32_t k) {
  float v = 0;
  fetch_case_value(s.slot, k, v);
  return v;
}

void put_cell(int row, int column, char c, std::uint8_t attr) {
  set_output_position(row, column);
  set_text_attribute(attr);
  put_text(1, std::string_view(&c, 1));
}

void put_at(int row, int column, std::string_view text, std::uint8_t attr) {
  set_output_position(row, column);
  set_text_attribute(attr);
  put_text(static_cast<int>(text.size()), text);
}

// The start that brings case n into the last column: 200 cases give 200 - 77 + 1 = 124, or 200 -
// 154 + 1 = 47 in the compressed form. When all cases fit, the result is 1 and scrolling has no
// effect.
std::int32_t last_start(const PlotState& p) {
  return std::max<std::int32_t>(1, p.n - kColumns * p.per_column + 1);
}

void show_centred_case_number(std::int32_t number, int row) {
  const std::string text = "\xB4" + std::to_string(number) + "\xC3";
  put_at(row, kMiddleColumn - static_cast<int>(text.size()) / 2, text, colour_attribute(6));
}

// The middle column gets a full vertical line and the others one dash on the middle row, which
// together form a cross behind the curves.
void draw_case_column_marks(int column) {
  const std::uint8_t frame = colour_attribute(4);
  if (column == kMiddleColumn) {
    for (int r = kTopRow; r <= kBottomRow; ++r) put_cell(r, column, '\xB3', frame);
  } else {
    put_cell(kMiddleRow, column, '\xC4', frame);
  }
}

// Draws one series' cases of a screen column.
void draw_series(const PlotState& p, const Series& s, std::int32_t start, int i, char symbol, std::uint8_t attr) {
  // i counts columns from 0, so in the compressed form column i holds cases start + 2i and start +
  // 2i + 1.
  const std::int32_t first = start + static_cast<std::int32_t>(i) * p.per_column;
  const int column = kFirstColumn + i;
  if (p.per_column == 1) {
    if (first >= 1 && first <= p.n) put_cell(sequence_row(value_of(s, first), s.minimum, s.step), column, symbol, attr);
    return;
  }
  // Row 0 marks a case outside 1 .. n. Values between minimum and maximum give rows 4 to 22, so 0
  // cannot be mistaken for a real row.
  const int a = first >= 1 && first <= p.n ? sequence_row(value_of(s, first), s.minimum, s.step) : 0;
  const int b = first + 1 >= 1 && first + 1 <= p.n ? sequence_row(value_of(s, first + 1), s.minimum, s.step) : 0;
  // Two cases on one row share a full block; otherwise each gets its half block on its own row,
  // left for the first case and right for the second. Without this branch the right half would
  // overwrite the left one.
  if (a != 0 && a == b) {
    put_cell(a, column, '\xDB', attr);
    return;
  }
  if (a != 0) put_cell(a, column, '\xDD', attr);
  if (b != 0) put_cell(b, column, '\xDE', attr);
}

// The scale values over the top and bottom plot rows: X at the left, Y at the right.
void draw_scale_values(const PlotState& p) {
  const auto scale = [](const Series& s, int row) {
    // The value at the middle of the row: row 22 covers the first step above the minimum, so row
    // 23 stands for half a step below it and row 3 for 19.5 steps above it.
    const float v = row == kTopRow ? s.minimum + 19.5f * s.step : s.minimum - 0.5f * s.step;
    return real_text(v, 8, 2);
  };
  for (int row : {kTopRow, kBottomRow}) {
    put_at(row, 1, scale(p.x, row), colour_attribute(1));
    if (p.two) put_at(row, 72, scale(p.y, row), colour_attribute(6));
  }
}

// Builds each column up from blanks: marks, then Y, then X, so X covers Y where they meet. Case
// numbers and scale values come last because they lie on rows 3 and 23, which the column loop
// wipes.
void draw_sequence_columns(const PlotState& p) {
  const std::uint8_t normal = colour_attribute(1);
  for (int i = 0; i < kColumns; ++i) {
    const int column = kFirstColumn + i;
    for (int r = kTopRow; r <= kBottomRow; ++r) put_cell(r, column, ' ', normal);
    draw_case_column_marks(column);
    if (p.two) draw_series(p, p.y, p.y_start, i, 'o', colour_attribute(6));
    draw_series(p, p.x, p.x_start, i, '\xFE', normal);
  }
  // Distance in cases from the first column to the middle one: 38 in the normal form, so a start
  // of 1 shows 39, and 76 in the compressed form.
  const std::int32_t offset = static_cast<std::int32_t>(kMiddleColumn - kFirstColumn) * p.per_column;
  show_centred_case_number(p.x_start + offset, kTopRow);
  if (p.two) show_centred_case_number(p.y_start + offset, kBottomRow);
  draw_scale_values(p);
}

void draw_frame(const PlotState& p) {
  const std::uint8_t normal = colour_attribute(1);
  const std::uint8_t frame = colour_attribute(4);
  clear_rows(1, 25);
  std::string title = " PLOT OF DATA    \xFE " + p.x.name;
  if (p.two) title += "    o " + p.y.name;
  put_at(1, 1, title, normal);
  for (int r = kTopRow; r <= kBottomRow; ++r) {
    const bool tick = r >= 5 && r <= 21 && r % 2 == 1;
    put_cell(r, 1, tick ? '\xC3' : '\xB3', frame);
    put_cell(r, 79, tick ? '\xB4' : '\xB3', frame);
  }
  if (p.n > kColumns + 1)
    put_at(24, 30, " \x1B\x1A Home End F1 F2 - scroll ", colour_attribute(6));
  // The literal is split after \x1B because the C of CTRL is a hexadecimal digit and would be read
  // as part of the escape.
  const std::string hint = " p-Print graph \xB3 F8-SPR/comp \xB3 \x1B" "CTRL\x1A lag \xB3 <esc> \xB3";
  put_at(25, 1, hint, normal);
}

// --- Printing ---

struct PrintLayout {
  // Report columns from left to right, except axis, which is the distance between the left and
  // right axes.
  int w0 = 9, left = 20, axis = 48, middle = 44, right = 68, values = 79;
  float x_step = 1, y_step = 1;
};

// Fits the plot to the report line. A width of 80 and cases up to 999999 give w0 = 9 and axis =
// min(80 - 9 - 22, 48) = 48, hence left 20, middle 44, right 68 and values 79. Longer case numbers
// shift everything by two columns.
PrintLayout print_layout(const PlotState& p, std::int32_t last_case) {
  PrintLayout l;
  l.w0 = last_case > 999999 ? 11 : 9;
  l.left = l.w0 + 11;
  const int width = report_page_state().line_width;
  // Made even so that the middle axis falls exactly halfway; the lower limit of 4 keeps three mark
  // columns between the axes on a very short line.
  l.axis = std::max(4, std::min(width - l.w0 - 22, 48) / 2 * 2);
  l.middle = l.left + l.axis / 2;
  l.right = l.left + l.axis;
  l.values = l.right + 11;
  // The range that fills 19 rows on the screen is spread here over the axis - 1 columns between
  // the two axes, 47 for an axis of 48.
  l.x_step = p.x.step * 19.0f / static_cast<float>(l.axis - 1);
  l.y_step = p.y.step * 19.0f / static_cast<float>(l.axis - 1);
  PlotColumns& c = plot_columns();
  c.left_frame = static_cast<std::int16_t>(l.w0);
  c.left_axis = static_cast<std::int16_t>(l.left);
  c.middle_axis = static_cast<std::int16_t>(l.middle);
  c.right_axis = static_cast<std::int16_t>(l.right);
  c.right_frame = static_cast<std::int16_t>(l.values);
  return l;
}

void put_value_in_line(float v, int column) {
  put_text_in_line(column, 8, real_text(v, 8, 2));
}

// 0 nothing to print, else 1 X, 2 Y, 3 both.
int choose_printed_series(const PlotState& p) {
  if (!p.two) return 1;
  const std::string prompt = " X: " + p.x.name + "  Y: " + p.y.name + "  other: both";
  put_at(19, 11, prompt.substr(0, 38), colour_attribute(1));
  if (auto_print_batch()) return 3;
  std::uint8_t byte = 0;
  read_key(byte);
  // A zero byte announces an extended key; its second byte is read too, so that it does not turn
  // up as the next key.
  if (byte == 0) {
    read_key(byte);
    byte = 0;
  }
  // The result works as a bit mask, 1 for X and 2 for Y. Any other key, Escape included, selects
  // both.
  const int choice = byte == 'x' || byte == 'X' ? 1 : byte == 'y' || byte == 'Y' ? 2 : 3;
  clear_span_at(19, 10, 40);
  const std::string shown = choice == 1 ? " X: " + p.x.name : choice == 2 ? " Y: " + p.y.name : " X and Y";
  put_at(19, 11, shown, colour_attribute(6));
  return choice;
}

// The case range: 0 chosen, 1 Esc.
int ask_print_range(const PlotState& p, std::int32_t& from, std::int32_t& to) {
  from = 1;
  to = p.n;
  if (auto_print_batch()) return 0;
  for (;;) {
    open_box(15, 9, 42, 6, 1);
    const SavedScreenArea saved;
    set_box_colour();
    put_text_at(15, 11, 27, "print sequence plot of data");
    put_text_at(16, 11, 11, "CASES: from");
    put_text_at(17, 11, 3, "to ");
    set_normal_colour();
    // Both values stand before either is edited.
    put_text_at(16, 23, 8, std::to_string(from));
    put_text_at(17, 23, 8, std::to_string(to));
    if (edit_integer_field(16, 23, 8, from, FieldErrorPlace{16, 33}) != 0) return 1;
    if (edit_integer_field(17, 23, 8, to, FieldErrorPlace{17, 33}) != 0) return 1;
    // An impossible range is reset to all cases, while a refused OK below keeps the entered
    // numbers for another edit.
    if (from < 1 || to > p.n || from > to) {
      sound_beep();
      from = 1;
      to = p.n;
      continue;
    }
    if (to - from >= kConfirmSpan) {
      put_text_at(18, 11, 4, "OK? ");
      int answer = 0;
      read_yes_no_answer(answer);
      if (answer != 1) continue;
    }
    return 0;
  }
}

// Opens a block with a title, a line of names, one scale line per printed series and the top rule.
// The number of lines has to agree with head_lines in print_sequence_data_plot, or the page fit is
// miscounted.
void print_block_head(const PlotState& p, const PrintLayout& l, int series) {
  const std::string title =
      std::string("PLOT OF DATA (valid") + (selection_active() ? " and selected" : "") + " cases)";
  clear_report_line();
  put_text_in_line(l.left + (l.right - l.left - static_cast<int>(title.size())) / 2, static_cast<int>(title.size()), title);
  end_report_line();
  clear_report_line();
  put_text_in_line((l.left - 2) / 2, 4, "CASE");
  const auto padded = [](const std::string& s) {
    std::string t = s;
    t.resize(8, ' ');
    return t;
  };
  if (series == 3) {
    put_text_in_line(l.left + 2, 8, padded(p.x.name));
    put_text_in_line(l.right + 2, 8, padded(p.y.name));
  } else {
    const std::string name = padded(series == 1 ? p.x.name : p.y.name) + "  ";
    put_text_in_line(l.left + 2, 10, name);
    put_text_in_line(l.right + 2, 10, name);
  }
  end_report_line();
  if (series & 1) {
    build_plot_scale_line(p.x.minimum - 0.5f * l.x_step, p.x.name, p.x.minimum + l.x_step * (l.axis - 1.5f),
                          report_line_char(13));
    end_report_line();
  }
  if (series & 2) {
    build_plot_scale_line(p.y.minimum - 0.5f * l.y_step, p.y.name, p.y.minimum + l.y_step * (l.axis - 1.5f),
                          report_line_char(14));
    end_report_line();
  }
  print_plot_rule_line(kPlotTopLine);
}

void print_sequence_case_line(const PlotState& p, const PrintLayout& l, int series, std::int32_t k) {
  build_plot_rule_line("", kPlotVerticals);
  put_text_in_line(1, l.w0 - 1, integer_text(k, l.w0 - 1));
  // The minimum falls in the column right of the left axis. A value on or beyond either axis gives
  // 0, which means no mark.
  const auto mark_column = [&l](float v, float minimum, float step) {
    const int column = l.left + 1 + static_cast<int>(std::trunc((v - minimum) / step));
    return column > l.left && column < l.right ? column : 0;
  };
  // Keeps the lag of the screen: with x_start 1 and y_start 4, case 10 of X stands beside case 13
  // of Y. The printed case number is that of X even when Y is printed alone.
  const std::int32_t yk = k + (p.y_start - p.x_start);
  const bool has_y = (series & 2) && yk >= 1 && yk <= p.n;
  const float xv = value_of(p.x, k);
  const float yv = has_y ? value_of(p.y, yk) : 0.0f;
  const int xc = series & 1 ? mark_column(xv, p.x.minimum, l.x_step) : 0;
  const int yc = has_y ? mark_column(yv, p.y.minimum, l.y_step) : 0;
  // Written before the marks so that a mark on the middle axis replaces it.
  put_text_in_line(l.middle, 1, std::string(1, report_line_char(10)));
  if (series == 3) {
    put_value_in_line(xv, l.w0 + 2);
    if (has_y) put_value_in_line(yv, l.right + 2);
  } else {
    const float v = series == 1 ? xv : yv;
    if (series == 1 || has_y) {
      put_value_in_line(v, l.w0 + 2);
      put_value_in_line(v, l.right + 2);
    }
  }
  if (xc != 0 && xc == yc) {
    put_text_in_line(xc, 1, std::string(1, report_line_char(15)));
  } else {
    if (xc != 0) put_text_in_line(xc, 1, std::string(1, report_line_char(13)));
    if (yc != 0) put_text_in_line(yc, 1, std::string(1, report_line_char(14)));
  }
  end_report_line();
}

void print_sequence_data_plot(const PlotState& p) {
  std::int32_t from = 1, to = p.n;
  if (ask_print_range(p, from, to) != 0) return;
  const int series = choose_printed_series(p);
  show_output_status(20, 20, shared_settings().word(kOutputDestination));
  const PrintLayout l = print_layout(p, to);
  ReportPageState& page = report_page_state();
  // Cases per block in whole tens: a page of 66 lines gives 56 / 10 * 10 = 50.
  const int block = std::max(10, (page.page_length - 10) / 10 * 10);
  const int head_lines = 3 + (series == 3 ? 2 : 1);
  start_report_page();
  for (std::int32_t k = from; k <= to; ++k) {
    if ((k - from) % block == 0) {
      if (k != from) print_plot_rule_line(kPlotBottomLine);
      // Head, remaining cases of the block and bottom rule: with both series and 12 cases left, 5
      // + 12 + 1 = 18 lines. A block that does not fit starts a new page instead of being split.
      const int needed = head_lines + std::min<std::int32_t>(block, to - k + 1) + 1;
      if (k != from && page.current_line + needed > page.page_length) start_report_page();
      else if (k != from) skip_report_lines(1);
      print_block_head(p, l, series);
    }
    // Tested after the head is out, so that a break leaves an open block for the rule below to
    // close, and the shared columns are still reset.
    if (poll_user_break_batch()) break;
    print_sequence_case_line(p, l, series, k);
  }
  print_plot_rule_line(kPlotBottomLine);
  plot_columns() = PlotColumns{};
}

bool key_waiting() { return peek_keyboard_key() != 0xFFFF; }

}  // namespace

int sequence_row(float value, float minimum, float step) {
  return static_cast<int>(std::trunc(22.999 - (static_cast<double>(value) - minimum) / step));
}

int show_sequence_plot() {
  const DiagramJob& job = diagram_job();
  const DiagramSetState& st = diagram_set_state();
  PlotState p;
  p.n = job.records;
  p.two = job.var_count == 2;
  p.x = Series{job.minimum[0], (job.maximum[0] - job.minimum[0]) / 19.0f * kStepFactor, st.x_slot,
               std::string(job.first_name.trimmed())};
  if (p.two)
    p.y = Series{job.minimum[1], (job.maximum[1] - job.minimum[1]) / 19.0f * kStepFactor, st.y_slot,
                 std::string(job.second_name.trimmed())};
  set_option_keys(kDiagramOptionKeys);
  option_key_flags().help_topic = 7;
  bool frame = true;
  for (;;) {
    if (frame) draw_frame(p);
    frame = false;
    draw_sequence_columns(p);
    if (auto_print_batch()) {
      print_sequence_data_plot(p);
      return 1;
    }
    std::uint8_t byte = 0;
    read_key(byte);
    int scan = 0;
    // The second byte of an extended key goes into the high byte to match key_code, which is why
    // F2 is kF1 + 0x100 below.
    if (byte == 0) {
      read_key(byte);
      scan = byte << 8;
      byte = 0;
    }
    // Taken before the key acts, so that move_to shifts both curves together and leaves their lag
    // alone.
    const std::int32_t lag = p.y_start - p.x_start;
    const std::int32_t end = last_start(p);
    const auto move_to = [&p, lag, end](std::int32_t start) {
      p.x_start = std::clamp<std::int32_t>(start, 1, end);
      p.y_start = p.x_start + lag;
    };
    if (byte == key_code::kEscape) return 1;
    if (byte == 'p' || byte == 'P') {
      if (require_printed_output() == 1) print_sequence_data_plot(p);
      // The print prompts have written over the plot, so the frame is needed again.
      frame = true;
    } else if (scan == key_code::kLeft) {
      move_to(p.x_start - 2);
    } else if (scan == key_code::kRight) {
      move_to(p.x_start + 2);
    } else if (scan == key_code::kHome) {
      move_to(1);
    } else if (scan == key_code::kEnd) {
      move_to(end);
    } else if (scan == key_code::kF1 || scan == key_code::kF1 + 0x100) {
      // Scrolls on by itself, 10 cases at a time with two series and 4 with one, until the start
      // stops changing at either end or a key is waiting.
      const int step = (p.two ? 10 : 4) * (scan == key_code::kF1 ? -1 : 1);
      for (;;) {
        const std::int32_t before = p.x_start;
        move_to(p.x_start + step);
        draw_sequence_columns(p);
        if (p.x_start == before || key_waiting()) break;
      }
    } else if (scan == key_code::kCtrlLeft) {
      // A later first case moves the Y curve left; the limit keeps case n in the first column.
      p.y_start = std::min(p.y_start + 1, p.n);
    } else if (scan == key_code::kCtrlRight) {
      // An earlier first case moves Y right, down to 2 - 77 = -75, where the last column still
      // shows case -75 + 76 = 1.
      p.y_start = std::max(p.y_start - 1, 2 - kColumns * p.per_column);
    } else if (scan == key_code::kF8) {
      // Switches between 1 and 2.
      p.per_column = 3 - p.per_column;
      move_to(p.x_start);
      frame = true;
    }
  }
}

}  // namespace qta
