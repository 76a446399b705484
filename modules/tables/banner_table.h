// The banner table without any screen: all two-way tables of a banner list
// in one matrix of 4-byte reals (R rows by C columns, stored by columns),
// each pair's block as counts or as percentages within that block, and the
// headings and row labels in the SPREAD or COMPRESS format.
//
// Table (c - 1) nROW + r of the list is the pair (COLUMN variable c, ROW
// variable r); after the counting pass its slots hold used-list positions.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "modules/tables/table_slices.h"
#include "modules/tables/table_work_space.h"

namespace qta {

enum class BannerContent { kCount = 0, kColumnPercent = 1, kRowPercent = 2, kTotalPercent = 3 };
enum class BannerFormat { kSpread, kCompress };

struct BannerShape {
  std::vector<int> row_k;     // used-list position of each ROW variable
  std::vector<int> column_k;  // of each COLUMN variable
  int rows = 0;               // R: sum of the ROW variables' ranges
  int columns = 0;            // C
};

// The ROW and COLUMN variables come from the banner's own tables.
BannerShape banner_shape(const TableWorkSpace& ws);

// The matrix R x C of one content.
std::vector<float> build_banner_matrix(const TableWorkSpace& ws, const CountCells& cells, const BannerShape& shape,
                                       BannerContent content);

// The scrollsheet's format byte per column: a count column of whole numbers
// (unweighted, or whole weights) shows as integers in the cell's width, a
// count column with fractions keeps the automatic decimals, percentages one
// decimal.
std::vector<std::int8_t> banner_column_formats(std::span<const float> matrix, const BannerShape& shape,
                                               BannerContent content, int cell_length);

// The headings (upper texts of all C columns, then their lower texts) and
// the row labels of all R rows, by the format; each text of `heading_length`
// and `label_length` characters out.
struct BannerTexts {
  std::string headings;
  std::string row_labels;
  int heading_length = 8;
  int label_length = 17;
};
BannerTexts build_banner_headings_spread(const TableWorkSpace& ws, const BannerShape& shape,
                                         const ValueLabelLookup& label_of);
BannerTexts build_banner_headings_compressed(const TableWorkSpace& ws, const BannerShape& shape,
                                             const ValueLabelLookup& label_of);

}  // namespace qta
