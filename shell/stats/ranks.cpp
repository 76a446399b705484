// Sorting and ranking of 4-byte reals.
#include "shell/stats/ranks.h"

#include <algorithm>
#include <cstddef>

namespace qta {
namespace {

// Heap sort of values[0..n-1]; `move_tag(to, from)` and `set_tag(to, saved)`
// let a parallel array follow.
template <typename Tags>
void heap_sort(std::span<float> a, int n, Tags* tags) {
  if (n < 2) return;
  auto v = [&](int i) -> float& { return a[static_cast<std::size_t>(i - 1)]; };
  auto t = [&](int i) -> std::uint32_t& { return (*tags)[static_cast<std::size_t>(i - 1)]; };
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
  heap_sort<std::span<std::uint32_t>>(values, n, nullptr);
  if (order_code == 'D' || order_code == 'd') std::reverse(values.begin(), values.begin() + std::max(n, 0));
}

void sort_reals_with_tags(std::span<float> values, std::span<std::uint32_t> tags, int n) {
  n = std::min<int>({n, static_cast<int>(values.size()), static_cast<int>(tags.size())});
  heap_sort(values, n, &tags);
}

void average_tied_ranks(std::span<const float> sorted, std::span<float> ranks, int n) {
  n = std::min<int>({n, static_cast<int>(sorted.size()), static_cast<int>(ranks.size())});
  int i = 1;
  while (i <= n) {
    int j = i;
    while (j < n && sorted[static_cast<std::size_t>(j)] == sorted[static_cast<std::size_t>(i - 1)]) ++j;
    const float rank = static_cast<float>(i + j) / 2.0f;  // (i + ... + j) / (j - i + 1)
    for (int k = i; k <= j; ++k) ranks[static_cast<std::size_t>(k - 1)] = rank;
    i = j + 1;
  }
}

}  // namespace qta
