#include "modules/diagrams/scatterplot.h"
namespace qta {
int show_scatterplot() { return 2; }
}
