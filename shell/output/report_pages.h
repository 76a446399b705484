// Writing report lines and pages to the report destination.
//
// A line is written with its trailing blanks cut (a blank line as the full
// line width), NULs as blanks and, with printer character switch 1, bytes
// 128..255 translated. Lines end in CR LF; a page header is written lazily,
// when a line reaches the page length or a module asks for a new page.
#pragma once

#include <array>
#include <cstdint>

namespace qta {

// Writes the report line and starts the next one.
void write_report_line();
// write_report_line, then a new page when the page is full.
void end_report_line();
void skip_report_lines(int n);
// Page-end pair, title line with date, time and page number, job header
// line and one empty line (three empty lines with the BRIEF report style).
void start_report_page();

// The page-end pair written last: written in front of a page numbered 1
// (CR LF before the first page of a program).
std::array<std::uint8_t, 2>& last_page_end_pair();

}  // namespace qta
