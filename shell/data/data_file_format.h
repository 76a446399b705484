// The package's data-file format: the fixed header, the section table, the
// description record derived from it, and the layout arithmetic.
//
// A file is: 24 header bytes, n int16 section lengths, the sections back to
// back, for raw data the label blocks A, B, C, and from the next multiple of
// 512 the data area. All integers little-endian; offsets are 0-based file
// offsets; section numbers are 1-based (1..9 are kept in memory).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/fixed_text.h"

namespace qta {

constexpr std::int32_t kRawDataKind = -9876;
constexpr std::int32_t kMatrixKind = -9875;
constexpr std::int32_t kSelectionKind = -9874;
constexpr std::int32_t kTransformationKind = -9873;

constexpr int kMaxVariables = 300;
constexpr int kSectionBuffers = 9;        // sections held in memory
constexpr int kHeaderBytes = 24;
constexpr int kInfoBytes = 20;
constexpr int kHeaderTextBytes = 80;
constexpr int kVariableNameBytes = 8;
constexpr std::int32_t kDataAlignment = 512;
constexpr std::int32_t kMaxCaseNameLength = 80;   // longer case names are refused
constexpr std::int32_t kMaxVariableLabelBlock = 32767;

// Name of a kind as the reports show it ("RAW data", "M A T R I X ", ...);
// empty for a code that is none of the four.
std::string_view data_file_kind_name(std::int32_t kind);

struct DataFileHeader {
  FixedText<4> magic{"QTA "};
  std::int32_t kind = kRawDataKind;
  std::int32_t cases = 0;
  std::int32_t variables = 0;
  std::int32_t value_width = 4;
  std::int32_t sections = 0;
};

struct DataFileInfo {
  std::int32_t variable_label_bytes = 0;    // A
  std::int32_t value_label_bytes = 0;       // B
  std::int32_t long_label_bytes = 0;        // C
  std::int32_t case_name_length = 0;        // D
  std::int16_t reserved = 0;
  std::int16_t empty_file_allowance = 0;    // 3 or more: a raw file without cases passes
};

struct DataDescription {
  bool has_variable_labels = false;
  bool has_value_labels = false;
  bool has_long_labels = false;
  bool has_case_names = false;
  bool eight_byte_values = false;
  std::int16_t section6_offset = 0;        // file offset of the value-label counts
  std::int16_t header_end = 0;             // start of the variable-label block
  std::int32_t value_label_start = 0;
  std::int32_t long_label_start = 0;
  std::int32_t data_start = 0;
  std::int16_t variable_label_bytes = 0;   // A
  std::int32_t value_label_bytes = 0;      // B
  std::int32_t long_label_bytes = 0;       // C
  std::int16_t case_name_length = 0;       // D
  std::int16_t value_width = 4;
  std::uint8_t data_state = 0;             // bit 0: a raw header was read completely
  const std::byte* names_address = nullptr;  // the caller's variable-name buffer (section 3)
};

DataDescription& data_description();
void reset_data_description();

// Byte images of the header (24 bytes) and of section 1 (20 bytes).
DataFileHeader decode_data_file_header(std::span<const std::byte, kHeaderBytes> bytes);
void encode_data_file_header(const DataFileHeader& header, std::span<std::byte, kHeaderBytes> bytes);
DataFileInfo decode_data_file_info(std::span<const std::byte, kInfoBytes> bytes);
void encode_data_file_info(const DataFileInfo& info, std::span<std::byte, kInfoBytes> bytes);

// Offsets of a raw-data file from v and the description's width, A, B, C, D.
void compute_data_file_layout(int variables);
// The writer's lengths: n out and lengths 1..n (lengths[k - 1]); a
// transformation file keeps the n it came with.
void default_section_lengths(std::int32_t kind, int variables, int width, int& sections,
                             std::span<std::int16_t> lengths);
// Data start from the stored lengths (lengths of 0 or less take no bytes).
std::int32_t data_start_from_lengths(std::span<const std::int16_t> lengths, int sections);
// Zeroes section 1 and fills n two-byte section-4 entries with 6, 3.
void prepare_default_header_blocks(int count, std::span<std::byte> section4, std::span<std::byte> section1);

// Whether the stored lengths are exactly the standard lengths of a raw file
// with v variables, width w and the label sizes of section 1.
bool raw_section_lengths_are_standard(int variables, int width, const DataFileInfo& info, int sections,
                                      std::span<const std::int16_t> lengths);

}  // namespace qta
