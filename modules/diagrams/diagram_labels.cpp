// Texts that the viewer, the category tables and the printed pictures share.
#include "modules/diagrams/diagram_labels.h"

#include <algorithm>

#include "modules/diagrams/box_plot.h"
#include "modules/diagrams/diagram_texts.h"
#include "shell/core/shared_settings.h"
#include "shell/data/case_reader.h"
#include "shell/data/selection_condition.h"

namespace qta {
namespace {

// Builds the header, the marker position and the value texts of a diagram from the shared job and
// settings. Statistic 1 is a category's bound or label, 2 and 3 are its count and percentage, and
// higher numbers are box-plot statistics. The value and description texts have fixed widths, so
// callers can place them by column.
constexpr int kLabelLength = 19;

std::string fit(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

std::string trimmed(const FixedText<8>& name) {
  std::string s;
  for (char c : name.view())
    if (c != ' ') s += c;
  return s;
}

}  // namespace

std::string build_diagram_header(int kind, bool names_only) {
  const DiagramJob& job = diagram_job();
  std::string s;
  if (kind != 3) {
    if (kind == 1) s = trimmed(job.first_name);
    else s = trimmed(job.second_name) + " by " + trimmed(job.first_name);
    if (names_only) return s;
    s += ": ";
  }
  s += integer_text(job.valid_cases, 10);
  if (weight_state().on) s += " (w)";
  s += " cases";
  if (selection_active()) s += " s-d from" + integer_text(shared_settings().case_count, 8);
  if (job.selected_cases > job.valid_cases) s += ";" + std::to_string(job.selected_cases - job.valid_cases) + " MD";
  return s;
}

int category_marker_column(const HistogramLayout& layout, int k) {
  // Retraces the layout draw_histogram used and stops on the bar's last column. With left 7, gap 2
  // and bars of 5, category 2 starts at 7 + 1 + 2 + 5 + 2 = 17 and its marker is at 21.
  int column = layout.left + layout.gap / 2 + 2;
  for (int i = 1; i < k; ++i) column += layout.bar_width[static_cast<std::size_t>(i - 1)] + layout.gap;
  return column + layout.bar_width[static_cast<std::size_t>(k - 1)] - 1;
}

std::string statistic_name(int j) {
  switch (j) {
    case 1: return std::string(diagram_settings().first_heading.view());
    case 2: return "N.of CASEs";
    case 3: return "% of CASEs";
    default: return std::string(box_statistic_name(diagram_job().box_mode, j - 1));
  }
}

std::string category_value_text(const DiagramJob& job, int k, int j) {
  if (j == 1) {
    const DiagramSettings& settings = diagram_settings();
    // Labels belong to upper bounds, so the first lower bound, k = 0, has none and stays blank.
    if (settings.labels_used)
      return k == 0 ? std::string(8, ' ') : std::string(settings.labels[static_cast<std::size_t>(k - 1)].view());
    return real_text(k == 0 ? job.bound(1) : job.bound(k + 1), 8, 3);
  }
  if (k == 0) return std::string(8, ' ');
  if (j == 2) return " " + integer_text(static_cast<long long>(job.stat(k, 1)), 7);
  if (j == 3) return real_text(job.stat(k, 2), 8, 2);
  // A box-plot category without cases has no statistics.
  if (!(job.count(k) > 0.0f)) return std::string(8, ' ');
  // Column 1 of the statistics holds the count, so statistic j is read from column j - 1.
  return real_text(job.stat(k, j - 1), 8, 3);
}

int find_last_used_column(std::string_view lines) {
  int last = 0;
  for (int line = 0; line < 3; ++line)
    for (int c = 62; c >= 1; --c) {
      // The three lines lie end to end, so column 5 of the second line is at 62 + 4 = 66.
      const auto at = static_cast<std::size_t>(line * 62 + c - 1);
      if (at < lines.size() && lines[at] != ' ') {
        last = std::max(last, c);
        break;
      }
    }
  return last;
}

std::string put_boundary_pair(const DiagramJob& job, int k, bool numbered) {
  if (numbered) {
    std::string s = "C" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ":";
    // Both forms fill 19 columns: 4 + 6 + 3 + 6 with a number, 8 + 3 + 8 without.
    return fit(s + real_text(job.saved_bound(k), 6, 3) + "   " + real_text(job.saved_bound(k + 1), 6, 3), kLabelLength);
  }
  return fit(real_text(job.bound(k), 8, 3) + "   " + real_text(job.bound(k + 1), 8, 3), kLabelLength);
}

}  // namespace qta
