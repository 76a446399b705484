// Ordering, reduction and search of value lists, on the bits of the values.
#include "shell/data/value_order.h"

#include <cmath>
#include <cstring>
#include <tuple>

namespace qta {
namespace {

// Rank key: class 0 numbers (by value), 1 codes (by magnitude of the code),
// 2 other non-numbers (by bits).
std::tuple<int, float, std::uint32_t> key(float v) {
  std::uint32_t bits = real4_bits(v);
  // A code has all ones in the upper half and its negative number in the lower: 0xFFFFFFFE is code
  // -2 and gets rank 2, behind code -1. These patterns are also NaNs, so this test must precede
  // isnan.
  if ((bits >> 16) == 0xFFFFu) {
    auto code = static_cast<std::int16_t>(bits & 0xFFFFu);
    if (code >= -999 && code <= -1) return {1, 0.0f, static_cast<std::uint32_t>(-code)};
  }
  if (std::isnan(v)) return {2, 0.0f, bits};
  return {0, v == 0.0f ? 0.0f : v, 0};
}

}  // namespace

float narrow_to_real4(double value) {
  const std::uint64_t bits = real8_bits(value);
  const auto high = static_cast<std::uint32_t>(bits >> 32);
  const auto low = static_cast<std::uint32_t>(bits);
  if (high == 0xFFFFFFFFu) {
    // A wide code is rebuilt from its low bits, not cast: -5 has the low word 0xFFFFFFFB and
    // becomes that 4-byte pattern.
    auto code = static_cast<std::int32_t>(low);
    if (code >= -999 && code <= -1) return real4_from_bits(0xFFFF0000u | (low & 0xFFFFu));
  }
  return static_cast<float>(value);
}

bool value_before(float a, float b) { return key(a) < key(b); }
bool same_value(float a, float b) { return key(a) == key(b); }

void sort_values(int count, std::span<float> list) {
  if (count < 2) return;
  // The factor is 1 / ln 2, so passes is the whole part of log2(count): 10 values give 3 passes
  // with gaps 5, 2 and 1. The small addend keeps exact powers of two from rounding down and losing
  // the final gap of 1.
  const int passes = static_cast<int>(std::log(static_cast<double>(count)) * 1.4426950 + 0.00001);
  int gap = count / 2;
  for (int pass = 0; pass < passes && gap > 0; ++pass, gap /= 2)
    for (int i = gap; i < count; ++i)
      for (int j = i - gap; j >= 0 && value_before(list[static_cast<std::size_t>(j + gap)], list[static_cast<std::size_t>(j)]);
           j -= gap)
        std::swap(list[static_cast<std::size_t>(j)], list[static_cast<std::size_t>(j + gap)]);
}

// Only neighbours are compared, so the list must be sorted first. Entries behind the kept ones are
// leftovers.
std::int32_t unique_values(int count, std::span<float> list) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (kept > 0 && same_value(list[static_cast<std::size_t>(kept - 1)], list[static_cast<std::size_t>(i)])) continue;
    list[static_cast<std::size_t>(kept++)] = list[static_cast<std::size_t>(i)];
  }
  return 4 * kept;
}

int find_sorted_value(std::span<const float> list, int count, float value, bool& failed) {
  failed = false;
  int low = 1, high = count;
  for (int probe = 0; probe < 25; ++probe) {
    if (low > high) return 0;
    const int mid = (low + high) / 2;
    const float at = list[static_cast<std::size_t>(mid - 1)];
    if (same_value(at, value)) return mid;
    if (value_before(at, value)) low = mid + 1;
    else high = mid - 1;
  }
  // An empty range after the last probe means absent, not failed.
  failed = low <= high;
  return 0;
}

}  // namespace qta
