// Small report-line routines of the later programs: a line written only at
// a report style, a rule block, and upper case over a column range.
#pragma once

namespace qta {

// Writes the report line when the report style is at least `level`;
// otherwise the line stays in the buffer.
void write_line_at_style(int level);
// The rule over the report line width, written, then one empty line.
void write_rule_block();
// Upper case over columns from .. to of the work line.
void upper_case_line_range(int from, int to);

}  // namespace qta
