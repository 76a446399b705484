// The diagram data set: loading pass, memory window and work file, fetching
// and the three sort paths.
#include "modules/diagrams/diagram_data_set.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "modules/diagrams/break_checks.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "shell/core/module_hooks.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/case_reader.h"
#include "shell/data/case_value.h"
#include "shell/data/data_file_format.h"
#include "shell/data/selection_condition.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {
namespace {

// Loads the valid cases of one or two variables into fixed-size records, serves them by number and
// sorts them. Records fill a memory window first and overflow to the work file on unit 2, so a
// record's number tells where it lies. Loading gathers range, moments and weights in the same pass
// and keeps them, letting a later request for the same variables skip the data file. Sorting picks
// one of three paths by where the range lies and borrows unit 4 when it does not fit in place.
// Store, set state, results and read cache are shared, so a load must succeed before records are
// fetched or sorted.
constexpr std::uint32_t kMinimumFreeParagraphs = 2000;
// Held back, together with 12 bytes per run, when the merge divides free memory among its run
// buffers.
constexpr std::int32_t kMergeReserveBytes = 14512;
constexpr std::int32_t kRunBookkeepingBytes = 12;
// Records moved per transfer of the work files.
constexpr std::int32_t kTransferRecords = 16384;
constexpr std::int32_t kBreakPollCases = 256;

// 0 means no limit. A limit shortens the window in take_window and so pushes records into the work
// file; reset_diagram_data_set leaves it in place.
std::int32_t g_window_limit = 0;
std::int64_t g_data_file_reads = 0;

// The read cache of unit 2 and whether the window is parked on unit 4.
struct FileCache {
  std::vector<std::byte> bytes;
  std::int32_t first = 0;  // first record held (0 = none)
  std::int32_t count = 0;
};
FileCache g_cache;
// While this is set, read_set_records and write_set_records look for records 1 to window_records
// on unit 4, which frees the window's memory to serve as a sort buffer.
bool g_parked = false;

// Unwinds out of the sort helpers after a failure; sort_data_set catches it and turns it into a
// return of 1.
struct SortFailure {};

std::size_t rs() { return static_cast<std::size_t>(diagram_store().record_size); }

std::span<std::byte> window_bytes(std::int32_t first, std::int32_t count) {
  const DiagramStore& s = diagram_store();
  return linear_span(s.window + static_cast<LinearAddress>(first - 1) * static_cast<LinearAddress>(rs()),
                     static_cast<std::size_t>(count) * rs());
}

DosHandle unit_handle(int unit) { return unit_table().handle_of(unit); }

// Moves the bytes in pieces of at most 1 MiB. A short read or a set I/O error word ends it with
// false, with the earlier pieces already filled in. The file call takes a 32-bit offset, so
// positions must stay below 4 GiB.
bool read_file_records(int unit, std::uint64_t offset, std::span<std::byte> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 20);
    const std::int32_t n = read_file_at(unit_handle(unit), static_cast<std::uint32_t>(offset + done),
                                        bytes.subspan(done, chunk));
    if (n != static_cast<std::int32_t>(chunk) || io_error_word() != 0) return false;
    done += chunk;
  }
  return true;
}

bool write_file_records(int unit, std::uint64_t offset, std::span<const std::byte> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 20);
    const std::int32_t n = write_file_at(unit_handle(unit), static_cast<std::uint32_t>(offset + done),
                                         bytes.subspan(done, chunk));
    if (n != static_cast<std::int32_t>(chunk) || io_error_word() != 0) return false;
    done += chunk;
  }
  return true;
}

// Records first .. first+count-1 of the set into bytes, wherever they lie.
bool read_set_records(std::int32_t first, std::int32_t count, std::span<std::byte> bytes) {
  const DiagramStore& s = diagram_store();
  // Clamping splits the range at the end of the window. With a window of 100, first 96 and count
  // 10, 5 records come from the window and the other 5 from the start of the work file, whose
  // first record is number 101 of the set.
  const std::int32_t in_window = std::clamp(s.window_records - first + 1, 0, count);
  if (in_window > 0) {
    const auto part = bytes.first(static_cast<std::size_t>(in_window) * rs());
    if (g_parked) {
      if (!read_file_records(kSortUnit, static_cast<std::uint64_t>(first - 1) * rs(), part)) return false;
    } else {
      const auto w = window_bytes(first, in_window);
      std::copy(w.begin(), w.end(), part.begin());
    }
  }
  if (in_window < count) {
    const std::int32_t k = first + in_window;
    return read_file_records(kDataSetUnit, static_cast<std::uint64_t>(k - 1 - s.window_records) * rs(),
                             bytes.subspan(static_cast<std::size_t>(in_window) * rs()));
  }
  return true;
}

