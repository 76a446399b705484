// Test fixtures of the data-file format, built from the byte layout itself
// (never through the program's own writer), and a plain reader of such files
// for checking what the writer produced.
//
// Offsets are 0-based file offsets; variables and cases are 1-based.
// A value is a number, or a missing-data code k in -999..-1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shell/data/data_file_header.h"

namespace qta::test {

struct FixtureValue {
  double number = 0.0;
  int code = 0;  // -1..-999: the special-value code, number ignored
  FixtureValue(double x = 0.0) : number(x) {}  // NOLINT: numbers convert freely
  static FixtureValue special(int k) {
    FixtureValue v;
    v.code = k;
    return v;
  }
};

// Little-endian pieces.
std::string le16(int value);
std::string le32(std::int64_t value);
std::string f32(float value);
std::string f64(double value);
// A value in width 4 or 8 (codes as their bit patterns, widened for 8).
std::string value_bytes(const FixtureValue& value, int width);
// Text cut or blank-padded to n bytes.
std::string padded(const std::string& text, std::size_t n);

struct RawFixture {
  std::vector<std::string> names;
  std::vector<std::vector<FixtureValue>> rows;
  int width = 4;
  std::string text;
  std::vector<FixtureValue> missing;                       // default -9999.0 each
  std::map<int, std::string> variable_labels;              // variable -> label
  std::map<int, std::vector<std::pair<float, std::string>>> value_labels;  // variable -> (code, label)
  std::map<int, int> label_references;                     // variable -> variable whose labels it shares
  std::map<std::pair<int, float>, std::string> long_labels;  // (variable, code) -> long label
  int case_name_length = 0;                                // D
  std::vector<std::string> case_names;
  int allowance = 0;                                       // byte 18 of section 1
};

// The whole file.
std::string raw_file_bytes(const RawFixture& fixture);

// The fixture written as `path` and opened with our header reader as the
// input data file on unit 3 (sections into buffers of 2400 bytes); its
// counts go to the shared settings.
struct OpenedFixture {
  int result = -1;
  std::int32_t cases = 0;
  std::int16_t variables = 0;
  int sections = 0;
  std::array<std::vector<std::byte>, kSectionBuffers> buffers;
};
OpenedFixture open_fixture_on_unit_3(const std::string& path, const std::string& name, const RawFixture& fixture);

// A selection-condition file: header of 2 sections, body at 512.
struct SelectionFixture {
  int width = 4;
  int cases = 1;
  int variables = 1;
  std::string header_text;
  int mode = 1;
  std::vector<double> constants;
  std::vector<int> code;
  std::string condition;
  // Overrides of the stored counters (0 = computed).
  int next_constant = 0;
  int next_code = 0;
};
std::string selection_file_bytes(const SelectionFixture& fixture);

// What a plain reader sees in a data file.
struct ParsedDataFile {
  std::string magic;
  std::int32_t kind = 0, cases = 0, variables = 0, width = 0, sections = 0;
  std::vector<int> lengths;
  std::vector<std::string> section;  // section k at index k - 1 (empty when absent)
  std::size_t sections_end = 0;      // offset after the last section
};
ParsedDataFile parse_data_file(const std::string& bytes);

std::int32_t read_le32(const std::string& bytes, std::size_t at);
int read_le16(const std::string& bytes, std::size_t at);

}  // namespace qta::test
