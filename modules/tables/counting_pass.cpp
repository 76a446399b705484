// The counting pass over the laid-out tables, case by case.
#include "modules/tables/counting_pass.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "shell/core/byte_codec.h"
#include "shell/data/case_value.h"

namespace qta {
namespace {

// Turns cases into table cells, a block at a time. make_count_plan copies the minima, ranges,
// strides and cell bases out of the work space; count_case decodes a case into one category offset
// per used variable and, when the block is full, has count_block add it to the tables.
// finish_counting must come last, or a partly filled block and the whole-number counts would be
// lost. category_offset and add_case_to_tables do the same work for a single value and a single
// case, straight into the cells.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The value of W bytes at `value` as a 4-byte real.
template <std::size_t W>
float real4_at(const std::byte* value) {
  return case_value_real4(std::span<const std::byte>(value, W), CaseValuePlace{0, W == 8});
}

// A value that is no number fails both comparisons. The range is a whole
// number: trunc(difference) reaches it exactly when the difference does.
template <std::size_t W>
int offset_at(const std::byte* value, const std::byte* missing_value, float minimum, float range) {
  // With minimum 1 and range 5, a value of 3.7 differs by 2.7 and gets offset 2, while 6 differs
  // by 5 and gets -1.
  const float difference = real4_at<W>(value) - minimum;
  const bool inside = difference >= 0.0f && difference < range;
  return inside && std::memcmp(value, missing_value, W) != 0 ? static_cast<int>(difference) : -1;
}

// offset_at over a case's gathered values, without branches: only a
// difference inside the range is converted.
void decode_offsets(CountPlan& plan, std::span<const std::byte> record) {
  CaseValues& v = plan.values;
  const std::span<const std::byte> bytes = case_value_bytes(v, record);
  const std::size_t n = v.count;
  if (v.width == 8) {
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint64_t bits = get_u64le(bytes, 8 * k);
      // The double is narrowed to float before the subtraction, in the same order as offset_at, so
      // both ways put a value into the same category.
      const float difference = static_cast<float>(std::bit_cast<double>(bits)) - plan.minimum[k];
      const bool inside = (difference >= 0.0f) & (difference < plan.range[k]) & (bits != v.missing8[k]);
      const float kept = inside ? difference : 0.0f;
      plan.case_offsets[k] = inside ? static_cast<std::int32_t>(kept) : -1;
    }
  } else {
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint32_t bits = get_u32le(bytes, 4 * k);
      const float difference = std::bit_cast<float>(bits) - plan.minimum[k];
      const bool inside = (difference >= 0.0f) & (difference < plan.range[k]) & (bits != v.missing4[k]);
      const float kept = inside ? difference : 0.0f;
      plan.case_offsets[k] = inside ? static_cast<std::int32_t>(kept) : -1;
    }
  }
  // The offsets lie in one row of kBlockCases per variable, the case being the column. Writing
  // starts at row 1, so a row number equals the used-list position.
  std::int16_t* const offsets = plan.offsets.data() + CountPlan::kBlockCases + plan.pending;
  for (std::size_t k = 0; k < n; ++k)
    offsets[k * CountPlan::kBlockCases] = static_cast<std::int16_t>(plan.case_offsets[k]);
}

// Moves the integer counts into the cells and zeroes them, so a further call adds nothing twice.
// The two halves are summed in 64 bits.
void add_whole_counts(CountPlan& plan, CountCells& cells) {
  for (std::size_t c = 0; c < plan.even_counts.size(); ++c) {
    const std::int64_t n = std::int64_t{plan.even_counts[c]} + plan.odd_counts[c];
    if (n != 0) cells[c] += static_cast<double>(n);
    plan.even_counts[c] = plan.odd_counts[c] = 0;
  }
}

