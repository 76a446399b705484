#include "modules/diagrams/sequence_plot.h"
namespace qta {
int show_sequence_plot() { return 1; }
}
