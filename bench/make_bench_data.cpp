// Writes a large raw-data file of 4-byte values for the benchmarks, through
// the package's own data-file writer.
//
// make_bench_data <file> <cases> <variables>
// Variable 1 is x, uniform on [0, 2); variable 2 is the exponential growth
// y = 5 + exp(0.5 + 1.2 x) plus noise (a sum of three uniforms, sd about
// 0.17); the rest are uniform on [0, 100). The values come from a fixed
// splitmix64 sequence, so every run writes the same bytes.
//
// make_bench_data <file> <cases> <variables> series
// As the first form, except that the last variable holds the case number
// mod 250, so that the selection V<last>=0 keeps every 250th case.
//
// make_bench_data <file> <cases> <variables> codes
// Every variable j (1-based) holds integer codes 1..2 + (j - 1) mod 19: 2 to
// 20 categories, as the tables program counts them.
//
// make_bench_data <file> <cases> <variables> seasonal
// Variable 1 is a monthly series: a trend, a yearly wave and a random walk
// (steps a sum of three uniforms); the rest are uniform on [0, 100).
//
// make_bench_data <file> <cases> <variables> rare
// Variable 1 is a group code that is 1 or 2 on 0.3 % of the cases each and 0
// on the rest; the others are uniform on [0, 100): a two-group test of
// the nonparametrics program keeps about 6,000 of 1,000,000 cases and so
// reads the whole file for every dependent variable.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dos_files.h"
#include "shell/core/byte_codec.h"
#include "shell/data/data_file_format.h"
#include "shell/data/data_file_header.h"
#include "shell/core/units.h"

namespace {

using namespace qta;

constexpr int kUnit = 4;
constexpr float kMissing = -9999.0f;
constexpr int kCasesPerBlock = 1000;

struct Sequence {
  std::uint64_t state = 0x5EED0F0A7A5EEDull;
  // Uniform on [0, 1) from the top 53 bits of splitmix64.
  double next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }
};

enum class BenchKind { kGrowth, kCodes, kSeries, kSeasonal, kRareGroups };

