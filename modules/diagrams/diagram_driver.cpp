// The diagram driver.
#include "modules/diagrams/diagram_driver.h"

#include <string>

#include "modules/diagrams/categorization.h"
#include "modules/diagrams/diagram_canvas.h"
#include "modules/diagrams/diagram_data_set.h"
#include "modules/diagrams/diagram_job.h"
#include "modules/diagrams/diagram_texts.h"
#include "modules/diagrams/diagram_viewer.h"
#include "modules/diagrams/histogram_picture.h"
#include "platform/io_error.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_text.h"

namespace qta {
namespace {

void fetch_for_counting(std::int32_t k, float& value, float& weight) {
  fetch_case_value_and_weight(diagram_set_state().x_slot, k, value, weight);
}

std::string header_line_1() {
  std::string s = "Histogram: " + std::string(diagram_job().first_name.trimmed());
  s.resize(62, ' ');
  return s;
}

void print_histogram(DiagramJob& job, const std::string& counts_line) {
  DiagramCanvas& canvas = diagram_canvas();
  canvas.screen_mode = 0;
  clear_rectangle(19, 19, 32, 3);
  show_computing_box(20, 20);
  HistogramLayout paper = print_histogram_layout();
  draw_histogram(job, paper);
  show_output_status(20, 20, shared_settings().word(kOutputDestination));
  start_report_page();
  for (const std::string& line : {header_line_1(), counts_line, std::string(62, ' ')}) {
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

int count_categories() {
  DiagramJob& job = diagram_job();
  job.box_mode = 0;
  const std::int32_t records = job.records;
  switch (job.categorization) {
    case kEqualCapacity:
      show_sorting_box(5, 33);
      if (sort_whole_data_set() != 0) return 1;
      show_computing_box(5, 33);
      count_equal_capacity(job, records, fetch_for_counting);
      return 0;
    case kEqualWidth: {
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
      count_by_bounds(job, records, fetch_for_counting);
      if (diagram_settings().scale == kScaleInteger) {
        number_categories(job);
        diagram_settings().first_heading = "CATEGORYno";
      }
      return 0;
    default: return 1;
  }
}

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
  const auto finish = [] {
    if (io_error_word() == kSortFailedMark) {
      diagram_job().job = 0;
      io_error_word() = 0;
    }
  };
  if (job.job != kJobHistogram) {
    // The other diagrams come with the second part of this program.
    constexpr std::string_view kText = " This diagram is not available yet ";
    show_message_text(static_cast<int>(kText.size()), kText);
    return;
  }
  for (int k = 1; k <= kMaxBounds; ++k) {
    for (int c = 1; c <= kBoxStatColumns; ++c) job.stat(k, c) = 0.0f;
    job.count(k) = 0.0f;
  }
  if (count_categories() != 0) {
    finish();
    return;
  }
  adjust_category_counts();
  canvas.screen_mode = 1;
  const std::string counts_line = [] {
    std::string s = build_diagram_header(3, false);
    s.resize(62, ' ');
    return s;
  }();
  HistogramLayout layout = screen_histogram_layout();
  draw_histogram(job, layout);
  float cumulative_n = 0;
  float cumulative_p = 0;
  for (int k = 1; k <= job.categories; ++k) {
    job.stat(k, 1) = job.count(k);
    job.stat(k, 2) = job.valid_weight > 0 ? job.count(k) * 100.0f / job.valid_weight : 0.0f;
    cumulative_n += job.stat(k, 1);
    cumulative_p += job.stat(k, 2);
    job.stat(k, 3) = cumulative_n;
    job.stat(k, 4) = cumulative_p;
  }
  for (;;) {
    const int result = view_category_diagram(job, layout, 3, 1);
    if (result == kViewerLeave) break;
    if (result == kViewerTable) {
      show_category_table(job, 1);
      continue;
    }
    print_histogram(job, counts_line);
    if (auto_print_batch()) break;
  }
  finish();
}

}  // namespace qta
