// Math-fault flags. Kept out of line in their own file: the compiler may not
// move floating-point work across a call that takes its result.
#include "modules/nonlinear/loss_faults.h"

#include <cfenv>
#include <cmath>

namespace qta {

namespace {
constexpr int kFaultFlags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;
}

void clear_math_faults() { std::feclearexcept(kFaultFlags); }

bool math_fault_raised(double first, double second) {
  return std::fetestexcept(kFaultFlags) != 0 || std::isnan(first) || std::isnan(second);
}

}  // namespace qta