bool write_set_records(std::int32_t first, std::int32_t count, std::span<const std::byte> bytes) {
  const DiagramStore& s = diagram_store();
  // Cached file records may be among those rewritten, so the cache is dropped before anything is
  // written, whether or not the write succeeds.
  g_cache.first = 0;
  const std::int32_t in_window = std::clamp(s.window_records - first + 1, 0, count);
  if (in_window > 0) {
    const auto part = bytes.first(static_cast<std::size_t>(in_window) * rs());
    if (g_parked) {
      if (!write_file_records(kSortUnit, static_cast<std::uint64_t>(first - 1) * rs(), part)) return false;
    } else {
      const auto w = window_bytes(first, in_window);
      std::copy(part.begin(), part.end(), w.begin());
    }
  }
  if (in_window < count) {
    const std::int32_t k = first + in_window;
    return write_file_records(kDataSetUnit, static_cast<std::uint64_t>(k - 1 - s.window_records) * rs(),
                              bytes.subspan(static_cast<std::size_t>(in_window) * rs()));
  }
  return true;
}

float key_of(std::span<const std::byte> bytes, std::size_t record, int slot) {
  float v = 0.0f;
  std::memcpy(&v, bytes.data() + record * rs() + static_cast<std::size_t>(slot - 1) * 4, 4);
  return v;
}

template <int N>
struct Record {
  std::array<float, N> slot;
};

// Sorts the records where they lie: a copy would double the memory of a
// window-sized range. The bytes hold records of 4-byte reals at 4-byte
// aligned places (the window starts on a paragraph).
// The key's bits in an order that unsigned comparison keeps (no NaN is loaded).
inline std::uint32_t ordered_bits(float v) {
  std::uint32_t b = 0;
  std::memcpy(&b, &v, 4);
  // Complementing the negatives reverses their order, and setting the sign bit lifts the others
  // above them: in hexadecimal -2.0 becomes 3FFFFFFF, -1.0 becomes 407FFFFF and 1.0 becomes
  // BF800000.
  return (b & 0x80000000u) ? ~b : (b | 0x80000000u);
}

constexpr std::size_t kRadixCutoff = 256;

// In-place radix sort by bytes from the high one down (no second buffer),
// small buckets by comparison.
template <int N>
void radix_sort_records(Record<N>* a, std::size_t n, std::size_t k, int shift) {
  const auto less = [k](const Record<N>& x, const Record<N>& y) { return x.slot[k] < y.slot[k]; };
  // A shift below 0 means that all four key bytes have been used, so the keys left in the bucket
  // are equal. Neither way of sorting is stable: records with equal keys can change places.
  if (n < kRadixCutoff || shift < 0) {
    std::sort(a, a + n, less);
    return;
  }
  const auto digit = [k, shift](const Record<N>& r) { return (ordered_bits(r.slot[k]) >> shift) & 0xFFu; };
  std::array<std::size_t, 256> count{};
  for (std::size_t i = 0; i < n; ++i) ++count[digit(a[i])];
  std::array<std::size_t, 256> next{}, end{};
  std::size_t at = 0;
  for (std::size_t b = 0; b < 256; ++b) {
    next[b] = at;
    at += count[b];
    end[b] = at;
  }
  for (std::size_t b = 0; b < 256; ++b) {
    while (next[b] < end[b]) {
      // Lifting a record out leaves a hole. The record is swapped into its own bucket and the one
      // found there is carried on, until one that belongs to bucket b turns up and fills the hole.
      // Each swap settles one record for this byte, so a pass stays linear in n. next[b] marks the
      // first unsettled place of a bucket, end[b] the place behind the bucket.
      Record<N> v = a[next[b]];
      std::size_t d = digit(v);
      while (d != b) {
        std::swap(v, a[next[d]++]);
        d = digit(v);
      }
      a[next[b]++] = v;
    }
  }
  std::size_t start = 0;
  for (std::size_t b = 0; b < 256; ++b) {
    // A bucket of one is already in place. Larger ones go on to the next lower byte, with shifts
    // 24, 16, 8 and 0, after which the comparison sort ends the recursion.
    if (count[b] > 1) radix_sort_records(a + start, count[b], k, shift - 8);
    start += count[b];
  }
}

