// Laying the graph record set out in the arena and reading it back.
//
// The block is built twice: once to learn its size, once at its address.
// Reading follows every far pointer through a bounds-checked fetch and
// caps chains and counts, since the bytes may have been written by another
// program.
#include "shell/graphs/graph_arena_image.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/core/byte_codec.h"

namespace qta {
namespace {

// Converts a graph record set to one linked block of bytes in the arena and back, and its address
// to and from text. place_graph_in_arena runs build over a Layout, which hands out offsets and
// turns them into far pointers, then copies the finished bytes into an allocated block.
// read_graph_from_arena starts at the state record and follows its pointers through the caller's
// fetch function, decoding into a fresh set. Writer and reader must agree on each record's size
// and pointer, so a change to one needs the matching change in the other.
constexpr int kMaxChunks = 4096;
constexpr int kMaxPoints = 0x7FFF;
// One megabyte, the end of what place_graph_in_arena accepts for a block.
constexpr std::size_t kFarPointerReach = 0x100000;

// A growing byte buffer addressed by offset. add may move the buffer, so a span from at() is good
// only until the next add; keep offsets and ask for the span again. Fresh bytes are zero, which
// fills whatever a record leaves unwritten.
class Layout {
 public:
  explicit Layout(LinearAddress base) : base_(base) {}
  // Reserves n bytes; their offset in the block.
  std::size_t add(std::size_t n) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + n);
    return at;
  }
  FarPointer pointer(std::size_t at) const { return far_pointer_to(base_ + static_cast<LinearAddress>(at)); }
  std::span<std::uint8_t> at(std::size_t offset, std::size_t n) { return std::span(bytes_).subspan(offset, n); }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  LinearAddress base_;
  std::vector<std::uint8_t> bytes_;
};

// Copies the whole array, so the caller must have reserved at least N bytes at this offset.
template <std::size_t N>
void put_chars(Layout& l, std::size_t at, const std::array<char, N>& text) {
  std::memcpy(l.at(at, N).data(), text.data(), N);
}

// Writes a chain; the pointer to its first chunk (0 for an empty chain).
FarPointer put_chain(Layout& l, const PointChain& chain) {
  // All chunks are reserved before any is written, because each header holds the address of the
  // chunk after it. The last one gets 0.
  std::vector<std::size_t> offsets;
  for (const PointChunk& c : chain) {
    const std::size_t held = std::max<std::size_t>(c.points.size(), 0);
    offsets.push_back(l.add(kChunkHeaderBytes + 8 * held));
  }
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const PointChunk& c = chain[i];
    ImageWriter w(l.at(offsets[i], kChunkHeaderBytes + 8 * c.points.size()));
    w.u32(i + 1 < chain.size() ? l.pointer(offsets[i + 1]) : 0);
    // The count never exceeds the points really held, and the capacity written is that number too,
    // not the chunk's own capacity field.
    w.i16(std::min<std::int16_t>(c.count, static_cast<std::int16_t>(c.points.size())));
    w.i16(static_cast<std::int16_t>(c.points.size()));
    for (const GraphPoint& p : c.points) {
      w.f32(p.x);
      w.f32(p.y);
    }
  }
  return offsets.empty() ? 0 : l.pointer(offsets.front());
}

