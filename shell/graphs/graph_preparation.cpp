// Graph preparation on the global record set.
//
// The reset masks keep the bytes the profile or the graph programs own and
// clear the rest; they are applied to the byte images, so they follow the
// layout exactly. The record's kept bytes include 130..133 (the profile's
// setting bytes) beside the listed 30..33: without them every reset would
// clear what the profile supplied and the profile could never fill it again.
#include "shell/graphs/graph_preparation.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

#include "platform/memory_arena.h"
#include "platform/video_memory.h"
#include "shell/graphs/axis_scaling.h"
#include "shell/graphs/frequency_table.h"
#include "shell/graphs/graph_hand_off.h"
#include "shell/core/units.h"
#include "shell/output/report_pages.h"
#include "shell/core/report_state.h"
#include "shell/screen/keyboard_macro_state.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/messages.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Builds the one graph held in graph_records() and hands it to the graph programs. The order
// matters: the record is cleared through byte masks, the series slots are initialised, point
// chunks are linked, titles and axis bytes are set, labels are added, and show_graph comes last.
// Clearing or initialising again wipes what a later step put there. As the routines share one
// record set, only one graph can be in preparation at a time. show_quick_graph runs the whole
// path, and show_empty_graph runs it with unset points.
template <std::size_t N>
std::bitset<N> kept(std::initializer_list<std::pair<int, int>> ranges) {
  std::bitset<N> bits;
  for (auto [first, last] : ranges)
    for (int b = first; b <= last; ++b) bits.set(static_cast<std::size_t>(b));
  return bits;
}

const std::bitset<kGraphStateBytes>& state_mask() {
  // Ranges include both ends. 22..25 is profile_head, 30..33 the second title_lines pointer (26 +
  // 4) and 130..133 profile_middle.
  static const auto m = kept<kGraphStateBytes>({{1, 1}, {22, 25}, {30, 33}, {89, 89}, {130, 133}});
  return m;
}
const std::bitset<kGraphOptionsBytes>& options_mask() {
  // The axis records start at 4, 18, 32 and 46. The gaps at 7, 35 and 49 are therefore byte 3 of
  // axes 1, 3 and 4, and the two-byte gaps are bytes 8 and 9 of each axis. Offsets 60 to 230 are
  // cleared, ranges and category pointers included.
  static const auto m = kept<kGraphOptionsBytes>(
      {{0, 6}, {8, 11}, {14, 25}, {28, 34}, {36, 39}, {42, 48}, {50, 53}, {56, 59}, {231, 233}});
  return m;
}
const std::bitset<kGraphSeriesBytes>& series_mask() {
  static const auto m = kept<kGraphSeriesBytes>({{52, 54}, {67, 74}, {76, 78}, {80, 86}});
  return m;
}

template <std::size_t N>
void apply_mask(std::array<std::uint8_t, N>& image, const std::bitset<N>& mask) {
  for (std::size_t i = 0; i < N; ++i)
    if (!mask.test(i)) image[i] = 0;
}

// Works on a copy, so s is unchanged. kind lies outside the mask and would come back as 0, which
// is kPoints, so it is set to 10 after decoding.
GraphSeries masked(const GraphSeries& s) {
  auto image = image_of(s);
  apply_mask(image, series_mask());
  GraphSeries out = decode_graph_series(image);
  out.kind = 10;
  return out;
}

void set_empty_names(GraphSeries& s) {
  s.name1.fill(' ');
  s.name1[0] = '\0';
  s.name2.fill(' ');
  s.name2[0] = '\0';
}

// A small box with a text, in the box colour.
void show_notice_box(int row, int column, std::string_view text) {
  set_box_colour();
  draw_box(row, column, static_cast<int>(text.size()) + 2, 3, 1);
  put_text_at(row + 1, column + 1, static_cast<int>(text.size()), text);
  set_normal_colour();
}

// The printer's page end: the page-end pair, and the page counts no lines.
void end_printed_page() {
  ReportPageState& r = report_page_state();
  const std::array<std::byte, 2> pair{std::byte{r.page_end[0]}, std::byte{r.page_end[1]}};
  unit_table().byte_count = 2;
  write_output_block(r.output_unit, pair);
  last_page_end_pair() = r.page_end;
  r.current_line = 0;
}

}  // namespace

