// Preparing the module's graph: resetting the record, titles, category
// labels, series with their point chunks, the quick one-series graph, and
// show_graph, which hands the prepared record to the graph programs.
//
// All routines work on the one global record set (graph_records()). Series
// slots and title lines are 1-based; category table 1 is the one labels go to.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/fixed_text.h"
#include "shell/graphs/graph_records.h"

namespace qta {

using GraphTitleBlock = std::array<FixedText<62>, 3>;

// Graph type codes used by the shell's plots.
namespace graph_type {
constexpr std::uint8_t kPoints = 0;
constexpr std::uint8_t kLine = 1;
constexpr std::uint8_t kStep = 2;
constexpr std::uint8_t kHistogram = 5;
constexpr std::uint8_t kBar = 9;
}  // namespace graph_type

void set_graph_defaults();
void reset_graph_state(const GraphTitleBlock& titles, std::string_view axis_text_1, std::string_view axis_text_2);
void reset_module_graph_state(const GraphTitleBlock& titles, std::string_view axis_text_1,
                              std::string_view axis_text_2);
void set_graph_title_text(std::string_view text, int length, int line);
// Byte offset of the entry's text in table 1, or -1 when all 36 are in use.
int add_category_label(float value, const FixedText<8>& name);
int add_module_category_label(float value, const FixedText<8>& name);
// Non-blanks to the front, blanks after; 1-based first free position.
int squeeze_blanks(FixedText<8>& name);
void fill_unset4(std::span<float> items);
void init_graph_series(int k);
void show_preparing_graph();
void clear_graph_flags();
void show_graph();
// Links a caller's points as the first chunk of slot k, padded to at least
// 10 points; the series' point counts follow the chain (first chunk count
// and totals agree, so a saved graph is never refused for them).
void link_padded_chunk(int k, std::span<const GraphPoint> points);

struct QuickGraphLabel {
  float value = 0;
  FixedText<8> name;
};
// One series with an optional normal curve; returns the largest curve y
// (0 without a curve). Mode 0 is an interactive graph.
float show_quick_graph(int mode, std::span<const GraphPoint> points, std::span<const QuickGraphLabel> labels,
                       float mean, float variance, float multiplier_n, float multiplier_w, std::uint8_t type,
                       const GraphTitleBlock& titles, std::string_view y_text, std::string_view x_text);
// The quick graph of 40 unset values.
void show_empty_graph();

// The module's work array around a graph (nothing to park here: our
// memory cannot be taken by the graph programs). 0 done.
int save_work_array_for_graph();
int restore_work_array_after_graph();

// Whether a 4-byte real is a value (not unset and not a special code).
bool is_graph_value(float v);

}  // namespace qta
