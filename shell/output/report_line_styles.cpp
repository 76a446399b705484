// Report-line routines by report style.
#include "shell/output/report_line_styles.h"

#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/line_editor.h"

namespace qta {

// Helpers over the shared report line for callers that write by report style, need a rule set off
// by an empty line, or want part of the work line in capitals.
void write_line_at_style(int level) {
  if (shared_settings().word(kReportStyle) >= level) end_report_line();
}

void write_rule_block() {
  fill_output_line_with_rule(report_page_state().line_width);
  end_report_line();
  skip_report_lines(1);
}

void upper_case_line_range(int from, int to) {
  // Columns outside the line are skipped: from = -3 first changes column 1, and a large `to` stops
  // at kWorkLineColumns.
  for (int c = from; c <= to && c <= kWorkLineColumns; ++c)
    if (c >= 1) text_work_buffer().at(c) = to_upper_char(text_work_buffer().at(c));
}

}  // namespace qta
