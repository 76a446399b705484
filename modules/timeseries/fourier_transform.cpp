// The radix-2 Fourier transform.
#include "modules/timeseries/fourier_transform.h"

#include <cassert>
#include <cmath>
#include <utility>

namespace qta {

namespace {

TwiddleTable build_twiddle_table() {
  TwiddleTable t;
  // Entry 0 is the seed from which the recurrence starts, so the loop has to run upwards. Entry 1
  // gives cos = sqrt((0 + 1) / 2) = 0.7071.
  t.twiddle_cos[0] = 0.0f;
  t.twiddle_sin[0] = 1.0f;
  for (int k = 1; k < kTwiddleEntries; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // cos(x/2) = sqrt((cos x + 1)/2); sin(x/2) = sin x / (2 cos(x/2)).
    t.twiddle_cos[i] = std::sqrt((t.twiddle_cos[i - 1] + 1.0f) / 2.0f);
    // This divides by the new cosine, which must therefore be set first; for entry 1 it is 1 / (2
    // * 0.7071) = 0.7071.
    t.twiddle_sin[i] = t.twiddle_sin[i - 1] / (t.twiddle_cos[i] * 2.0f);
  }
  return t;
}

// The low bits of value in reverse order.
int reverse_bits(int value, int bits) {
  // With 3 bits, 3 (011) becomes 6 (110); reversing twice gives the value back.
  int r = 0;
  for (int b = 0; b < bits; ++b) {
    r = (r << 1) | (value & 1);
    value >>= 1;
  }
  return r;
}

}  // namespace

const TwiddleTable& twiddle_table() {
  static const TwiddleTable table = build_twiddle_table();
  return table;
}

int padded_length(int n) {
  // The loop doubles before it tests, so 1 gives 2, while 5 and 8 both give 8.
  int padded = 1;
  do padded *= 2;
  while (padded < n);
  return padded;
}

void fft_padded_length(int& padded, int n, float& amplitude_factor) {
  padded = padded_length(n);
  // n is the divisor and must not be 0. For n = 6, N is 8 and the factor is (16 / 6)^2 = 7.11.
  const float ratio = static_cast<float>(2 * padded) / static_cast<float>(n);
  amplitude_factor = ratio * ratio;
}

std::int16_t fft_radix2(std::span<float> re, std::span<float> im, std::int16_t& first, std::int16_t& last,
                        bool analysis) {
  const int n = last - first + 1;
  if (n < 1) return 1;
  const TwiddleTable& table = twiddle_table();
  int padded = 1;
  int exponent = 0;
  do {
    padded *= 2;
    ++exponent;
  } while (padded < n);
  assert(first >= 1 && re.size() >= static_cast<std::size_t>(first - 1 + padded) &&
         im.size() >= static_cast<std::size_t>(first - 1 + padded));

  auto r = [&](int position) -> float& { return re[static_cast<std::size_t>(position - 1)]; };
  auto i = [&](int position) -> float& { return im[static_cast<std::size_t>(position - 1)]; };

  // half is the distance between the two partners of a butterfly, and groups * 2 * half stays
  // equal to N. For N = 8 the stages use half 4, 2, 1 with 1, 2, 4 groups.
  int half = padded / 2;
  int groups = 1;
  int bits = exponent;
  for (int stage = 1; stage <= exponent; ++stage) {
    for (int m = 1; m <= half; ++m) {
      // e^(i pi (m-1)/half) as a product over the set bits of m - 1; bit
      // j - 1 stands for pi / 2^(bits - j), and m - 1 < half keeps that
      // index above 0.
      float wr = 1.0f;
      float wi = 0.0f;
      int rest = m - 1;
      for (int j = 1; j <= bits && rest != 0; ++j, rest >>= 1) {
        if ((rest & 1) == 0) continue;
        // With bits = 3 and m - 1 = 3, the entries 1 and 0 multiply to pi/4 + pi/2 = 3 pi/4. The
        // largest index is exponent - 2, so 15 entries serve N up to 65536.
        const auto k = static_cast<std::size_t>(bits - j - 1);
        const float c = table.twiddle_cos[k];
        const float s = table.twiddle_sin[k];
        const float nr = wr * c - wi * s;
        wi = wr * s + wi * c;
        wr = nr;
      }
      if (analysis) wi = -wi;
      for (int g = 1; g <= groups; ++g) {
        const int a = first - 1 + m + 2 * half * (g - 1);
        const int b = a + half;
        // Both differences are taken before the sums overwrite position a.
        const float dr = r(a) - r(b);
        const float di = i(a) - i(b);
        r(a) = r(a) + r(b);
        i(a) = i(a) + i(b);
        r(b) = dr * wr - di * wi;
        i(b) = di * wr + dr * wi;
      }
    }
    --bits;
    groups *= 2;
    half /= 2;
  }

  const float u = analysis ? 1.0f / static_cast<float>(padded) : 1.0f;
  for (int p = 1; p <= padded; ++p) {
    const int q = 1 + reverse_bits(p - 1, exponent);
    // Each pair is swapped once; a second swap would undo the first.
    if (q < p) continue;  // scaled when its partner came first
    const int a = first - 1 + p;
    const int b = first - 1 + q;
    std::swap(r(a), r(b));
    std::swap(i(a), i(b));
    r(a) = r(a) * u;
    i(a) = i(a) * u;
    if (b != a) {
      r(b) = r(b) * u;
      i(b) = i(b) * u;
    }
  }
  return 0;
}

}  // namespace qta
