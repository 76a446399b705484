// The diagram viewer over the screen canvas (category marker on row 24, the
// statistic of the selected category on row 25, the option box), the
// case-count box, the table of all statistics and the values printed under
// a printed picture. Their shared texts are in diagram_labels.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "modules/diagrams/diagram_canvas.h"
#include "modules/diagrams/diagram_job.h"
#include "modules/diagrams/histogram_picture.h"

namespace qta {

// The viewer's persistent state: statistic j and category k.
struct ViewerState {
  int statistic = 1;
  int category = 1;
  int marker_column = 0;  // 0: no marker drawn yet
};
ViewerState& viewer_state();

constexpr int kViewerLeave = 0;
constexpr int kViewerPrint = 1;
constexpr int kViewerTable = 2;
// statistics: 3 for a histogram; kind: 1 histogram.
int view_category_diagram(const DiagramJob& job, const HistogramLayout& layout, int statistics, int kind);

// extra: the scatterplot's legend and equation lines, which widen the box
// up to right_column at most.
void show_case_count_box(int row, int column, const DiagramJob& job, std::span<const std::string> extra = {},
                         int right_column = kCanvasColumns);

void show_category_table(const DiagramJob& job, int kind);

// The values under the printed picture, then for the INTEGER scale the categorization list.
void print_category_values(const DiagramJob& job, const HistogramLayout& layout);

}  // namespace qta
