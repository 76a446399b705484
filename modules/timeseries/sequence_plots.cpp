// The printed sequence plot: one report line per case between the axes.
#include "modules/timeseries/sequence_plots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "modules/timeseries/series_input.h"
#include "modules/timeseries/series_store.h"
#include "modules/timeseries/transformation_math.h"
#include "shell/core/report_state.h"
#include "shell/output/plot_lines.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/messages.h"

namespace qta {

namespace {

void put_value(float v, int column) {
  char text[16];
  std::snprintf(text, sizeof text, "%8.3f", static_cast<double>(v));
  put_text_in_line(column, 8, text);
}

}  // namespace

SequencePlotLayout sequence_plot_layout(int line_width, int case_name_length) {
  const int a = std::max(9, case_name_length + 4);
  const int b = a + 11;
  const int h = std::min(line_width - a - 22, 48) / 2;
  const int r = b + 2 * h;
  return {a, b, b + h, r, r + 11};
}

void print_sequence_plot_from_screen(bool print) {
  if (!print || !reports_on()) {
    sound_beep();
    show_message_text(40, " Set the output to a printer or a file  ");
    return;
  }
  const SeriesDescriptor& d = series_descriptor();
  SeriesStore& s = series_store();
  const SequencePlotLayout l = sequence_plot_layout(report_page_state().line_width, 0);
  plot_columns() = PlotColumns{static_cast<std::int16_t>(l.left_frame), static_cast<std::int16_t>(l.left_axis),
                               static_cast<std::int16_t>(l.middle_axis), static_cast<std::int16_t>(l.right_axis),
                               static_cast<std::int16_t>(l.right_frame)};
  const int area = l.right_axis - l.left_axis - 1;
  const SeriesMoments mx = series_statistics(s.x(), d.x_first, d.x_last);
  const float x_step = plot_step(mx.minimum, mx.maximum, area);
  SeriesMoments my{};
  float y_step = 1.0f;
  if (d.y_present) {
    my = series_statistics(s.y(), d.y_first, d.y_last);
    y_step = plot_step(my.minimum, my.maximum, area);
  }
  const int first = d.y_present ? std::min(d.x_first, d.y_first) : d.x_first;
  const int last = d.y_present ? std::max(d.x_last, d.y_last) : d.x_last;
  print_plot_rule_line(kPlotTopLine);
  build_plot_rule_line("", kPlotVerticals);
  put_text_in_line((l.left_axis + l.right_axis) / 2 - 11, 23, "SEQUENCE PLOT OF SERIES");
  end_report_line();
  const char x_symbol = report_line_char(13);
  const char y_symbol = report_line_char(14);
  const float xd = std::min(1.0f, x_step / 2);
  build_plot_scale_line(mx.minimum - xd, d.x_name.view(), mx.minimum + area * x_step + xd, x_symbol);
  end_report_line();
  if (d.y_present) {
    const float yd = std::min(1.0f, y_step / 2);
    build_plot_scale_line(my.minimum - yd, d.y_name.view(), my.minimum + area * y_step + yd, y_symbol);
    end_report_line();
  }
  print_plot_mid_line(kPlotMiddleRule);
  for (int place = first; place <= last; ++place) {
    build_plot_rule_line("", kPlotVerticals);
    char number[16];
    std::snprintf(number, sizeof number, "%*d", l.left_frame - 4, place);
    put_text_in_line(3, l.left_frame - 4, number);
    int x_column = -1;
    if (place >= d.x_first && place <= d.x_last) {
      const float v = s.x()[static_cast<std::size_t>(place - 1)];
      put_value(v, l.left_frame + 1);
      x_column = l.left_axis + 1 + static_cast<int>(std::trunc((v - mx.minimum) / x_step));
      put_text_in_line(x_column, 1, std::string(1, x_symbol));
    }
    if (d.y_present && place >= d.y_first && place <= d.y_last) {
      const float v = s.y()[static_cast<std::size_t>(place - 1)];
      put_value(v, l.right_axis + 1);
      const int column = l.left_axis + 1 + static_cast<int>(std::trunc((v - my.minimum) / y_step));
      put_text_in_line(column, 1, std::string(1, column == x_column ? report_line_char(15) : y_symbol));
    }
    end_report_line();
  }
  print_plot_rule_line(kPlotBottomLine);
}

void graph_series_from_screen() {
  sound_beep();
  show_message_text(40, " The series graph comes in a later step ");
}

}  // namespace qta
