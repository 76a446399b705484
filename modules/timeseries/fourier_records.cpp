// The Fourier part's records.
#include "modules/timeseries/fourier_records.h"

namespace qta {

FourierState& fourier_state() {
  static FourierState state;
  return state;
}

}  // namespace qta
