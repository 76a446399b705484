// Report lines of the nonlinear screens. The report line and its pages are
// not part of the shell yet: until they are, these lines are not written.
#include "modules/nonlinear/nonlinear_fields.h"

namespace qta {

void report_text_line(std::string_view, std::string_view, int) {}

}  // namespace qta
