// One value of one case read straight from the data file by its position,
// without the case reader (no selection, no weight).
//
// Case numbers and variables are 1-based. A row of the data file lies at
// data start + (case - 1) x (v x w + D): D bytes of case name, then v values
// of width w.
#pragma once

#include <cstdint>

#include "platform/dos_files.h"

namespace qta {

// Where the rows of a data file lie.
struct CaseRowLayout {
  DosHandle handle = kClosedHandle;
  std::int32_t data_start = 0;
  std::int32_t cases = 0;
  std::int32_t variables = 0;
  std::int32_t width = 4;
  std::int32_t name_length = 0;
  std::int64_t row_start(std::int32_t case_number) const {
    return data_start + static_cast<std::int64_t>(case_number - 1) * (variables * width + name_length);
  }
};

// The layout of the open input data file on the data-file unit.
CaseRowLayout data_file_row_layout();

// The value widened to 8 bytes (a code keeps its code); the default for a
// case or variable out of range or a failed read, which shows the internal
// read error and rewinds the data file. 0 read, 1 the default was given.
int read_row_value(const CaseRowLayout& layout, std::int32_t case_number, std::int16_t variable, double& value,
                   double default_value);

// read_row_value over the open input data file.
int read_value_of_case(std::int32_t case_number, std::int16_t variable, double& value, double default_value);

}  // namespace qta
