// Report lines, line ends and page headers.
#include "shell/output/report_pages.h"

#include <span>
#include <string_view>

#include "shell/core/units.h"
#include "shell/core/number_fields.h"
#include "shell/output/report_destination.h"
#include "shell/output/report_line.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Sends the shared report line to the output destination and keeps the line count that decides
// when a page header is due. write_report_line sends the text without a line end;
// skip_report_lines then counts the line and either sends the line end or, at the page length,
// starts a page. The line buffer, page counters and byte count are shared state, so the order of
// calls matters, and a failed write makes the routines return early.
constexpr int kBriefStyle = 1;

bool report_silent() {
  return shared_settings().word(kOutputDestination) == 1 || output_terminated();
}

// Sends n bytes through the destination writer: 0 written.
int send_bytes(std::span<const char> bytes) {
  unit_table().byte_count = static_cast<std::int32_t>(bytes.size());
  return write_line_to_destination(bytes);
}

int send_line_end() {
  static constexpr char kLineEnd[] = {'\r', '\n'};
  return send_bytes(kLineEnd);
}

// The first n columns of the report line as they go out.
std::span<const char> outgoing_line(int n) {
  // The buffer is static, so the returned span holds only until the next call; n must not exceed
  // kReportLineColumns, which line_width ensures for the callers here.
  static std::array<char, kReportLineColumns> out;
  const bool translate = report_page_state().printer_char_switch == 1;
  const auto& line = text_work_buffer().line;
  for (int k = 0; k < n; ++k) {
    char c = line[static_cast<std::size_t>(k)];
    if (c == '\0') c = ' ';
    if (translate) c = printer_translation(static_cast<std::uint8_t>(c));
    out[static_cast<std::size_t>(k)] = c;
  }
  return std::span<const char>(out.data(), static_cast<std::size_t>(n));
}

int line_width() { return std::clamp<int>(report_page_state().line_width, 1, kReportLineColumns); }

// The whole line width, untrimmed, and a line end.
int send_full_line() {
  if (send_bytes(outgoing_line(line_width())) != 0) return 1;
  return send_line_end();
}

}  // namespace

std::array<std::uint8_t, 2>& last_page_end_pair() {
  static std::array<std::uint8_t, 2> pair{13, 10};
  return pair;
}

void write_report_line() {
  if (report_silent()) return;
  const auto& line = text_work_buffer().line;
  int n = line_width();
  while (n > 0 && line[static_cast<std::size_t>(n - 1)] == ' ') --n;
  if (n == 0) n = line_width();
  if (send_bytes(outgoing_line(n)) != 0) return;
  // This call supplies the line end of the text just sent. After a failed write it is not reached,
  // so the line is neither counted nor cleared.
  skip_report_lines(1);
  clear_report_line();
}

void end_report_line() {
  write_report_line();
  const ReportPageState& r = report_page_state();
  if (r.current_line > r.page_length) start_report_page();
}

void skip_report_lines(int n) {
  ReportPageState& r = report_page_state();
  r.current_line = static_cast<std::int16_t>(r.current_line + n);
  if (r.current_line < r.page_length) {
    const int destination = shared_settings().word(kOutputDestination);
    if ((destination != 2 && destination != 3) || output_terminated()) return;
    for (int k = 0; k < n; ++k)
      if (send_line_end() != 0) return;
  } else {
    start_report_page();
  }
}

void start_report_page() {
  ReportPageState& r = report_page_state();
  // The count is 4 right after a header, since the header takes three lines; returning here
  // prevents a second header on a page still empty.
  if (r.current_line == 4 || report_silent()) return;
  const std::array<std::uint8_t, 2> pair = r.page_number == 1 ? last_page_end_pair() : r.page_end;
  const char pair_bytes[] = {static_cast<char>(pair[0]), static_cast<char>(pair[1])};
  if (send_bytes(pair_bytes) != 0) return;
  last_page_end_pair() = pair;
  if (send_line_end() != 0) return;
  // The header is built in the same report line, so a text not yet written is lost here.
  clear_report_line();
  const SharedSettings& s = shared_settings();
  const int width = line_width();
  if (s.word(kReportStyle) > kBriefStyle) {
    put_text_in_line(1, s.module_title_length, s.module_title.view());
    FixedText<8> date, time;
    format_date_time(date, time);
    put_text_in_line(50, 8, date.view());
    put_text_in_line(60, 8, time.view());
    // With a width of 80, PAGE starts at column 73 and the number field at column 78.
    put_text_in_line(width - 7, 4, "PAGE");
    std::int16_t count = 0;
    std::int16_t position = static_cast<std::int16_t>(width - 2);
    format_integer_field(r.page_number, 3, count, position, field_flag::kIntoReportLine);
    if (send_full_line() != 0) return;
    clear_report_line();
    put_job_header_line();
    if (send_full_line() != 0) return;
  } else {
    if (send_line_end() != 0 || send_line_end() != 0) return;
  }
  clear_report_line();
  if (send_line_end() != 0) return;
  // Page 999 is followed by page 1, which then takes the pair written last.
  r.page_number = static_cast<std::int16_t>(r.page_number % 999 + 1);
  r.current_line = 4;
}

}  // namespace qta
