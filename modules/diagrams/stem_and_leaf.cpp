// The stem-and-leaf listing.
#include "modules/diagrams/stem_and_leaf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "modules/diagrams/diagram_data_set.h"
#include "modules/diagrams/diagram_job.h"
#include "modules/diagrams/diagram_labels.h"
#include "modules/diagrams/diagram_texts.h"
#include "shell/core/key_codes.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/output/framed_scrollsheet.h"
#include "shell/output/report_line.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/windows.h"

namespace qta {
namespace {

// Builds a stem-and-leaf listing and shows it as text cells in the framed scrollsheet.
// run_stem_and_leaf loads values and weights once, then repeats build_stem_leaf, show_listing and
// ask_segments until the user leaves; a batch run stops after one listing. The builder turns each
// value into a whole leaf position, counts positions in bins, groups the bins into rows and writes
// each row as a label of fixed width. If the requested leaves per row give too many rows, it takes
// a coarser setting and hands that back for the next round.
constexpr int kLabelLength = 55;
constexpr int kMostRows = 100;
constexpr int kMostLeaves = 50;
constexpr char kStemSeparator = '\xF9';
constexpr char kRulerDot = '\xFA';

// Each width divides 10, so a stem always splits into equal rows.
int coarser(int w) { return w == 1 ? 2 : w == 2 ? 5 : 10; }

std::int64_t round_half_away(double v) { return static_cast<std::int64_t>(std::llround(v)); }

std::string exponent_text(double v, int width, int decimals) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%*.*E", width, decimals, v);
  return buffer;
}

// Stem index t = floor(j / 10) of a position and its place q (1 .. 10).
std::int64_t stem_of(std::int64_t j) { return j >= 0 ? j / 10 : -((-j + 9) / 10); }

// Sorts rows by stem and then by part, so walking the map lists the values in ascending order, as
// the running percentage requires.
struct RowKey {
  std::int64_t stem;
  int part;
  bool operator<(const RowKey& o) const { return stem != o.stem ? stem < o.stem : part < o.part; }
};

}  // namespace

float stem_leaf_unit(float range) {
  // The negated test also turns away a NaN range.
  if (!(range > 0.0f)) return 0.0f;
  const int e = static_cast<int>(std::trunc(std::log10(static_cast<double>(range)) + 1.0));
  float u = static_cast<float>(std::pow(10.0, e - 2));
  // A range of 80 gives e = 2 and u = 1, hence 80 units. A range of 30 also starts with u = 1, but
  // 30 units are fewer than 50, so u becomes 0.1 and there are 300.
  if (range / u < 50.0f) u = static_cast<float>(std::pow(10.0, e - 3));
  return u;
}

std::int64_t leaf_position(float x, float unit) {
  // Rounding to tenths of a unit first absorbs binary error: 2.3 with unit 0.1 comes out slightly
  // below 23 units and would truncate to 22, but its tenths round to 230 and give 23.
  const double tenths = static_cast<double>(round_half_away(10.0 * std::fabs(static_cast<double>(x)) / unit));
  const auto whole = static_cast<std::int64_t>(std::trunc(tenths / 10.0));
  // Small negatives get -1 rather than 0, which keeps them apart from small positives; -2.3 with
  // unit 0.1 gives -24.
  return x >= 0.0f ? whole : -1 - whole;
}

