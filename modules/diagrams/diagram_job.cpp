// The diagrams module's shared records.
#include "modules/diagrams/diagram_job.h"

namespace qta {

// Each accessor returns one function-local static, built on first use. Reset assigns fresh values
// into those same objects, so a reference taken earlier, such as a menu's job reference, stays
// valid and sees the defaults.
DiagramJob& diagram_job() {
  static DiagramJob job;
  return job;
}

BatchList& batch_list() {
  static BatchList list;
  return list;
}

DiagramSettings& diagram_settings() {
  static DiagramSettings settings;
  return settings;
}

void reset_diagram_records() {
  diagram_job() = DiagramJob{};
  batch_list() = BatchList{};
  diagram_settings() = DiagramSettings{};
}

bool auto_print_batch() {
  const BatchList& b = batch_list();
  return b.batch_on != 0 && b.print_on != 0;
}

void set_histogram_scale(std::int16_t scale) {
  diagram_settings().scale = scale;
  diagram_settings().free_bounds = scale == kScaleCategorized ? 0 : 1;
}

}  // namespace qta