bool write_bench_file(const std::string& path, std::int32_t cases, int v, BenchKind kind) {
  const bool codes = kind == BenchKind::kCodes;
  const bool series = kind == BenchKind::kSeries;
  const bool seasonal = kind == BenchKind::kSeasonal;
  DataDescription& d = data_description();
  reset_data_description();
  std::array<std::vector<std::byte>, kSectionBuffers> bytes;
  bytes[0].resize(kInfoBytes);
  bytes[1].assign(kHeaderTextBytes, std::byte{' '});
  const std::string text = "Benchmark: x, exponential growth y = 5 + exp(0.5 + 1.2 x) + noise, uniform columns";
  for (std::size_t i = 0; i < text.size() && i < kHeaderTextBytes; ++i) bytes[1][i] = static_cast<std::byte>(text[i]);
  bytes[2].assign(static_cast<std::size_t>(8 * v), std::byte{' '});
  for (int j = 0; j < v; ++j) {
    const std::string name = j == 0 ? "X" : j == 1 ? "Y" : "U" + std::to_string(j + 1);
    for (std::size_t i = 0; i < name.size() && i < 8; ++i)
      bytes[2][static_cast<std::size_t>(8 * j) + i] = static_cast<std::byte>(name[i]);
  }
  bytes[3].resize(static_cast<std::size_t>(2 * v));
  prepare_default_header_blocks(v, bytes[3], bytes[0]);
  bytes[4].resize(static_cast<std::size_t>(4 * v));
  for (int j = 0; j < v; ++j) put_f32le(bytes[4], static_cast<std::size_t>(4 * j), kMissing);
  bytes[5].resize(static_cast<std::size_t>(2 * v));
  bytes[6].resize(static_cast<std::size_t>(4 * v));
  SectionBuffers spans;
  for (std::size_t k = 0; k < bytes.size(); ++k) spans[k] = bytes[k];
  d.case_name_length = 0;

  delete_file(path);
  int sections = 0, status = kWriteAnyway;
  SectionLengths lengths{};
  if (create_data_file_header(kUnit, kRawDataKind, cases, v, UnitName(path), "", 0, 4, sections, lengths, spans,
                              status) != 0) {
    std::fprintf(stderr, "%s: the header cannot be written\n", path.c_str());
    return false;
  }
  Sequence random;
  double walk = 0.0;
  std::vector<std::byte> block(static_cast<std::size_t>(4 * v * kCasesPerBlock));
  UnitTable& t = unit_table();
  for (std::int32_t first = 0; first < cases; first += kCasesPerBlock) {
    const std::int32_t n = std::min<std::int32_t>(kCasesPerBlock, cases - first);
    for (std::int32_t i = 0; i < n; ++i) {
      const std::size_t row = static_cast<std::size_t>(4 * v * i);
      if (codes) {
        for (int j = 0; j < v; ++j) {
          const int categories = 2 + j % 19;
          const double code = 1.0 + std::floor(categories * random.next());
          put_f32le(block, row + static_cast<std::size_t>(4 * j), static_cast<float>(code));
        }
        continue;
      }
      if (seasonal) {
        const double t = first + i;
        walk += random.next() + random.next() + random.next() - 1.5;
        put_f32le(block, row, static_cast<float>(200.0 + 0.5 * t + 20.0 * std::sin(t * 3.14159265358979 / 6.0) + 3.0 * walk));
        for (int j = 1; j < v; ++j)
          put_f32le(block, row + static_cast<std::size_t>(4 * j), static_cast<float>(100.0 * random.next()));
        continue;
      }
      if (kind == BenchKind::kRareGroups) {
        const double u = random.next();
        put_f32le(block, row, u < 0.003 ? 1.0f : u < 0.006 ? 2.0f : 0.0f);
        for (int j = 1; j < v; ++j)
          put_f32le(block, row + static_cast<std::size_t>(4 * j), static_cast<float>(100.0 * random.next()));
        continue;
      }
      const double x = 2.0 * random.next();
      const double noise = (random.next() + random.next() + random.next() - 1.5) * 0.3;
      put_f32le(block, row, static_cast<float>(x));
      if (v > 1) put_f32le(block, row + 4, static_cast<float>(5.0 + std::exp(0.5 + 1.2 * x) + noise));
      for (int j = 2; j < v; ++j)
        put_f32le(block, row + static_cast<std::size_t>(4 * j), static_cast<float>(100.0 * random.next()));
      if (series) put_f32le(block, row + static_cast<std::size_t>(4 * (v - 1)), static_cast<float>((first + i + 1) % 250));
    }
    t.byte_count = 4 * v * n;
    if (write_unit_block(kUnit, block) != 0) {
      std::fprintf(stderr, "%s: write error\n", path.c_str());
      return false;
    }
  }
  close_unit(kUnit);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 5 ? argv[4] : "";
  const BenchKind kind = mode == "codes"      ? BenchKind::kCodes
                         : mode == "series"   ? BenchKind::kSeries
                         : mode == "seasonal" ? BenchKind::kSeasonal
                         : mode == "rare"     ? BenchKind::kRareGroups
                                              : BenchKind::kGrowth;
  if (argc != 4 && kind == BenchKind::kGrowth) {
    std::fprintf(stderr, "usage: make_bench_data <file> <cases> <variables> [codes|series|seasonal|rare]\n");
    return 2;
  }
  const long cases = std::strtol(argv[2], nullptr, 10);
  const long v = std::strtol(argv[3], nullptr, 10);
  if (cases < 1 || cases > 100'000'000 || v < 2 || v > kMaxVariables) {
    std::fprintf(stderr, "make_bench_data: cases 1..100000000, variables 2..%d\n", kMaxVariables);
    return 2;
  }
  // No terminal: a message that waits for a key ends the program instead.
  qta::set_console(qta::make_script_console("/dev/null", ""));
  return write_bench_file(argv[1], static_cast<std::int32_t>(cases), static_cast<int>(v), kind) ? 0 : 1;
}
