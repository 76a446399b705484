// The stem-and-leaf listing of one variable: leaf and stem units from the
// range, leaves counted by rounded case weights, rows of 1, 2, 5 or 10
// leaves, shown (and printed) in the framed scrollsheet as text cells.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qta {

struct StemLeafRow {
  std::string label;  // 55 characters, code page 437
  std::int64_t count = 0;
  double percent = 0.0;  // cumulative
};

struct StemLeafListing {
  float leaf_unit = 0.0f;
  int leaves_per_row = 5;
  std::int64_t per_leaf = 1;
  std::int64_t total = 0;
  std::vector<StemLeafRow> rows;
  bool too_many_rows = false;  // over 100 rows at one row per stem
};

// Leaf unit of the range (0 when the range is not positive).
float stem_leaf_unit(float range);
// Whole-number leaf position of x: trunc(round(10x/u)/10) at or above zero,
// -1 - trunc(round(10|x|/u)/10) below (a negative value reads toward zero).
std::int64_t leaf_position(float x, float unit);

// The listing; leaves_per_row is the first of 1, 2, 5, 10 to try.
StemLeafListing build_stem_leaf(std::span<const float> values, std::span<const float> weights, float minimum,
                                float maximum, int leaves_per_row);

// The job menu's listing of the job's variable, with the segments window after it.
void run_stem_and_leaf();

}  // namespace qta
