// Sorting and ranking of 4-byte reals, 1-based counts.
//
// Algorithm: heap sort (Williams 1964, in the form of Press et al.,
// Numerical Recipes, section 8.3): O(n log n), not stable; ties keep no
// order. Exact: values are only compared and moved. Ranks of ties are the
// average of the positions they share. Tests cover n = 0..10, ties, both
// orders and a tag array that follows the values.
#pragma once

#include <cstdint>
#include <span>

namespace qta {

// Heap sort, ascending; order code 'D' or 'd' reverses the result.
void sort_reals(int n, std::span<float> values, char order_code);
// Ascending heap sort that moves the tag at the same position along.
void sort_reals_with_tags(std::span<float> values, std::span<std::uint32_t> tags, int n);
// Ranks 1..n of sorted values, ties averaged.
void average_tied_ranks(std::span<const float> sorted, std::span<float> ranks, int n);

}  // namespace qta
