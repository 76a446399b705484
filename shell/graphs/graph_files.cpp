// Writing and reading the graph profile and the saved-graph file.
//
// Merges work on the byte images of the records, so the profile's entries
// land on exactly the bytes its layout names. Fixed names in the current
// directory are created without following a planted link.
#include "shell/graphs/graph_files.h"

#include <algorithm>

#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "shell/core/byte_codec.h"
#include "shell/screen/keyboard_macro_state.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Fills unset record fields from a byte-packed profile, and turns a whole graph record set into
// the saved-graph byte stream and back. In a merge, a record byte of 0xFF counts as unset and
// takes the profile's byte, while the cursor moves on either way, so default_profile_image and
// merge_profile_body must list fields in the same order. encode_saved_graph and parse_saved_graph
// mirror each other likewise: counts held in earlier records tell the reader how many items,
// texts, series and points follow. The viewer mode query at the end stands apart and reads shared
// settings.
constexpr std::array<std::uint8_t, 4> kProfileMagic{5, 5, 3, 3};
constexpr std::array<std::uint8_t, 4> kSavedGraphMagic{5, 4, 3, 6};
constexpr int kAxisProfileBytes[] = {0, 1, 2, 6, 7, 10, 11, 12};
constexpr std::size_t kMaxProfileRead = 4096;
constexpr std::int16_t kMaxItems = 1024;

struct SeriesDefault {
  std::uint8_t b53, b72, b73, b76, b85;
};
// Per series: byte 53, byte 72, bytes 73/77/81, byte 76, byte 85.
constexpr SeriesDefault kSeriesDefaults[10] = {
    {12, 0, 10, 3, 15}, {5, 1, 12, 4, 1},  {15, 2, 5, 5, 13}, {1, 3, 15, 6, 14}, {13, 4, 1, 7, 11},
    {14, 0, 13, 0, 7},  {11, 1, 14, 1, 2}, {7, 2, 11, 2, 10}, {2, 3, 7, 3, 12},  {10, 4, 2, 4, 5},
};

// Reads a whole small file; false when it cannot be opened.
bool read_small_file(std::string_view path, std::vector<std::uint8_t>& bytes) {
  DosHandle h = open_file_rw(path);
  if (h < 0) return false;
  bytes.assign(kMaxProfileRead, 0);
  // At most 4096 bytes are read, so a longer file is cut. A failed read ends as an empty vector
  // with a true result, and the caller's length check then reports it.
  std::int32_t n = read_file_at(h, 0, std::as_writable_bytes(std::span(bytes)));
  close_file(h);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return true;
}

int merge_at(std::span<std::uint8_t> image, std::initializer_list<int> offsets, ProfileCursor& file) {
  for (int off : offsets)
    if (merge_profile_byte(image[static_cast<std::size_t>(off)], file) != 0) return -1;
  return 0;
}

// Both ends are included, so 22 to 25 merges four bytes. The 1 that merge_profile_bytes returns on
// success is turned into 0, letting callers chain these calls with ||.
int merge_range(std::span<std::uint8_t> image, int first, int last, ProfileCursor& file) {
  return merge_profile_bytes(image.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1)),
                             file) == 1
             ? 0
             : -1;
}

