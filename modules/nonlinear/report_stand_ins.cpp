// Stand-ins for the printed report header and variable list.
#include "modules/nonlinear/report_stand_ins.h"

#include <cstdio>
#include <string>

#include "shell/data/case_reader.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/startup/shared_settings.h"

namespace qta::stand_in {

namespace {

// Builds the report's text one line at a time: fragments go to fixed columns of a shared current
// line, and end_report_line has to follow before the next line is begun. The header needs the file
// name, counts and header text in the shared settings beforehand. List rows come from parallel
// spans matched by index, and the weighting line appears just when weighting is on.
void put(int column, std::string_view text) { put_text_in_line(column, static_cast<int>(text.size()), text); }

}  // namespace

void print_report_header() {
  const SharedSettings& s = shared_settings();
  start_report_page();
  skip_report_lines(1);
  clear_report_line();
  const std::string line = "data file: " + s.input_file_name.str() + "   [ " + std::to_string(s.case_count) +
                           " cases with " + std::to_string(s.variable_count) + " variables ]";
  put(1, line);
  end_report_line();
  put(1, s.input_file_header.view());
  end_report_line();
  skip_report_lines(1);
}

void print_variable_list(std::span<const std::int16_t> numbers, std::span<const FixedText<8>> names,
                         std::span<const double> missing_values) {
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    clear_report_line();
    char text[40];
    std::snprintf(text, sizeof text, "%3d", numbers[k]);
    put(3, text);
    // Both optional spans may be shorter than numbers; a row past their end is still printed, with
    // that column left blank.
    if (k < names.size()) put(7, names[k].view());
    if (k < missing_values.size()) {
      std::snprintf(text, sizeof text, "(%.6g)", missing_values[k]);
      put(16, text);
    }
    end_report_line();
  }
  skip_report_lines(1);
}

void print_selection_and_weight_lines() {
  const WeightState& w = weight_state();
  if (!w.on) return;
  clear_report_line();
  put(1, "Cases weighted by");
  put(19, w.name.view());
  end_report_line();
}

}  // namespace qta::stand_in