template <int N>
void sort_records_as(std::span<std::byte> bytes, std::int32_t count, int slot) {
  // Views the raw bytes as records without copying, which needs a 4-byte aligned start and records
  // of exactly N slots. The slot is 1-based here and 0-based in the radix sort.
  auto* first = std::launder(reinterpret_cast<Record<N>*>(bytes.data()));
  radix_sort_records(first, static_cast<std::size_t>(count), static_cast<std::size_t>(slot - 1), 24);
}

// Sorts count records held in bytes by the slot's value, whole records moved.
void sort_records_in_place(std::span<std::byte> bytes, std::int32_t count, int slot) {
  switch (diagram_store().slots) {
    case 1: sort_records_as<1>(bytes, count, slot); break;
    case 2: sort_records_as<2>(bytes, count, slot); break;
    default: sort_records_as<3>(bytes, count, slot); break;
  }
}

void fail_read() {
  sound_beep();
  show_message(5);
  throw SortFailure{};
}

void fail_write() {
  sound_beep();
  show_message(6);
  throw SortFailure{};
}

// A range that lies in the work file but fits the window: the window is
// parked on unit 4, the range sorted in it and written back, the window
// brought back.
void sort_through_window(std::int32_t first, std::int32_t count, int slot) {
  const DiagramStore& s = diagram_store();
  if (create_work_file(kSortUnit, s.window_records * s.record_size) != 0) throw SortFailure{};
  const auto window = window_bytes(1, s.window_records);
  if (!write_file_records(kSortUnit, 0, window)) fail_write();
  // The flag may go up only after the whole window is on unit 4, because from here on its records
  // are read from there. With a window of 100 and a range of 90 to 150, records 90 to 100 come
  // from unit 4 and 101 to 150 from the work file.
  g_parked = true;
  const auto range = window.first(static_cast<std::size_t>(count) * rs());
  if (!read_set_records(first, count, range)) fail_read();
  sort_records_in_place(range, count, slot);
  if (!write_set_records(first, count, range)) fail_write();
  // Lowered only after the write-back, which still had to send window records to unit 4. The
  // reload below then also brings in those that the sort has changed.
  g_parked = false;
  if (!read_file_records(kSortUnit, 0, window)) fail_read();
}