// Merges the profile after the version byte; 0 or 603.
int merge_profile_body(GraphRecordSet& r, ProfileCursor& file) {
  auto state = image_of(r.state);
  if (merge_range(state, 22, 25, file) || merge_range(state, 130, 133, file)) {
    // The image is a copy, so bytes merged before the failure are stored back too; a caller that
    // gets 603 holds a partly merged record.
    r.state = decode_graph_state(state);
    return kProfileReadFailed;
  }
  r.state = decode_graph_state(state);
  for (GraphTitleLine& t : r.titles) {
    if (merge_at(t.attributes, {0, 1, 6}, file) || merge_range(t.attributes, 2, 5, file)) return kProfileReadFailed;
  }
  // The page block is read whole, since its reals are tested as complete values, not byte by byte:
  // orientation always comes from the profile, and a real is replaced only where its bits mark it
  // unset.
  if (file.bytes.size() - file.at < kPageBlockBytes) return kProfileReadFailed;
  std::array<std::uint8_t, kPageBlockBytes> page{};
  std::copy_n(file.bytes.begin() + static_cast<std::ptrdiff_t>(file.at), kPageBlockBytes, page.begin());
  file.at += kPageBlockBytes;
  const GraphPageBlock from = decode_page_block(page);
  r.page.orientation = from.orientation;
  for (std::size_t i = 0; i < 4; ++i)
    if (is_unset_bits(r.page.reals[i])) r.page.reals[i] = from.reals[i];

  auto options = image_of(r.options);
  int bad = merge_range(options, 0, 3, file);
  // A failure stops further merging but not the decode below, so the options keep what was merged.
  // Axis 2, byte 7 lands at 4 + 28 + 7 = 39.
  for (int a = 0; a < 4 && !bad; ++a)
    for (int k : kAxisProfileBytes)
      if (!bad) bad = merge_profile_byte(options[static_cast<std::size_t>(4 + 14 * a + k)], file);
  if (!bad) bad = merge_range(options, 230, 233, file);
  r.options = decode_graph_options(options);
  if (bad) return kProfileReadFailed;
  // An unset count of 0xFF becomes the profile's own, 10 in the default image; a count already set
  // decides how many of the profile's series entries are read.
  if (merge_profile_byte(r.state.series_count, file) != 0) return kProfileReadFailed;
  const int series = std::min<int>(r.state.series_count, kSeriesSlots);
  for (int k = 1; k <= series; ++k) {
    auto s = image_of(r.slot(k));
    const bool failed = merge_range(s, 22, 25, file) || merge_range(s, 52, 55, file) || merge_at(s, {67}, file) ||
                        merge_range(s, 68, 87, file);
    r.slot(k) = decode_graph_series(s);
    if (failed) return kProfileReadFailed;
  }
  return 0;
}

void put_chain(ImageWriter& w, const PointChain& chain) {
  for (const PointChunk& c : chain)
    for (int i = 0; i < c.count && i < static_cast<int>(c.points.size()); ++i) {
      w.f32(c.points[static_cast<std::size_t>(i)].x);
      w.f32(c.points[static_cast<std::size_t>(i)].y);
    }
}

// Appends n bytes through a writer over a grown vector.
template <typename F>
void append(std::vector<std::uint8_t>& out, std::size_t n, F fill) {
  const std::size_t at = out.size();
  // New bytes start as zero, and the writer sees just these n, so n must fit what fill writes.
  out.resize(at + n);
  ImageWriter w(std::span<std::uint8_t>(out).subspan(at, n));
  fill(w);
}

// Uses the same limit as put_chain, the smaller of count and stored points, so a size computed
// from it fits the points written.
int chunk_point_total(const PointChain& chain) {
  int n = 0;
  for (const PointChunk& c : chain) n += std::min<int>(c.count, static_cast<int>(c.points.size()));
  return n;
}

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> b) : b_(b) {}
  bool take(std::size_t n, std::span<const std::uint8_t>& out) {
    // Compares with what is left instead of adding n to at_, which could wrap for a huge n. A
    // refused take leaves the position unchanged, so at_ never passes the end.
    if (b_.size() - at_ < n) return false;
    out = b_.subspan(at_, n);
    at_ += n;
    return true;
  }
  bool byte(std::uint8_t& v) {
    std::span<const std::uint8_t> s;
    if (!take(1, s)) return false;
    v = s[0];
    return true;
  }
  std::size_t left() const { return b_.size() - at_; }

 private:
  std::span<const std::uint8_t> b_;
  std::size_t at_ = 0;
};

// Rebuilds a chain as a single chunk, however many it was saved from. The byte check comes before
// the loop, so a count larger than the data adds no points; three points need 24 bytes, and zero
// gives one empty chunk.
bool read_points(Reader& in, int count, PointChain& chain) {
  if (count < 0) return false;
  std::span<const std::uint8_t> s;
  if (!in.take(static_cast<std::size_t>(count) * 8, s)) return false;
  PointChunk c;
  c.count = c.capacity = static_cast<std::int16_t>(count);
  ImageReader r(s);
  for (int i = 0; i < count; ++i) {
    GraphPoint p;
    p.x = r.f32();
    p.y = r.f32();
    c.points.push_back(p);
  }
  chain = PointChain{std::move(c)};
  return true;
}

}  // namespace

