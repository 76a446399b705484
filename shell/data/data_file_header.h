// The data-file header reader and writer over the file units.
//
// The reader validates a file of any of the four kinds, reads its section
// table and up to nine sections into the caller's buffers, fills the
// DataDescription of a raw-data file and leaves the unit at the first case.
// Refusals are reported in place: two lines at the caller's row and column
// (1-based), then a key wait. Anything that would not fit the caller's
// buffers, or that the layout cannot describe, is refused as not standard.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shell/data/data_file_format.h"
#include "shell/core/units.h"

namespace qta {

// Caller's buffers for sections 1..9 (index k - 1); a buffer's size is its
// capacity, and a section longer than its buffer is refused.
using SectionBuffers = std::array<std::span<std::byte>, kSectionBuffers>;
using SectionLengths = std::array<std::int16_t, kSectionBuffers>;

// Results of open_data_file_header.
constexpr int kHeaderAccepted = 0;
constexpr int kHeaderRefused = 2;

// Status words of create_data_file_header.
constexpr int kWriteAnyway = 999;   // in: skip the existence test
constexpr int kStatusWritten = 0;
constexpr int kStatusExists = 1;
constexpr int kStatusWriteError = 3;

// The last refusal of open_data_file_header: its report line as shown
// ("is not a RAW data file; ...", "Empty file") and what in the file caused
// it; both empty after an accepted file. For callers without a screen.
struct HeaderRefusal {
  std::string report;
  std::string cause;
};
HeaderRefusal& last_header_refusal();

// 0 = open and valid, 2 = refused (unit closed, DataDescription unchanged).
// sections: in the most sections wanted (0 = all), out the file's n.
int open_data_file_header(bool header_only, int row, int column, int unit, std::int32_t expected_kind,
                          std::int32_t& cases, std::int16_t& variables, const UnitName& file_name,
                          int& name_length, int& sections, SectionLengths& lengths, const SectionBuffers& buffers);

// 0 written, 1 refused or failed (status 1 the file exists, 3 write error).
// sections = 0 on entry: default lengths (and for raw data section 1 from the
// DataDescription). The unit is left open at the data start.
int create_data_file_header(int unit, std::int32_t kind, std::int32_t cases, int variables,
                            const UnitName& file_name, std::string_view description, int description_length,
                            int value_width, int& sections, SectionLengths& lengths, const SectionBuffers& buffers,
                            int& status);

// 1 (with a message) when the open file's value width differs from w; the
// width is then set to w. 0 otherwise.
int check_value_width(int value_width);

}  // namespace qta
