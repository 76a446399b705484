// The diagram driver.
#include "modules/diagrams/diagram_driver.h"

#include <string>

#include "modules/diagrams/box_plot.h"
#include "modules/diagrams/categorization.h"
#include "modules/diagrams/diagram_canvas.h"
#include "modules/diagrams/diagram_data_set.h"
#include "modules/diagrams/diagram_job.h"
#include "modules/diagrams/diagram_labels.h"
#include "modules/diagrams/diagram_texts.h"
#include "modules/diagrams/diagram_viewer.h"
#include "modules/diagrams/histogram_picture.h"
#include "modules/diagrams/scatterplot.h"
#include "modules/diagrams/sequence_plot.h"
#include "platform/io_error.h"
#include "shell/data/data_file_format.h"
#include "shell/data/value_labels.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_text.h"

namespace qta {
namespace {

// Gives the counting routines one callback that reads the slot by record number. x_slot is looked
// up on each call, so whatever slot is current at that moment is what gets counted. The weight is
// 1 when weighting is off.
void fetch_for_counting(std::int32_t k, float& value, float& weight) {
  fetch_case_value_and_weight(diagram_set_state().x_slot, k, value, weight);
}

std::string header_line_1(bool box) {
  std::string s = box ? std::string(box_mode_label(diagram_job().box_mode)) + " " + build_diagram_header(2, true)
                      : "Histogram: " + std::string(diagram_job().first_name.trimmed());
  // Pads or cuts to 62 characters, the width print_diagram writes for each heading line.
  s.resize(62, ' ');
  return s;
}

void draw_picture(DiagramJob& job, HistogramLayout& layout, bool box) {
  if (box) draw_box_plot(job, layout);
  else draw_histogram(job, layout);
}

// Draws the picture again with the paper layout instead of reusing the screen drawing. The canvas
// is shared, so screen_mode is 0 while drawing and printing and must be back at 1 before the
// screen region is shown again.
void print_diagram(DiagramJob& job, const std::string& counts_line, bool box) {
  DiagramCanvas& canvas = diagram_canvas();
  canvas.screen_mode = 0;
  clear_rectangle(19, 19, 32, 3);
  show_computing_box(20, 20);
  HistogramLayout paper = print_histogram_layout();
  draw_picture(job, paper, box);
  show_output_status(20, 20, shared_settings().word(kOutputDestination));
  start_report_page();
  for (const std::string& line : {header_line_1(box), counts_line, std::string(62, ' ')}) {
    clear_report_line();
    put_text_in_line(1, 62, line);
    end_report_line();
  }
  skip_report_lines(1);
  print_canvas(39, 80);
  print_category_values(job, paper);
  canvas.screen_mode = 1;
  show_canvas_region(19, 19, 3, 32);
}

}  // namespace

// Category k takes its label from the code in bound(k + 1), so category 1 reads bound 2 and fills
// labels[0]. Lookup result 2 ends the search with 1 and leaves labels_used false.
int find_category_labels(DiagramJob& job) {
  DiagramSettings& settings = diagram_settings();
  settings.labels_used = false;
  if (!data_description().has_value_labels || settings.scale != kScaleCategorized) return 0;
  bool any = false;
  for (int k = 1; k <= job.categories; ++k) {
    float code = job.bound(k + 1);
    FixedText<8> label;
    const int found = lookup_value_label(code, label, job.first_var, false);
    if (found == 2) return 1;
    if (found == 0) {
      any = true;
      settings.labels[static_cast<std::size_t>(k - 1)] = label;
    } else {
      // A code without a label shows its number, so a partly labelled variable still has a text
      // for every category.
      settings.labels[static_cast<std::size_t>(k - 1)].assign(real_text(job.bound(k + 1), 8, 2));
    }
  }
  // If no code had a label, the number texts just stored stay switched off.
  settings.labels_used = any;
  return 0;
}

// Returns 0 once the categories are counted, and 1 on a failed sort, refused bounds or an unknown
// categorization.
int count_categories() {
  DiagramJob& job = diagram_job();
  job.box_mode = 0;
  const std::int32_t records = job.records;
  switch (job.categorization) {
    case kEqualCapacity:
      show_sorting_box(5, 33);
      // Sorting comes before counting because it renumbers the records in ascending order of
      // x_slot, the order in which count_equal_capacity then finds them.
      if (sort_whole_data_set() != 0) return 1;
      show_computing_box(5, 33);
      count_equal_capacity(job, records, fetch_for_counting);
      return 0;
    case kEqualWidth: {
      // With a minimum of 10, a maximum of 30 and 4 categories the width is 5.
      const float width = (job.maximum[0] - job.minimum[0]) / job.categories;
      if (set_equal_width_bounds(job, width, diagram_settings().free_bounds == 0) != 0) {
        sound_beep();
        show_message(36);
        return 1;
      }
      count_by_bounds(job, records, fetch_for_counting);
      return 0;
    }
    case kSpecificBounds:
      // The bounds are not computed here, so they must already be in the job.
      count_by_bounds(job, records, fetch_for_counting);
      if (diagram_settings().scale == kScaleInteger) {
        number_categories(job);
        diagram_settings().first_heading = "CATEGORYno";
      }
      return 0;
    default: return 1;
  }
}

// Warns when the figure handed back through rounded differs from the number of valid cases,
// showing both, for example 101 and 100.
void adjust_category_counts() {
  DiagramJob& job = diagram_job();
  std::int32_t rounded = 0;
  round_category_counts(job.counts, job.categories, job.valid_cases, rounded);
  if (rounded != job.valid_cases) {
    std::string text = " WARNING: counters adjusted (";
    text += integer_text(rounded, 8) + ", " + integer_text(job.valid_cases, 8) + ")";
    show_message_text(static_cast<int>(text.size()), text);
  }
}

void run_diagram_driver() {
  DiagramJob& job = diagram_job();
  DiagramSettings& settings = diagram_settings();
  settings.first_heading = "   X=<a   ";
  DiagramCanvas& canvas = diagram_canvas();
  canvas.screen_mode = 1;
  clear_canvas();
  // Turns a failed sort into job 0 and clears the mark so that it is not met again later. Other
  // I/O error values are left alone.
  const auto finish = [] {
    if (io_error_word() == kSortFailedMark) {
      diagram_job().job = 0;
      io_error_word() = 0;
    }
  };
  if (job.job == kJobScatterplot) {
    show_scatterplot();
    finish();
    return;
  }
  if (job.job == kJobSequencePlot) {
    show_sequence_plot();
    finish();
    return;
  }
  const bool box = job.job == kJobBoxPlot;
  if (job.job != kJobHistogram && !box) return;
  // Clears up to kMaxBounds, not just the current categories, so that nothing remains from an
  // earlier diagram with more of them.
  for (int k = 1; k <= kMaxBounds; ++k) {
    for (int c = 1; c <= kBoxStatColumns; ++c) job.stat(k, c) = 0.0f;
    job.count(k) = 0.0f;
  }
  // The box statistics are computed only if choose_box_mode returns 0.
  if (box ? (choose_box_mode() != 0 || compute_box_statistics() != 0) : count_categories() != 0) {
    finish();
    return;
  }
  // Comes before the drawing and the table columns, since both work from the job's counts.
  adjust_category_counts();
  canvas.screen_mode = 1;
  const std::string counts_line = [] {
    std::string s = build_diagram_header(3, false);
    s.resize(62, ' ');
    return s;
  }();
  HistogramLayout layout = screen_histogram_layout();
  draw_picture(job, layout, box);
  float cumulative_n = 0;
  float cumulative_p = 0;
  // Counts 20 and 30 with a valid weight of 50 give 40 and 60 percent, cumulating to 20, 50 and
  // 40, 100. A weight of zero gives 0 percent instead of a division by zero. Box plots skip the
  // cumulative columns, leaving columns 3 and 4 untouched.
  for (int k = 1; k <= job.categories; ++k) {
    job.stat(k, 1) = job.count(k);
    job.stat(k, 2) = job.valid_weight > 0 ? job.count(k) * 100.0f / job.valid_weight : 0.0f;
    cumulative_n += job.stat(k, 1);
    cumulative_p += job.stat(k, 2);
    if (box) continue;
    job.stat(k, 3) = cumulative_n;
    job.stat(k, 4) = cumulative_p;
  }
  if (find_category_labels(job) != 0) {
    finish();
    return;
  }
  // Histograms are kind 1; a box plot with box_mode 1 becomes kind 2.
  const int kind = box ? job.box_mode + 1 : 1;
  // The table leads back to the viewer. Any result other than leave or table prints, after which a
  // batch run ends, with box plots showing their table first, while an interactive run returns to
  // the viewer.
  for (;;) {
    const int result = view_category_diagram(job, layout, box ? 8 : 3, kind);
    if (result == kViewerLeave) break;
    if (result == kViewerTable) {
      show_category_table(job, kind);
      continue;
    }
    print_diagram(job, counts_line, box);
    if (auto_print_batch()) {
      if (box) show_category_table(job, kind);
      break;
    }
  }
  finish();
}

}  // namespace qta
