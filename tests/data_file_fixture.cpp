// Data-file fixtures written byte by byte from the file layout.
#include "tests/data_file_fixture.h"

#include <fstream>

#include "shell/core/shared_settings.h"

#include <bit>
#include <cstring>

namespace qta::test {

std::string le16(int value) {
  // The conversion wraps modulo 65536, so a negative value comes out in two's complement: -1 gives
  // FF FF, and 258 gives 02 01, low byte first.
  const auto u = static_cast<std::uint16_t>(value);
  return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

std::string le32(std::int64_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  return le16(static_cast<int>(u & 0xFFFF)) + le16(static_cast<int>(u >> 16));
}

std::string f32(float value) { return le32(std::bit_cast<std::uint32_t>(value)); }

std::string f64(double value) {
  const auto u = std::bit_cast<std::uint64_t>(value);
  return le32(static_cast<std::uint32_t>(u & 0xFFFFFFFFu)) + le32(static_cast<std::uint32_t>(u >> 32));
}

std::string value_bytes(const FixtureValue& value, int width) {
  if (value.code != 0) {
    // The bits are set directly because a code is a NaN pattern, not a number: the high half is
    // FFFF and the low half the code in 16 bits, so -2 is stored as FE FF FF FF.
    if (width == 4) return le32(0xFFFF0000u | (static_cast<std::uint32_t>(value.code) & 0xFFFFu));
    return le32(static_cast<std::uint32_t>(value.code)) + le32(0xFFFFFFFFu);
  }
  return width == 4 ? f32(static_cast<float>(value.number)) : f64(value.number);
}

std::string padded(const std::string& text, std::size_t n) {
  std::string s = text.substr(0, n);
  s.resize(n, ' ');
  return s;
}

std::string raw_file_bytes(const RawFixture& f) {
  const int v = static_cast<int>(f.names.size());
  const int w = f.width;
  std::string block_a;
  for (const auto& [j, label] : f.variable_labels)
    block_a += le16(j) + static_cast<char>(label.size()) + label;
  // bases has one entry more than there are variables. The last is the end of block_c, so the long
  // labels of variable j lie between bases[j - 1] and bases[j].
  std::vector<int> counts(static_cast<std::size_t>(v)), offsets(static_cast<std::size_t>(v)),
      bases(static_cast<std::size_t>(v) + 1);
  std::string block_b, block_c;
  for (int j = 1; j <= v; ++j) {
    const auto ju = static_cast<std::size_t>(j - 1);
    // Set before either continue, so a variable without long labels gets an empty range.
    bases[ju] = static_cast<int>(block_c.size());
    if (auto r = f.label_references.find(j); r != f.label_references.end()) {
      // A shared set is marked by a negative count: a variable that refers to variable 1 stores
      // -1, keeps offset 0 and has its own labels passed over.
      counts[ju] = -r->second;
      continue;
    }
    auto labels = f.value_labels.find(j);
    if (labels == f.value_labels.end() || labels->second.empty()) continue;
    counts[ju] = static_cast<int>(labels->second.size());
    offsets[ju] = static_cast<int>(block_b.size());
    for (const auto& [code, label] : labels->second) {
      // Counted from this variable's base, not from the start of block_c; -1 stands for no long
      // label.
      int long_offset = -1;
      if (auto l = f.long_labels.find({j, code}); l != f.long_labels.end()) {
        long_offset = static_cast<int>(block_c.size()) - bases[ju];
        block_c += std::string(4, '\0') + static_cast<char>(l->second.size()) + l->second;
      }
      block_b += f32(code) + padded(label, 8) + le16(long_offset);
    }
  }
  bases[static_cast<std::size_t>(v)] = static_cast<int>(block_c.size());
  const bool b = !block_b.empty(), c = b && !block_c.empty();
  // Lengths in the order the sections are written below. With v = 3 and w = 4 they are 20, 80, 24,
  // 6 and 12, then 6 and 12 for counts and offsets, then 16 for the four bases.
  std::vector<int> lengths{20, 80, 8 * v, 2 * v, w * v};
  if (b) lengths.insert(lengths.end(), {2 * v, 4 * v});
  if (c) lengths.push_back(4 * v + 4);
  const int n = static_cast<int>(lengths.size());

  std::string out = std::string("QTA ") + le32(-9876) + le32(static_cast<std::int64_t>(f.rows.size())) + le32(v) + le32(w) + le32(n);
  for (int l : lengths) out += le16(l);
  out += le32(static_cast<std::int64_t>(block_a.size())) + le32(static_cast<std::int64_t>(block_b.size())) +
         le32(c ? static_cast<std::int64_t>(block_c.size()) : 0) + le32(f.case_name_length) + le16(0) + le16(f.allowance);
  out += padded(f.text, 80);
  for (const auto& name : f.names) out += padded(name, 8);
  for (int j = 0; j < v; ++j) out += std::string("\x06\x03", 2);
  for (int j = 0; j < v; ++j)
    out += value_bytes(f.missing.empty() ? FixtureValue(-9999.0) : f.missing[static_cast<std::size_t>(j)], w);
  if (b) {
    for (int x : counts) out += le16(x);
    for (int x : offsets) out += le32(x);
    if (c)
      for (int x : bases) out += le32(x);
  }
  out += block_a + block_b + (c ? block_c : std::string());
  // Rows begin on a multiple of 512: 512 bytes stay 512 and 513 become 1024. The header is already
  // in out, so size() - 1 can't wrap.
  out.resize(((out.size() - 1) / 512 + 1) * 512, '\0');
  for (std::size_t i = 0; i < f.rows.size(); ++i) {
    if (f.case_name_length > 0)
      out += padded(i < f.case_names.size() ? f.case_names[i] : std::string(), static_cast<std::size_t>(f.case_name_length));
    for (const auto& x : f.rows[i]) out += value_bytes(x, w);
  }
  return out;
}

std::string selection_file_bytes(const SelectionFixture& f) {
  std::string out = std::string("QTA ") + le32(-9874) + le32(f.cases) + le32(f.variables) + le32(f.width) + le32(2) + le16(20) + le16(80);
  out += std::string(20, '\0') + padded(f.header_text, 80);
  out.resize(512, '\0');
  const int next_constant = f.next_constant ? f.next_constant : 1001 + static_cast<int>(f.constants.size());
  const int next_code = f.next_code ? f.next_code : 1 + static_cast<int>(f.code.size());
  // Starts with a std::string so that each + appends a character; between two plain chars it would
  // add their codes.
  out += std::string(1, '\0') + '\0' + static_cast<char>(f.mode) + '\0' + le16(next_constant) + le16(next_code) + le16(1);
  for (double x : f.constants) out += f.width == 4 ? f32(static_cast<float>(x)) : f64(x);
  for (int word : f.code) out += le16(word);
  out += padded(f.condition, 152);
  return out;
}

std::int32_t read_le32(const std::string& bytes, std::size_t at) {
  std::uint32_t u = 0;
  // Goes from the high byte down, so 01 02 00 00 gives 513. The unsigned cast keeps a byte such as
  // FF from spreading its sign over the others, and at() throws past the end.
  for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
  return static_cast<std::int32_t>(u);
}

int read_le16(const std::string& bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                   static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

ParsedDataFile parse_data_file(const std::string& bytes) {
  ParsedDataFile p;
  p.magic = bytes.substr(0, 4);
  p.kind = read_le32(bytes, 4);
  p.cases = read_le32(bytes, 8);
  p.variables = read_le32(bytes, 12);
  p.width = read_le32(bytes, 16);
  p.sections = read_le32(bytes, 20);
  std::size_t at = 24;
  for (int k = 0; k < p.sections; ++k, at += 2) p.lengths.push_back(read_le16(bytes, at));
  for (int l : p.lengths) {
    // An absent section takes no bytes but still leaves an empty entry, so the sections after it
    // keep their index.
    if (l <= 0) {
      p.section.emplace_back();
      continue;
    }
    p.section.push_back(bytes.substr(at, static_cast<std::size_t>(l)));
    at += static_cast<std::size_t>(l);
  }
  p.sections_end = at;
  return p;
}

OpenedFixture open_fixture_on_unit_3(const std::string& path, const std::string& name, const RawFixture& fixture) {
  {
    // The inner scope closes the stream, so the whole file is written out before the header reader
    // opens it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << raw_file_bytes(fixture);
  }
  OpenedFixture o;
  SectionBuffers spans;
  for (std::size_t k = 0; k < o.buffers.size(); ++k) spans[k] = (o.buffers[k] = std::vector<std::byte>(2400));
  int name_length = 0;
  SectionLengths lengths{};
  o.result = open_data_file_header(false, 10, 1, 3, kRawDataKind, o.cases, o.variables, UnitName(name), name_length,
                                   o.sections, lengths, spans);
  // Runs whatever the result was, so a failed open also changes the shared counts; callers look at
  // result first.
  shared_settings().variable_count = o.variables;
  shared_settings().case_count = o.cases;
  return o;
}

}  // namespace qta::test
