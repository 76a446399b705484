// The diagram viewer over the screen canvas (category marker on row 24, the
// statistic of the selected category on row 25, the option box), the
// diagram header line, the case-count box, the table of all statistics and
// the values printed under a printed picture.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "modules/diagrams/diagram_canvas.h"
#include "modules/diagrams/histogram_picture.h"

namespace qta {

// Kind 1: one variable; 3: counts only; otherwise two variables.
std::string build_diagram_header(int kind, bool names_only);

// The viewer's persistent state: statistic j and category k.
struct ViewerState {
  int statistic = 1;
  int category = 1;
  int marker_column = 0;  // 0: no marker drawn yet
};
ViewerState& viewer_state();

// Marker column of category k (k >= 1) in the picture.
int category_marker_column(const HistogramLayout& layout, int k);

constexpr int kViewerLeave = 0;
constexpr int kViewerPrint = 1;
constexpr int kViewerTable = 2;
// statistics: 3 for a histogram; kind: 1 histogram.
int view_category_diagram(const DiagramJob& job, const HistogramLayout& layout, int statistics, int kind);

// extra: the scatterplot's legend and equation lines, which widen the box
// up to right_column at most.
void show_case_count_box(int row, int column, const DiagramJob& job, std::span<const std::string> extra = {},
                         int right_column = kCanvasColumns);

// The 10-character name of statistic j.
std::string statistic_name(int j);
// The text of statistic j of category k, 8 columns.
std::string category_value_text(const DiagramJob& job, int k, int j);

// The 19-column description of category k.
std::string put_boundary_pair(const DiagramJob& job, int k, bool numbered);

void show_category_table(const DiagramJob& job, int kind);

// The last column (1..62) that is not blank in any of three 62-character title lines.
int find_last_used_column(std::string_view lines);

// The values under the printed picture, then for the INTEGER scale the categorization list.
void print_category_values(const DiagramJob& job, const HistogramLayout& layout);

}  // namespace qta
