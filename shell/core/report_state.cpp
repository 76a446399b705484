// The global report records.
#include "shell/core/report_state.h"

namespace qta {

// Each accessor here builds its object on the first call and returns the same one afterwards, so a
// change through one reference is seen by all users.
TextWorkBuffer& text_work_buffer() {
  static TextWorkBuffer b;
  return b;
}
OutputField& output_field() {
  static OutputField f;
  return f;
}
ReportPageState& report_page_state() {
  static ReportPageState s;
  return s;
}
ReportLineChars& report_line_chars() {
  static ReportLineChars c;
  return c;
}
FixedText<42>& report_file_name() {
  static FixedText<42> name;
  return name;
}
bool& output_terminated() {
  static bool flag = false;
  return flag;
}

}  // namespace qta
