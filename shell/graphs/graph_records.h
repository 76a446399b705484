// The graph state record and its sub-records, as the graph programs see them.
//
// Every record is a plain struct whose fields follow the byte layout in
// order; encode/decode turn it into its little-endian image (offsets in the
// comments are 0-based bytes). A far pointer is the 32-bit value offset word
// then segment word. In this process the links are the slots of
// GraphRecordSet, not the pointer fields: those mean something only in the
// image placed in the shared memory arena for a graph program (and are
// written to the saved-graph file as they stand).
// Reals are 4-byte; an "unset" 4-byte item has all bits set.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "shell/stats/line_fit.h"

namespace qta {

using FarPointer = std::uint32_t;

constexpr std::uint32_t kUnsetBits = 0xFFFFFFFFu;
inline float unset_real() { return std::bit_cast<float>(kUnsetBits); }
inline bool is_unset_bits(float v) { return std::bit_cast<std::uint32_t>(v) == kUnsetBits; }
// Far pointer of a linear address below 1 MB (segment = address / 16), and back.
inline FarPointer far_pointer_to(std::uint32_t linear) { return (linear & 0xF) | ((linear >> 4) << 16); }
inline std::uint32_t linear_of(FarPointer p) { return (p >> 16) * 16 + (p & 0xFFFF); }

constexpr std::size_t kGraphStateBytes = 312;
constexpr std::size_t kTitleLineBytes = 90;
constexpr std::size_t kPageBlockBytes = 18;
constexpr std::size_t kGraphOptionsBytes = 234;
constexpr std::size_t kCategoryTableBytes = 468;
constexpr std::size_t kGraphSeriesBytes = 118;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr int kTitleLines = 11;
constexpr int kSeriesSlots = 10;
constexpr int kCategoryEntries = 36;
constexpr int kShellChunkPoints = 10;
constexpr std::int32_t kLentWorkBytes = 95000;

struct GraphState {
  std::uint8_t lead_zero = 0;                    // 0
  std::uint8_t version = 0;                      // 1: 'G'
  std::array<std::uint8_t, 20> program_area{};   // 2
  std::array<std::uint8_t, 4> profile_head{};    // 22
  std::array<FarPointer, 11> title_lines{};      // 26
  std::array<std::uint8_t, 2> hand_off_marks{};  // 70: FFh FFh
  FarPointer file_name = 0;                      // 72
  std::array<std::uint8_t, 4> reserved_76{};
  FarPointer colours = 0;     // 80
  FarPointer page_block = 0;  // 84
  std::uint8_t reserved_88 = 0;
  std::uint8_t setting_89 = 0;
  std::array<std::uint8_t, 2> reserved_90{};
  std::uint8_t state = 0;  // 92: which graph program runs next
  std::uint8_t reserved_93 = 0;
  std::int16_t error_word = 0;  // 94
  std::uint8_t reserved_96 = 0;
  std::uint8_t colour_flag = 0;           // 97
  FarPointer work_memory = 0;             // 98
  std::int32_t work_memory_size = 0;      // 102
  std::int16_t print_mode = 0;            // 106: 0 show, 1 printer, 3 disk file
  std::array<std::uint8_t, 4> reserved_108{};
  FarPointer environment = 0;  // 112
  std::array<std::uint8_t, 8> reserved_116{};
  std::uint8_t series_count = 0;      // 124
  std::uint8_t long_text_count = 0;   // 125: texts of 62 characters
  std::uint8_t short_text_count = 0;  // 126: texts of 46 characters
  std::uint8_t reserved_127 = 0;
  std::uint8_t byte_128 = 0;
  std::uint8_t byte_129 = 0;
  std::array<std::uint8_t, 4> profile_middle{};  // 130
  std::uint8_t byte_134 = 0;
  std::uint8_t reserved_135 = 0;
  std::uint8_t byte_136 = 0;
  std::uint8_t byte_137 = 0;
  std::array<std::int16_t, 3> words_138{};
  std::array<std::uint8_t, 3> bytes_144{};
  std::uint8_t byte_147 = 0;
  FarPointer work_block = 0;          // 148: 2048 bytes lent by the hand-off
  std::int16_t work_block_size = 0;   // 152
  std::array<std::uint8_t, 2> reserved_154{};
  std::uint8_t reserved_156 = 0;
  std::uint8_t reserved_157 = 0;
  std::int16_t item_count = 0;  // 158: 20-byte items
  FarPointer items = 0;         // 160
  FarPointer options = 0;       // 164
  std::array<FarPointer, 12> long_texts{};   // 168
  std::array<FarPointer, 12> short_texts{};  // 216
  std::array<FarPointer, 12> series{};       // 264
};

struct GraphTitleLine {
  std::array<std::uint8_t, 7> attributes{};  // 0..6
  std::uint8_t max_length = 0;               // 7: 79
  std::uint8_t byte_8 = 0;
  std::array<char, 81> text{};  // 9..89, zero-terminated
};

struct GraphPageBlock {
  std::uint8_t orientation = 0;  // 0 portrait, 1 landscape
  std::uint8_t reserved = 0;
  std::array<float, 4> reals{};  // 2, 6, 10, 14
};

using AxisRecord = std::array<std::uint8_t, 14>;

struct GraphOptions {
  std::array<std::uint8_t, 4> profile_head{};  // 0
  std::array<AxisRecord, 4> axes{};            // 4, 18, 32, 46
  std::uint8_t reserved_60 = 0;
  std::uint8_t range1_kind = 0;  // 61: 2 given (the value axis)
  float range1_min = 0, range1_max = 0, range1_step = 0;
  std::uint8_t reserved_74 = 0;
  std::uint8_t range2_kind = 0;  // 75: 2 or 3 given (the other axis)
  float range2_min = 0, range2_max = 0, range2_step = 0;
  std::array<std::uint8_t, 15> reserved_88{};
  std::uint8_t range2_kind_copy = 0;  // 103
  std::array<float, 3> range2_copy{};  // 104
  std::array<std::uint8_t, 56> reserved_116{};
  std::array<FarPointer, 4> category_tables{};  // 172
  std::array<std::uint8_t, 42> reserved_188{};
  std::array<std::uint8_t, 4> profile_tail{};  // 230

