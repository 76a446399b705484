// Matrix files: reading input matrices, writing the saved matrix.
#include "modules/regression/matrix_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "modules/regression/regression_records.h"
#include "shell/core/byte_codec.h"
#include "shell/data/data_file_format.h"
#include "shell/data/data_file_header.h"
#include "shell/data/positioned_write.h"
#include "shell/output/module_utilities.h"
#include "shell/core/number_special.h"

namespace qta {

namespace {

// Moves correlation statistics between matrix files and the regression's shared statistics block.
// read_matrix_file loads names, means and the packed triangle into a MatrixFileContents,
// matrix_refusal_text judges its type word and N, and take_matrix_statistics copies the selected
// variables into the block, from which write_matrix_file saves. The reader stores the type word
// without testing it, so the refusal text has to be asked for before the statistics are taken.
// Both file routines put their header call between save_data_file_state(0) and (1), because that
// call works on the one shared data-file description.
constexpr int kMatrixSections = 6;

// k counts values from 0, not bytes. Any width other than 8 is read as a 4-byte real and widened.
double value_at(const std::vector<std::byte>& bytes, std::size_t k, int width) {
  if (width == 8) return real8_from_bytes(std::span<const std::byte, 8>(bytes.data() + 8 * k, 8));
  return widen_real4(real4_from_bytes(std::span<const std::byte, 4>(bytes.data() + 4 * k, 4)));
}

// Shifting the bit pattern puts the low byte first whatever the machine's own byte order.
void put_real8(std::vector<std::byte>& bytes, std::size_t at, double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, 8);
  for (int k = 0; k < 8; ++k) bytes[at + static_cast<std::size_t>(k)] = static_cast<std::byte>((bits >> (8 * k)) & 0xFF);
}

}  // namespace

// Row m of the packed triangle follows m(m - 1)/2 earlier values, and taking the larger index as
// the row makes the order of i and j irrelevant. element(2, 3) gives m = 3, k = 2 and index 3 + 2
// - 1 = 4. An index past the triangle throws through at().
double MatrixFileContents::element(int i, int j) const {
  const int m = std::max(i, j), k = std::min(i, j);
  return triangle.at(static_cast<std::size_t>(m * (m - 1) / 2 + k - 1));
}

// The order of the tests picks the message: a covariance matrix with N = 1 is refused for its N,
// one with N = 50 by the last test. Type 0, which the reader leaves when section 5 is too short,
// also ends at the last test.
std::string_view matrix_refusal_text(std::int16_t type, std::int32_t cases) {
  if (type > kCovarianceMatrixType) return " Not a correlation matrix.";
  if ((type == kCorrelationMatrixType || type == kCovarianceMatrixType) && cases < 2)
    return " Number of cases less than 2.";
  if (type != kCorrelationMatrixType) return " Not a correlation matrix; only corr. matrices are allowed. ";
  return "";
}

int read_matrix_file(const UnitName& name, int report_row, MatrixFileContents& contents) {
  const int unit = kMatrixFileUnit;
  // The matrix's header must not change the description of the input data file.
  save_data_file_state(0);
  std::array<std::vector<std::byte>, kSectionBuffers> storage;
  SectionBuffers buffers{};
  const std::array<std::size_t, kSectionBuffers> sizes{kInfoBytes, kHeaderTextBytes, 8 * kMaxVariables,
                                                       2 * kMaxVariables, 2 * kMaxVariables, 8 * kMaxVariables,
                                                       0, 0, 0};
  for (std::size_t k = 0; k < storage.size(); ++k) {
    storage[k].assign(sizes[k], std::byte{0});
    buffers[k] = storage[k];
  }
  std::int32_t cases = 0;
  std::int16_t variables = 0;
  int name_length = 0, sections = kMatrixSections;
  SectionLengths lengths{};
  const int opened = open_data_file_header(false, report_row, 1, unit, kMatrixKind, cases, variables, name,
                                           name_length, sections, lengths, buffers);
  // The width has to be taken between the open and the restore, since save_data_file_state(1)
  // brings back the input file's description with that file's own width.
  const int width = data_description().value_width == 8 ? 8 : 4;
  save_data_file_state(1);
  if (opened != kHeaderAccepted) return kMatrixRefused;

  // Filled as a local and moved out at the end, so a refused header or a failed read leaves the
  // caller's contents untouched.
  MatrixFileContents c;
  c.name = name;
  c.cases = cases;
  c.variables = variables;
  c.value_width = width;
  std::string_view text(reinterpret_cast<const char*>(storage[1].data()),
                        static_cast<std::size_t>(std::clamp<int>(lengths[1], 0, 79)));
  c.header_text = FixedText<79>(text);
  const auto v = static_cast<std::size_t>(variables);
  c.names.resize(v);
  c.means.assign(v, 0.0);
  // Stored length of a section numbered from 1, a negative one counting as 0. The loops below stop
  // at it, so a short section leaves the remaining means at 0 and the remaining names at their
  // default.
  const auto stored = [&](int section) { return static_cast<std::size_t>(std::max<int>(lengths[static_cast<std::size_t>(section - 1)], 0)); };
  for (std::size_t k = 0; k < v && 8 * (k + 1) <= stored(3); ++k)
    c.names[k] = FixedText<8>(std::string_view(reinterpret_cast<const char*>(storage[2].data()) + 8 * k, 8));
  if (sections >= 5 && stored(5) >= 2) c.type = get_i16le(storage[4], 0);
  for (std::size_t k = 0; k < v && static_cast<std::size_t>(width) * (k + 1) <= stored(6); ++k)
    c.means[k] = value_at(storage[5], k, width);

  // Three variables give 6 values: 48 bytes at width 8, 24 at width 4.
  const std::size_t elements = v * (v + 1) / 2;
  std::vector<std::byte> data(elements * static_cast<std::size_t>(width));
  UnitTable& t = unit_table();
  t.byte_count = static_cast<std::int32_t>(data.size());
  const int read = read_unit_block(unit, data);
  close_unit(unit);
  if (read != 0) return kMatrixReadError;
  c.triangle.resize(elements);
  for (std::size_t k = 0; k < elements; ++k) c.triangle[k] = value_at(data, k, width);
  contents = std::move(c);
  return kMatrixRead;
}

