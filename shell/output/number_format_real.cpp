// Placeholder real formatter: a field of '*' until the full formatter lands.
#include "shell/output/number_format.h"

namespace qta {

int format_real8(double) {
  NumberFormat& f = number_format();
  for (int i = 0; i < f.width; ++i) {
    int k = f.position + i;
    if (k >= 0 && k < static_cast<int>(f.buffer.size())) f.buffer[static_cast<std::size_t>(k)] = '*';
  }
  f.position = static_cast<std::int16_t>(f.position + f.width);
  return 0;
}

}  // namespace qta