void build(const GraphRecordSet& set, Layout& l) {
  // Works on a copy, so the caller's set keeps its own pointer fields while the copy collects the
  // new ones.
  GraphState state = set.state;
  // Must stay the first reservation: place_graph_in_arena returns the start of the block as the
  // address of the state record.
  const std::size_t state_at = l.add(kGraphStateBytes);
  for (int k = 0; k < kTitleLines; ++k) {
    const std::size_t at = l.add(kTitleLineBytes);
    encode_title_line(set.titles[static_cast<std::size_t>(k)], l.at(at, kTitleLineBytes).first<kTitleLineBytes>());
    state.title_lines[static_cast<std::size_t>(k)] = l.pointer(at);
  }
  const std::size_t page_at = l.add(kPageBlockBytes);
  encode_page_block(set.page, l.at(page_at, kPageBlockBytes).first<kPageBlockBytes>());
  state.page_block = l.pointer(page_at);
  const std::size_t options_at = l.add(kGraphOptionsBytes);
  GraphOptions options = set.options;
  std::array<std::size_t, 3> tables{};
  for (int t = 0; t < 3; ++t) {
    tables[static_cast<std::size_t>(t)] = l.add(kCategoryTableBytes);
    encode_category_table(set.categories[static_cast<std::size_t>(t)],
                          l.at(tables[static_cast<std::size_t>(t)], kCategoryTableBytes).first<kCategoryTableBytes>());
  }
  // Three tables serve four pointers; the fourth points to the second table again.
  options.category_tables = {l.pointer(tables[0]), l.pointer(tables[1]), l.pointer(tables[2]), l.pointer(tables[1])};
  encode_graph_options(options, l.at(options_at, kGraphOptionsBytes).first<kGraphOptionsBytes>());
  state.options = l.pointer(options_at);
  const std::size_t colours_at = l.add(8);
  std::copy(set.colours.begin(), set.colours.end(), l.at(colours_at, 8).begin());
  state.colours = l.pointer(colours_at);
  const std::size_t name_at = l.add(set.file_name.size());
  put_chars(l, name_at, set.file_name);
  state.file_name = l.pointer(name_at);

  // Room for six pointers: the five entries and a closing 0. The sizes reserved below must match
  // the arrays copied into them.
  const std::size_t env_at = l.add(6 * 4);
  std::array<std::size_t, 5> entries{};
  entries[0] = l.add(22);
  put_chars(l, entries[0], set.environment.orientation);
  entries[1] = l.add(34);
  put_chars(l, entries[1], set.environment.meta_output);
  for (int i = 0; i < 3; ++i) {
    entries[static_cast<std::size_t>(2 + i)] = l.add(24);
    put_chars(l, entries[static_cast<std::size_t>(2 + i)], set.environment.further[static_cast<std::size_t>(i)]);
  }
  {
    ImageWriter w(l.at(env_at, 24));
    for (std::size_t e : entries) w.u32(l.pointer(e));
    w.u32(0);
  }
  state.environment = l.pointer(env_at);
  for (int i = 0; i < 12; ++i) {
    const std::size_t at = l.add(62);
    put_chars(l, at, set.long_texts[static_cast<std::size_t>(i)]);
    state.long_texts[static_cast<std::size_t>(i)] = l.pointer(at);
  }
  for (int i = 0; i < 12; ++i) {
    const std::size_t at = l.add(46);
    put_chars(l, at, set.short_texts[static_cast<std::size_t>(i)]);
    state.short_texts[static_cast<std::size_t>(i)] = l.pointer(at);
  }
  // The pointer stays 0 without items. item_count is written as the state holds it, and the reader
  // goes by that count, so it must match the items in the set.
  state.items = 0;
  if (!set.items.empty()) {
    const std::size_t at = l.add(20 * set.items.size());
    for (std::size_t i = 0; i < set.items.size(); ++i)
      std::copy(set.items[i].begin(), set.items[i].end(), l.at(at + 20 * i, 20).begin());
    state.items = l.pointer(at);
  }
  // Reserved but not filled, so the work block starts as zeros.
  const std::size_t block_at = l.add(static_cast<std::size_t>(kHandOffBlockBytes));
  state.work_block = l.pointer(block_at);
  state.work_block_size = kHandOffBlockBytes;

  std::array<std::size_t, kSeriesSlots> series_at{};
  // The series records are reserved together, ahead of the chains and texts, whose lengths vary.
  for (auto& at : series_at) at = l.add(kGraphSeriesBytes);
  state.series.fill(0);
  for (int k = 0; k < kSeriesSlots; ++k) {
    const auto K = static_cast<std::size_t>(k);
    GraphSeries s = set.series[K];
    const SeriesExtras& x = set.extras[K];
    s.first_chunk = put_chain(l, set.chains[K]);
    s.second_chain = x.second_chain ? put_chain(l, *x.second_chain) : 0;
    s.block_42 = s.block_46 = 0;
    if (x.block_42) {
      const std::size_t at = l.add(620);
      std::copy(x.block_42->begin(), x.block_42->end(), l.at(at, 620).begin());
      s.block_42 = l.pointer(at);
    }
    if (x.block_46) {
      const std::size_t at = l.add(620);
      std::copy(x.block_46->begin(), x.block_46->end(), l.at(at, 620).begin());
      s.block_46 = l.pointer(at);
    }
    // The four bytes are laid out for each series, but the record points to them only when
    // item_present is set.
    const std::size_t item_at = l.add(4);
    std::copy(x.item.begin(), x.item.end(), l.at(item_at, 4).begin());
    s.item = s.item_present ? l.pointer(item_at) : 0;
    s.text = 0;
    // One byte more than the length is reserved. With length 5 that is 6 bytes; a shorter text
    // leaves zeros behind it and a longer one is cut.
    if (s.text_length) {
      const std::size_t at = l.add(s.text_length + 1u);
      auto dst = l.at(at, s.text_length + 1u);
      std::copy_n(x.text.begin(), std::min(x.text.size(), dst.size()), dst.begin());
      s.text = l.pointer(at);
    }
    encode_graph_series(s, l.at(series_at[K], kGraphSeriesBytes).first<kGraphSeriesBytes>());
    state.series[K] = l.pointer(series_at[K]);
  }
  // Encoded last, since only now are all its pointers known.
  encode_graph_state(state, l.at(state_at, kGraphStateBytes).first<kGraphStateBytes>());
}