std::array<std::uint8_t, kProfileBytes> default_profile_image() {
  std::array<std::uint8_t, kProfileBytes> img{};
  ImageWriter w(img);
  w.bytes(kProfileMagic);
  w.u8('G');
  w.bytes(std::array<std::uint8_t, 4>{0, 0, 0, 1});
  w.bytes(std::array<std::uint8_t, 4>{0, 0, 6, 4});
  for (int line = 1; line <= kTitleLines; ++line) {
    const std::uint8_t b1 = line <= 5 ? 3 : line <= 7 ? 1 : line <= 9 ? 0 : 2;
    w.bytes(std::array<std::uint8_t, 7>{0, b1, 1, 0, 0, 6, 4});  // bytes 0, 1, 6, 2, 3, 4, 5
  }
  w.u8(0);
  w.u8(0xFF);
  for (float v : {0.0f, 5.0f, 100.0f, 100.0f}) w.f32(v);
  w.bytes(std::array<std::uint8_t, 4>{0, 0, 0, 0});
  for (int a = 0; a < 4; ++a) w.bytes(std::array<std::uint8_t, 8>{1, 3, 0, 6, 4, 2, 2, 0});
  w.bytes(std::array<std::uint8_t, 4>{2, 3, 0, 0});
  w.u8(10);
  for (const SeriesDefault& d : kSeriesDefaults) {
    w.bytes(std::array<std::uint8_t, 4>{0, 0, 6, 0});      // 22..25
    w.bytes(std::array<std::uint8_t, 4>{0, d.b53, 0, 0});  // 52..55
    w.u8(0);                                               // 67
    w.bytes(std::array<std::uint8_t, 4>{0, 0, 6, 4});      // 68..71
    w.bytes(std::array<std::uint8_t, 4>{d.b72, d.b73, 0, 0});
    w.bytes(std::array<std::uint8_t, 4>{d.b76, d.b73, 0, 0});
    w.bytes(std::array<std::uint8_t, 4>{0, d.b73, 0, 0});
    w.bytes(std::array<std::uint8_t, 4>{0, d.b85, 0, 0});
  }
  // The closing byte is needed: load_graph_profile fails if nothing, or 0xFF, follows the last
  // merged series.
  w.u8('0');
  return img;
}

int profile_exists(std::string_view path) {
  std::uint16_t attributes = 0;
  // Cleared first so that the code tested below cannot be left over from an earlier call. The
  // result is 1 when attributes can be read, 0 for a missing file or path, and -1 for another
  // error, where existence stays unknown.
  io_error_word() = 0;
  if (get_file_attributes(path, attributes) == 0) return 1;
  return io_error_word() == kDosFileNotFound || io_error_word() == kDosPathNotFound ? 0 : -1;
}

int write_default_profile() {
  DosHandle h = create_file(kProfileName, true);
  if (h < 0) return 1;
  const auto img = default_profile_image();
  const std::int32_t n = write_file_at(h, 0, std::as_bytes(std::span(img)));
  close_file(h);
  return n == static_cast<std::int32_t>(kProfileBytes) ? 0 : 1;
}

// Reads one profile byte even if the record keeps its own, which holds later entries in step:
// record FF 2 with profile 5 6 ends as 5 2, two bytes consumed. Returns -1 at the end of the file.
int merge_profile_byte(std::uint8_t& record_byte, ProfileCursor& file) {
  if (file.at >= file.bytes.size()) return -1;
  const std::uint8_t b = file.bytes[file.at++];
  if (record_byte == 0xFF) record_byte = b;
  return 0;
}

int merge_profile_bytes(std::span<std::uint8_t> record_bytes, ProfileCursor& file) {
  // Checked for the whole run up front, so a short profile leaves the record bytes and the cursor
  // untouched, and the results of the single merges below can be ignored. file.at must not exceed
  // the size, or the subtraction wraps.
  if (file.bytes.size() - file.at < record_bytes.size()) return -1;
  for (std::uint8_t& b : record_bytes) merge_profile_byte(b, file);
  return 1;
}