// The cells of the block's n cases in one table.
void add_block_cells(CountPlan& plan, CountCells& cells, std::size_t n) {
  const std::int16_t* const index = plan.cell_of_case.data();
  // With unit weights, neighbouring cases go to two separate arrays, so two in the same cell do
  // not have to wait for each other's increment. Of 5 cases, 0, 2 and 4 go to even and 1 and 3 to
  // odd.
  if (plan.unit_weights) {
    std::int32_t* const even = plan.even_counts.data();
    std::int32_t* const odd = plan.odd_counts.data();
    std::size_t c = 0;
    for (; c + 1 < n; c += 2) {
      ++even[index[c]];
      ++odd[index[c + 1]];
    }
    if (c < n) ++even[index[c]];
    return;
  }
  const double* const weights = plan.weights.data();
  double* const cell = cells.data();
  for (std::size_t c = 0; c < n; ++c) cell[index[c]] += weights[c];
}

// Offsets are -1 or at least 0: one negative one sends the case to the
// table's missing-data counter (cell base - 1).
void count_block(CountPlan& plan, CountCells& cells) {
  // An empty block passes through without adding anything, so finishing right after a full block
  // is harmless.
  const std::size_t n = plan.pending;
  plan.pending = 0;
  const std::int16_t* const offsets = plan.offsets.data();
  std::int16_t* const index = plan.cell_of_case.data();
  for (const CountPlan::TwoWay& t : plan.two_way) {
    const std::int16_t* const a = offsets + static_cast<std::size_t>(t.k1) * CountPlan::kBlockCases;
    const std::int16_t* const b = offsets + static_cast<std::size_t>(t.k2) * CountPlan::kBlockCases;
    // Cell numbers are kept in 16 bits here, so the tables' cells must stay within 32767.
    const auto base = static_cast<std::int16_t>(t.base), s1 = static_cast<std::int16_t>(t.stride1),
               s2 = static_cast<std::int16_t>(t.stride2);
    // The OR of two offsets is negative exactly when one of them is. With base 10, strides 1 and 3
    // and offsets 2 and 1 the cell is 10 + 2 + 3 = 15; with either offset -1 it is 9.
    for (std::size_t c = 0; c < n; ++c)
      index[c] = static_cast<std::int16_t>((a[c] | b[c]) < 0 ? base - 1 : base + s1 * a[c] + s2 * b[c]);
    add_block_cells(plan, cells, n);
  }
  for (const CountPlan::Table& t : plan.tables) {
    for (std::size_t c = 0; c < n; ++c) {
      // The OR gathers the sign over the dimensions; a sum that took in a -1 is discarded below.
      int sum = 0, any = 0;
      for (std::int32_t e = t.first; e < t.end; ++e) {
        const CountPlan::Dimension& d = plan.dimensions[at(e)];
        const int offset = offsets[static_cast<std::size_t>(d.k) * CountPlan::kBlockCases + c];
        any |= offset;
        sum += d.stride * offset;
      }
      index[c] = static_cast<std::int16_t>(any < 0 ? t.base - 1 : t.base + sum);
    }
    add_block_cells(plan, cells, n);
  }
}

}  // namespace

bool is_missing_value(std::span<const std::byte> value, std::span<const std::byte> missing_value) {
  const std::size_t w = value.size() >= 8 ? 8 : 4;
  // Equality is tested on the bytes, so a missing-data value shorter than the data value is passed
  // over and the NaN test alone decides.
  if (missing_value.size() >= w && std::memcmp(value.data(), missing_value.data(), w) == 0) return true;
  return w == 8 ? std::isnan(get_f64le(value, 0)) : std::isnan(get_f32le(value, 0));
}

bool is_not_missing_value(std::span<const std::byte> value, std::span<const std::byte> missing_value) {
  return !is_missing_value(value, missing_value);
}

float value_as_real4(std::span<const std::byte> value) {
  return value.size() >= 8 ? real4_at<8>(value.data()) : real4_at<4>(value.data());
}

void convert_slots_to_positions(TableWorkSpace& ws) {
  // Variable numbers outside 1 to kMaxUsedVariables become 0, which is no position in the used
  // list.
  const int slots = last_slot(ws);
  for (int s = 1; s <= slots; ++s) {
    const int v = ws.slot_variable[at(s)];
    ws.slot_variable[at(s)] = (v >= 1 && v <= kMaxUsedVariables) ? ws.variable_index[at(v)] : 0;
  }
}

