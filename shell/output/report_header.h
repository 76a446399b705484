// The printed header of a run: the data-file block, the list of the
// variables used in the layout of the report style, and the selection and
// weighting lines with the note on the standard-deviation divisor.
//
// Report columns are 1-based; lists are indexed by list position k = 1..n
// (element k - 1 of a span). Missing-data codes are items of the data
// file's value width; the three work arrays hold one entry per file variable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qta {

// Entry width of the compact variable list.
constexpr int kCompactEntryWidth = 26;

// New page, "data file: " with the name, the case count and the header text.
void print_report_header();
// The compact list (SHORT, or a file without labels), the labelled list
// (MEDIUM, or LONG with variable labels only) or the value-label list (LONG),
// then an empty line; a read error stops it at once.
void print_variable_list(int n, std::span<const std::int16_t> numbers, std::span<const char> names,
                         std::span<const std::byte> missing_codes, std::span<std::int16_t> counts,
                         std::span<std::int32_t> offsets, std::span<std::int32_t> long_offsets);
// A 79-column rule: style 1 top corners, 2 bottom corners.
void print_list_rule(int style);
// A rule of entries x width + 1 columns with tees between the entries:
// style 7 top, 8 bottom.
void print_column_box_rule(int style, int width, int entries);
// The LONG layout with value labels: 0 printed, 1 read error.
int print_value_label_list(int n, std::span<const std::int16_t> numbers, std::span<std::int16_t> counts,
                           std::span<std::int32_t> offsets, std::span<const std::int32_t> long_offsets,
                           std::span<const char> names, std::span<const std::byte> missing_codes);
// The selection and weighting lines, then "SD = SQRT (SUM (d**2)/n)" or "/(n-1))".
void print_selection_condition();

}  // namespace qta
