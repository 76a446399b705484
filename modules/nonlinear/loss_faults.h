// Detection of math faults in a loss evaluation through the floating-point
// exception flags: division by zero, invalid operations (domain errors of
// the math functions, comparisons with NaN) and overflow. Underflow and
// inexact results are not faults.
#pragma once

namespace qta {

// Clears the fault flags before an evaluation.
void clear_math_faults();

// True when a fault flag was raised since the last clear, or when one of the
// two results that the checked work fed into is NaN. Taking them as arguments
// makes the compiler finish that work before the flags are read.
bool math_fault_raised(double first, double second);

}  // namespace qta