void clear_count_cells(TableWorkSpace& ws, CountCells& cells) {
  // The end is taken from the base stored one past the last table, so the layout must have filled
  // that entry too.
  const int end = ws.table_count > 0 ? ws.cell_base[at(ws.table_count + 1)] - 3 : 0;
  for (int c = 1; c <= end && c <= kCountCellLimit; ++c) cells[at(c)] = 0.0;
  ws.weighted_total = 0.0;
}

int category_offset(const TableWorkSpace& ws, int k, std::span<const std::byte> value) {
  const float range = static_cast<float>(ws.range[at(k)]);
  if (value.size() >= 8) return offset_at<8>(value.data(), ws.missing_value[at(k)].data(), ws.minimum[at(k)], range);
  return offset_at<4>(value.data(), ws.missing_value[at(k)].data(), ws.minimum[at(k)], range);
}

// The offsets are indexed by used-list position, so the slots must be converted before. One
// negative offset is enough to send the whole weight to the table's missing-data counter.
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

std::unique_ptr<CountPlan> make_count_plan(const TableWorkSpace& ws, std::span<const std::size_t> positions, int width) {
  auto made = std::make_unique<CountPlan>();
  CountPlan& plan = *made;
  set_case_values(plan.values, ws, positions, width);
  const std::size_t used = plan.values.count;
  for (std::size_t k = 0; k < used; ++k) {
    plan.minimum[k] = ws.minimum[k + 1];
    plan.range[k] = static_cast<float>(ws.range[k + 1]);
  }
  // Row 0 keeps its -1, as decoding starts at row 1. A slot without a valid position points there,
  // so its table counts the case as missing.
  plan.offsets.assign((used + 1) * CountPlan::kBlockCases, -1);
  plan.weights.assign(CountPlan::kBlockCases, 0.0);
  plan.cell_of_case.assign(CountPlan::kBlockCases, 0);
  plan.even_counts.assign(at(kCountCellLimit + 1), 0);
  plan.odd_counts.assign(at(kCountCellLimit + 1), 0);
  const auto position = [&ws](int s) {
    const int k = ws.slot_variable[at(s)];
    return k >= 1 && k <= ws.used_count ? k : 0;
  };
  for (int t = 1; t <= ws.table_count; ++t) {
    const int first = ws.slot_start[at(t)];
    const int d = ws.dimensions[at(t)];
    // Two-way tables get their own list, which count_block handles without an inner loop over
    // dimensions. Other tables refer to a stretch, first up to but not including end, of the
    // shared dimensions list.
    if (d == 2) {
      plan.two_way.push_back({ws.cell_base[at(t)], position(first + 1), ws.slot_stride[at(first + 1)], position(first + 2),
                              ws.slot_stride[at(first + 2)]});
      continue;
    }
    CountPlan::Table table{ws.cell_base[at(t)], static_cast<std::int32_t>(plan.dimensions.size()), 0};
    for (int s = first + 1; s <= first + d; ++s) plan.dimensions.push_back({position(s), ws.slot_stride[at(s)]});
    table.end = static_cast<std::int32_t>(plan.dimensions.size());
    plan.tables.push_back(table);
  }
  return made;
}

void count_case(CountPlan& plan, std::span<const std::byte> record, CountCells& cells, double weight) {
  // The first weight other than 1 ends integer counting for this plan. The whole counts must be
  // moved before the flag is cleared, because finish_counting adds them just while it is still
  // set.
  if (plan.unit_weights && weight != 1.0) {
    count_block(plan, cells);
    add_whole_counts(plan, cells);
    plan.unit_weights = false;
  }
  decode_offsets(plan, record);
  // decode_offsets has already used pending as this case's column, so it is raised afterwards.
  plan.weights[plan.pending] = weight;
  if (++plan.pending == CountPlan::kBlockCases) count_block(plan, cells);
}

void finish_counting(CountPlan& plan, CountCells& cells) {
  count_block(plan, cells);
  if (plan.unit_weights) add_whole_counts(plan, cells);
}

void finish_pass_total(TableWorkSpace& ws) {
  // A weighted total of 99.9 gives 99 cases.
  ws.case_total = static_cast<std::int32_t>(std::trunc(ws.weighted_total));
}

}  // namespace qta