StemLeafListing build_stem_leaf(std::span<const float> values, std::span<const float> weights, float minimum,
                                float maximum, int leaves_per_row) {
  StemLeafListing out;
  const float u = stem_leaf_unit(maximum - minimum);
  out.leaf_unit = u;
  if (u <= 0.0f) return out;
  std::map<std::int64_t, std::int64_t> bins;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Without weights each value counts once; a weight that rounds to 0 adds nothing.
    const std::int64_t w = round_half_away(weights.empty() ? 1.0 : weights[i]);
    bins[leaf_position(values[i], u)] += w;
    out.total += w;
  }
  int w = leaves_per_row;
  std::map<RowKey, std::vector<std::pair<int, std::int64_t>>> rows;
  for (;;) {
    rows.clear();
    for (const auto& [j, n] : bins) {
      const std::int64_t t = stem_of(j);
      // q is the place within the stem, 1 to 10, also for negatives: position -24 has stem -3 and
      // q = -24 + 30 + 1 = 7.
      const int q = static_cast<int>(j - 10 * t) + 1;
      // Rows arise only from occupied bins, so stems without cases are left out of the listing.
      if (n != 0) rows[RowKey{t, (q - 1) / w}].emplace_back(q, n);
    }
    if (static_cast<int>(rows.size()) <= kMostRows) break;
    // Whole stems are the coarsest rows there are, so the builder gives up here and returns no
    // rows.
    if (w == 10) {
      out.too_many_rows = true;
      return out;
    }
    w = coarser(w);
  }
  out.leaves_per_row = w;
  std::int64_t largest = 0;
  for (const auto& [key, leaves] : rows) {
    std::int64_t n = 0;
    for (const auto& leaf : leaves) n += leaf.second;
    largest = std::max(largest, n);
  }
  // Cases per leaf run through 1, 2, 10, 20, 100 and so on until the longest row fits 50 leaves:
  // 120 cases give 120, then 60, then 12, so k = 10.
  std::int64_t k = 1;
  bool by_two = true;
  while (static_cast<double>(largest) / static_cast<double>(k) > kMostLeaves) {
    k *= by_two ? 2 : 5;
    by_two = !by_two;
  }
  out.per_leaf = k;
  std::int64_t running = 0;
  for (const auto& [key, leaves] : rows) {
    // Four characters of stem, the separator, then 50 places for leaves. A dot stands at every
    // tenth leaf place and is overwritten when the row reaches it.
    std::string label(kLabelLength, ' ');
    for (int c = 15; c <= kLabelLength; c += 10) label[static_cast<std::size_t>(c - 1)] = kRulerDot;
    // Negative stems are floored, so one is added for display: stem -3 shows as -2, and stem -1 as
    // 0 with a minus sign set by hand to tell it from the positive zero stem.
    const std::int64_t stem = key.stem >= 0 ? key.stem : key.stem + 1;
    std::string number = integer_text(stem, 4);
    if (key.stem < 0 && stem == 0) number[2] = '-';
    label.replace(0, 4, number.substr(number.size() - 4));
    label[4] = kStemSeparator;
    std::int64_t row_count = 0;
    std::int64_t written = 0;
    std::size_t column = 5;
    for (const auto& [q, n] : leaves) {
      row_count += n;
      // Rounds the running count and subtracts the leaves already written, so rounding errors do
      // not pile up: with k = 10 and three leaves of 4 cases, the running counts 4, 8 and 12 add
      // 0, 1 and 0 leaves, while rounding each 4 alone would show none.
      const std::int64_t digits = (2 * row_count + k) / (2 * k) - written;
      // Negative leaves count back from the end of the stem: q = 7 in stem -3 gives digit 3, so
      // -2.3 reads as stem -2, leaf 3.
      const char digit = static_cast<char>('0' + (key.stem >= 0 ? q - 1 : 10 - q));
      for (std::int64_t d = 0; d < digits && column < label.size(); ++d) label[column++] = digit;
      written += std::max<std::int64_t>(0, digits);
    }
    running += row_count;
    out.rows.push_back(StemLeafRow{label, row_count, out.total > 0 ? running * 100.0 / out.total : 0.0});
  }
  return out;
}

