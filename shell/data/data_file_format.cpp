// Header and section-1 images, the description record and the layout of a
// raw-data file.
#include "shell/data/data_file_format.h"

#include <algorithm>

#include "shell/core/byte_codec.h"

namespace qta {

// Turns the header, section 1 and the section table of a data file into records and back, and
// works out where each part of the file lies. The layout arithmetic reads and writes one shared
// description, so the value width and label sizes must be stored there before
// compute_data_file_layout or the raw-data case of default_section_lengths runs. The remaining
// functions work on their arguments alone. The layout, the default lengths and the check for
// standard lengths encode the same section sizes and must change together.
std::string_view data_file_kind_name(std::int32_t kind) {
  switch (kind) {
    case kRawDataKind: return "RAW data";
    case kMatrixKind: return "M A T R I X ";
    case kSelectionKind: return "SELECT cond.";
    case kTransformationKind: return "TRANS/RECOD.";
    default: return {};
  }
}

// The record is built on the first call and lives until the program ends. Callers get a reference,
// so a change made through it is seen by the later layout calls.
DataDescription& data_description() {
  static DataDescription d;
  return d;
}

void reset_data_description() { data_description() = DataDescription{}; }

DataFileHeader decode_data_file_header(std::span<const std::byte, kHeaderBytes> b) {
  DataFileHeader h;
  for (std::size_t i = 0; i < 4; ++i) h.magic[i] = static_cast<char>(b[i]);
  h.kind = get_i32le(b, 4);
  h.cases = get_i32le(b, 8);
  h.variables = get_i32le(b, 12);
  h.value_width = get_i32le(b, 16);
  h.sections = get_i32le(b, 20);
  return h;
}

void encode_data_file_header(const DataFileHeader& h, std::span<std::byte, kHeaderBytes> b) {
  for (std::size_t i = 0; i < 4; ++i) b[i] = static_cast<std::byte>(h.magic[i]);
  put_i32le(b, 4, h.kind);
  put_i32le(b, 8, h.cases);
  put_i32le(b, 12, h.variables);
  put_i32le(b, 16, h.value_width);
  put_i32le(b, 20, h.sections);
}

DataFileInfo decode_data_file_info(std::span<const std::byte, kInfoBytes> b) {
  DataFileInfo i;
  i.variable_label_bytes = get_i32le(b, 0);
  i.value_label_bytes = get_i32le(b, 4);
  i.long_label_bytes = get_i32le(b, 8);
  i.case_name_length = get_i32le(b, 12);
  i.reserved = get_i16le(b, 16);
  i.empty_file_allowance = get_i16le(b, 18);
  return i;
}

void encode_data_file_info(const DataFileInfo& i, std::span<std::byte, kInfoBytes> b) {
  put_i32le(b, 0, i.variable_label_bytes);
  put_i32le(b, 4, i.value_label_bytes);
  put_i32le(b, 8, i.long_label_bytes);
  put_i32le(b, 12, i.case_name_length);
  put_i16le(b, 16, i.reserved);
  put_i16le(b, 18, i.empty_file_allowance);
}

void compute_data_file_layout(int variables) {
  DataDescription& d = data_description();
  const std::int64_t v = variables;
  const std::int64_t w = d.value_width;
  // 134 is the 24 header bytes, five 2-byte table entries, and sections 1 and 2 of 20 and 80
  // bytes. Sections 3 to 5 add 8, 2 and w bytes per variable: 10 variables of width 4 give 134 +
  // 140 = 274.
  const std::int64_t base = 134 + (w + 10) * v;
  std::int64_t section6 = base;
  std::int64_t header_end = base;
  if (d.value_label_bytes > 0) {
    // Value labels bring two more table entries, which push section 6 back 4 bytes. Sections 6 and
    // 7 then take 2 and 4 bytes per variable.
    section6 += 4;
    header_end += 6 * v + 4;
    if (d.long_label_bytes > 0) {
      // Long labels add one table entry and section 8 of 4 * v + 4 bytes, hence 4 * v + 6 in all.
      // Only the 2 table bytes lie before section 6.
      section6 += 2;
      header_end += 4 * v + 6;
    }
  }
  d.section6_offset = static_cast<std::int16_t>(section6);
  d.header_end = static_cast<std::int16_t>(header_end);
  const std::int64_t value_start = header_end + d.variable_label_bytes;
  const std::int64_t long_start = value_start + d.value_label_bytes;
  const std::int64_t end = long_start + d.long_label_bytes;
  d.value_label_start = static_cast<std::int32_t>(value_start);
  d.long_label_start = static_cast<std::int32_t>(long_start);
  // Rounds up to the next multiple of 512. Subtracting 1 first keeps an exact fit in place: 512
  // stays 512, while 513 becomes 1024.
  d.data_start = static_cast<std::int32_t>(((end - 1) / kDataAlignment + 1) * kDataAlignment);
}

void default_section_lengths(std::int32_t kind, int variables, int width, int& sections,
                             std::span<std::int16_t> lengths) {
  const auto v = static_cast<std::int16_t>(variables);
  const auto w = static_cast<std::int16_t>(width);
  std::array<std::int16_t, kSectionBuffers> l{};
  l[0] = 20;
  l[1] = 80;
  l[2] = static_cast<std::int16_t>(8 * v);
  l[3] = static_cast<std::int16_t>(2 * v);
  switch (kind) {
    case kRawDataKind: {
      const DataDescription& d = data_description();
      l[4] = static_cast<std::int16_t>(w * v);
      sections = 5;
      if (d.value_label_bytes > 0) {
        l[5] = static_cast<std::int16_t>(2 * v);
        l[6] = static_cast<std::int16_t>(4 * v);
        sections = 7;
        if (d.long_label_bytes > 0) {
          l[7] = static_cast<std::int16_t>(4 * v + 4);
          sections = 8;
        }
      }
      break;
    }
    case kMatrixKind:
      l[4] = static_cast<std::int16_t>(2 * v);
      l[5] = static_cast<std::int16_t>(w * v);
      sections = 6;
      break;
    case kSelectionKind: sections = 2; break;
    default: break;  // transformations: n as it was
  }
  const std::size_t keep = std::min<std::size_t>(lengths.size(), l.size());
  // The whole array is copied as far as the span reaches, so entries of unused sections are
  // overwritten too; `sections` tells how many count.
  std::copy_n(l.begin(), keep, lengths.begin());
}

std::int32_t data_start_from_lengths(std::span<const std::int16_t> lengths, int sections) {
  // The table is counted at its full size even if fewer lengths are passed. Two sections of 20 and
  // 80 bytes end at 24 + 4 + 100 = 128, so the data starts at 512.
  std::int64_t end = kHeaderBytes + 2 * static_cast<std::int64_t>(sections);
  const std::size_t count = std::min<std::size_t>(lengths.size(), static_cast<std::size_t>(std::max(sections, 0)));
  for (std::size_t k = 0; k < count; ++k)
    if (lengths[k] > 0) end += lengths[k];
  return static_cast<std::int32_t>(((end - 1) / kDataAlignment + 1) * kDataAlignment);
}

void prepare_default_header_blocks(int count, std::span<std::byte> section4, std::span<std::byte> section1) {
  std::fill(section1.begin(), section1.begin() + std::min<std::size_t>(section1.size(), kInfoBytes), std::byte{0});
  // The test on 2 * k + 1 stops before an entry that would not fit whole, so a short buffer gets
  // fewer entries. A negative count writes none.
  for (std::size_t k = 0; k < static_cast<std::size_t>(std::max(count, 0)) && 2 * k + 1 < section4.size(); ++k) {
    section4[2 * k] = std::byte{6};
    section4[2 * k + 1] = std::byte{3};
  }
}

bool raw_section_lengths_are_standard(int variables, int width, const DataFileInfo& info, int sections,
                                      std::span<const std::int16_t> lengths) {
  const int v = variables;
  std::array<int, 8> standard{20, 80, 8 * v, 2 * v, width * v, 2 * v, 4 * v, 4 * v + 4};
  int expected = 5;
  if (info.value_label_bytes > 0) expected = info.long_label_bytes > 0 ? 8 : 7;
  // Long labels need value labels: the layout has no place for them otherwise.
  if (info.value_label_bytes <= 0 && info.long_label_bytes > 0) return false;
  // The number of sections must match exactly, and this test also keeps the loop below inside
  // `lengths`.
  if (sections != expected || lengths.size() < static_cast<std::size_t>(expected)) return false;
  for (int k = 0; k < expected; ++k)
    if (lengths[static_cast<std::size_t>(k)] != standard[static_cast<std::size_t>(k)]) return false;
  return true;
}

}  // namespace qta
