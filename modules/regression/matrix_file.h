// Correlation-matrix data files (kind -9875): reading a matrix file given as
// input, and saving the statistics of the matrix variable set.
//
// Layout: the 24-byte header, six section lengths 20, 80, 8v, 2v, 2v, wv;
// the sections (an all-zero file information record, the 80-character
// header text, the names, the 6 3 words of section 4, the matrix type word
// in every element of section 5 (1 correlations, 2 covariances), the means);
// from the next multiple of 512 the packed lower triangle by rows in the
// value width w, with each variable's standard deviation (divisor N) in the
// diagonal place.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/fixed_text.h"
#include "shell/core/units.h"

namespace qta {

constexpr int kMatrixFileUnit = 1;      // the matrix input file, while it is read
constexpr int kMatrixSaveUnit = 5;      // the saved matrix, while it is written
constexpr std::int16_t kCorrelationMatrixType = 1;
constexpr std::int16_t kCovarianceMatrixType = 2;

// A matrix file as read: its counts, type word, names, header text, means and
// triangle widened to 8-byte reals.
struct MatrixFileContents {
  UnitName name;
  FixedText<79> header_text;
  std::int32_t cases = 0;
  int variables = 0;
  int value_width = 8;
  std::int16_t type = 0;
  std::vector<FixedText<8>> names;
  std::vector<double> means;
  std::vector<double> triangle;   // v(v + 1) / 2, diagonal = standard deviations

  double element(int i, int j) const;  // 1-based, either order
};

// Results of read_matrix_file.
constexpr int kMatrixRead = 0;
constexpr int kMatrixReadError = 1;   // the data area cannot be read (message shown)
constexpr int kMatrixRefused = 2;     // the header was refused (reported at the row)

// The refusal of a matrix file by its type word and N (empty: accepted).
std::string_view matrix_refusal_text(std::int16_t type, std::int32_t cases);

// Opens the named file as a matrix data file, reads it whole and closes it.
// The data-file description of the input file is kept as it was.
int read_matrix_file(const UnitName& name, int report_row, MatrixFileContents& contents);

// The statistics of the selected variables from the matrix (selection order,
// file variable numbers in the statistics block): means, standard
// deviations, correlations with unit diagonal. 0, or 1 when a standard
// deviation is not above 0 (status 4 " Some variable pairs have no variance.").
int take_matrix_statistics(const MatrixFileContents& contents, int& status);

// Writes the statistics of the matrix variable set as a matrix file (value
// width 8, N cases, the header text). 0 saved; 1 not saved (the file may be
// left partly written).
int write_matrix_file(const UnitName& name, const FixedText<79>& header_text, std::int32_t cases);

}  // namespace qta
