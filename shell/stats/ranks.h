// Sorting and ranking of 4-byte reals, 1-based counts.
//
// Algorithm: heap sort (Williams 1964, in the form of Press et al.,
// Numerical Recipes, section 8.3) for the sorts: O(n log n), not stable;
// ties keep no order, and a companion or tag moves with its value. Ranks of
// values in their own order sort (value, position) pairs with the standard
// library's introsort, O(n log n). Exact: values are only compared and
// moved. Ranks of ties are the average of the positions they share, held
// exactly for n below 2^23; the tie sum (t^3 - t over the tie groups, in
// 4-byte reals) is exact while it stays below 2^24. Tests cover n = 0..10,
// ties, both orders, a tag and a companion array that follow the values, and
// ranks in their own order against ranks of the sorted values for n up to
// 8000 with many ties.
#pragma once

#include <cstdint>
#include <span>

namespace qta {

// Heap sort, ascending; order code 'D' or 'd' reverses the result.
void sort_reals(int n, std::span<float> values, char order_code);
// Ascending heap sort that moves the tag at the same position along.
void sort_reals_with_tags(std::span<float> values, std::span<std::uint32_t> tags, int n);
// Ascending heap sort of the keys carrying the companion values along.
void sort_with_companion(std::span<float> keys, std::span<float> companion, int n);

// Ranks 1..n of sorted values, ties averaged.
void average_tied_ranks(std::span<const float> sorted, std::span<float> ranks, int n);
// Replaces n sorted values by their ranks (ties averaged); tie_sum = the sum
// of t^3 - t over the groups of t tied values.
void rank_with_ties(int n, std::span<float> values, float& tie_sum);
// The ranks of the first n values in their own order (ties averaged) into
// ranks, and the tie sum as rank_with_ties gives it: the same ranks as
// sorting the values and ranking them (a NaN takes the place the heap sort
// gives it).
void rank_in_own_order(std::span<const float> values, std::span<float> ranks, int n, float& tie_sum);

}  // namespace qta
