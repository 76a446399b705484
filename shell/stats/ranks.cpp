// Sorting and ranking of 4-byte reals.
#include "shell/stats/ranks.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qta {
namespace {

// Heap sort of values[0..n-1]; `move_tag(to, from)` and `set_tag(to, saved)`
// let a parallel array follow.
template <typename Tags>
void heap_sort(std::span<float> a, int n, Tags* tags) {
  if (n < 2) return;
  auto v = [&](int i) -> float& { return a[static_cast<std::size_t>(i - 1)]; };
  // Dereferences tags, so each use below stands behind a test for null.
  auto t = [&](int i) -> std::uint32_t& { return (*tags)[static_cast<std::size_t>(i - 1)]; };
  // While l is above 1 the heap is built, from the last parent down to the root: for n = 5 the
  // first element sifted is 2. After that, each pass moves the largest value to position ir and
  // shrinks the heap.
  int l = n / 2 + 1, ir = n;
  for (;;) {
    float rra;
    std::uint32_t rrt = 0;
    if (l > 1) {
      --l;
      rra = v(l);
      if (tags) rrt = t(l);
    } else {
      rra = v(ir);
      if (tags) rrt = t(ir);
      // The root holds the largest remaining value and takes its final place; the value it
      // displaces, saved in rra, is sifted down from the root.
      v(ir) = v(1);
      if (tags) t(ir) = t(1);
      if (--ir == 1) {
        v(1) = rra;
        if (tags) t(1) = rrt;
        return;
      }
    }
    int i = l, j = l + l;
    while (j <= ir) {
      // Follows the larger child, so the value moved up is not below its sibling.
      if (j < ir && v(j) < v(j + 1)) ++j;
      if (!(rra < v(j))) break;
      v(i) = v(j);
      if (tags) t(i) = t(j);
      i = j;
      j += j;
    }
    v(i) = rra;
    if (tags) t(i) = rrt;
  }
}

}  // namespace

void sort_reals(int n, std::span<float> values, char order_code) {
  n = std::min<int>(n, static_cast<int>(values.size()));
  // The tag type cannot be deduced from nullptr, so it is named.
  heap_sort<std::span<std::uint32_t>>(values, n, nullptr);
  // Any other code leaves ascending order. A negative n sorts nothing, and max keeps the reversed
  // range from ending before its start.
  if (order_code == 'D' || order_code == 'd') std::reverse(values.begin(), values.begin() + std::max(n, 0));
}

void sort_reals_with_tags(std::span<float> values, std::span<std::uint32_t> tags, int n) {
  // n is cut to the shorter array; elements beyond it stay where they are.
  n = std::min<int>({n, static_cast<int>(values.size()), static_cast<int>(tags.size())});
  heap_sort(values, n, &tags);
}

void sort_with_companion(std::span<float> keys, std::span<float> companion, int n) {
  n = std::min<int>({n, static_cast<int>(keys.size()), static_cast<int>(companion.size())});
  if (n <= 0) return;
  std::vector<std::uint32_t> tags(static_cast<std::size_t>(n));
  // Tags start as positions, so after the sort tags[i] tells where the i-th key came from. Keys 3,
  // 1, 2 give tags 1, 2, 0.
  for (int i = 0; i < n; ++i) tags[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i);
  sort_reals_with_tags(keys, tags, n);
  // The companion is read in permuted order, so writing it in place would destroy values still to
  // be read.
  std::vector<float> moved(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) moved[static_cast<std::size_t>(i)] = companion[tags[static_cast<std::size_t>(i)]];
  std::copy(moved.begin(), moved.end(), companion.begin());
}

namespace {

// Ranks of sorted[0..n-1] into ranks[0..n-1] (the two may be one array: a
// group of ties is read whole before its ranks are written); the tie sum.
float rank_sorted(std::span<const float> sorted, std::span<float> ranks, int n) {
  float tie_sum = 0.0f;
  int i = 1;
  while (i <= n) {
    // j is the 1-based last member of the group, so sorted[j] is the element after it.
    int j = i;
    while (j < n && sorted[static_cast<std::size_t>(j)] == sorted[static_cast<std::size_t>(i - 1)]) ++j;
    // The values 5, 7, 7, 9 get ranks 1, 2.5, 2.5, 4, and the pair adds 8 - 2 = 6 to the tie sum.
    const float rank = static_cast<float>(i + j) / 2.0f;  // (i + ... + j) / (j - i + 1)
    for (int k = i; k <= j; ++k) ranks[static_cast<std::size_t>(k - 1)] = rank;
    if (j > i) {
      const float t = static_cast<float>(j - i + 1);
      tie_sum += t * t * t - t;
    }
    i = j + 1;
  }
  return tie_sum;
}

}  // namespace

// Only neighbouring equal values count as ties, so the input must already be sorted.
void average_tied_ranks(std::span<const float> sorted, std::span<float> ranks, int n) {
  n = std::min<int>({n, static_cast<int>(sorted.size()), static_cast<int>(ranks.size())});
  rank_sorted(sorted, ranks, n);
}

// Ranks replace the sorted values in place; a caller that still needs the values must copy them
// first.
void rank_with_ties(int n, std::span<float> values, float& tie_sum) {
  n = std::min<int>(n, static_cast<int>(values.size()));
  tie_sum = rank_sorted(values, values, n);
}

void rank_in_own_order(std::span<const float> values, std::span<float> ranks, int n, float& tie_sum) {
  n = std::min<int>({n, static_cast<int>(values.size()), static_cast<int>(ranks.size())});
  tie_sum = 0.0f;
  if (n <= 0) return;
  // NaN is the value unequal to itself. It breaks the ordering std::sort requires of its
  // comparison, so such data take the heap sort instead.
  if (std::any_of(values.begin(), values.begin() + n, [](float v) { return v != v; })) {
    // No order for NaN: rank as the heap sort places it.
    std::vector<float> sorted(values.begin(), values.begin() + n);
    std::vector<std::uint32_t> tags(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) tags[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i);
    sort_reals_with_tags(sorted, tags, n);
    tie_sum = rank_sorted(sorted, sorted, n);
    for (int i = 0; i < n; ++i) ranks[tags[static_cast<std::size_t>(i)]] = sorted[static_cast<std::size_t>(i)];
    return;
  }
  struct Entry {
    float value;
    std::uint32_t position;
  };
  std::vector<Entry> entries(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    entries[static_cast<std::size_t>(i)] = {values[static_cast<std::size_t>(i)], static_cast<std::uint32_t>(i)};
  // The order of equal values may vary, but they share one average rank, so the result does not
  // depend on it.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.value < b.value; });
  std::vector<float> sorted(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) sorted[static_cast<std::size_t>(i)] = entries[static_cast<std::size_t>(i)].value;
  tie_sum = rank_sorted(sorted, sorted, n);
  // Scatters the ranks back to the original positions: 30, 10, 20 give 3, 1, 2.
  for (int i = 0; i < n; ++i) ranks[entries[static_cast<std::size_t>(i)].position] = sorted[static_cast<std::size_t>(i)];
}

}  // namespace qta
