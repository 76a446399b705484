// Routines on one series shared by the analyses: differencing at a lag,
// modified Daniell smoothing with reflected ends, and the size tests.
//
// A series is a span of 4-byte reals whose element 0 is place 1; first and
// last are 1-based places. Arithmetic is in 4-byte reals as stored.
#pragma once

#include <cstdint>
#include <span>

namespace qta {

// x(t) - x(t - k) in place. k > 0: first grows by k (the loop runs down);
// k <= 0: last shrinks by |k| (the loop runs up); k = 0 gives zeros.
void difference_at_lag(std::int16_t& first, std::int16_t& last, std::span<float> series, int lag);

// One pass of the modified Daniell smoother of half-length m over places
// offset + 1 .. offset + count: weights 1/(2m) for the centre and m - 1
// neighbours each side, 1/(4m) for the two end points. work receives a copy
// of the source; m <= 0 leaves the destination untouched.
void smooth_daniell(std::span<const float> source, std::span<float> destination, std::span<float> work, int count,
                    int half_length, float sign, int offset);

// The value at index j (any integer) by reflection about places 1 and n,
// multiplied by sign at each reflection. n < 1 is a fatal system error.
float reflected_value(std::span<const float> work, int index, int count, float sign, int offset);

// max(|a|, |b|) above the 4-byte real nearest 1.0E14.
bool values_too_large(float a, float b);

// Message 31 or 32 after one beep; both return 1.
int report_zero_variance();
int report_values_too_large();

}  // namespace qta