// Runs of window_records sorted onto unit 4, merged back into the range;
// on equal keys the lowest-numbered run wins.
void sort_externally(std::int32_t first, std::int32_t count, int slot) {
  const DiagramStore& s = diagram_store();
  const std::int32_t run_length = s.window_records;
  // Rounds up: 250 records with a window of 100 make runs of 100, 100 and 50.
  const std::int32_t runs = (count + run_length - 1) / run_length;
  if (create_work_file(kSortUnit, count * s.record_size) != 0) throw SortFailure{};
  const auto window = window_bytes(1, s.window_records);
  // The window's own records are parked behind the runs while it serves as a buffer.
  for (std::int32_t r = 0; r < runs; ++r) {
    const std::int32_t start = first + r * run_length;
    const std::int32_t n = std::min(run_length, first + count - start);
    const auto part = window.first(static_cast<std::size_t>(n) * rs());
    if (!read_set_records(start, n, part)) fail_read();
    sort_records_in_place(part, n, slot);
    if (!write_file_records(kSortUnit, static_cast<std::uint64_t>(start - first) * rs(), part)) fail_write();
  }
  const std::int64_t free_bytes =
      static_cast<std::int64_t>(window.size()) + static_cast<std::int64_t>(get_largest_free_block()) * 16;
  // Shares what is left after the reserves among the runs, in whole records. With 200,000 free
  // bytes, 3 runs and 8-byte records a buffer may hold (200000 - 36 - 14512) / 24 = 7727 records;
  // below, the result is capped at 16384.
  const std::int64_t b = (free_bytes - kRunBookkeepingBytes * runs - kMergeReserveBytes) /
                         (static_cast<std::int64_t>(s.record_size) * runs);
  if (b < 1) {
    constexpr std::string_view kText = " Out of DOS work space; cannot sort data ";
    show_message_text(static_cast<int>(kText.size()), kText);
    throw SortFailure{};
  }
  const std::int32_t buffer_records = static_cast<std::int32_t>(std::min<std::int64_t>(b, kTransferRecords));
  struct Run {
    std::vector<std::byte> buffer;
    std::int32_t next = 0;    // next record of the run to load (0-based within the run)
    std::int32_t length = 0;
    std::int32_t held = 0;
    std::int32_t at = 0;      // current record in the buffer
  };
  std::vector<Run> r(static_cast<std::size_t>(runs));
  const auto refill = [&](std::size_t i) {
    Run& run = r[i];
    // The last load of a run may be short. Its place on unit 4 follows from the run number alone,
    // because every run before the last has the full run_length.
    const std::int32_t n = std::min(buffer_records, run.length - run.next);
    run.buffer.resize(static_cast<std::size_t>(n) * rs());
    const std::uint64_t offset = (static_cast<std::uint64_t>(i) * run_length + run.next) * rs();
    if (n > 0 && !read_file_records(kSortUnit, offset, run.buffer)) fail_read();
    run.next += n;
    run.held = n;
    run.at = 0;
  };
  for (std::size_t i = 0; i < r.size(); ++i) {
    r[i].length = std::min(run_length, count - static_cast<std::int32_t>(i) * run_length);
    refill(i);
  }
  // Merged records go straight back into the set: its records are all on unit 4 by now.
  std::vector<std::byte> out(static_cast<std::size_t>(buffer_records) * rs());
  std::int32_t out_held = 0;
  std::int32_t written = 0;
  for (std::int32_t done = 0; done < count; ++done) {
    std::size_t best = r.size();
    float best_key = 0.0f;
    for (std::size_t i = 0; i < r.size(); ++i) {
      // With the refill further down, a used-up buffer here means that the whole run has been
      // merged.
      if (r[i].at >= r[i].held) continue;
      const float k = key_of(r[i].buffer, static_cast<std::size_t>(r[i].at), slot);
      if (best == r.size() || k < best_key) {
        best = i;
        best_key = k;
      }
    }
    Run& run = r[best];
    std::memcpy(out.data() + static_cast<std::size_t>(out_held) * rs(),
                run.buffer.data() + static_cast<std::size_t>(run.at) * rs(), rs());
    ++out_held;
    // Refilling waits until the record has been copied to out, because it overwrites the buffer
    // the record lies in.
    if (++run.at >= run.held && run.next < run.length) refill(best);
    // The second condition writes out a part-filled buffer at the end.
    if (out_held == buffer_records || done == count - 1) {
      if (!write_set_records(first + written, out_held, std::span(out).first(static_cast<std::size_t>(out_held) * rs())))
        fail_write();
      written += out_held;
      out_held = 0;
    }
  }
}

// Free all blocks, take the window: 0 done, 1 failed (message shown).
int take_window(std::int32_t cases) {
  DiagramStore& s = diagram_store();
  free_all_data_blocks();
  const std::uint32_t largest = get_largest_free_block();
  if (largest < kMinimumFreeParagraphs) {
    report_work_space_shortage(1);
    return 1;
  }
  // At least one record is asked for even without cases, and the size is rounded up to 16 bytes,
  // so the window can have room for more records than there are cases: 5 cases of 4 bytes ask for
  // 32 bytes, room for 8. The number really loaded is in records.
  const std::int64_t needed = (static_cast<std::int64_t>(std::max(cases, 1)) * s.record_size + 15) / 16 * 16;
  const std::int64_t fit = static_cast<std::int64_t>(largest) * 16 / s.record_size * s.record_size;
  std::int64_t bytes = std::min(needed, fit);
  if (g_window_limit > 0) bytes = std::min<std::int64_t>(bytes, static_cast<std::int64_t>(g_window_limit) * s.record_size);
  if (allocate_data_block(static_cast<std::int32_t>(bytes), s.window) != 0) return 1;
  s.window_records = static_cast<std::int32_t>(bytes / s.record_size);
  s.window_end = s.window;
  s.place = 3;
  s.file_records = 0;
  s.records = 0;
  s.sorted = false;
  g_cache = {};
  g_parked = false;
  return 0;
}

