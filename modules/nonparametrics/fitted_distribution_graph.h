// The graph of a distribution fit: the chosen column of the classes as bars
// and the fitted distribution as a curve, handed to the graph programs.
#pragma once

#include <string>
#include <vector>

#include "modules/nonparametrics/fit_table.h"
#include "shell/graphs/frequency_table.h"
#include "shell/graphs/graph_preparation.h"

namespace qta {

// What goes to the shell's histogram-with-curve graph.
struct FitGraphRequest {
  std::vector<GraphPoint> bars;  // moved left by 0.4 w: each bar centred on its class
  std::vector<GraphPoint> curve;
  std::vector<ClassLabel> labels;
  float x_min = 0, x_max = 0, width = 0;
  float y_max = 0;
  GraphTitleBlock titles;
  std::string y_text, x_text;
  std::string curve_name;  // the legend's second line: the fitted distribution
};

FitGraphRequest prepare_fitted_distribution_graph(const FitTables& t, const DistributionFitSettings& s);

// The graph of the last computed fit; the table's own series stay as they are.
void fitted_distribution_graph();

}  // namespace qta
