// The module's one estimation work area.
#include "modules/nonlinear/nonlinear_work_area.h"

namespace qta {

NonlinearWorkArea& nonlinear_work_area() {
  static NonlinearWorkArea area;
  return area;
}

void reset_nonlinear_work_area() { nonlinear_work_area() = NonlinearWorkArea{}; }

}  // namespace qta