int take_matrix_statistics(const MatrixFileContents& contents, int& status) {
  RegressionMatrixBlock& b = regression_matrix_block();
  const int n = matrix_order();
  // Means and standard deviations of every file variable, in arrays sized to the file.
  b.file_means = contents.means;
  b.file_standard_deviations.assign(static_cast<std::size_t>(contents.variables), 0.0);
  for (int k = 1; k <= contents.variables; ++k)
    b.file_standard_deviations[static_cast<std::size_t>(k - 1)] = contents.element(k, k);
  status = kStatusFine;
  for (int i = 1; i <= n; ++i) {
    const auto si = static_cast<std::size_t>(i - 1);
    // The file variable number is held within 1 to the file's count, so that the lookups below
    // stay inside their arrays.
    const int fi = std::clamp<int>(b.variables[si], 1, contents.variables);
    b.means[si] = b.file_means[static_cast<std::size_t>(fi - 1)];
    b.valid_n[si] = contents.cases;
    const double sd = b.file_standard_deviations[static_cast<std::size_t>(fi - 1)];
    b.standard_deviations[si] = sd;
    // The negated test also catches a NaN. The loop goes on afterwards, so each such variable is
    // flagged and the others still get their statistics.
    if (!(sd > 0.0)) {
      status = kStatusNoPairVariance;
      b.variable_invalid[si] = 1;
    }
    for (int j = 1; j < i; ++j) {
      const int fj = std::clamp<int>(b.variables[static_cast<std::size_t>(j - 1)], 1, contents.variables);
      // Selection order may differ from file order: with variables 5 and 2 selected, i = 2 asks
      // for element(2, 5), which is index 10 + 2 - 1 = 11.
      b.correlation(i, j) = contents.element(fi, fj);
    }
    // The file keeps the standard deviation in the diagonal place, so the unit diagonal is set
    // here and not copied.
    b.correlation(i, i) = 1.0;
  }
  return status == kStatusFine ? 0 : 1;
}

int write_matrix_file(const UnitName& name, const FixedText<79>& header_text, std::int32_t cases) {
  const RegressionMatrixBlock& b = regression_matrix_block();
  const int n = matrix_order();
  const auto v = static_cast<std::size_t>(n);
  std::vector<std::byte> info(kInfoBytes), text(kHeaderTextBytes, std::byte{' '}), names(8 * v), words(2 * v),
      types(2 * v), means(8 * v);
  prepare_default_header_blocks(n, words, info);
  // Copies 79 characters; the 80th stays the blank that the buffer was filled with.
  std::memcpy(text.data(), header_text.bytes.data(), 79);
  for (std::size_t k = 0; k < v; ++k) {
    std::memcpy(names.data() + 8 * k, b.names[k].bytes.data(), 8);
    put_i16le(types, 2 * k, kCorrelationMatrixType);
    put_real8(means, 8 * k, b.means[k]);
  }
  SectionBuffers buffers{};
  buffers[0] = info;
  buffers[1] = text;
  buffers[2] = names;
  buffers[3] = words;
  buffers[4] = types;
  buffers[5] = means;
  int sections = 0, status = kWriteAnyway;
  SectionLengths lengths{};
  static constexpr std::string_view kDescription = "correlation matrix";
  save_data_file_state(0);
  replace_on_next_create(kMatrixSaveUnit);
  const int created = create_data_file_header(kMatrixSaveUnit, kMatrixKind, cases, n, name, kDescription,
                                              static_cast<int>(kDescription.size()), 8, sections, lengths, buffers,
                                              status);
  save_data_file_state(1);
  if (created != 0) return 1;
  std::vector<std::byte> data(8 * v * (v + 1) / 2);
  std::size_t at = 0;
  for (int i = 1; i <= n; ++i) {
    // Each row holds the correlations with the earlier variables, then the standard deviation,
    // which is the order element() indexes. Two variables give sd 1, r(2, 1), sd 2: 24 bytes.
    for (int j = 1; j < i; ++j, at += 8) put_real8(data, at, b.correlation(i, j));
    put_real8(data, at, b.standard_deviations[static_cast<std::size_t>(i - 1)]);
    at += 8;
  }
  unit_table().byte_count = static_cast<std::int32_t>(data.size());
  int written = write_output_block(kMatrixSaveUnit, data);
  // The commit is tried only after a good write, and its failure turns the result into not saved.
  // The unit is closed in either case.
  if (written == 0 && commit_unit(kMatrixSaveUnit) != 0) {
    report_write_error();
    written = 1;
  }
  close_unit(kMatrixSaveUnit);
  return written == 0 ? 0 : 1;
}

}  // namespace qta