// Besides answering, this points x_slot and y_slot at the matching columns, so a swapped pair is
// served without reading. Only variables and weighting are compared; reload is the caller's way to
// force a new pass when something else has changed.
bool reusable(int variables, std::span<const std::int16_t, 2> vars) {
  DiagramSetState& st = diagram_set_state();
  const WeightState& w = weight_state();
  if (st.loaded_count == 0) return false;
  if (st.weighted != w.on || (w.on && st.weight_variable != w.variable)) return false;
  if (st.loaded_count == 1 && variables == 1 && st.loaded_vars[0] == vars[0]) {
    st.x_slot = 1;
    return true;
  }
  if (st.loaded_count == 2 && variables == 2) {
    if (st.loaded_vars[0] == vars[0] && st.loaded_vars[1] == vars[1]) {
      st.x_slot = 1;
      st.y_slot = 2;
      return true;
    }
    if (st.loaded_vars[0] == vars[1] && st.loaded_vars[1] == vars[0]) {
      st.x_slot = 2;
      st.y_slot = 1;
      return true;
    }
  }
  // A set loaded for two variables lacks the cases missing in either. It serves one variable alone
  // only when its record count equals the case count, which shows that no case was dropped.
  if (st.loaded_count == 2 && variables == 1 && diagram_store().records == shared_settings().case_count) {
    if (st.loaded_vars[0] == vars[0]) st.x_slot = 1;
    else if (st.loaded_vars[1] == vars[0]) st.x_slot = 2;
    else return false;
    return true;
  }
  return false;
}

// Copies the statistics of the loaded set into the job for the current slots.
void hand_out_results(DiagramJob& job, int variables, const DiagramSetState& st) {
  const std::array<int, 2> slot{st.x_slot, st.y_slot};
  for (int v = 0; v < variables; ++v) {
    const auto k = static_cast<std::size_t>(slot[static_cast<std::size_t>(v)] - 1);
    job.minimum[static_cast<std::size_t>(v)] = st.minimum[k];
    job.maximum[static_cast<std::size_t>(v)] = st.maximum[k];
  }
  job.records = diagram_store().records;
}

// Outlives the load so that a reused set can fill the job. The moments stay in 8-byte precision
// and in the column order of the load, from which line_for_slots derives the line of a swapped
// pair.
struct LoadResults {
  std::int32_t valid_cases = 0;
  std::int32_t selected_cases = 0;
  float valid_weight = 0.0f;
  float selected_weight = 0.0f;
  double covariance = 0.0;
  std::array<double, 2> mean{};
  std::array<double, 2> variance{};
};
LoadResults g_results;

// The regression line of the current y slot on the current x slot.
void line_for_slots(const DiagramSetState& st, DiagramJob& job) {
  const auto x = static_cast<std::size_t>(st.x_slot - 1);
  const auto y = static_cast<std::size_t>(st.y_slot - 1);
  DiagramMoments m;
  // The stored covariance is already divided by the weight, so a weight of 1 lets the division in
  // regression_line leave it unchanged.
  m.weight = 1.0;
  m.mean = {g_results.mean[x], g_results.mean[y]};
  m.variance = {g_results.variance[x], g_results.variance[y]};
  m.comoment = g_results.covariance;
  m.regression_line(job.intercept, job.slope);
}

}  // namespace

DiagramStore& diagram_store() {
  static DiagramStore store;
  return store;
}

DiagramSetState& diagram_set_state() {
  static DiagramSetState state;
  return state;
}

void reset_diagram_data_set() {
  diagram_store() = DiagramStore{};
  diagram_set_state() = DiagramSetState{};
  g_cache = {};
  g_parked = false;
  g_results = {};
}

void set_window_record_limit(std::int32_t limit) { g_window_limit = limit; }
std::int64_t data_file_reads() { return g_data_file_reads; }

void DiagramMoments::add(int variables, float x, float y, double w) {
  const double w_total = weight + w;
  const double r = weight / w_total;
  const std::array<double, 2> v{x, y};
  // The differences use the means from before this case, so they are taken ahead of the update.
  // variance is kept divided by the total weight, not as a sum of squares: 2 and then 4, each with
  // weight 1, give mean 2 and variance 0, then mean 3 and variance (0 + 2) * 0.5 = 1.
  const std::array<double, 2> d{v[0] - mean[0], v[1] - mean[1]};
  if (variables == 2) comoment += w * d[0] * d[1] * r;
  for (std::size_t k = 0; k < static_cast<std::size_t>(variables); ++k) {
    const double step = w * d[k] / w_total;
    mean[k] += step;
    variance[k] = (variance[k] + d[k] * step) * r;
  }
  weight = w_total;
}