namespace {

std::string fit(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// A number of a text cell, one blank before it: the sheet blanks a text cell
// that starts with two.
std::string cell_number(const std::string& right_aligned) {
  const auto b = right_aligned.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : " " + right_aligned.substr(b);
}

// The listing in the scrollsheet: 0 shown, 1 nothing to list.
int show_listing(const StemLeafListing& listing, std::string_view name, float minimum, float maximum) {
  if (listing.rows.empty()) return 1;
  // Five closing lines follow the rows: rule, minimum, maximum, rule and total. labels and row
  // must advance together, or the cells slip against their labels.
  const int n = static_cast<int>(listing.rows.size()) + 5;
  std::string labels;
  std::vector<char> texts(static_cast<std::size_t>(n * 2 * 7), ' ');
  const auto put_text = [&texts, n](int row, int column, std::string_view t) {
    // Cells are stored column by column, 7 characters each, with row and column counted from 1.
    const std::size_t at = static_cast<std::size_t>(((column - 1) * n + (row - 1)) * 7);
    for (std::size_t i = 0; i < 7 && i < t.size(); ++i) texts[at + i] = t[i];
  };
  int row = 0;
  for (const StemLeafRow& r : listing.rows) {
    ++row;
    labels += fit(r.label, kLabelLength);
    put_text(row, 1, cell_number(integer_text(r.count, 7)));
    char percent[32];
    std::snprintf(percent, sizeof percent, "%7.1f", r.percent);
    put_text(row, 2, cell_number(percent));
  }
  const std::string rule(kLabelLength, report_line_char(11));
  const std::string short_rule(7, report_line_char(11));
  labels += rule;
  put_text(++row, 1, short_rule);
  put_text(row, 2, short_rule);
  labels += fit(" minimum =  " + exponent_text(minimum, 14, 6), kLabelLength);
  // The minimum and maximum stand in the label alone; their cells stay blank.
  ++row;
  labels += fit(" maximum =  " + exponent_text(maximum, 14, 6), kLabelLength);
  ++row;
  labels += rule;
  put_text(++row, 1, short_rule);
  put_text(row, 2, short_rule);
  labels += fit(std::string(24, ' ') + "Total N", kLabelLength);
  put_text(++row, 1, cell_number(integer_text(listing.total, 7)));
  std::string title = fit("Stem and Leaf Diagram", 62) + fit("of " + std::string(name), 62) +
                      fit("one leaf=" + integer_text(listing.per_leaf, 7) + (listing.per_leaf == 1 ? " case" : " cases"),
                          62);
  // Two heading lines of two 7-character cells, the first line for both columns before the second.
  std::string heads = "       " "percen-" "class n" " tiles ";
  SharedSettings& s = shared_settings();
  s.label_heading_texts[0].assign("");
  // The units are powers of ten, so one decimal says all, and the note fits
  // the 55 columns of the label whole.
  s.label_heading_texts[2].assign(std::string("stem\xF9leaf   (leaf unit=") + exponent_text(listing.leaf_unit, 8, 1) +
                                  ",   e.g. 6\xF9" "5 = " + exponent_text(65.0 * listing.leaf_unit, 8, 1) + ")");
  // Stays zeroed, as the figures are passed as text cells.
  std::vector<std::byte> matrix(static_cast<std::size_t>(n * 2) * 4);
  FramedSheetParams p;
  p.matrix = matrix;
  p.cell_texts = texts;
  p.column_headings = heads;
  p.row_labels = labels;
  p.title = title;
  p.ld = static_cast<std::int16_t>(n);
  p.matrix_columns = 2;
  p.rows = static_cast<std::int16_t>(n);
  p.columns = 2;
  p.visible_rows = 15;
  p.visible_columns = 2;
  p.label_width = 57;
  p.column_width = 9;
  p.title_width = static_cast<std::int16_t>(find_last_used_column(title));
  p.note_line_mode = 1;
  const std::int16_t destination = s.word(kOutputDestination);
  // Points to the local copy above, which therefore has to live until the sheet returns.
  p.output_destination = &destination;
  p.label_length = kLabelLength;
  p.text_length = 7;
  p.heading_length = 7;
  p.flags = framed_flag::kTextCells | framed_flag::kNoGraphKey;
  if (auto_print_batch()) p.flags = static_cast<std::int16_t>(p.flags | framed_flag::kPrintAllAtOnce);
  option_key_flags().help_topic = 5;
  view_framed_scrollsheet(p);
  return 0;
}

// The segments window: 1 rebuild with w, 0 end.
int ask_segments(int& w) {
  const int row = module_screen_rows() - 2;
  constexpr int kColumn = 46;
  for (;;) {
    open_box(row, kColumn, 34, 3, 1);
    const SavedScreenArea saved;
    set_box_colour();
    put_text_at(row + 1, kColumn + 1, 28, " s - Segments in each stem: ");
    set_highlight_colour();
    put_text_at(row + 1, kColumn + 29, 2, integer_text(w, 2));
    set_normal_colour();
    std::uint8_t byte = 0;
    read_key(byte);
    if (byte == 0) {
      // The second byte of an extended key is read and dropped, and the window opens again.
      read_key(byte);
      continue;
    }
    if (byte == key_code::kEscape) return 0;
    if (byte == key_code::kEnter) return 1;
    // Goes round 1, 2, 5, 10 and back to 1; nothing is rebuilt until Enter.
    if (byte == 's' || byte == 'S' || byte == key_code::kSpace) w = w == 1 ? 2 : w == 2 ? 5 : w == 5 ? 10 : 1;
  }
}

}  // namespace

void run_stem_and_leaf() {
  DiagramJob& job = diagram_job();
  const DiagramSetState& st = diagram_set_state();
  const std::int32_t records = job.records;
  std::vector<float> values(static_cast<std::size_t>(records)), weights(static_cast<std::size_t>(records));
  open_progress_bar(records);
  // Cases count from 1, the vectors from 0.
  for (std::int32_t k = 1; k <= records; ++k) {
    fetch_case_value_and_weight(st.x_slot, k, values[static_cast<std::size_t>(k - 1)],
                                weights[static_cast<std::size_t>(k - 1)]);
    if (k % 1024 == 0) update_progress_bar(k);
  }
  finish_progress_bar();
  int w = 5;
  for (;;) {
    const StemLeafListing listing = build_stem_leaf(values, weights, job.minimum[0], job.maximum[0], w);
    if (listing.too_many_rows) {
      show_message(11);
      return;
    }
    // The builder may have used a coarser setting than asked for, and the window should start from
    // the one on display.
    w = listing.leaves_per_row;
    // A range that is not positive gives no rows, and the run ends here without a listing.
    if (show_listing(listing, job.first_name.trimmed(), job.minimum[0], job.maximum[0]) != 0) return;
    if (auto_print_batch() || batch_list().batch_on) return;
    if (ask_segments(w) == 0) return;
  }
}

}  // namespace qta