  // Byte k (0..13) of axis record r (1..4).
  std::uint8_t& axis(int r, int k) { return axes.at(static_cast<std::size_t>(r - 1)).at(static_cast<std::size_t>(k)); }
};

struct CategoryLabelTable {
  std::array<std::array<char, 9>, kCategoryEntries> texts{};
  std::array<float, kCategoryEntries> values{};  // 324; unset = free entry
};

struct GraphSeries {
  std::array<char, 11> name1{};  // 0
  std::array<char, 11> name2{};  // 11
  std::array<std::uint8_t, 4> profile_22{};
  std::uint8_t reserved_26 = 0;
  std::uint8_t kind = 0;            // 27: GraphTypeCode
  std::int16_t points = 0;          // 28
  std::int16_t total_points = 0;    // 30: sum of the chain's chunk counts
  std::int16_t second_count = 0;    // 32
  FarPointer first_chunk = 0;       // 34
  FarPointer second_chain = 0;      // 38
  FarPointer block_42 = 0, block_46 = 0;
  std::array<std::uint8_t, 2> reserved_50{};
  std::array<std::uint8_t, 4> profile_52{};
  FarPointer item = 0;            // 56
  std::uint8_t item_present = 0;  // 60
  std::uint8_t text_length = 0;   // 61
  FarPointer text = 0;            // 62
  std::uint8_t reserved_66 = 0;
  std::array<std::uint8_t, 27> look{};  // 67..93: profile and style bytes
  float bar_width = 0;                  // 94
  std::array<std::uint8_t, 20> reserved_98{};

