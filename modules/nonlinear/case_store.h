// The nonlinear module's case-data store: a matrix of 8-byte reals, one row
// per stored case. Element j (0-based) is column c of case i with
// j = (i - 1) x values per case + c - 1.
//
// The first 5000 elements live in the module's work array while the whole
// matrix fits there; otherwise the matrix lives in a window of DOS memory,
// as large as can be had, over the swap file "~qta.2" (the work file of
// unit 2, element j at byte 8 j, no header) when the window is too small.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "modules/nonlinear/loss_context.h"
#include "platform/dos_files.h"
#include "platform/memory_arena.h"

namespace qta {

constexpr int kWorkArrayValues = 5000;
constexpr std::int32_t kSwapChunkBytes = 32384;

struct CaseStoreWindow {
  std::int16_t swap_unit = 0;      // 0 no swap file; 2 the work file of unit 2
  std::int32_t high_water = 0;     // elements from the file start known to hold data
  LinearAddress window = 0;        // the DOS block; 0 when none is held
  std::int32_t first_element = 0;  // 0-based index of the window's first slot
  std::int32_t in_window = 0;      // slots holding valid elements
  std::int32_t capacity = 0;       // slots: paragraphs x 2
  double missing_pattern = 0.0;    // all bits set
};

CaseStoreWindow& case_store_window();
// The module's work array and its "all values in the work array" flag.
std::span<double, kWorkArrayValues> store_work_array();
bool& all_values_in_work_array();

// 0 ready, 1 failed (no memory, or the swap file cannot be made).
int open_case_store(std::int32_t elements);
void close_case_store();
double read_store_element(std::int32_t index);
// The elements from `index` on that the window holds now, at most `count`,
// as 8-byte values in the window itself; empty when the window does not hold
// `index`. The window does not move; the view lasts until it does.
std::span<const std::byte> store_elements_in_window(std::int32_t index, std::int32_t count);
void write_store_element(std::int32_t index, double value);
// The first n elements of the store become the given values.
void load_store_start(std::int16_t n, std::span<const double> values);
// Block moves between memory and the swap file in chunks of 32384 bytes: 0 or 1.
int read_swap_block(DosHandle file, LinearAddress address, std::int32_t position, std::int32_t bytes);
int write_swap_block(DosHandle file, LinearAddress address, std::int32_t position, std::int32_t bytes);

// Matrix access of the module: the work array up to element 5000, else the window.
void get_matrix_value(std::int32_t case_number, int column, int values_per_case, double& value);
void put_matrix_value(std::int32_t case_number, int column, int values_per_case, double value);
// From the work array while all values are there, else through the window.
void fetch_matrix_value(std::int32_t case_number, int column, int values_per_case, double& value);

// The store as the loss evaluation reads it.
CaseStoreElements& case_store_elements();

}  // namespace qta