void DiagramMoments::regression_line(double& intercept, double& slope) const {
  const double covariance = weight > 0.0 ? comoment / weight : 0.0;
  // A constant x allows no slope, so the line is level at the mean of y.
  if (variance[0] > 0.0) {
    slope = covariance / variance[0];
    intercept = mean[1] - mean[0] * slope;
  } else {
    slope = 0.0;
    intercept = mean[1];
  }
}

int load_diagram_data_set(int row, std::uint8_t& reload, int variables, std::span<const std::int16_t, 2> vars,
                          std::span<const float, 2> md_values, DiagramJob& job) {
  DiagramSetState& st = diagram_set_state();
  DiagramStore& s = diagram_store();
  if (reload) st.loaded_count = 0;
  st.two_vars = variables == 2 ? 1 : 0;
  // A sequence plot needs the cases in file order, which sorting has destroyed, so a sorted set is
  // read again for it.
  if (reusable(variables, vars) && !(job.job == kJobSequencePlot && s.sorted)) {
    hand_out_results(job, variables, st);
    job.valid_cases = g_results.valid_cases;
    job.selected_cases = g_results.selected_cases;
    job.valid_weight = g_results.valid_weight;
    job.selected_weight = g_results.selected_weight;
    if (variables == 2) line_for_slots(st, job);
    return 0;
  }
  // Until the pass succeeds no set counts as loaded, so a failed or interrupted load cannot be
  // reused. Setting reload tells the caller that the data were read anew.
  st.loaded_count = 0;
  reload = 1;
  const WeightState& weighting = weight_state();
  // Slots run x, then y if there is one, then the weight in the last place, where
  // fetch_case_value_and_weight looks for it.
  s.slots = static_cast<std::int16_t>(variables + (weighting.on ? 1 : 0));
  s.record_size = 4 * s.slots;
  show_selection_condition(23);
  const std::int32_t cases = shared_settings().case_count;
  if (take_window(cases) != 0) return 1;

  const int w = data_description().value_width == 8 ? 8 : 4;
  std::vector<std::byte> buffer(
      static_cast<std::size_t>(kCaseNumberBytes + w * std::max<int>(1, shared_settings().variable_count)));
  std::array<CaseValuePlace, 2> place{};
  for (int v = 0; v < variables; ++v)
    place[static_cast<std::size_t>(v)] = case_value_place(vars[static_cast<std::size_t>(v)]);

  DiagramMoments moments;
  // Without a valid case these limits stay as they are, and the job receives a minimum above its
  // maximum.
  std::array<float, 2> lo{1.0e38f, 1.0e38f};
  std::array<float, 2> hi{-1.0e38f, -1.0e38f};
  double selected_weight = 0.0;
  std::int32_t valid = 0;
  std::vector<std::byte> spill;
  std::uint64_t spill_offset = 0;
  const auto flush_spill = [&]() {
    if (spill.empty()) return true;
    const bool ok = write_file_records(kDataSetUnit, spill_offset, spill);
    spill_offset += spill.size();
    spill.clear();
    return ok;
  };
  const auto window = linear_span(s.window, static_cast<std::size_t>(s.window_records) * rs());
  rewind_data_file();
  open_case_progress_bar();
  bool failed = false;
  for (std::int32_t i = 1; i <= cases && !failed; ++i) {
    // A peek per case costs as much as reading it; every 256th still answers a break at once.
    if (i % kBreakPollCases == 1 && poll_user_break_batch()) {
      failed = true;
      break;
    }
    ++g_data_file_reads;
    const int result = read_next_case(i, buffer);
    if (result == kCaseLeftOut) continue;
    if (result == kCaseStop) {
      failed = true;
      break;
    }
    const float weight = weighting.on ? weighting.weight4 : 1.0f;
    // Added before the missing-data test, so the selected weight includes cases that the valid
    // weight leaves out.
    selected_weight += weight;
    std::array<float, 3> rec{};
    bool missing = false;
    for (int v = 0; v < variables; ++v) {
      const auto k = static_cast<std::size_t>(v);
      const float x = case_value_real4(buffer, place[k]);
      // One missing value drops the case for both variables. NaN is thereby kept out of the
      // variable slots, on which ordered_bits depends.
      if (std::isnan(x) || x == md_values[k]) missing = true;
      rec[k] = x;
    }
    if (missing) continue;
    if (weighting.on) rec[static_cast<std::size_t>(variables)] = weight;
    std::array<std::byte, 12> bytes{};
    std::memcpy(bytes.data(), rec.data(), rs());
    if (s.place == 3 && valid < s.window_records) {
      std::memcpy(window.data() + static_cast<std::size_t>(valid) * rs(), bytes.data(), rs());
    } else {
      if (s.place == 3) {
        s.place = 2;
        // Sized as if this and all later cases were valid: at case 101 of 500 with 8-byte records
        // that is 400 * 8 = 3200 bytes.
        if (create_work_file(kDataSetUnit, (cases - i + 1) * s.record_size) != 0) {
          failed = true;
          break;
        }
        spill_offset = 0;
      }
      spill.insert(spill.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(rs()));
      if (spill.size() >= static_cast<std::size_t>(kTransferRecords) * rs() && !flush_spill()) {
        clear_span_at(row + 1, 2, 78);
        show_work_file_error();
        failed = true;
        break;
      }
    }
    // With a single weighted variable rec[1] holds the weight, but add leaves y out of the moments
    // unless two variables are given.
    moments.add(variables, rec[0], rec[1], weight);
    for (int v = 0; v < variables; ++v) {
      const auto k = static_cast<std::size_t>(v);
      lo[k] = std::min(lo[k], rec[k]);
      hi[k] = std::max(hi[k], rec[k]);
    }
    ++valid;
  }
  if (!failed && !flush_spill()) {
    clear_span_at(row + 1, 2, 78);
    show_work_file_error();
    failed = true;
  }
  io_error_word() = 0;
  finish_progress_bar();
  rewind_data_file();
  clear_to_bottom(23);
  if (failed) return 1;

  s.records = valid;
  s.file_records = std::max(0, valid - s.window_records);
  s.window_end = s.window + static_cast<LinearAddress>(std::min(valid, s.window_records)) * static_cast<LinearAddress>(s.record_size);
  st.in_memory = s.file_records == 0 ? 1 : 0;
  st.loaded_count = static_cast<std::int16_t>(variables);
  st.loaded_vars = {vars[0], variables == 2 ? vars[1] : std::int16_t{0}};
  st.x_slot = 1;
  st.y_slot = 2;
  st.weighted = weighting.on;
  st.weight_variable = weighting.variable;
  for (int v = 0; v < 2; ++v) {
    const auto k = static_cast<std::size_t>(v);
    st.md_code[k] = md_values[k];
    st.minimum[k] = lo[k];
    st.maximum[k] = hi[k];
    st.mean[k] = static_cast<float>(moments.mean[k]);
    st.variance[k] = static_cast<float>(moments.variance[k]);
  }
  g_results.valid_weight = static_cast<float>(moments.weight);
  g_results.selected_weight = static_cast<float>(selected_weight);
  // Case totals are rounded sums of weights, not record counts: three cases of weight 0.5 give 1.5
  // and so 2, while records is 3.
  g_results.valid_cases = static_cast<std::int32_t>(std::round(moments.weight));
  g_results.selected_cases = static_cast<std::int32_t>(std::round(selected_weight));
  g_results.covariance = moments.weight > 0.0 ? moments.comoment / moments.weight : 0.0;
  g_results.mean = moments.mean;
  g_results.variance = moments.variance;
  hand_out_results(job, variables, st);
  job.valid_cases = g_results.valid_cases;
  job.selected_cases = g_results.selected_cases;
  job.valid_weight = g_results.valid_weight;
  job.selected_weight = g_results.selected_weight;
  if (variables == 2) line_for_slots(st, job);
  return 0;
}