bool is_graph_value(float v) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
  // The unset pattern is a NaN, which compares unequal even to itself, so the bits are tested.
  // Infinities and other NaNs, such as 7FC00000h, fall to isfinite.
  if ((bits >> 16) == 0xFFFF) return false;  // unset and special codes
  return std::isfinite(v);
}

void set_graph_defaults() { graph_records().defaults.bytes = {1, 10, 3}; }

// Empty text leaves the line as it was, so a caller must clear old text first, as
// reset_graph_state does. A negative length counts as 0, and a line outside 1..11 throws from
// title().
void set_graph_title_text(std::string_view text, int length, int line) {
  if (text.empty() || text[0] == '\0') return;
  const std::size_t n = used_length(std::span<const char>(text.data(), std::min<std::size_t>(
                                                                            text.size(), std::max(length, 0))));
  if (n == 0) return;
  GraphTitleLine& t = graph_records().title(line);
  // The line holds 81 characters: at most 80 are copied, and one place stays for the zero.
  const std::size_t m = std::min<std::size_t>(n, t.text.size() - 1);
  std::copy_n(text.begin(), m, t.text.begin());
  t.text[m] = '\0';
}

void reset_graph_state(const GraphTitleBlock& titles, std::string_view axis_text_1, std::string_view axis_text_2) {
  GraphRecordSet& g = graph_records();
  // The old texts go first, because set_graph_title_text skips empty input and the last graph's
  // title would remain.
  for (GraphTitleLine& t : g.titles) {
    t.attributes[6] = 1;
    t.max_length = 79;
    t.byte_8 = 0;
    t.text[0] = '\0';
  }
  for (int i = 0; i < 3; ++i) {
    const auto& line = titles[static_cast<std::size_t>(i)];
    set_graph_title_text(line.view(), static_cast<int>(line.size()), i + 1);
  }
  set_graph_title_text(axis_text_1, static_cast<int>(axis_text_1.size()), 6);
  set_graph_title_text(axis_text_2, static_cast<int>(axis_text_2.size()), 8);
  GraphOptions& o = g.options;
  for (int r : {1, 2}) {
    o.axis(r, 3) = 1;
    o.axis(r, 8) = 2;
    o.axis(r, 9) = 2;
  }
  o.profile_tail[0] = 2;  // option byte 230
  o.profile_tail[3] = 2;  // option byte 233
  for (CategoryLabelTable& t : g.categories) {
    for (auto& text : t.texts) {
      text.fill(' ');
      text[0] = '\0';
    }
    // An unset value marks the entry as free for add_category_label.
    t.values.fill(unset_real());
  }
}

void reset_module_graph_state(const GraphTitleBlock& titles, std::string_view axis_text_1,
                              std::string_view axis_text_2) {
  reset_graph_state(titles, axis_text_1, axis_text_2);
  graph_records().options.axis(3, 3) = 0;
  graph_records().options.axis(4, 3) = 0;
}

// Takes the first free entry, so the same value added twice uses two. The axis bytes change before
// the search, hence also when the table is full.
int add_category_label(float value, const FixedText<8>& name) {
  GraphOptions& o = graph_records().options;
  o.axis(2, 3) = 2;
  o.axis(2, 8) = 2;
  o.axis(2, 9) = 0;
  CategoryLabelTable& t = graph_records().category(1);
  for (int e = 0; e < kCategoryEntries; ++e) {
    if (!is_unset_bits(t.values[static_cast<std::size_t>(e)])) continue;
    t.values[static_cast<std::size_t>(e)] = value;
    auto& text = t.texts[static_cast<std::size_t>(e)];
    const std::size_t n = name.used_length();
    std::copy_n(name.bytes.begin(), n, text.begin());
    text[n] = '\0';
    // A text takes 9 bytes, so the third entry (e = 2) gives 18.
    return e * 9;
  }
  return -1;
}

int add_module_category_label(float value, const FixedText<8>& name) {
  FixedText<8> squeezed = name;
  squeeze_blanks(squeezed);
  const int at = add_category_label(value, squeezed);
  // Must follow add_category_label, which puts 0 in this byte on each call. The range step has to
  // be final before labels are added.
  if (graph_records().options.range2_step > 1.0f) graph_records().options.axis(2, 9) = 2;
  return at;
}

// Inner blanks go too: "A B" becomes "AB" and gives 3. A name without blanks gives 9, one past its
// end.
int squeeze_blanks(FixedText<8>& name) {
  FixedText<8> out;
  std::size_t n = 0;
  for (char c : name.bytes)
    if (c != ' ') out.bytes[n++] = c;
  name = out;
  return static_cast<int>(n) + 1;
}

