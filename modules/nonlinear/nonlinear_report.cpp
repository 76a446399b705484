// Report lines of the nonlinear screens.
#include "modules/nonlinear/nonlinear_fields.h"

#include "shell/output/report_header.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"

namespace qta {

void print_module_report_header() { print_report_header(); }

// Frames the texts as one line with a skipped report line on either side; an empty second text is
// not put at all, and second_column then has no effect.
void report_text_line(std::string_view text, std::string_view second, int second_column) {
  skip_report_lines(1);
  clear_report_line();
  put_text_in_line(1, static_cast<int>(text.size()), text);
  if (!second.empty()) put_text_in_line(second_column, static_cast<int>(second.size()), second);
  end_report_line();
  skip_report_lines(1);
}

}  // namespace qta
