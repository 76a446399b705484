// The printed correlogram table: a 78-column block with the lag, the
// coefficient and its error at the left and a bar chart of whole characters
// around position 48 (zero), never split across pages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "modules/timeseries/correlogram_math.h"

namespace qta {

// The characters of the chart: box set (code page) or plain.
struct CorrelogramPrintChars {
  char bar, end_mark, mark;
};
CorrelogramPrintChars correlogram_print_chars(bool box_set);

// The rule line of style 1 (under the heading) or 2 (bottom), 78 characters.
std::string correlogram_rule_text(int style);

// The lines of the table for rows from .. from + count - 1 (0-based), from
// the top line to the scale line, in the report's line characters.
std::vector<std::string> correlogram_print_lines(std::string_view title, std::string_view subtitle,
                                                 const CorrelogramTable& table, int from, int count, bool box_set);

// Writes the block with a blank line before and after, starting a new page
// first when fewer than count + 7 lines are left.
void print_correlogram(std::string_view title, std::string_view subtitle, const CorrelogramTable& table, int from,
                       int count);

}  // namespace qta