void fill_unset4(std::span<float> items) { std::fill(items.begin(), items.end(), unset_real()); }

// Drops the points linked to the slot before, but keeps the style bytes in the series mask. The
// slot is built in the work record, which afterwards equals the slot.
void init_graph_series(int k) {
  GraphRecordSet& g = graph_records();
  g.work = masked(g.slot(k));
  g.chain(k) = PointChain{unset_chunk(kShellChunkPoints)};
  g.extras.at(static_cast<std::size_t>(k - 1)) = SeriesExtras{};
  g.work.total_points = kShellChunkPoints;
  g.work.second_count = kShellChunkPoints;
  g.slot(k) = g.work;
}

void link_padded_chunk(int k, std::span<const GraphPoint> points) {
  GraphRecordSet& g = graph_records();
  // The counts are signed 16-bit, so points beyond 32767 are dropped.
  const int n = static_cast<int>(std::min<std::size_t>(points.size(), 0x7FFF));
  // Three points give 10, the last seven staying unset; 25 points give 25.
  const int held = std::max(n, kShellChunkPoints);
  PointChunk c = unset_chunk(held);
  std::copy_n(points.begin(), n, c.points.begin());
  g.chain(k) = PointChain{std::move(c)};
  GraphSeries& s = g.slot(k);
  s.points = static_cast<std::int16_t>(held);
  s.total_points = static_cast<std::int16_t>(held);
  s.second_count = static_cast<std::int16_t>(held);
}

void clear_graph_flags() {
  GraphRecordSet& g = graph_records();
  auto state = image_of(g.state);
  apply_mask(state, state_mask());
  g.state = decode_graph_state(state);
  auto options = image_of(g.options);
  apply_mask(options, options_mask());
  g.options = decode_graph_options(options);
  g.work = masked(g.work);
}

void show_preparing_graph() {
  show_notice_box(12, 30, " Preparing GRAPH ");
  clear_graph_flags();
  // Set after the clearing, since the state mask keeps neither this byte nor the next one.
  graph_records().state.series_count = kSeriesSlots;
  graph_records().state.state = 3;
}

// Any result but 0 makes show_graph return before the hand-off.
int save_work_array_for_graph() { return 0; }
int restore_work_array_after_graph() { return 0; }

void show_graph() {
  GraphRecordSet& g = graph_records();
  g.state.work_memory_size = kLentWorkBytes;
  // Axes 3 and 4 follow axes 1 and 2 here, so they also pick up what the label routines changed.
  for (int r : {1, 2})
    for (int b = 8; b <= 11; ++b) g.options.axis(r + 2, b) = g.options.axis(r, b);
  if (save_work_array_for_graph() != 0) return;
  flush_keyboard();
  set_cursor_position(1, 1);
  g.state.print_mode = 0;
  const std::int16_t destination = shared_settings().word(kOutputDestination);
  // A file or printer is used only while a keyboard macro plays; otherwise the graph is shown,
  // whatever the destination.
  const bool printed = keyboard_macro_state().playing != 0 && (destination == 2 || destination == 3);
  if (printed) {
    // Overrides the caller's choice, such as 30 from show_quick_graph.
    g.state.state = 25;
    g.state.print_mode = destination == 2 ? 3 : 1;
    if (destination == 3 && report_page_state().current_line >= 6) end_printed_page();
  }
  hand_graph_to_programs();
  if (printed && destination == 3) {
    const std::int16_t lines = report_page_state().current_line;
    if (lines < 1 || lines > 5) start_report_page();
  }
  if (restore_work_array_after_graph() != 0) {
    sound_beep();
    show_message(11);
  }
  set_cursor_position(1, screen_rows());
  flush_keyboard();
}