int is_unset_item(std::span<const std::uint8_t, 4> item) {
  return std::all_of(item.begin(), item.end(), [](std::uint8_t b) { return b == 0xFF; }) ? 1 : 0;
}

// Merges into record in place, so values already set survive; the version it holds must equal the
// profile's. A failure after the header checks can leave record partly merged.
int load_graph_profile(std::string_view path, GraphRecordSet& record) {
  std::vector<std::uint8_t> bytes;
  if (!read_small_file(path, bytes)) return kProfileOpenFailed;
  if (bytes.size() < 4) return kProfileReadFailed;
  if (!std::equal(kProfileMagic.begin(), kProfileMagic.end(), bytes.begin())) return kProfileWrongKind;
  const std::uint8_t version = bytes.size() > 4 ? bytes[4] : 0xFF;
  if (version != record.state.version) return kProfileWrongKind;
  ProfileCursor file{bytes, 5};
  if (int rc = merge_profile_body(record, file); rc != 0) return rc;
  // Tests the byte right after the last merged series. If the record has fewer series than the
  // profile, that is the first byte of the next series entry, not the closing mark.
  if (file.at >= bytes.size() || bytes[file.at] == 0xFF) return kProfileReadFailed;
  return 0;
}

int encode_saved_graph(const GraphRecordSet& r, std::vector<std::uint8_t>& out) {
  out.clear();
  const auto state = image_of(r.state);
  const std::int16_t n_items = std::clamp<std::int16_t>(r.state.item_count, 0, kMaxItems);
  append(out, 1053, [&](ImageWriter& w) {
    w.bytes(kSavedGraphMagic);
    w.u8(r.state.version);
    for (int i = 0; i <= 25; ++i) w.u8(state[static_cast<std::size_t>(i)]);
    for (const GraphTitleLine& t : r.titles) {
      std::array<std::uint8_t, kTitleLineBytes> img{};
      encode_title_line(t, img);
      w.bytes(img);
    }
    std::array<std::uint8_t, kPageBlockBytes> page{};
    encode_page_block(r.page, page);
    w.bytes(page);
    // These twelve bytes and the first 26 are saved from the state image, with the item count
    // after them. The parser must use the same list; state bytes outside it start from zero on
    // loading.
    for (int i : {124, 125, 126, 127, 129, 130, 131, 132, 133, 134, 135, 156}) w.u8(state[static_cast<std::size_t>(i)]);
    w.i16(r.state.item_count);
  });
  append(out, 20 * static_cast<std::size_t>(n_items), [&](ImageWriter& w) {
    for (int i = 0; i < n_items; ++i)
      w.bytes(static_cast<std::size_t>(i) < r.items.size() ? r.items[static_cast<std::size_t>(i)]
                                                           : std::array<std::uint8_t, 20>{});
  });
  append(out, kGraphOptionsBytes, [&](ImageWriter& w) { w.bytes(image_of(r.options)); });
  // Table 1 is written a second time as the fourth; the parser reads four and keeps three.
  for (int t : {1, 2, 3, 1}) {
    append(out, kCategoryTableBytes, [&](ImageWriter& w) {
      std::array<std::uint8_t, kCategoryTableBytes> img{};
      encode_category_table(r.categories[static_cast<std::size_t>(t - 1)], img);
      w.bytes(img);
    });
  }
  const int c1 = std::min<int>(r.state.long_text_count, 12), c2 = std::min<int>(r.state.short_text_count, 12);
  append(out, 62 * static_cast<std::size_t>(c1) + 46 * static_cast<std::size_t>(c2), [&](ImageWriter& w) {
    for (int i = 0; i < c1; ++i) w.chars(r.long_texts[static_cast<std::size_t>(i)]);
    for (int i = 0; i < c2; ++i) w.chars(r.short_texts[static_cast<std::size_t>(i)]);
  });
  const int s = std::min<int>(r.state.series_count, kSeriesSlots);
  for (int k = 0; k < s; ++k) {
    const GraphSeries& series = r.series[static_cast<std::size_t>(k)];
    const PointChain& chain = r.chains[static_cast<std::size_t>(k)];
    const SeriesExtras& x = r.extras[static_cast<std::size_t>(k)];
    const int total = chunk_point_total(chain);
    append(out, kGraphSeriesBytes + 8 * static_cast<std::size_t>(total), [&](ImageWriter& w) {
      w.bytes(image_of(series));
      put_chain(w, chain);
    });
    // The parser takes the number of points from total_points in the series record, so a chain
    // that disagrees would shift all that follows. The series already appended stays in out.
    if (total != series.total_points) return kSavedGraphWriteFailed;
    const int second = x.second_chain ? chunk_point_total(*x.second_chain) : 0;
    // No count goes with the second chain: the parser relies on second_count in the series record,
    // which must match the points written here.
    append(out, 1 + 8 * static_cast<std::size_t>(second), [&](ImageWriter& w) {
      w.u8(x.second_chain ? '1' : '0');
      if (x.second_chain) put_chain(w, *x.second_chain);
    });
    for (const auto* block : {&x.block_42, &x.block_46}) {
      append(out, 1 + (*block ? 620 : 0), [&](ImageWriter& w) {
        w.u8(*block ? '1' : '0');
        if (*block) w.bytes(**block);
      });
    }
    append(out, 1 + (series.item_present ? 4 : 0), [&](ImageWriter& w) {
      w.u8(series.item_present);
      if (series.item_present) w.bytes(x.item);
    });
    const std::size_t L = series.text_length;
    // A text of length 5 takes seven bytes: the length, five characters and one more; bytes
    // missing from x.text become 0. Length 0 writes the length byte alone.
    append(out, 1 + (L ? L + 1 : 0), [&](ImageWriter& w) {
      w.u8(series.text_length);
      for (std::size_t i = 0; L && i <= L; ++i) w.u8(i < x.text.size() ? x.text[i] : 0);
    });
  }
  out.push_back('0');
  return 0;
}