// The bytes behind a far pointer, or an empty span.
std::span<const std::uint8_t> fetch_at(ArenaFetch fetch, FarPointer p, std::size_t n) {
  if (p == 0) return {};
  auto s = fetch(linear_of(p), n);
  if (s.size() != n) return {};
  return {reinterpret_cast<const std::uint8_t*>(s.data()), n};
}

bool read_chain(ArenaFetch fetch, FarPointer first, PointChain& chain) {
  chain.clear();
  int total = 0;
  for (FarPointer p = first; p != 0;) {
    // This cap also ends a chain that loops back on itself, even when its chunks hold no points
    // and the total never grows.
    if (static_cast<int>(chain.size()) >= kMaxChunks) return false;
    auto head = fetch_at(fetch, p, kChunkHeaderBytes);
    if (head.empty()) return false;
    ImageReader h(head);
    const FarPointer next = h.u32();
    PointChunk c;
    c.count = h.i16();
    c.capacity = h.i16();
    // The total is checked before the points are fetched, so a chain holds at most 32767 points
    // over all its chunks.
    if (c.count < 0 || total + c.count > kMaxPoints) return false;
    auto body = fetch(linear_of(p) + static_cast<LinearAddress>(kChunkHeaderBytes), 8 * static_cast<std::size_t>(c.count));
    if (body.size() != 8 * static_cast<std::size_t>(c.count)) return false;
    ImageReader r({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
    for (int i = 0; i < c.count; ++i) {
      GraphPoint pt;
      pt.x = r.f32();
      pt.y = r.f32();
      c.points.push_back(pt);
    }
    total += c.count;
    chain.push_back(std::move(c));
    p = next;
  }
  return true;
}

template <std::size_t N>
bool read_chars(ArenaFetch fetch, FarPointer p, std::array<char, N>& out) {
  // A null pointer is no error: the field keeps its default. Only a pointer that cannot be read
  // gives false.
  if (p == 0) return true;
  auto s = fetch_at(fetch, p, N);
  if (s.empty()) return false;
  std::memcpy(out.data(), s.data(), N);
  return true;
}

}  // namespace

std::span<std::byte> own_arena_span(LinearAddress address, std::size_t count) {
  const std::size_t size = memory_arena_bytes();
  // The address is tested first, so the subtraction cannot wrap. With 1000 bytes, address 900 and
  // count 200 fail because only 100 remain.
  if (address > size || count > size - address) return {};
  return linear_span(address, count);
}

PlacedGraph place_graph_in_arena(const GraphRecordSet& set) {
  // The base only changes pointer values, never sizes, so a trial build at 0 gives the exact
  // length needed.
  Layout sizing(0);
  build(set, sizing);
  const std::size_t bytes = sizing.bytes().size();
  // Rounded up to whole paragraphs: at 16 bytes each, 1000 bytes need 63.
  const LinearAddress block =
      allocate_dos_block(static_cast<std::uint32_t>((bytes + kParagraphBytes - 1) / kParagraphBytes));
  if (block == 0) return {};
  if (block + bytes > kFarPointerReach) {
    // Far pointers reach the first megabyte only.
    free_dos_block(block);
    return {};
  }
  Layout real(block);
  build(set, real);
  copy_to_linear(std::as_bytes(std::span(real.bytes())), block, bytes);
  // The block stays allocated on success; each failure above returns an empty result with nothing
  // held.
  return {block, block};
}

bool read_graph_from_arena(ArenaFetch fetch, LinearAddress record, GraphRecordSet& set) {
  auto s = fetch(record, kGraphStateBytes);
  if (s.size() != kGraphStateBytes) return false;
  // Everything is decoded into a separate set that replaces the caller's only at the end, so a
  // failure leaves the caller's set as it was. The defaults are carried over because the image
  // does not hold them.
  GraphRecordSet out;
  out.defaults = set.defaults;
  out.state = decode_graph_state(std::span<const std::uint8_t, kGraphStateBytes>(
      reinterpret_cast<const std::uint8_t*>(s.data()), kGraphStateBytes));
  const GraphState& st = out.state;
  for (int k = 0; k < kTitleLines; ++k) {
    auto t = fetch_at(fetch, st.title_lines[static_cast<std::size_t>(k)], kTitleLineBytes);
    // Title lines, page block, category tables and colours may be missing and then keep their
    // defaults; the options block is required.
    if (t.empty()) continue;
    out.titles[static_cast<std::size_t>(k)] = decode_title_line(t.first<kTitleLineBytes>());
    // Forces an end to the text, whatever the bytes held.
    out.titles[static_cast<std::size_t>(k)].text.back() = '\0';
  }
  if (auto p = fetch_at(fetch, st.page_block, kPageBlockBytes); !p.empty())
    out.page = decode_page_block(p.first<kPageBlockBytes>());
  auto o = fetch_at(fetch, st.options, kGraphOptionsBytes);
  if (o.empty()) return false;
  out.options = decode_graph_options(o.first<kGraphOptionsBytes>());
  for (int t = 0; t < 3; ++t) {
    auto c = fetch_at(fetch, out.options.category_tables[static_cast<std::size_t>(t)], kCategoryTableBytes);
    if (!c.empty()) out.categories[static_cast<std::size_t>(t)] = decode_category_table(c.first<kCategoryTableBytes>());
  }
  if (auto c = fetch_at(fetch, st.colours, 8); !c.empty()) std::copy(c.begin(), c.end(), out.colours.begin());
  if (!read_chars(fetch, st.file_name, out.file_name)) return false;
  if (auto e = fetch_at(fetch, st.environment, 24); !e.empty()) {
    ImageReader r(e);
    std::array<FarPointer, 5> entries{};
    for (FarPointer& p : entries) p = r.u32();
    // Results are ignored here on purpose of the format: an entry that cannot be read keeps its
    // default and does not fail the whole graph.
    read_chars(fetch, entries[0], out.environment.orientation);
    read_chars(fetch, entries[1], out.environment.meta_output);
    for (int i = 0; i < 3; ++i)
      read_chars(fetch, entries[static_cast<std::size_t>(2 + i)], out.environment.further[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < 12; ++i) {
    if (!read_chars(fetch, st.long_texts[static_cast<std::size_t>(i)], out.long_texts[static_cast<std::size_t>(i)]) ||
        !read_chars(fetch, st.short_texts[static_cast<std::size_t>(i)], out.short_texts[static_cast<std::size_t>(i)]))
      return false;
  }
  // Checked before the multiplication below, so the size asked for is at most 20480 bytes.
  if (st.item_count < 0 || st.item_count > 1024) return false;
  if (st.item_count > 0 && st.items != 0) {
    auto items = fetch_at(fetch, st.items, 20 * static_cast<std::size_t>(st.item_count));
    if (items.empty()) return false;
    for (int i = 0; i < st.item_count; ++i) {
      std::array<std::uint8_t, 20> item{};
      std::copy_n(items.begin() + 20 * i, 20, item.begin());
      out.items.push_back(item);
    }
  }
  for (int k = 0; k < kSeriesSlots; ++k) {
    const auto K = static_cast<std::size_t>(k);
    auto r = fetch_at(fetch, st.series[K], kGraphSeriesBytes);
    // An empty slot is skipped, but once a series record is read, any broken pointer inside it
    // fails the whole read.
    if (r.empty()) continue;
    GraphSeries& series = out.series[K];
    series = decode_graph_series(r.first<kGraphSeriesBytes>());
    SeriesExtras& x = out.extras[K];
    if (!read_chain(fetch, series.first_chunk, out.chains[K])) return false;
    if (series.second_chain != 0) {
      PointChain second;
      if (!read_chain(fetch, series.second_chain, second)) return false;
      x.second_chain = std::move(second);
    }
    for (auto [p, block] : {std::pair{series.block_42, &x.block_42}, std::pair{series.block_46, &x.block_46}}) {
      if (p == 0) continue;
      auto b = fetch_at(fetch, p, 620);
      if (b.empty()) return false;
      block->emplace();
      std::copy(b.begin(), b.end(), (*block)->begin());
    }
    if (series.item_present && series.item != 0) {
      auto b = fetch_at(fetch, series.item, 4);
      if (b.empty()) return false;
      std::copy(b.begin(), b.end(), x.item.begin());
    }
    if (series.text_length && series.text != 0) {
      // Takes the extra byte that build reserves after the text, so x.text is one longer than
      // text_length.
      auto b = fetch_at(fetch, series.text, series.text_length + 1u);
      if (b.empty()) return false;
      x.text.assign(b.begin(), b.end());
    }
  }
  set = std::move(out);
  return true;
}

// Segment and offset in hexadecimal without padding: the far pointer 0x12340010 becomes "1234:10".
std::string graph_address_text(LinearAddress record) {
  const FarPointer p = far_pointer_to(record);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%x:%x", static_cast<unsigned>(p >> 16), static_cast<unsigned>(p & 0xFFFF));
  return buf;
}

// Reads the form graph_address_text writes: "1234:10" gives 0x1234 * 16 + 0x10 = 0x12350. Both
// parts must be non-empty and hexadecimal to their last character, so blanks or a trailing letter
// such as "h" are refused. record is set only on success.
bool parse_graph_address(std::string_view text, LinearAddress& record) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size()) return false;
  unsigned segment = 0, offset = 0;
  auto a = std::from_chars(text.data(), text.data() + colon, segment, 16);
  auto b = std::from_chars(text.data() + colon + 1, text.data() + text.size(), offset, 16);
  if (a.ec != std::errc{} || a.ptr != text.data() + colon || b.ec != std::errc{} || b.ptr != text.data() + text.size() ||
      segment > 0xFFFFFFF || offset > 0xFFFF)
    return false;
  record = static_cast<LinearAddress>(segment) * 16 + offset;
  return true;
}

}  // namespace qta