void fetch_case_value_and_weight(int slot, std::int32_t k, float& value, float& weight) {
  DiagramStore& s = diagram_store();
  std::array<float, 3> rec{};
  if (k <= s.window_records) {
    std::memcpy(rec.data(), window_bytes(k, 1).data(), rs());
  } else {
    if (g_cache.first == 0 || k < g_cache.first || k >= g_cache.first + g_cache.count) {
      // The cache starts at the requested record and reads ahead, which suits ascending access; a
      // step back before its start reads the file again. With a window of 100 and 130 records,
      // asking for 101 loads the remaining 30.
      const std::int32_t n = std::min(kTransferRecords, s.records - k + 1);
      g_cache.bytes.resize(static_cast<std::size_t>(n) * rs());
      if (n <= 0 || !read_file_records(kDataSetUnit, static_cast<std::uint64_t>(k - 1 - s.window_records) * rs(), g_cache.bytes)) {
        io_error_word() = 0;
        stop_with_system_error(98);
      }
      g_cache.first = k;
      g_cache.count = n;
    }
    std::memcpy(rec.data(), g_cache.bytes.data() + static_cast<std::size_t>(k - g_cache.first) * rs(), rs());
  }
  // Kept for fetch_case_pair, which takes y from here instead of fetching the record a second
  // time.
  s.record = rec;
  value = rec[static_cast<std::size_t>(slot - 1)];
  weight = 1.0f;
  if (diagram_set_state().weighted) {
    weight = rec[static_cast<std::size_t>(s.slots - 1)];
    weight_state().weight4 = weight;
    weight_state().weight8 = weight;
  }
}

