// The case-data store: work array, DOS-memory window and swap file.
#include "modules/nonlinear/case_store.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/io_error.h"
#include "shell/core/units.h"

namespace qta {
namespace {

// The same number is stored in swap_unit while a swap file is in use; swap_unit 0 means the window
// alone holds the matrix.
constexpr int kSwapUnit = 2;

// All 64 bits set is a NaN, which compares unequal even to itself, so it has to be recognised by
// its bits or a NaN test. read_store_element returns it for an element it cannot supply.
double all_ones() {
  const std::uint64_t bits = ~std::uint64_t{0};
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

// The window's bytes, looked up in the arena when the window is taken
// rather than at every element.
std::span<std::byte> g_window_bytes;

// k counts slots from the window's start, not matrix elements. The k >= 0 test matters because a
// negative k becomes a huge size_t. Slot 3 starts at byte 24 and needs 32 bytes in view; a slot
// outside the cached span is resolved through the arena.
std::byte* slot_address(std::int32_t k) {
  const auto at = static_cast<std::size_t>(k) * 8;
  if (k >= 0 && at + 8 <= g_window_bytes.size()) return g_window_bytes.data() + at;
  return linear_span(case_store_window().window + static_cast<LinearAddress>(k) * 8, 8).data();
}

double slot(std::int32_t k) {
  double v;
  std::memcpy(&v, slot_address(k), 8);
  return v;
}

void set_slot(std::int32_t k, double v) { std::memcpy(slot_address(k), &v, 8); }

DosHandle swap_handle() { return unit_table().handle_of(kSwapUnit); }

// Writes the window back and moves it to start at element j; false on a
// failed transfer.
bool refill_at(std::int32_t j) {
  CaseStoreWindow& w = case_store_window();
  // The old contents go out while first_element still gives their file position, and high_water
  // rises before the new in_window is derived from it. With 100 slots held from element 0 and
  // high_water at 0, refill_at(50) writes 800 bytes, raises high_water to 100 and reads back at
  // most 50 slots; refill_at(100) would read none.
  bool ok = write_swap_block(swap_handle(), w.window, w.first_element * 8, w.in_window * 8) == 0;
  w.high_water = std::max(w.high_water, w.first_element + w.in_window);
  w.first_element = j;
  w.in_window = std::min(std::max(w.high_water - j, 0), w.capacity);
  // The read stands before the && so that it runs even when the write-back failed.
  ok = read_swap_block(swap_handle(), w.window, j * 8, w.in_window * 8) == 0 && ok;
  return ok;
}

// 100000 bytes go as three chunks of 32384 and one of 2848. A count of zero or less succeeds
// without touching the file, so refill_at can pass an empty window.
int move_block(DosHandle file, LinearAddress address, std::int32_t position, std::int32_t bytes, bool write) {
  if (bytes <= 0) return 0;
  std::int32_t done = 0;
  while (done < bytes) {
    const std::int32_t chunk = std::min(bytes - done, kSwapChunkBytes);
    auto memory = linear_span(address + static_cast<LinearAddress>(done), static_cast<std::size_t>(chunk));
    const auto at = static_cast<std::uint32_t>(position + done);
    std::int32_t n = write ? write_file_at(file, at, memory) : read_file_at(file, at, memory);
    // A short transfer counts as failure. The error word is cleared, so callers must look at the
    // return value.
    if (n != chunk) {
      io_error_word() = 0;
      return 1;
    }
    done += chunk;
  }
  return 0;
}

// Holds no state of its own: a read or write through it can move the one shared window and so end
// an earlier view.
class StoreElements final : public CaseStoreElements {
 public:
  double read_element(std::int32_t index) override { return read_store_element(index); }
  void write_element(std::int32_t index, double value) override { write_store_element(index, value); }
  std::span<const std::byte> elements_in_memory(std::int32_t index, std::int32_t count) override {
    return store_elements_in_window(index, count);
  }
};

}  // namespace

CaseStoreWindow& case_store_window() {
  static CaseStoreWindow w;
  return w;
}

std::span<double, kWorkArrayValues> store_work_array() {
  static std::array<double, kWorkArrayValues> values{};
  return values;
}

// Cleared by put_matrix_value at the first element past 5000 and set again by load_case_data
// before each pass.
bool& all_values_in_work_array() {
  static bool flag = true;
  return flag;
}

int open_case_store(std::int32_t elements) {
  CaseStoreWindow& w = case_store_window();
  // Releasing the previous store first returns its block to the arena before the largest free
  // block is measured.
  close_case_store();
  w.missing_pattern = all_ones();
  const std::uint32_t largest = get_largest_free_block();
  // A 16-byte paragraph holds two elements, and the extra one covers an odd count: 5 elements ask
  // for 3 paragraphs, giving 6 slots.
  const std::uint32_t wanted = static_cast<std::uint32_t>(std::max(elements, 0) / 2 + 1);
  const std::uint32_t paragraphs = std::min(wanted, largest);
  if (paragraphs == 0) return 1;
  w.window = allocate_dos_block(paragraphs);
  if (w.window == 0) {
    io_error_word() = 0;
    return 1;
  }
  w.capacity = static_cast<std::int32_t>(paragraphs * 2);
  g_window_bytes = linear_span(w.window, static_cast<std::size_t>(w.capacity) * 8);
  w.first_element = 0;
  w.in_window = 0;
  w.swap_unit = 0;
  if (w.capacity >= elements) return 0;
  // Set before the file is created, so that close_case_store also cleans up after a failed
  // creation.
  w.swap_unit = kSwapUnit;
  w.high_water = 0;
  return create_work_file(kSwapUnit, elements * 8) == 0 ? 0 : 1;
}

void close_case_store() {
  CaseStoreWindow& w = case_store_window();
  // The cached span is dropped before its block is freed. Zeroing window and swap_unit below makes
  // a second call harmless.
  g_window_bytes = {};
  if (w.window != 0) {
    free_dos_block(w.window);
    io_error_word() = 0;
    w.window = 0;
  }
  if (w.swap_unit != 0) {
    const UnitName name = unit_name_table().of(kSwapUnit);
    close_unit(kSwapUnit);
    delete_file(name.trimmed());
    io_error_word() = 0;
    w.swap_unit = 0;
  }
  w.in_window = 0;
  w.first_element = 0;
  w.capacity = 0;
  w.high_water = 0;
}

std::span<const std::byte> store_elements_in_window(std::int32_t index, std::int32_t count) {
  const CaseStoreWindow& w = case_store_window();
  if (w.window == 0 || count <= 0 || index < w.first_element || index >= w.first_element + w.in_window) return {};
  // With 50 slots held from element 100, a request for 20 elements from 140 yields the 10 up to
  // element 149.
  const std::int32_t held = std::min(count, w.first_element + w.in_window - index);
  return {slot_address(index - w.first_element), static_cast<std::size_t>(held) * 8};
}

double read_store_element(std::int32_t index) {
  CaseStoreWindow& w = case_store_window();
  // A miss restarts the window at the requested index, so ascending reads are served from memory
  // until the window runs out, while descending reads refill at each step below its start.
  if (w.window != 0 && index >= w.first_element && index < w.first_element + w.in_window)
    return slot(index - w.first_element);
  if (w.swap_unit == 0 || w.window == 0) return all_ones();
  if (!refill_at(index)) return all_ones();
  // An element the file never held is not in the window either.
  return w.in_window > 0 ? slot(0) : all_ones();
}

void write_store_element(std::int32_t index, double value) {
  CaseStoreWindow& w = case_store_window();
  if (w.window == 0) return;
  // The test is against capacity, not in_window as in reading: a write may extend the valid part
  // into free slots without moving the window.
  if (index >= w.first_element && index < w.first_element + w.capacity) {
    set_slot(index - w.first_element, value);
    w.in_window = std::max(w.in_window, index - w.first_element + 1);
    return;
  }
  if (w.swap_unit == 0) return;
  if (!refill_at(index)) return;
  set_slot(0, value);
  w.in_window = std::max(w.in_window, 1);
}

void load_store_start(std::int16_t n, std::span<const double> values) {
  CaseStoreWindow& w = case_store_window();
  if (w.window == 0 || n <= 0) return;
  const std::int32_t count = std::min<std::int32_t>(n, static_cast<std::int32_t>(values.size()));
  // Without a swap file the window already starts at element 0, and the max keeps elements written
  // beyond the loaded ones valid.
  if (w.swap_unit == 0) {
    const std::int32_t fit = std::min(count, w.capacity);
    for (std::int32_t k = 0; k < fit; ++k) set_slot(k, values[static_cast<std::size_t>(k)]);
    w.first_element = 0;
    w.in_window = std::max(w.in_window, fit);
    return;
  }
  // Pending window contents must reach the file before the window is rebuilt from element 0, or
  // elements written by the pass would be lost.
  write_swap_block(swap_handle(), w.window, w.first_element * 8, w.in_window * 8);
  w.high_water = std::max(w.high_water, w.first_element + w.in_window);
  std::int32_t done = 0;
  bool ok = true;
  while (ok && done < count) {
    // A chunk holds 32384 / 8 = 4048 values, so 5000 values go as 4048 and 952.
    const std::int32_t chunk = std::min(count - done, kSwapChunkBytes / 8);
    auto bytes = std::as_bytes(values.subspan(static_cast<std::size_t>(done), static_cast<std::size_t>(chunk)));
    ok = write_file_at(swap_handle(), static_cast<std::uint32_t>(done * 8), bytes) == chunk * 8;
    done += chunk;
  }
  io_error_word() = 0;
  w.high_water = std::max(w.high_water, count);
  w.first_element = 0;
  w.in_window = std::min(count, w.capacity);
  for (std::int32_t k = 0; k < w.in_window; ++k) set_slot(k, values[static_cast<std::size_t>(k)]);
  // Slots behind the loaded values are filled from the file. With capacity 8000, 5000 values
  // loaded and high_water 7000, 2000 more elements are read and in_window ends at 7000.
  if (w.in_window < w.capacity && w.high_water > w.in_window) {
    const std::int32_t more = std::min(w.capacity - w.in_window, w.high_water - w.in_window);
    if (read_swap_block(swap_handle(), w.window + static_cast<LinearAddress>(w.in_window) * 8, w.in_window * 8,
                        more * 8) == 0)
      w.in_window += more;
  }
}

int read_swap_block(DosHandle file, LinearAddress address, std::int32_t position, std::int32_t bytes) {
  return move_block(file, address, position, bytes, false);
}

int write_swap_block(DosHandle file, LinearAddress address, std::int32_t position, std::int32_t bytes) {
  return move_block(file, address, position, bytes, true);
}

void get_matrix_value(std::int32_t case_number, int column, int values_per_case, double& value) {
  // Computed in 64 bits so the product cannot overflow. The result is 1-based: case 3, column 2
  // with 4 values per case is element 10, at index 9.
  const std::int64_t element = static_cast<std::int64_t>(case_number - 1) * values_per_case + column;
  if (element >= 1 && element <= kWorkArrayValues) value = store_work_array()[static_cast<std::size_t>(element - 1)];
  else value = read_store_element(static_cast<std::int32_t>(element - 1));
}

void put_matrix_value(std::int32_t case_number, int column, int values_per_case, double value) {
  const std::int64_t element = static_cast<std::int64_t>(case_number - 1) * values_per_case + column;
  if (element >= 1 && element <= kWorkArrayValues) {
    store_work_array()[static_cast<std::size_t>(element - 1)] = value;
  } else {
    // Later elements keep their true index in the store, which leaves its first 5000 places to be
    // filled by load_store_start.
    all_values_in_work_array() = false;
    write_store_element(static_cast<std::int32_t>(element - 1), value);
  }
}

void fetch_matrix_value(std::int32_t case_number, int column, int values_per_case, double& value) {
  const std::int64_t element = static_cast<std::int64_t>(case_number - 1) * values_per_case + column;
  // Once the flag is down, even the first 5000 elements come from the store, so load_store_start
  // must have run before this is used.
  if (all_values_in_work_array() && element >= 1 && element <= kWorkArrayValues)
    value = store_work_array()[static_cast<std::size_t>(element - 1)];
  else value = read_store_element(static_cast<std::int32_t>(element - 1));
}

CaseStoreElements& case_store_elements() {
  static StoreElements elements;
  return elements;
}

}  // namespace qta
