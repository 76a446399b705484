// The diagram data set: one record per valid case of the data file, made of
// consecutive 4-byte reals (slot 1 the first loaded variable, slot 2 the
// second, the last slot the case weight when weighting is on). Records are
// numbered 1 .. N in load order; 1 .. window_records live in a data block of
// the memory arena, the rest in the work file of unit 2 ("~qta.2"), record k
// at byte (k - 1 - window_records) x record size. The external sort writes
// its runs to unit 4 ("~qta.4"). Both files are raw little-endian records.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "modules/diagrams/diagram_job.h"
#include "platform/memory_arena.h"

namespace qta {

constexpr int kDataSetUnit = 2;
constexpr int kSortUnit = 4;
constexpr std::int16_t kSortFailedMark = 9999;

struct DiagramStore {
  std::array<float, 3> record{};
  LinearAddress record_address = 0;
  std::int16_t slots = 1;
  std::int32_t record_size = 4;
  LinearAddress window_end = 0;
  std::int16_t place = 3;
  std::int32_t window_records = 0;
  std::int32_t file_records = 0;
  // Not of the layout: the window's start, the number of records and
  // whether the set was sorted since it was loaded.
  LinearAddress window = 0;
  std::int32_t records = 0;
  bool sorted = false;
};

struct DiagramSetState {
  std::uint8_t in_memory = 1;
  std::int16_t loaded_count = 0;
  std::array<std::int16_t, 2> loaded_vars{};
  std::int16_t x_slot = 1;
  std::int16_t y_slot = 2;
  std::uint8_t two_vars = 0;
  std::array<float, 2> md_code{};
  std::array<float, 2> variance{};
  std::array<float, 2> mean{};
  std::array<float, 2> maximum{};
  std::array<float, 2> minimum{};
  // The weighting in force when the set was loaded.
  bool weighted = false;
  std::int16_t weight_variable = 0;
};

DiagramStore& diagram_store();
DiagramSetState& diagram_set_state();
// Forgets the set (tests; the window block is left to free_all_data_blocks).
void reset_diagram_data_set();
// Caps window_records (tests reach the spill and the external sort with a
// few records); 0 removes the cap.
void set_window_record_limit(std::int32_t limit);
// Counts the reads of the data file by the loader (tests).
std::int64_t data_file_reads();

// One-pass weighted mean, variance (divisor W) and co-moment, updated case
// by case as W_old / W scales the running sums.
struct DiagramMoments {
  double weight = 0.0;
  std::array<double, 2> mean{};
  std::array<double, 2> variance{};
  double comoment = 0.0;
  void add(int variables, float x, float y, double w);
  // Regression line of y on x: horizontal at the mean of y when x is constant.
  void regression_line(double& intercept, double& slope) const;
};

// Loads (or reuses) the set for 1 or 2 variables: 0 ready, 1 failed or
// broken off. The results go to the job's counts, weights, minima, maxima,
// records and regression line. reload: nonzero on entry forces a rebuild;
// set to 1 by every rebuild.
int load_diagram_data_set(int row, std::uint8_t& reload, int variables, std::span<const std::int16_t, 2> vars,
                          std::span<const float, 2> md_values, DiagramJob& job);

// The values of the current x_slot (and y_slot) of record k; sets the
// shell's case weight when weighting is on.
void fetch_case_pair(std::int32_t k, float& x, float& y);
void fetch_case_value(int slot, std::int32_t k, float& value);
// The value of a slot and the record's weight (1 without weighting).
void fetch_case_value_and_weight(int slot, std::int32_t k, float& value, float& weight);

// Sorts records first .. first+count-1 by the slot's value, ascending:
// 0 done; 1 failed, with the I/O error word set to 9999.
int sort_data_set(std::int32_t first, std::int32_t count, int slot);
// By x_slot over the whole set; shows "Work file error" on failure: 1.
int sort_whole_data_set();
// Each consecutive group by y_slot; "Work file error" and 1 on the first failure.
int sort_data_set_groups(int groups, std::span<const std::int32_t> sizes);

void show_work_file_error();
void show_sorting_box(int row, int column);
void show_selection_condition(int row);

}  // namespace qta
