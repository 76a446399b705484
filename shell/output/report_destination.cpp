// Opening, writing and closing the report destination.

#include <algorithm>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "shell/core/units.h"
#include "shell/core/report_state.h"
#include "shell/screen/progress_bar.h"
#include "shell/output/report_destination.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/messages.h"
#include "shell/core/shared_settings.h"
#include "shell/core/module_hooks.h"

namespace qta {
namespace {

constexpr std::string_view kPrinterOkQuestion = " Is printer ok?";
constexpr std::string_view kPrinterNotReadyQuestion = " Printer not ready. Try again? (Y/N)";

// Set when a write to the printer stream failed; the next status read
// reports it once, so that "try again" really tries the stream again.
bool& printer_fault() {
  static bool fault = false;
  return fault;
}

std::int16_t& destination() { return shared_settings().word(kOutputDestination); }

void opened_for_output() {
  output_terminated() = false;
  report_page_state().current_line = 1;
}

int open_printer_output() {
  ReportPageState& r = report_page_state();
  r.output_unit = kPrinterUnit;
  if (unit_table().handle_of(kPrinterUnit) != kClosedHandle) return 0;
  close_unit(kReportFileUnit);
  for (;;) {
    open_unit(kPrinterUnit, UnitName("prn"));
    if (unit_table().handle_of(kPrinterUnit) != kClosedHandle) {
      printer_fault() = false;
      report_file_name() = FixedText<42>("prn");
      opened_for_output();
      return 0;
    }
    io_error_word() = 0;
    if (!ask_on_message_line(static_cast<int>(kPrinterOkQuestion.size()), kPrinterOkQuestion, true)) return 1;
  }
}

int open_disk_output() {
  ReportPageState& r = report_page_state();
  r.output_unit = kReportFileUnit;
  if (unit_table().handle_of(kReportFileUnit) != kClosedHandle) return 0;
  close_unit(kPrinterUnit);
  SharedSettings& s = shared_settings();
  // The data file whose report the job header was last made for: another
  // open data file gets its own header proposed, not the earlier text.
  FixedText<40>& header_file = s.job_header_file;
  if (s.job_header.is_blank() || (!header_file.is_blank() && !(header_file == s.input_file_name))) {
    s.job_header.clear();
    std::copy_n(s.input_file_header.bytes.begin(), 78, s.job_header.bytes.begin());
  }
  const FixedText<79> kept_header = s.job_header;
  for (;;) {
    FixedText<40> name;
    if (choose_output_file(name, s.job_header, "d", " Enter name of output for PRINTER", 33, kReportFileUnit) != 0) {
      s.job_header = kept_header;
      return 1;
    }
    create_unit(kReportFileUnit, name);
    if (unit_table().handle_of(kReportFileUnit) != kClosedHandle) {
      header_file = s.input_file_name;
      report_file_name().clear();
      std::copy_n(name.bytes.begin(), 40, report_file_name().bytes.begin());
      opened_for_output();
      return 0;
    }
    io_error_word() = 0;
    sound_beep();
    show_message(1);
  }
}

}  // namespace

void open_report_output() {
  select_report_line_chars();
  int cancelled = 0;
  switch (destination()) {
    case 3: cancelled = open_printer_output(); break;
    case 2: cancelled = open_disk_output(); break;
    default: return;
  }
  if (cancelled) destination() = 1;
}

int write_line_to_destination(std::span<const char> text) {
  const int d = destination();
  if (d == 1) return 0;
  if (poll_user_break()) {
    destination() = 1;
    return 0;
  }
  const int n = std::clamp<int>(unit_table().byte_count, 0, static_cast<int>(text.size()));
  const ReportPageState& r = report_page_state();
  if (d == 2) {
    if (r.output_unit != kReportFileUnit || unit_table().handle_of(kReportFileUnit) <= 0) stop_with_system_error(1);
    unit_table().byte_count = n;
    return write_output_block(kReportFileUnit, std::as_bytes(text.first(static_cast<std::size_t>(n))));
  }
  if (d != 3) stop_with_system_error(1);
  const int printer = device_settings().printer_number;
  // A line the printer stopped in is resumed where it stopped, so that
  // nothing is printed twice.
  int sent = 0;
  for (;;) {
    if (printer_ready(get_printer_status(printer))) {
      if (send_line_to_printer(printer, text, n, sent) == 0) return 0;
      continue;
    }
    if (!ask_on_message_line(static_cast<int>(kPrinterNotReadyQuestion.size()), kPrinterNotReadyQuestion, true)) {
      close_output_file(kPrinterUnit);
      destination() = 1;
      return 0;
    }
  }
}

void close_output_file(int unit) {
  destination() = 1;
  close_unit(unit);
  // A data pass that is still running gets its progress bar completed.
  if (progress_bar_state().active) finish_progress_bar();
}

int get_printer_status(int) {
  if (printer_fault()) {
    printer_fault() = false;
    return kPrinterNotReadyStatus;
  }
  // A printer that could not be opened is tried again.
  if (unit_table().handle_of(kPrinterUnit) == kClosedHandle) {
    open_unit(kPrinterUnit, UnitName("prn"));
    if (unit_table().handle_of(kPrinterUnit) == kClosedHandle) {
      io_error_word() = 0;
      return kPrinterNotReadyStatus;
    }
  }
  return kPrinterReadyStatus;
}

int printer_ready(int status) { return ((status & 0x50) || (status & 0x80)) && !(status & 0x29) ? 1 : 0; }

int send_line_to_printer(int, std::span<const char> text, int n, int& sent) {
  n = std::clamp<int>(n, 0, static_cast<int>(text.size()));
  if (sent >= n) return 0;
  const DosHandle h = unit_table().handle_of(kPrinterUnit);
  const auto rest = std::as_bytes(text.subspan(static_cast<std::size_t>(sent), static_cast<std::size_t>(n - sent)));
  const std::int32_t written = write_file_at(h, 0, rest);
  if (written > 0) sent += written;
  if (written < 0) io_error_word() = 0;
  if (sent >= n) return 0;
  printer_fault() = true;
  return 1;
}

// The report lines of a file just written: "<description> saved in: <name>",
// the header text, an empty line; only when a report is being written.
void report_saved_file(std::string_view description, int description_length, const FixedText<40>& name,
                       std::span<const std::byte> header_text) {
  const SharedSettings& s = shared_settings();
  const int destination = s.word(kOutputDestination);
  if (description_length <= 0 || s.word(kReportStyle) <= 1 || (destination != 2 && destination != 3)) return;
  if (unit_table().handle_of(destination + 4) == kClosedHandle) return;
  const int n = std::min<int>(description_length, static_cast<int>(description.size()));
  clear_report_line();
  put_text_in_line(1, n, description);
  put_text_in_line(n + 1, 11, " saved in: ");
  put_text_in_line(n + 12, 40, name.view());
  end_report_line();
  std::string text(79, ' ');
  for (std::size_t k = 0; k < 79 && k < header_text.size(); ++k) text[k] = static_cast<char>(header_text[k]);
  put_text_in_line(1, 79, text);
  end_report_line();
  skip_report_lines(1);
}

}  // namespace qta