void fetch_case_value(int slot, std::int32_t k, float& value) {
  float w = 1.0f;
  fetch_case_value_and_weight(slot, k, value, w);
}

void fetch_case_pair(std::int32_t k, float& x, float& y) {
  const DiagramSetState& st = diagram_set_state();
  float w = 1.0f;
  fetch_case_value_and_weight(st.x_slot, k, x, w);
  y = st.two_vars ? diagram_store().record[static_cast<std::size_t>(st.y_slot - 1)] : 0.0f;
}

int sort_data_set(std::int32_t first, std::int32_t count, int slot) {
  if (poll_user_break_batch()) {
    io_error_word() = kSortFailedMark;
    return 1;
  }
  DiagramStore& s = diagram_store();
  if (count < 2) return 0;
  try {
    // The range decides the path: with a window of 100, records 1 to 80 are sorted where they lie,
    // 90 to 150 by way of the parked window, and a range of 250 records by merged runs.
    if (first + count - 1 <= s.window_records) {
      sort_records_in_place(window_bytes(first, count), count, slot);
    } else if (count <= s.window_records) {
      sort_through_window(first, count, slot);
    } else {
      sort_externally(first, count, slot);
    }
  } catch (const SortFailure&) {
    // The exception may have come while the window was marked as parked, so the flag is lowered
    // here and later fetches start with an empty cache.
    g_parked = false;
    g_cache.first = 0;
    io_error_word() = kSortFailedMark;
    return 1;
  }
  g_cache.first = 0;
  // Set even when only part of the set was sorted, since any reordering makes the set unfit for a
  // sequence plot.
  s.sorted = true;
  return 0;
}

int sort_whole_data_set() {
  if (sort_data_set(1, diagram_store().records, diagram_set_state().x_slot) != 0) {
    show_work_file_error();
    return 1;
  }
  return 0;
}

int sort_data_set_groups(int groups, std::span<const std::int32_t> sizes) {
  // Groups must already stand one behind another in the set, as they do after sorting by x: sizes
  // 3 and 5 sort records 1 to 3 and 4 to 8 by y. A failure leaves the earlier groups sorted.
  std::int32_t first = 1;
  for (int g = 0; g < groups; ++g) {
    const std::int32_t n = sizes[static_cast<std::size_t>(g)];
    if (sort_data_set(first, n, diagram_set_state().y_slot) != 0) {
      show_work_file_error();
      return 1;
    }
    first += n;
  }
  return 0;
}

void show_work_file_error() {
  constexpr std::string_view kText = "Work file error";
  show_message_text(static_cast<int>(kText.size()), kText);
}

void show_sorting_box(int row, int column) { show_wait_notice(row, column, 12, "sorting ... "); }

void show_selection_condition(int row) {
  if (!selection_active()) return;
  const CaseSelectionCondition& c = case_selection_condition();
  draw_frame(row, 1, 80, 3, 1);
  set_prompt_colour();
  put_text_at(row, 3, 12, c.mode == 0 ? " EXCLUDE if " : " INCLUDE if ");
  set_normal_colour();
  const std::string_view text = c.text.view();
  put_text_at(row + 1, 3, 76, text.substr(0, 76));
  const std::string_view rest = text.substr(76);
  // Codes 48 to 126 take in digits and letters but not the blank, so a rest of mere padding does
  // not add a row.
  if (std::any_of(rest.begin(), rest.end(), [](char ch) { return ch >= 48 && ch <= 126; })) {
    // A second text row: the frame grows by one.
    draw_frame(row, 1, 80, 4, 1);
    put_text_at(row, 3, 12, c.mode == 0 ? " EXCLUDE if " : " INCLUDE if ");
    put_text_at(row + 2, 3, 76, rest);
  }
}

}  // namespace qta