float show_quick_graph(int mode, std::span<const GraphPoint> points, std::span<const QuickGraphLabel> labels,
                       float mean, float variance, float multiplier_n, float multiplier_w, std::uint8_t type,
                       const GraphTitleBlock& titles, std::string_view y_text, std::string_view x_text) {
  GraphRecordSet& g = graph_records();
  show_preparing_graph();
  if (mode == 0) show_notice_box(16, 30, " Wait ...      ");
  std::vector<GraphPoint> curve;
  float largest = 0.0f;
  // An unset variance means no curve. At 0 or below, s is 0 and the curve is fifty points at the
  // mean with y = 0.
  if (is_graph_value(variance)) {
    const float s = variance > 0 ? std::sqrt(variance) : 0.0f;
    for (int i = 1; i <= 50; ++i) {
      GraphPoint p;
      // Midpoints of fifty steps of 0.12 s: the first lies at mean - 2.94 s, the last at mean +
      // 2.94 s.
      p.x = (static_cast<float>(i) - 0.5f) * (6.0f * s / 50.0f) + mean - 3.0f * s;
      p.y = 0.0f;
      if (variance > 0) {
        const float d = p.x - mean;
        // Normal density times both multipliers. With mean 0, variance 1 and multipliers 100 and
        // 1, the points at x = -0.06 and 0.06 give the peak, about 39.82.
        p.y = multiplier_n * multiplier_w * std::exp(-(d * d) / (2.0f * variance)) /
              (std::sqrt(2.0f * std::numbers::pi_v<float>) * s);
      }
      largest = std::max(largest, p.y);
      curve.push_back(p);
    }
  }
  // Must come before any linking, since it replaces each slot's chain.
  for (int k = 1; k <= kSeriesSlots; ++k) init_graph_series(k);
  link_padded_chunk(1, points);
  GraphSeries& s1 = g.slot(1);
  // Puts back the count from before the padding: for 3 points it is 3, while both totals stay 10.
  s1.points = static_cast<std::int16_t>(points.size());
  set_empty_names(s1);
  s1.kind = type;
  reset_module_graph_state(titles, y_text, x_text);

  // y starts from 0 and the curve's peak, so the axis takes in both. The x limits start reversed
  // and stay so if no point is usable, which the test after the loop turns into 0 to 1.
  float x_min = 3e32f, x_max = -3e32f, y_min = 0.0f, y_max = largest;
  for (const GraphPoint& p : points) {
    if (!is_graph_value(p.x) || !is_graph_value(p.y)) continue;
    x_min = std::min(x_min, p.x);
    x_max = std::max(x_max, p.x);
    y_min = std::min(y_min, p.y);
    y_max = std::max(y_max, p.y);
  }
  if (x_min > x_max) x_min = 0, x_max = 1;
  float x_step = 0;
  widen_axis_range(x_min, x_max, x_step, 10, 10);
  set_distribution_axes(x_min, x_max, x_step, y_min, y_max, type);

  if (type == graph_type::kPoints) {
    g.options.profile_tail[3] = 3;
  } else if (type == 5 || type == 8 || type == 9) {
    s1.at(79) = 1;
    s1.at(77) = g.defaults.bytes[0];
    float smallest = 3e15f;
    // Only neighbours are compared, so points should come in x order. A NaN difference is passed
    // over, because std::min then returns its first argument. For x at 10, 12 and 15 the gap is 2
    // and the bar width 1.6.
    for (std::size_t i = 1; i < points.size(); ++i) smallest = std::min(smallest, std::fabs(points[i].x - points[i - 1].x));
    if (points.size() == 1) smallest = x_max - x_min;
    s1.bar_width = 0.8f * smallest;
  } else {
    s1.at(75) = 1;
  }
  for (const QuickGraphLabel& l : labels) add_module_category_label(l.value, l.name);
  if (!curve.empty()) {
    link_padded_chunk(2, curve);
    g.slot(2).kind = graph_type::kLine;
    g.slot(2).at(81) = g.defaults.bytes[1];
  }
  // Other modes keep state 3 from show_preparing_graph.
  if (mode == 0) {
    g.state.state = 30;
    g.state.print_mode = 0;
  }
  show_graph();
  return largest;
}

void show_empty_graph() {
  if (static_cast<std::uint64_t>(get_largest_free_block()) * kParagraphBytes < 130000) {
    report_work_space_shortage(1);
    return;
  }
  std::vector<GraphPoint> points(40, unset_point());
  GraphTitleBlock titles;
  // The screen stays visible and comes back whole after the graph.
  save_whole_screen();
  pop_screen_area();
  // Counts the popped entry in again, so that the last pop can bring the same screen back.
  ++screen_save_stack().depth;
  show_quick_graph(0, points, {}, 0.0f, unset_real(), 1.0f, 1.0f, graph_type::kPoints, titles, " ", " ");
  pop_screen_area();
}

}  // namespace qta