int write_saved_graph(GraphRecordSet& record) {
  const auto& name = record.file_name;
  std::string path(name.data(), static_cast<std::size_t>(std::find(name.begin(), name.end(), '\0') - name.begin()));
  DosHandle h = create_file(path, true);
  if (h < 0) return kSavedGraphCreateFailed;
  std::vector<std::uint8_t> bytes;
  const int rc = encode_saved_graph(record, bytes);
  // The bytes are written even if encoding stopped early, and a short write is reported ahead of
  // the encoder's own result.
  const std::int32_t n = write_file_at(h, 0, std::as_bytes(std::span(bytes)));
  close_file(h);
  if (n != static_cast<std::int32_t>(bytes.size())) return kSavedGraphWriteFailed;
  return rc;
}

// Sets error only on failure. Counts are tested before they size a read or index an array, and
// bytes after the end mark are ignored.
bool parse_saved_graph(std::span<const std::uint8_t> bytes, GraphRecordSet& r, std::string& error) {
  Reader in(bytes);
  std::span<const std::uint8_t> s;
  auto fail = [&](const char* why) {
    error = why;
    return false;
  };
  if (!in.take(4, s) || !std::equal(s.begin(), s.end(), kSavedGraphMagic.begin())) return fail("not a saved graph");
  std::uint8_t version = 0;
  if (!in.byte(version) || version != 'G') return fail("wrong graph version");
  std::array<std::uint8_t, kGraphStateBytes> state{};
  if (!in.take(26, s)) return fail("truncated record");
  std::copy(s.begin(), s.end(), state.begin());
  // Resetting here means a bad magic, a wrong version or a short first part leaves r as it was; a
  // later failure leaves it partly filled.
  r = GraphRecordSet{};
  for (GraphTitleLine& t : r.titles) {
    if (!in.take(kTitleLineBytes, s)) return fail("truncated titles");
    t = decode_title_line(s.first<kTitleLineBytes>());
    t.text.back() = '\0';
  }
  if (!in.take(kPageBlockBytes, s)) return fail("truncated page block");
  r.page = decode_page_block(s.first<kPageBlockBytes>());
  for (int i : {124, 125, 126, 127, 129, 130, 131, 132, 133, 134, 135, 156})
    if (!in.byte(state[static_cast<std::size_t>(i)])) return fail("truncated record");
  if (!in.take(2, s)) return fail("truncated record");
  // The item count belongs at 158 and 159 of the image, and the state is decoded only now that its
  // scattered bytes are in place.
  state[158] = s[0];
  state[159] = s[1];
  r.state = decode_graph_state(state);
  if (r.state.item_count < 0 || r.state.item_count > kMaxItems) return fail("bad item count");
  for (int i = 0; i < r.state.item_count; ++i) {
    if (!in.take(20, s)) return fail("truncated items");
    std::array<std::uint8_t, 20> item{};
    std::copy(s.begin(), s.end(), item.begin());
    r.items.push_back(item);
  }
  if (!in.take(kGraphOptionsBytes, s)) return fail("truncated options");
  r.options = decode_graph_options(s.first<kGraphOptionsBytes>());
  for (int t = 0; t < 4; ++t) {
    if (!in.take(kCategoryTableBytes, s)) return fail("truncated label tables");
    if (t < 3) r.categories[static_cast<std::size_t>(t)] = decode_category_table(s.first<kCategoryTableBytes>());
  }
  if (r.state.long_text_count > 12 || r.state.short_text_count > 12) return fail("bad text counts");
  for (int i = 0; i < r.state.long_text_count; ++i) {
    if (!in.take(62, s)) return fail("truncated texts");
    std::copy(s.begin(), s.end(), r.long_texts[static_cast<std::size_t>(i)].begin());
  }
  for (int i = 0; i < r.state.short_text_count; ++i) {
    if (!in.take(46, s)) return fail("truncated texts");
    std::copy(s.begin(), s.end(), r.short_texts[static_cast<std::size_t>(i)].begin());
  }
  if (r.state.series_count > kSeriesSlots) return fail("too many series");
  for (int k = 0; k < r.state.series_count; ++k) {
    GraphSeries& series = r.series[static_cast<std::size_t>(k)];
    SeriesExtras& x = r.extras[static_cast<std::size_t>(k)];
    if (!in.take(kGraphSeriesBytes, s)) return fail("truncated series");
    series = decode_graph_series(s.first<kGraphSeriesBytes>());
    if (!read_points(in, series.total_points, r.chains[static_cast<std::size_t>(k)])) return fail("truncated points");
    std::uint8_t flag = 0;
    if (!in.byte(flag)) return fail("truncated series");
    if (flag == '1') {
      PointChain second;
      if (!read_points(in, series.second_count, second)) return fail("truncated points");
      x.second_chain = std::move(second);
    }
    for (auto* block : {&x.block_42, &x.block_46}) {
      if (!in.byte(flag)) return fail("truncated series");
      if (flag == '1') {
        if (!in.take(620, s)) return fail("truncated series block");
        block->emplace();
        std::copy(s.begin(), s.end(), (*block)->begin());
      }
    }
    // The presence byte here and the text length below replace the values decoded from the series
    // image.
    if (!in.byte(series.item_present)) return fail("truncated series");
    if (series.item_present && !in.take(4, s)) return fail("truncated series");
    if (series.item_present) std::copy(s.begin(), s.end(), x.item.begin());
    if (!in.byte(series.text_length)) return fail("truncated series");
    if (series.text_length) {
      if (!in.take(series.text_length + 1u, s)) return fail("truncated series text");
      x.text.assign(s.begin(), s.end());
    }
  }
  std::uint8_t last = 0;
  if (!in.byte(last) || last != '0') return fail("missing end mark");
  return true;
}

// Returns 1 unless a macro is playing with a destination above 1; then destination 2 gives 3 and a
// higher one gives 2.
int query_viewer_display_mode() {
  const std::int16_t destination = shared_settings().word(kOutputDestination);
  if (keyboard_macro_state().playing == 0 || destination <= 1) return 1;
  if (destination == 2) return 3;
  return 2;
}

}  // namespace qta
