// The global graph record set and the byte images of its records.
#include "shell/graphs/graph_records.h"

#include "shell/core/byte_codec.h"

namespace qta {
namespace {

// Holds the single graph record set and turns its records into fixed-size byte images and back.
// The set is created on first use with the profile's bytes at FFh, and a reset brings it to that
// same start. Each encode routine writes the fields in layout order and its decode partner reads
// them in the same order, so the sequence of calls is itself the layout. The image_of helpers give
// the preparation code whole images to mask by offset before decoding them again.
template <std::size_t N>
void ff(std::array<std::uint8_t, N>& a) {
  a.fill(0xFF);
}

// Expects a set fresh from its default values: it writes only the bytes that must differ from
// them, and leaves chains, extras and the other fields alone.
void set_unset_profile_bytes(GraphRecordSet& g) {
  // The bytes a profile supplies start unset; the profile merge fills only
  // FFh bytes, so anything else would keep the profile from ever applying.
  ff(g.state.profile_head);
  ff(g.state.profile_middle);
  // This stays FFh until show_preparing_graph sets the number of slots.
  g.state.series_count = 0xFF;
  // Offset 1 is in the state mask, so this byte outlives each clearing and needs no second write.
  g.state.version = 'G';
  for (GraphTitleLine& t : g.titles) {
    t.attributes.fill(0xFF);
    t.max_length = 79;
  }
  g.page.orientation = 0;
  g.page.reserved = 0xFF;
  g.page.reals.fill(unset_real());
  ff(g.options.profile_head);
  ff(g.options.profile_tail);
  for (AxisRecord& a : g.options.axes) {
    // Bytes 3, 4, 5, 8, 9 and 13 stay 0, so the profile merge passes them by; the preparation code
    // sets 3, 8 and 9 itself.
    for (int k : {0, 1, 2, 6, 7, 10, 11, 12}) a[static_cast<std::size_t>(k)] = 0xFF;
  }
  for (GraphSeries& s : g.series) {
    ff(s.profile_22);
    ff(s.profile_52);
    s.look.fill(0xFF);
  }
  // Copied after the loop, so the work record starts with the same FFh bytes as the slots.
  g.work = g.series[0];
  for (CategoryLabelTable& t : g.categories) {
    for (auto& text : t.texts) {
      text.fill(' ');
      text[0] = '\0';
    }
    t.values.fill(unset_real());
  }
}

}  // namespace

// The set is built once, on the first call, and later calls return the same object. References to
// it stay good for the life of the program.
GraphRecordSet& graph_records() {
  static GraphRecordSet set = [] {
    GraphRecordSet fresh;
    set_unset_profile_bytes(fresh);
    return fresh;
  }();
  return set;
}

// Assigns into the existing object, so references to the set stay valid, but points held in its
// chains are gone and the chains are empty until init_graph_series runs.
void reset_graph_records() {
  graph_records() = GraphRecordSet{};
  // Needed because the default values are 0, which the profile merge would take as already filled.
  set_unset_profile_bytes(graph_records());
}

// A field added, dropped or widened shifts every offset after it, so this routine,
// decode_graph_state and the masks in the preparation code must change together. The fixed span
// size makes a buffer of another declared length fail to compile.
void encode_graph_state(const GraphState& r, std::span<std::uint8_t, kGraphStateBytes> out) {
  ImageWriter w(out);
  w.u8(r.lead_zero);
  w.u8(r.version);
  w.bytes(r.program_area);
  w.bytes(r.profile_head);
  for (FarPointer p : r.title_lines) w.u32(p);
  w.bytes(r.hand_off_marks);
  w.u32(r.file_name);
  w.bytes(r.reserved_76);
  w.u32(r.colours);
  w.u32(r.page_block);
  w.u8(r.reserved_88);
  w.u8(r.setting_89);
  w.bytes(r.reserved_90);
  w.u8(r.state);
  w.u8(r.reserved_93);
  w.i16(r.error_word);
  w.u8(r.reserved_96);
  w.u8(r.colour_flag);
  w.u32(r.work_memory);
  // This size needs 32 bits: 95000 is 17318h, beyond a 16-bit word.
  w.i32(r.work_memory_size);
  w.i16(r.print_mode);
  w.bytes(r.reserved_108);
  w.u32(r.environment);
  w.bytes(r.reserved_116);
  w.u8(r.series_count);
  w.u8(r.long_text_count);
  w.u8(r.short_text_count);
  w.u8(r.reserved_127);
  w.u8(r.byte_128);
  w.u8(r.byte_129);
  w.bytes(r.profile_middle);
  w.u8(r.byte_134);
  w.u8(r.reserved_135);
  w.u8(r.byte_136);
  w.u8(r.byte_137);
  for (std::int16_t v : r.words_138) w.i16(v);
  w.bytes(r.bytes_144);
  w.u8(r.byte_147);
  w.u32(r.work_block);
  w.i16(r.work_block_size);
  w.bytes(r.reserved_154);
  w.u8(r.reserved_156);
  w.u8(r.reserved_157);
  w.i16(r.item_count);
  w.u32(r.items);
  w.u32(r.options);
  // Three groups of twelve 4-byte pointers close the record: 168 + 48 = 216, 216 + 48 = 264, 264 +
  // 48 = 312. The series group has two entries more than there are series slots.
  for (FarPointer p : r.long_texts) w.u32(p);
  for (FarPointer p : r.short_texts) w.u32(p);
  for (FarPointer p : r.series) w.u32(p);
}

// Must read in exactly the order and widths of encode_graph_state. Pointers come back as plain
// numbers, and nothing is linked to the slots of the record set.
GraphState decode_graph_state(std::span<const std::uint8_t, kGraphStateBytes> in) {
  ImageReader d(in);
  GraphState r;
  r.lead_zero = d.u8();
  r.version = d.u8();
  d.bytes(r.program_area);
  d.bytes(r.profile_head);
  for (FarPointer& p : r.title_lines) p = d.u32();
  d.bytes(r.hand_off_marks);
  r.file_name = d.u32();
  d.bytes(r.reserved_76);
  r.colours = d.u32();
  r.page_block = d.u32();
  r.reserved_88 = d.u8();
  r.setting_89 = d.u8();
  d.bytes(r.reserved_90);
  r.state = d.u8();
  r.reserved_93 = d.u8();
  r.error_word = d.i16();
  r.reserved_96 = d.u8();
  r.colour_flag = d.u8();
  r.work_memory = d.u32();
  r.work_memory_size = d.i32();
  r.print_mode = d.i16();
  d.bytes(r.reserved_108);
  r.environment = d.u32();
  d.bytes(r.reserved_116);
  r.series_count = d.u8();
  r.long_text_count = d.u8();
  r.short_text_count = d.u8();
  r.reserved_127 = d.u8();
  r.byte_128 = d.u8();
  r.byte_129 = d.u8();
  d.bytes(r.profile_middle);
  r.byte_134 = d.u8();
  r.reserved_135 = d.u8();
  r.byte_136 = d.u8();
  r.byte_137 = d.u8();
  for (std::int16_t& v : r.words_138) v = d.i16();
  d.bytes(r.bytes_144);
  r.byte_147 = d.u8();
  r.work_block = d.u32();
  r.work_block_size = d.i16();
  d.bytes(r.reserved_154);
  r.reserved_156 = d.u8();
  r.reserved_157 = d.u8();
  r.item_count = d.i16();
  r.items = d.u32();
  r.options = d.u32();
  for (FarPointer& p : r.long_texts) p = d.u32();
  for (FarPointer& p : r.short_texts) p = d.u32();
  for (FarPointer& p : r.series) p = d.u32();
  return r;
}

// 7 + 1 + 1 + 81 bytes make 90; the text field has a fixed width, whatever the length of the
// string in it.
void encode_title_line(const GraphTitleLine& r, std::span<std::uint8_t, kTitleLineBytes> out) {
  ImageWriter w(out);
  w.bytes(r.attributes);
  w.u8(r.max_length);
  w.u8(r.byte_8);
  w.chars(r.text);
}

GraphTitleLine decode_title_line(std::span<const std::uint8_t, kTitleLineBytes> in) {
  ImageReader d(in);
  GraphTitleLine r;
  d.bytes(r.attributes);
  r.max_length = d.u8();
  r.byte_8 = d.u8();
  d.chars(r.text);
  return r;
}

// The reals start at offset 2, where a compiler would normally not place a float, so the struct
// can't be copied as it lies in memory. The same holds for the ranges in the options record, which
// start at 62 and 76.
void encode_page_block(const GraphPageBlock& r, std::span<std::uint8_t, kPageBlockBytes> out) {
  ImageWriter w(out);
  w.u8(r.orientation);
  w.u8(r.reserved);
  for (float v : r.reals) w.f32(v);
}

GraphPageBlock decode_page_block(std::span<const std::uint8_t, kPageBlockBytes> in) {
  ImageReader d(in);
  GraphPageBlock r;
  r.orientation = d.u8();
  r.reserved = d.u8();
  for (float& v : r.reals) v = d.f32();
  return r;
}

// The four axis records take 56 bytes after the 4-byte head, which puts reserved_60 at 60. The
// tail starts at 230, so profile_tail[3] is offset 233, the last byte.
void encode_graph_options(const GraphOptions& r, std::span<std::uint8_t, kGraphOptionsBytes> out) {
  ImageWriter w(out);
  w.bytes(r.profile_head);
  for (const AxisRecord& a : r.axes) w.bytes(a);
  w.u8(r.reserved_60);
  w.u8(r.range1_kind);
  w.f32(r.range1_min);
  w.f32(r.range1_max);
  w.f32(r.range1_step);
  w.u8(r.reserved_74);
  w.u8(r.range2_kind);
  w.f32(r.range2_min);
  w.f32(r.range2_max);
  w.f32(r.range2_step);
  w.bytes(r.reserved_88);
  w.u8(r.range2_kind_copy);
  for (float v : r.range2_copy) w.f32(v);
  w.bytes(r.reserved_116);
  for (FarPointer p : r.category_tables) w.u32(p);
  w.bytes(r.reserved_188);
  w.bytes(r.profile_tail);
}

GraphOptions decode_graph_options(std::span<const std::uint8_t, kGraphOptionsBytes> in) {
  ImageReader d(in);
  GraphOptions r;
  d.bytes(r.profile_head);
  for (AxisRecord& a : r.axes) d.bytes(a);
  r.reserved_60 = d.u8();
  r.range1_kind = d.u8();
  r.range1_min = d.f32();
  r.range1_max = d.f32();
  r.range1_step = d.f32();
  r.reserved_74 = d.u8();
  r.range2_kind = d.u8();
  r.range2_min = d.f32();
  r.range2_max = d.f32();
  r.range2_step = d.f32();
  d.bytes(r.reserved_88);
  r.range2_kind_copy = d.u8();
  for (float& v : r.range2_copy) v = d.f32();
  d.bytes(r.reserved_116);
  for (FarPointer& p : r.category_tables) p = d.u32();
  d.bytes(r.reserved_188);
  d.bytes(r.profile_tail);
  return r;
}

// The texts come first, 36 * 9 = 324 bytes, so the offset returned by add_category_label counts
// from the start of this image.
void encode_category_table(const CategoryLabelTable& r, std::span<std::uint8_t, kCategoryTableBytes> out) {
  ImageWriter w(out);
  for (const auto& t : r.texts) w.chars(t);
  for (float v : r.values) w.f32(v);
}

CategoryLabelTable decode_category_table(std::span<const std::uint8_t, kCategoryTableBytes> in) {
  ImageReader d(in);
  CategoryLabelTable r;
  for (auto& t : r.texts) d.chars(t);
  for (float& v : r.values) v = d.f32();
  return r;
}

// look starts at offset 67, so at(79) in the record is look[12] and lands on byte 79 here. The bar
// width follows at 67 + 27 = 94.
void encode_graph_series(const GraphSeries& r, std::span<std::uint8_t, kGraphSeriesBytes> out) {
  ImageWriter w(out);
  w.chars(r.name1);
  w.chars(r.name2);
  w.bytes(r.profile_22);
  w.u8(r.reserved_26);
  w.u8(r.kind);
  w.i16(r.points);
  w.i16(r.total_points);
  w.i16(r.second_count);
  w.u32(r.first_chunk);
  w.u32(r.second_chain);
  w.u32(r.block_42);
  w.u32(r.block_46);
  w.bytes(r.reserved_50);
  w.bytes(r.profile_52);
  w.u32(r.item);
  w.u8(r.item_present);
  w.u8(r.text_length);
  w.u32(r.text);
  w.u8(r.reserved_66);
  w.bytes(r.look);
  w.f32(r.bar_width);
  w.bytes(r.reserved_98);
}

GraphSeries decode_graph_series(std::span<const std::uint8_t, kGraphSeriesBytes> in) {
  ImageReader d(in);
  GraphSeries r;
  d.chars(r.name1);
  d.chars(r.name2);
  d.bytes(r.profile_22);
  r.reserved_26 = d.u8();
  r.kind = d.u8();
  r.points = d.i16();
  r.total_points = d.i16();
  r.second_count = d.i16();
  r.first_chunk = d.u32();
  r.second_chain = d.u32();
  r.block_42 = d.u32();
  r.block_46 = d.u32();
  d.bytes(r.reserved_50);
  d.bytes(r.profile_52);
  r.item = d.u32();
  r.item_present = d.u8();
  r.text_length = d.u8();
  r.text = d.u32();
  r.reserved_66 = d.u8();
  d.bytes(r.look);
  r.bar_width = d.f32();
  d.bytes(r.reserved_98);
  return r;
}

// The image is a copy: a change to it reaches the record only when it is decoded and assigned
// back, as clear_graph_flags does.
std::array<std::uint8_t, kGraphStateBytes> image_of(const GraphState& r) {
  std::array<std::uint8_t, kGraphStateBytes> a{};
  encode_graph_state(r, a);
  return a;
}
std::array<std::uint8_t, kGraphOptionsBytes> image_of(const GraphOptions& r) {
  std::array<std::uint8_t, kGraphOptionsBytes> a{};
  encode_graph_options(r, a);
  return a;
}
std::array<std::uint8_t, kGraphSeriesBytes> image_of(const GraphSeries& r) {
  std::array<std::uint8_t, kGraphSeriesBytes> a{};
  encode_graph_series(r, a);
  return a;
}

// Adds the stored counts, so padding is included: three points padded to ten count as 10. An empty
// chain gives 0.
int chain_point_count(const PointChain& chain) {
  int n = 0;
  for (const PointChunk& c : chain) n += c.count;
  return n;
}

// points must fit a signed 16-bit count, at most 32767; link_padded_chunk limits its input for
// this. Capacity equals count, so the chunk starts out full of unset points.
PointChunk unset_chunk(int points) {
  PointChunk c;
  c.count = static_cast<std::int16_t>(points);
  c.capacity = static_cast<std::int16_t>(points);
  c.points.assign(static_cast<std::size_t>(points), unset_point());
  return c;
}

}  // namespace qta
