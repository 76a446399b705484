// The counting pass over the laid-out tables, case by case.
#include "modules/tables/counting_pass.h"

#include <cmath>
#include <cstring>

namespace qta {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

bool is_no_number(std::span<const std::byte> value) {
  if (value.size() >= 8) {
    double d = 0.0;
    std::memcpy(&d, value.data(), 8);
    return std::isnan(d);
  }
  float f = 0.0f;
  std::memcpy(&f, value.data(), 4);
  return std::isnan(f);
}

}  // namespace

bool is_missing_value(std::span<const std::byte> value, std::span<const std::byte> missing_value) {
  const std::size_t w = value.size() >= 8 ? 8 : 4;
  if (missing_value.size() >= w && std::memcmp(value.data(), missing_value.data(), w) == 0) return true;
  return is_no_number(value);
}

bool is_not_missing_value(std::span<const std::byte> value, std::span<const std::byte> missing_value) {
  return !is_missing_value(value, missing_value);
}

float value_as_real4(std::span<const std::byte> value) {
  if (value.size() >= 8) {
    double d = 0.0;
    std::memcpy(&d, value.data(), 8);
    return static_cast<float>(d);
  }
  float f = 0.0f;
  std::memcpy(&f, value.data(), 4);
  return f;
}

void convert_slots_to_positions(TableWorkSpace& ws) {
  const int slots = last_slot(ws);
  for (int s = 1; s <= slots; ++s) {
    const int v = ws.slot_variable[at(s)];
    ws.slot_variable[at(s)] = (v >= 1 && v <= kMaxUsedVariables) ? ws.variable_index[at(v)] : 0;
  }
}

void clear_count_cells(TableWorkSpace& ws, CountCells& cells) {
  const int end = ws.table_count > 0 ? ws.cell_base[at(ws.table_count + 1)] - 3 : 0;
  for (int c = 1; c <= end && c <= kCountCellLimit; ++c) cells[at(c)] = 0.0;
  ws.weighted_total = 0.0;
}

int category_offset(const TableWorkSpace& ws, int k, std::span<const std::byte> value) {
  const std::size_t w = value.size() >= 8 ? 8 : 4;
  if (is_missing_value(value.first(w), ws.missing_value[at(k)])) return -1;
  const float difference = value_as_real4(value) - ws.minimum[at(k)];
  if (!(difference >= 0.0f)) return -1;
  const float offset = std::trunc(difference);
  if (offset >= static_cast<float>(ws.range[at(k)])) return -1;
  return static_cast<int>(offset);
}

void add_case_to_tables(const TableWorkSpace& ws, CountCells& cells, std::span<const int> offsets, double weight) {
  for (int t = 1; t <= ws.table_count; ++t) {
    const int first = ws.slot_start[at(t)];
    const int d = ws.dimensions[at(t)];
    int sum = 0;
    bool missing = false;
    for (int s = first + 1; s <= first + d; ++s) {
      const int offset = offsets[at(ws.slot_variable[at(s)])];
      if (offset < 0) {
        missing = true;
        break;
      }
      sum += ws.slot_stride[at(s)] * offset;
    }
    const int cell = missing ? ws.cell_base[at(t)] - 1 : ws.cell_base[at(t)] + sum;
    cells[at(cell)] += weight;
  }
}

void finish_pass_total(TableWorkSpace& ws) {
  ws.case_total = static_cast<std::int32_t>(std::trunc(ws.weighted_total));
}

}  // namespace qta
