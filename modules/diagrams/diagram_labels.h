// Texts that the viewer, the category tables and the printed pictures share:
// the diagram header line, the statistic names, the value text of a category's
// statistic, the category descriptions, and the title width of a print.
//
// Categories k are 1-based; k = 0 is the column of the first lower bound.
#pragma once

#include <string>
#include <string_view>

#include "modules/diagrams/diagram_job.h"
#include "modules/diagrams/histogram_picture.h"

namespace qta {

// Kind 1: one variable; 3: counts only; otherwise two variables.
std::string build_diagram_header(int kind, bool names_only);

// Marker column of category k (k >= 1) in the picture.
int category_marker_column(const HistogramLayout& layout, int k);

// The 10-character name of statistic j.
std::string statistic_name(int j);
// The text of statistic j of category k, 8 columns.
std::string category_value_text(const DiagramJob& job, int k, int j);

// The 19-column description of category k.
std::string put_boundary_pair(const DiagramJob& job, int k, bool numbered);

// The last column (1..62) that is not blank in any of three 62-character title lines.
int find_last_used_column(std::string_view lines);

}  // namespace qta
