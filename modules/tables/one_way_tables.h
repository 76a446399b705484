// One-way frequency tables: every distinct value of one variable with its
// weighted count, cumulative percentage and percentage, and its value
// labels. Values are collected in a work area of (value, count) records
// that is sorted and merged in place whenever it fills, so any number of
// cases can be read; at most 4,096 distinct values are shown (the smallest).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace qta {

struct ValueCountRecord {
  float value = 0;
  float count = 0;
};

constexpr int kOneWayMaxRows = 4096;
constexpr int kOneWayWorkAreaBytes = 104332;

// Ascending by value as 4-byte reals, a diminishing-increment sort of
// floor(log2 n) passes.
void sort_value_records(std::span<ValueCountRecord> records);
// Merges runs of equal values, summing their counts: the records kept.
int merge_equal_values(std::span<ValueCountRecord> records);

// The collection of one variable's values.
class OneWayCollector {
 public:
  // on_compaction is called around each compaction of a full area (true
  // before, false after).
  explicit OneWayCollector(int capacity_records, std::function<void(bool)> on_compaction = {});
  void add(float value, double weight);
  void add_missing(double weight);
  // Sorts, merges and keeps at most 4,096 rows.
  void finish();
  const std::vector<ValueCountRecord>& records() const { return records_; }
  double total() const { return total_; }      // every weight read, missing ones too
  double missing() const { return missing_; }  // weight of the missing values
  bool has_missing() const { return has_missing_; }
  bool truncated() const { return truncated_; }  // more than 4,096 distinct values
  int compactions() const { return compactions_; }

 private:
  void compact();
  std::vector<ValueCountRecord> records_;
  std::size_t capacity_;
  std::function<void(bool)> on_compaction_;
  double total_ = 0, missing_ = 0;
  bool has_missing_ = false, truncated_ = false;
  int compactions_ = 0;
};

// The number columns shown for n rows: 3, then 2 from 1,365, 1 from 2,048.
int one_way_columns(int rows);

// The matrix of the table, by columns: N, cumulative %, % (as many as
// shown), the missing-data row last; percentages of the total.
std::vector<float> arrange_distribution_columns(const OneWayCollector& c, int columns);

// The wait notice while the work area is compacted: a window at row 1,
// column 1, 31 wide and 3 high, "computing ... " at its row 2, column 6.
void show_working_box();

// The single (empty list) or batch run over the list: returns when the user
// leaves or breaks.
void one_way_tables(std::span<const std::int16_t> list);

}  // namespace qta
