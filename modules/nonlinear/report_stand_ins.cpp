// Stand-ins for the report line and the printed report header.
#include "modules/nonlinear/report_stand_ins.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "shell/data/case_reader.h"
#include "shell/data/units.h"
#include "shell/output/report_state.h"
#include "shell/startup/shared_settings.h"

namespace qta::stand_in {

namespace {

void write_line(std::string_view text) {
  const int destination = shared_settings().word(kOutputDestination);
  if ((destination != 2 && destination != 3) || output_terminated()) return;
  const int unit = destination + 4;
  if (unit_table().handle_of(unit) < 0) return;
  std::string bytes(text);
  bytes += "\r\n";
  unit_table().byte_count = static_cast<std::int32_t>(bytes.size());
  write_output_block(unit, std::as_bytes(std::span(bytes.data(), bytes.size())));
}

std::string number_text(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

}  // namespace

void clear_report_line() { text_work_buffer().line.fill(' '); }

void put_text_in_line(int column, int n, std::string_view text) {
  TextWorkBuffer& b = text_work_buffer();
  for (int k = 0; k < n && column + k <= kReportLineColumns; ++k) {
    b.at(column + k) = k < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(k)] : ' ';
  }
}

void end_report_line() {
  const auto& line = text_work_buffer().line;
  std::size_t n = std::min<std::size_t>(line.size(), static_cast<std::size_t>(report_page_state().line_width));
  while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\0')) --n;
  write_line(std::string_view(line.data(), n));
  clear_report_line();
}

void skip_report_lines(int n) {
  for (int k = 0; k < n; ++k) write_line("");
}

void print_report_header() {
  const SharedSettings& s = shared_settings();
  clear_report_line();
  std::string line = "data file: " + s.input_file_name.str() + "   [ " + std::to_string(s.case_count) +
                     " cases with " + std::to_string(s.variable_count) + " variables ]";
  put_text_in_line(1, static_cast<int>(line.size()), line);
  end_report_line();
  skip_report_lines(1);
}

void print_variable_list(std::span<const std::int16_t> numbers, std::span<const FixedText<8>> names,
                         std::span<const double> missing_values) {
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    clear_report_line();
    char number[8];
    std::snprintf(number, sizeof number, "%3d", numbers[k]);
    put_text_in_line(3, 3, number);
    if (k < names.size()) put_text_in_line(7, 8, names[k].view());
    if (k < missing_values.size()) {
      const std::string value = "(" + number_text(missing_values[k]) + ")";
      put_text_in_line(16, static_cast<int>(value.size()), value);
    }
    end_report_line();
  }
  skip_report_lines(1);
}

void print_selection_and_weight_lines() {
  const WeightState& w = weight_state();
  if (!w.on) return;
  clear_report_line();
  put_text_in_line(1, 17, "Cases weighted by");
  put_text_in_line(19, 8, w.name.view());
  end_report_line();
}

}  // namespace qta::stand_in
