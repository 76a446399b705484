// The diagram driver: counts, the picture on the screen canvas, the viewer,
// the table of all statistics and the printed picture.
#pragma once

#include "modules/diagrams/diagram_job.h"

namespace qta {

// Draws, shows and prints the job's diagram; back to the job menu.
void run_diagram_driver();

// Counts the categories of the job's variable by its categorization: 0
// done, 1 failed (its message shown).
int count_categories();

// Integer counts that add up to the valid cases, with the warning when
// the rounded counts did not.
void adjust_category_counts();

// The value labels of the upper bounds on the CATEGORIZED scale: 0 done
// (labels used when one bound had a label), 1 read error.
int find_category_labels(DiagramJob& job);

}  // namespace qta
