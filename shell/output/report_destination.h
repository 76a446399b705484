// Report destinations: 1 the screen only, 2 the disk report file on unit 6,
// 3 the printer ("prn") on unit 7.
//
// The printer is the DOS layer's printer stream; its status is ready while
// the stream takes what is written to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/fixed_text.h"
#include "shell/data/report_file_dialog.h"

namespace qta {

constexpr int kReportFileUnit = 6;
constexpr int kPrinterUnit = 7;

// Printer status bits: ready is (selected, acknowledge or not busy) and none
// of time-out, I/O error, out of paper.
constexpr std::uint8_t kPrinterReadyStatus = 0x90;     // selected, not busy
constexpr std::uint8_t kPrinterNotReadyStatus = 0x08;  // I/O error

// Opens the destination chosen in the shared settings; on cancel the
// destination becomes 1.
void open_report_output();
// Writes the first byte-count (UnitTable) characters of the text: 0 written
// or nothing to write, 1 the disk write failed and was not redirected.
int write_line_to_destination(std::span<const char> text);
void close_output_file(int unit);
int get_printer_status(int printer_number);
int printer_ready(int status);
// Sends text[sent..n) and advances `sent`; 1 as soon as the printer stops.
int send_line_to_printer(int printer_number, std::span<const char> text, int n, int& sent);

// The report lines of a data file just written: "<description> saved in:
// <name>", its header text, an empty line; only while a report is written.
void report_saved_file(std::string_view description, int description_length, const FixedText<40>& name,
                       std::span<const std::byte> header_text);

}  // namespace qta