  // Style byte at record offset 67..93.
  std::uint8_t& at(int offset) { return look.at(static_cast<std::size_t>(offset - 67)); }
  std::uint8_t at(int offset) const { return look.at(static_cast<std::size_t>(offset - 67)); }
};

inline GraphPoint unset_point() { return {unset_real(), unset_real()}; }
inline bool is_unset_point(const GraphPoint& p) { return is_unset_bits(p.x) && is_unset_bits(p.y); }

// A chunk of points; in a chain each chunk's next pointer is the following one.
struct PointChunk {
  FarPointer next = 0;
  std::int16_t count = 0;
  std::int16_t capacity = 0;
  std::vector<GraphPoint> points;
};
using PointChain = std::vector<PointChunk>;

// What the optional pointers of a series record point at.
struct SeriesExtras {
  std::optional<PointChain> second_chain;
  std::optional<std::array<std::uint8_t, 620>> block_42, block_46;
  std::array<std::uint8_t, 4> item{};
  std::vector<std::uint8_t> text;  // text_length + 1 bytes when present
};

struct GraphDefaults {
  std::array<std::uint8_t, 3> bytes{1, 10, 3};
};

// The settings the display program gets in its environment (zero-terminated).
struct GraphEnvironmentTable {
  std::array<char, 22> orientation{};
  std::array<char, 34> meta_output{};
  std::array<std::array<char, 24>, 3> further{};
};

// The one graph of the module: the record and everything it points at.
struct GraphRecordSet {
  GraphState state;
  std::array<GraphTitleLine, kTitleLines> titles{};
  GraphPageBlock page;
  GraphOptions options;
  std::array<CategoryLabelTable, 3> categories{};
  std::array<GraphSeries, kSeriesSlots> series{};
  std::array<PointChain, kSeriesSlots> chains{};
  std::array<SeriesExtras, kSeriesSlots> extras{};
  GraphSeries work;  // the series work record
  std::array<char, 22> file_name{};
  std::array<std::array<char, 62>, 12> long_texts{};
  std::array<std::array<char, 46>, 12> short_texts{};
  std::vector<std::array<std::uint8_t, 20>> items;
  GraphEnvironmentTable environment;
  std::array<std::uint8_t, 8> colours{};  // copy of ColourSettings handed over
  GraphDefaults defaults;

  GraphTitleLine& title(int line) { return titles.at(static_cast<std::size_t>(line - 1)); }
  GraphSeries& slot(int k) { return series.at(static_cast<std::size_t>(k - 1)); }
  PointChain& chain(int k) { return chains.at(static_cast<std::size_t>(k - 1)); }
  CategoryLabelTable& category(int t) { return categories.at(static_cast<std::size_t>(t - 1)); }
};

GraphRecordSet& graph_records();
// A fresh record set: every byte the profile supplies is FFh, so that the
// profile fills it before the first graph.
void reset_graph_records();

// Byte images.
void encode_graph_state(const GraphState& r, std::span<std::uint8_t, kGraphStateBytes> out);
GraphState decode_graph_state(std::span<const std::uint8_t, kGraphStateBytes> in);
void encode_title_line(const GraphTitleLine& r, std::span<std::uint8_t, kTitleLineBytes> out);
GraphTitleLine decode_title_line(std::span<const std::uint8_t, kTitleLineBytes> in);
void encode_page_block(const GraphPageBlock& r, std::span<std::uint8_t, kPageBlockBytes> out);
GraphPageBlock decode_page_block(std::span<const std::uint8_t, kPageBlockBytes> in);
void encode_graph_options(const GraphOptions& r, std::span<std::uint8_t, kGraphOptionsBytes> out);
GraphOptions decode_graph_options(std::span<const std::uint8_t, kGraphOptionsBytes> in);
void encode_category_table(const CategoryLabelTable& r, std::span<std::uint8_t, kCategoryTableBytes> out);
CategoryLabelTable decode_category_table(std::span<const std::uint8_t, kCategoryTableBytes> in);
void encode_graph_series(const GraphSeries& r, std::span<std::uint8_t, kGraphSeriesBytes> out);
GraphSeries decode_graph_series(std::span<const std::uint8_t, kGraphSeriesBytes> in);

// Convenience: whole images as arrays.
std::array<std::uint8_t, kGraphStateBytes> image_of(const GraphState& r);
std::array<std::uint8_t, kGraphOptionsBytes> image_of(const GraphOptions& r);
std::array<std::uint8_t, kGraphSeriesBytes> image_of(const GraphSeries& r);

// Points in a chain, and a chunk of n unset points.
int chain_point_count(const PointChain& chain);
PointChunk unset_chunk(int points);

}  // namespace qta
